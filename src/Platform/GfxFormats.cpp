// The table of pixel formats: sizes, and their OpenGL storage. Locked memory keeps the original
// device's byte order (A8R8G8B8 is B, G, R, A in memory; R5G6B5 a little-endian 16-bit word).
#include "Platform/GfxFormats.h"

#include "Platform/GfxFormatsGl.h"

namespace Zelk3D::Platform {
namespace {


// One row per format the device can create: format, bytes per pixel, GL internal format, transfer
// format and type, sampling swizzle, and whether it may be rendered to. Each X variant differs
// from its A twin only by a GL_ONE alpha swizzle, so the unused bits sample as opaque. A8 samples
// as (0, 0, 0, a), L8 repeats its byte into red, green and blue, and A8L8 keeps luminance in red
// and alpha in green.
const GlFormat kFormats[] = {
    {Format::A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {Format::X8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true},
    {Format::R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true},
    {Format::A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {Format::X1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true},
    {Format::A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {Format::X4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true},
    {Format::A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false},
    {Format::L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false},
    {Format::A8L8, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false},
    {Format::D24S8, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {Format::D24X8, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
};

}  // namespace

// Linear search of the table where the first matching row wins; a format without a row, such as
// R8G8B8 or D16, gives null.
const GlFormat* glFormat(Format format)
{
    for (const GlFormat& entry : kFormats) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

// Covers more formats than the table, so a non-zero size does not mean the format can be created;
// every unlisted format gives 0.
std::uint32_t bytesPerPixel(Format format)
{
    switch (format) {
    case Format::R8G8B8: return 3;
    case Format::A8R8G8B8: case Format::X8R8G8B8: case Format::Q8W8V8U8: case Format::V16U16:
    case Format::D32: case Format::D24S8: case Format::D24X8: case Format::D24X4S4: case Format::Index32:
        return 4;
    case Format::R5G6B5: case Format::X1R5G5B5: case Format::A1R5G5B5: case Format::A4R4G4B4:
    case Format::X4R4G4B4: case Format::A8L8: case Format::V8U8: case Format::D16: case Format::D15S1:
    case Format::Index16:
        return 2;
    case Format::A8: case Format::L8: case Format::A4L4: return 1;
    default: return 0;
    }
}

bool isDepthFormat(Format format)
{
    switch (format) {
    case Format::D16: case Format::D32: case Format::D15S1: case Format::D24S8: case Format::D24X8: case Format::D24X4S4:
        return true;
    default: return false;
    }
}

bool isTextureFormatSupported(Format format)
{
    return glFormat(format) != nullptr;
}

// Needs a table row, the renderable flag and a colour format: D24S8 has renderable set but fails
// the depth test, and A8 fails on the flag.
bool isRenderTargetFormatSupported(Format format)
{
    const GlFormat* gl = glFormat(format);
    return gl && gl->renderable && !isDepthFormat(format);
}

}  // namespace Zelk3D::Platform
