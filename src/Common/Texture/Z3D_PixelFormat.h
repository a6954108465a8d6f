// Pixel formats: the fixed table of 22 pixel layouts that textures, display modes and images
// name, with the masks that pack a colour into one pixel value.
#pragma once

#include <cstdint>
#include <string>

namespace Zelk3D {

class PixelFormat
{
public:
    PixelFormat(std::int32_t id, const std::string& name, std::int32_t bitsPerPixel, std::uint32_t redMask,
                std::uint32_t greenMask, std::uint32_t blueMask, std::uint32_t alphaMask);
    PixelFormat(const PixelFormat&) = default;
    PixelFormat& operator=(const PixelFormat&) = default;

    std::int32_t getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    std::int32_t getBitsPerPixel() const { return m_bitsPerPixel; }
    // 0 for the block-compressed formats.
    std::int32_t getBytesPerPixel() const { return m_bitsPerPixel / 8; }

    std::uint32_t getRedMask() const { return m_redMask; }
    std::uint32_t getGreenMask() const { return m_greenMask; }
    std::uint32_t getBlueMask() const { return m_blueMask; }
    std::uint32_t getAlphaMask() const { return m_alphaMask; }
    std::int32_t getRedShift() const { return m_redShift; }
    std::int32_t getGreenShift() const { return m_greenShift; }
    std::int32_t getBlueShift() const { return m_blueShift; }
    std::int32_t getAlphaShift() const { return m_alphaShift; }
    std::int32_t getRedBits() const { return m_redBits; }
    std::int32_t getGreenBits() const { return m_greenBits; }
    std::int32_t getBlueBits() const { return m_blueBits; }
    std::int32_t getAlphaBits() const { return m_alphaBits; }

    // Packs four channel values 0..255 into one pixel value; the most significant byte of the
    // value is the pixel's first byte in memory.
    std::uint32_t pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) const;

    // The record of an identifier; throws "Pixelformat not supported!" for identifiers without one
    // (4 and 5 included: those layouts are reached through their image types only).
    static const PixelFormat& getById(std::int32_t id);
    // The record describing an image type's pixel layout (Image::ImageType).
    static const PixelFormat& forImageType(std::int32_t imageType);
    // The format of a new texture of that depth; throws "No matching texture format found".
    static const PixelFormat& textureFormat(std::int32_t bitsPerPixel, bool hasAlpha);

private:
    std::int32_t m_id;
    std::string m_name;
    std::int32_t m_bitsPerPixel;
    std::uint32_t m_redMask;
    std::uint32_t m_greenMask;
    std::uint32_t m_blueMask;
    std::uint32_t m_alphaMask;
    std::int32_t m_redShift;
    std::int32_t m_greenShift;
    std::int32_t m_blueShift;
    std::int32_t m_alphaShift;
    std::int32_t m_redBits;
    std::int32_t m_greenBits;
    std::int32_t m_blueBits;
    std::int32_t m_alphaBits;
};

}  // namespace Zelk3D
