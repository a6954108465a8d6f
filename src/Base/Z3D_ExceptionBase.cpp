// Exception base: logging on creation, and showing.
#include "Base/Z3D_ExceptionBase.h"

#include "Base/Z3D_Log.h"
#include "Platform/MessageBox.h"

namespace Zelk3D {

ExceptionBase::ExceptionBase(const std::string& message, int code) : m_message(message), m_code(code)
{
    // Logging happens at construction, so an exception is logged once even if it is never thrown.
    // Copies made while throwing log nothing.
    logToChannel(LOGCHANNEL_ERROR, "Exception: " + message);
}

ExceptionBase::ExceptionBase(int code) : m_code(code)
{
    logToChannel(LOGCHANNEL_ERROR, "Exception");
}

void ExceptionBase::show() const
{
    // For the code-only constructor the message is empty, so the box shows only the caption.
    Platform::showMessage("ZELK Exception", m_message);
}

}  // namespace Zelk3D
