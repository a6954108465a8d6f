// The debug check of GL calls: the error's name and the call that raised it go to the platform log.
#include "Platform/GlCheck.h"

#include "Platform/PlatformLog.h"

#include <string>

namespace Zelk3D::Platform::Gl {
namespace {

const char* errorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    default: return "unknown GL error";
    }
}

}  // namespace

bool checkError(const char* callText, const char* file, int line)
{
    bool any = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        platformLog(std::string(errorName(error)) + " from '" + callText + "' at " + file + ":" +
                    std::to_string(line));
        any = true;
    }
    return any;
}

}  // namespace Zelk3D::Platform::Gl
