// Internal to the device: OpenGL through epoxy, and the debug check that names the failing call.
#pragma once

#include <epoxy/gl.h>

namespace Zelk3D::Platform::Gl {

// Reports a pending GL error with the call's text; returns true when there was one.
bool checkError(const char* callText, const char* file, int line);

}  // namespace Zelk3D::Platform::Gl

#ifdef NDEBUG
#define Z3D_GL(call) call
#else
#define Z3D_GL(call)                                                         \
    do {                                                                     \
        call;                                                                \
        ::Zelk3D::Platform::Gl::checkError(#call, __FILE__, __LINE__);       \
    } while (false)
#endif
