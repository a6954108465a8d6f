// A cursor that packs colours with a pixel format and stores them into an image's bytes, most
// significant byte first, as the texture generators write their pixels.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Common/Texture/Z3D_PixelFormat.h"

#include <cstdint>

namespace Zelk3D {

class PixelWriter
{
public:
    PixelWriter(std::uint8_t* data, const PixelFormat& format, std::int32_t stride, std::int32_t x, std::int32_t y);

    // Re-aims the writer at another image.
    void reset(std::uint8_t* data, const PixelFormat& format, std::int32_t stride, std::int32_t x, std::int32_t y);
    void setPosition(std::int32_t x, std::int32_t y);

    // Writes one pixel at the cursor and moves it one pixel right. The cursor must lie inside
    // the row.
    void write(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);
    void write(const GColor4<std::int32_t>& color);
    // Alpha 0.
    void write(const GColor3<std::int32_t>& color);

    std::int32_t getX() const { return m_xPos; }
    std::int32_t getY() const { return m_yPos; }

private:
    std::uint8_t* m_data;
    PixelFormat m_pf;
    std::int32_t m_stride;
    std::int32_t m_xPos;
    std::int32_t m_yPos;
};

}  // namespace Zelk3D
