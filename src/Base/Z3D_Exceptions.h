// The engine's exception classes. Each constructor logs the lines that say what was made.
#pragma once

#include "Base/Z3D_ExceptionBase.h"

#include <string>

namespace Zelk3D {

// Thrown by Z3D_ENFORCE with the check's line as its code, and by Z3D_THROW with code -1.
class GeneralException : public ExceptionBase
{
public:
    explicit GeneralException(int code);  // "General exception"
    GeneralException(const std::string& message, int code);
};

class NullPointerException : public ExceptionBase
{
public:
    NullPointerException();  // "A Null Pointer exception occured!", code -1
    explicit NullPointerException(int code);
    explicit NullPointerException(const std::string& message);
    // Delegates to the string constructor, whose body logs; this one adds no second line.
    explicit NullPointerException(const char* message) : NullPointerException(std::string(message)) {}
    // Builds its message with locatedMessage and uses code -1.
    NullPointerException(const std::string& className, const std::string& function,
                         const std::string& arguments, const std::string& message);
};

class BadLexicalCastException : public ExceptionBase
{
public:
    BadLexicalCastException();  // "A bad lexical cast occurred"
    explicit BadLexicalCastException(const std::string& message);
    BadLexicalCastException(const std::string& className, const std::string& function,
                            const std::string& arguments, const std::string& message);
};

// Has only the located form, and logs only the base's line.
class PointerExpiredException : public ExceptionBase
{
public:
    PointerExpiredException(const std::string& className, const std::string& function,
                            const std::string& arguments, const std::string& message);
};

// Code -1 in both forms.
class OutOfBoundsException : public ExceptionBase
{
public:
    explicit OutOfBoundsException(const std::string& message);
    OutOfBoundsException(const std::string& className, const std::string& function,
                         const std::string& arguments, const std::string& message);
};

// Only the located form, code -1.
class ParseException : public ExceptionBase
{
public:
    ParseException(const std::string& className, const std::string& function,
                   const std::string& arguments, const std::string& message);
};

// Message only, code -1.
class NotImplementedException : public ExceptionBase
{
public:
    explicit NotImplementedException(const std::string& message);
};

// "Exception '<message>' occurred in class '<class>' function '<function>' with arguments '<args>'"
std::string locatedMessage(const std::string& className, const std::string& function,
                           const std::string& arguments, const std::string& message);

}  // namespace Zelk3D
