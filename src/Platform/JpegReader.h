// The JPEG decoder the image files use: reads a whole file held in memory into three-channel
// red, green, blue rows, top row first, without padding. Errors come back as results, never as
// an exit or an exception thrown through the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Zelk3D::Platform {

enum JpegResult
{
    JPEG_OK = 0,
    JPEG_ERROR = -1,
    // The data ends before the picture does.
    JPEG_TRUNCATED = -2
};

class JpegReader
{
public:
    JpegReader();
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Prepares the decoder; call once before the reads.
    JpegResult init();
    // Reads the file's header from bytes (kept, not copied, until readImage returns) and
    // fills width, height and channels.
    JpegResult readParams(const std::uint8_t* bytes, std::size_t size);
    // Decodes the whole image into rgb: width x height x 3 bytes. The size must be that of
    // readParams. Data that ends before the last row stops the decoding with JPEG_TRUNCATED;
    // rgb is then only partly written.
    JpegResult readImage(std::uint8_t* rgb, std::int32_t width, std::int32_t height);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // Colour components in the file: 1 for grey, 3 for colour, 4 for CMYK.
    std::int32_t channels() const { return m_channels; }
    // The decoder's text for the last failure.
    const std::string& errorText() const { return m_errorText; }

    // The library's state, defined where the library is included.
    struct Decoder;

private:
    std::unique_ptr<Decoder> m_decoder;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_channels = 0;
    std::string m_errorText;
};

}  // namespace Zelk3D::Platform
