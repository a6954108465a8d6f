// The widget toolkit's own failure: a constant message text and no base class, so handlers of
// the engine's ExceptionBase do not catch it.
#pragma once

namespace Zelk3D::GUI {

class Exception
{
public:
    // The text is a string literal: it is kept, never copied or freed.
    explicit Exception(const char* message) : m_message(message) {}
    const char* getMessage() const { return m_message; }

private:
    const char* m_message;
};

// Returns when the condition holds, else throws Exception with the message.
inline void enforce(bool condition, const char* message)
{
    if (!condition) {
        throw Exception(message);
    }
}

}  // namespace Zelk3D::GUI
