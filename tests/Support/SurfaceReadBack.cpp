/*
 * Reads a device surface back into 32-bit words, one per pixel, row after row. readSurfacePixels
 * does the same and then clears each word's top byte.
 */
#include "Support/SurfaceReadBack.h"

#include "DX9/Z3D_RenderContextDX9.h"
#include "Platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Zelk3D::TestSupport {

std::vector<std::uint32_t> readSurfaceWords(DX9::RenderContext& context, Platform::GfxSurface* surface, int width,
                                            int height)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, context.getDevice()->readSurface(surface, bytes, pitch));
    std::vector<std::uint32_t> words(std::size_t(width) * height);
    // Rows may be padded. With width 3 and pitch 16, row y starts at byte 16y and only its first
    // 12 bytes are copied.
    if (pitch < std::uint32_t(width) * 4 || bytes.size() < std::size_t(pitch) * height) {
        ADD_FAILURE() << "short read: " << bytes.size() << " bytes, pitch " << pitch;
        // A failed or short read records a test failure and returns all-zero words.
        return words;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(&words[std::size_t(y) * width], bytes.data() + std::size_t(y) * pitch, std::size_t(width) * 4);
    }
    return words;
}

std::vector<std::uint32_t> readSurfacePixels(DX9::RenderContext& context, Platform::GfxSurface* surface, int width,
                                             int height)
{
    std::vector<std::uint32_t> words = readSurfaceWords(context, surface, width, height);
    // For example, 0xFF123456 becomes 0x00123456.
    for (std::uint32_t& w : words) w &= 0x00FFFFFFu;
    return words;
}

}  // namespace Zelk3D::TestSupport
