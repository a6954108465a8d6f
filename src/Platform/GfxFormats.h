// What the device knows of each pixel format: its size per pixel and whether it can be created.
#pragma once

#include "Platform/GfxTypes.h"

#include <cstdint>

namespace Zelk3D::Platform {

// Bytes of one pixel (0 for block-compressed and unknown formats).
std::uint32_t bytesPerPixel(Format format);

bool isDepthFormat(Format format);

// True when the device can create textures of the format (A8R8G8B8, X8R8G8B8, R5G6B5,
// X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4, A8, L8, A8L8) or depth-stencil surfaces (D24S8, D24X8).
bool isTextureFormatSupported(Format format);

// True for the colour formats a texture of render-target usage can have.
bool isRenderTargetFormatSupported(Format format);

}  // namespace Zelk3D::Platform
