// Root of every exception the engine throws: a message and a code. Making one logs it.
#pragma once

#include <string>

namespace Zelk3D {

class ExceptionBase
{
public:
    // Logs "Exception: <message>" on the error channel.
    ExceptionBase(const std::string& message, int code);
    // Empty message; logs "Exception".
    explicit ExceptionBase(int code);
    // Copies (made when thrown or rethrown by value) log nothing.
    ExceptionBase(const ExceptionBase&) = default;
    ExceptionBase& operator=(const ExceptionBase&) = default;

    virtual std::string message() const { return m_message; }
    // Shows the message to the user (a message box captioned "ZELK Exception", or standard
    // error when there is no display) and returns when it has been seen.
    virtual void show() const;

    int code() const { return m_code; }

    // Not virtual: exceptions are thrown by value and never deleted through a base pointer.
    ~ExceptionBase() = default;

private:
    std::string m_message;
    int m_code;
};

}  // namespace Zelk3D
