// Pixels read back from the real device, offscreen.
#pragma once

#include <cstdint>
#include <vector>

namespace Zelk3D::DX9 {
class RenderContext;
}
namespace Zelk3D::Platform {
class GfxSurface;
}

namespace Zelk3D::TestSupport {

// A width x height colour surface as 0xAARRGGBB words, rows top first; zeros and a test failure
// after a short read.
std::vector<std::uint32_t> readSurfaceWords(DX9::RenderContext& context, Platform::GfxSurface* surface, int width,
                                            int height);

// The same as 0x00RRGGBB: alpha cleared.
std::vector<std::uint32_t> readSurfacePixels(DX9::RenderContext& context, Platform::GfxSurface* surface, int width,
                                             int height);

}  // namespace Zelk3D::TestSupport
