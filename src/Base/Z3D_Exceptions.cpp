// Exception classes and their log lines.
#include "Base/Z3D_Exceptions.h"

#include "Base/Z3D_Log.h"

namespace Zelk3D {
namespace {
const char* const NULL_POINTER_TEXT = "A Null Pointer exception occured!";
const char* const BAD_CAST_TEXT = "A bad lexical cast occurred";
}  // namespace

// Plain concatenation with no escaping. For example ("Mesh", "load", "a.x", "bad") gives
// "Exception 'bad' occurred in class 'Mesh' function 'load' with arguments 'a.x'".
std::string locatedMessage(const std::string& className, const std::string& function,
                           const std::string& arguments, const std::string& message)
{
    return "Exception '" + message + "' occurred in class '" + className + "' function '" + function +
           "' with arguments '" + arguments + "'";
}

// Logs two lines: the base logs "Exception: General exception", then this body logs "General
// exception created".
GeneralException::GeneralException(int code) : ExceptionBase("General exception", code)
{
    logToChannel(LOGCHANNEL_ERROR, "General exception created");
}

GeneralException::GeneralException(const std::string& message, int code) : ExceptionBase(message, code)
{
    logToChannel(LOGCHANNEL_ERROR, "General exception created");
}

// The default text with code -1. The base line and "Null pointer exception created" are both
// logged.
NullPointerException::NullPointerException() : ExceptionBase(NULL_POINTER_TEXT, -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Null pointer exception created");
}

NullPointerException::NullPointerException(int code) : ExceptionBase(NULL_POINTER_TEXT, code)
{
    logToChannel(LOGCHANNEL_ERROR, "Null pointer exception created");
}

// The message is used as given, with code -1.
NullPointerException::NullPointerException(const std::string& message) : ExceptionBase(message, -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Null pointer exception created");
}

// The class, function and arguments are folded into the message by locatedMessage, and the code is
// -1.
NullPointerException::NullPointerException(const std::string& className, const std::string& function,
                                           const std::string& arguments, const std::string& message)
    : ExceptionBase(locatedMessage(className, function, arguments, message), -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Null pointer exception created");
}

// Both lines are logged, the base's "Exception: A bad lexical cast occurred" and then "Bad lexical
// cast exception".
BadLexicalCastException::BadLexicalCastException() : ExceptionBase(BAD_CAST_TEXT, -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Bad lexical cast exception");
}

BadLexicalCastException::BadLexicalCastException(const std::string& message) : ExceptionBase(message, -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Bad lexical cast exception");
}

BadLexicalCastException::BadLexicalCastException(const std::string& className, const std::string& function,
                                                 const std::string& arguments, const std::string& message)
    : ExceptionBase(locatedMessage(className, function, arguments, message), -1)
{
    logToChannel(LOGCHANNEL_ERROR, "Bad lexical cast exception");
}

// No line of its own: only the base's "Exception: ..." line is logged.
PointerExpiredException::PointerExpiredException(const std::string& className, const std::string& function,
                                                 const std::string& arguments, const std::string& message)
    : ExceptionBase(locatedMessage(className, function, arguments, message), -1)
{
}

// Code -1; like the other out-of-bounds constructor, only the base logs.
OutOfBoundsException::OutOfBoundsException(const std::string& message) : ExceptionBase(message, -1) {}

OutOfBoundsException::OutOfBoundsException(const std::string& className, const std::string& function,
                                           const std::string& arguments, const std::string& message)
    : ExceptionBase(locatedMessage(className, function, arguments, message), -1)
{
}

// Located message, code -1, with only the base's log line.
ParseException::ParseException(const std::string& className, const std::string& function,
                               const std::string& arguments, const std::string& message)
    : ExceptionBase(locatedMessage(className, function, arguments, message), -1)
{
}

// Code -1, message as given, with only the base's log line.
NotImplementedException::NotImplementedException(const std::string& message) : ExceptionBase(message, -1) {}

}  // namespace Zelk3D
