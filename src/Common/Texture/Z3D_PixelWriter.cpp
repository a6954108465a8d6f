// Packing and storing pixels for the texture generators.
#include "Common/Texture/Z3D_PixelWriter.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

// Nothing is checked here; the bounds check runs on each write.
PixelWriter::PixelWriter(std::uint8_t* data, const PixelFormat& format, std::int32_t stride, std::int32_t x,
                         std::int32_t y)
    : m_data(data), m_pf(format), m_stride(stride), m_xPos(x), m_yPos(y)
{
}

void PixelWriter::reset(std::uint8_t* data, const PixelFormat& format, std::int32_t stride, std::int32_t x,
                        std::int32_t y)
{
    m_data = data;
    // The format is copied into m_pf, so the writer keeps no reference to the caller's record.
    m_pf = format;
    m_stride = stride;
    m_xPos = x;
    m_yPos = y;
}

void PixelWriter::setPosition(std::int32_t x, std::int32_t y)
{
    m_xPos = x;
    m_yPos = y;
}

void PixelWriter::write(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    const std::int32_t bytes = m_pf.getBytesPerPixel();
    // Only x is checked against the stride; y and the buffer's height are the caller's to keep in
    // range. With a 32-bit format and a 1024-byte stride, x may run from 0 to 255.
    Z3D_ENFORCE(m_xPos >= 0 && m_xPos * bytes < m_stride, "The pixel writer is outside the row");
    const std::uint32_t value = m_pf.pack(red, green, blue, alpha);
    // The row offset is computed in 64 bits, so a large y times the stride does not overflow
    // 32-bit arithmetic.
    std::uint8_t* p = m_data + static_cast<std::int64_t>(m_yPos) * m_stride + m_xPos * bytes;
    // The most significant byte goes first: an A8R8G8B8 value 0xAARRGGBB lands as AA, RR, GG, BB.
    // Other depths, such as the block-compressed formats' 0, store nothing, though the cursor
    // still advances.
    switch (m_pf.getBitsPerPixel()) {
    case 8: p[0] = static_cast<std::uint8_t>(value); break;
    case 16:
        p[0] = static_cast<std::uint8_t>(value >> 8);
        p[1] = static_cast<std::uint8_t>(value);
        break;
    case 24:
        p[0] = static_cast<std::uint8_t>(value >> 16);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value);
        break;
    case 32:
        p[0] = static_cast<std::uint8_t>(value >> 24);
        p[1] = static_cast<std::uint8_t>(value >> 16);
        p[2] = static_cast<std::uint8_t>(value >> 8);
        p[3] = static_cast<std::uint8_t>(value);
        break;
    default: break;
    }
    ++m_xPos;
}

void PixelWriter::write(const GColor4<std::int32_t>& color)
{
    write(static_cast<std::uint32_t>(color.r), static_cast<std::uint32_t>(color.g), static_cast<std::uint32_t>(color.b),
          static_cast<std::uint32_t>(color.a));
}

void PixelWriter::write(const GColor3<std::int32_t>& color)
{
    write(static_cast<std::uint32_t>(color.r), static_cast<std::uint32_t>(color.g), static_cast<std::uint32_t>(color.b), 0);
}

}  // namespace Zelk3D
