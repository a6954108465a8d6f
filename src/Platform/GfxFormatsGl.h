// Internal to the device: how each creatable format is stored and transferred in OpenGL.
#pragma once

#include "Platform/GfxTypes.h"
#include "Platform/GlCheck.h"

namespace Zelk3D::Platform {

struct GlFormat
{
    Format format;
    std::uint32_t bytesPerPixel;
    GLenum internalFormat;
    GLenum transferFormat;  // the layout of a locked pixel, as OpenGL reads it
    GLenum transferType;
    GLint swizzle[4];       // how sampling sees the stored channels
    bool renderable;
};

// The OpenGL form of a format; null when the device cannot create it.
const GlFormat* glFormat(Format format);

}  // namespace Zelk3D::Platform
