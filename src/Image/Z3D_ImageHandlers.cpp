// Readers and writers of JPEG, Targa and PNG files.
//
// libpng reports errors through a callback that must not return. Ours records libpng's text and
// jumps back into the short function that called libpng; that function holds only plain values,
// so no destructor is skipped. The caller then releases libpng's structures and throws.
#include "Image/Z3D_ImageHandlers.h"

#include "Base/Z3D_Enforce.h"
#include "Image/Z3D_Image.h"
#include "Platform/JpegReader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Zelk3D {
namespace {

// Bytes from the stream's position to its end, or -1 when the stream cannot tell.
std::int64_t remainingBytes(std::istream& in)
{
    // Seeks to the end and back to measure; on failure the error state is cleared and the old
    // position restored, so the caller can read on. At position 18 of a 100-byte stream the result
    // is 82.
    const std::streampos start = in.tellg();
    if (start < 0) {
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (end < 0 || !in) {
        in.clear();
        in.seekg(start);
        return -1;
    }
    return static_cast<std::int64_t>(end - start);
}

// ---- JPEG --------------------------------------------------------------------------------------

const Platform::JpegResult IJL_OK = Platform::JPEG_OK;

// ---- Targa -------------------------------------------------------------------------------------

const std::size_t TGA_HEADER_SIZE = 18;
// File-type codes of header byte 2, where the 8 bit marks run-length variants; the two descriptor
// flags of byte 17 give pixel order, 0x10 right to left and 0x20 top row first.
const std::uint8_t TGA_COLORMAPPED = 1;
const std::uint8_t TGA_TRUECOLOR = 2;
const std::uint8_t TGA_GREY = 3;
const std::uint8_t TGA_RLE_BIT = 8;
const std::uint8_t TGA_RIGHT_TO_LEFT = 0x10;
const std::uint8_t TGA_TOP_DOWN = 0x20;

std::uint16_t readWord(const std::uint8_t* p)
{
    // Targa words are little-endian: bytes 0x00, 0x02 give 512.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void writeWord(std::uint8_t* p, std::int32_t value)
{
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Exchanges the first and third byte of every pixel: blue-first file order to red-first image
// order and back.
void swapRedBlue(std::uint8_t* row, std::int32_t pixels, std::int32_t bytesPerPixel)
{
    for (std::int32_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = row + i * bytesPerPixel;
        const std::uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

// Puts a row's pixels in the opposite order, for files stored right to left.
void mirrorRow(std::uint8_t* row, std::int32_t pixels, std::int32_t bytesPerPixel)
{
    std::uint8_t* left = row;
    // With zero pixels right sits before left and with one pixel they meet, so the loop does
    // nothing in either case.
    std::uint8_t* right = row + static_cast<std::int64_t>(pixels - 1) * bytesPerPixel;
    for (; left < right; left += bytesPerPixel, right -= bytesPerPixel) {
        std::swap_ranges(left, left + bytesPerPixel, right);
    }
}

// One row of an image in the Targa order blue, green, red (, alpha).
void toTargaOrder(const Image& image, const std::uint8_t* source, std::uint8_t* target)
{
    const std::int32_t width = image.width();
    for (std::int32_t i = 0; i < width; ++i) {
        const std::uint8_t* s = source + i * image.getBytesPerPixel();
        std::uint8_t* d = target + i * image.getBytesPerPixel();
        // Called by the Targa writer only for 24- and 32-bit images; the default case copies
        // B8G8R8, which is already in file order.
        switch (image.getType()) {
        case IMAGETYPE_A8R8G8B8: d[0] = s[3]; d[1] = s[2]; d[2] = s[1]; d[3] = s[0]; break;
        case IMAGETYPE_R8G8B8A8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3]; break;
        case IMAGETYPE_B8G8R8A8: std::memcpy(d, s, 4); break;
        case IMAGETYPE_R8G8B8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; break;
        default: std::memcpy(d, s, 3); break;
        }
    }
}

// ---- PNG ---------------------------------------------------------------------------------------

struct PngContext
{
    std::istream* input = nullptr;
    std::ostream* output = nullptr;
    // Holds libpng's error text for throwPngError; snprintf cuts longer text to 255 characters.
    char message[256] = {};
};

void pngError(png_structp png, png_const_charp text)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", text ? text : "");
    // png_longjmp returns to the setjmp of whichever guarded step is running; libpng requires that
    // this handler not return.
    png_longjmp(png, 1);
}

// Warnings are discarded and libpng carries on.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    context->input->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    // A short read, such as end of file inside a chunk, becomes a libpng error and so a jump back
    // to the guarded step.
    if (static_cast<png_size_t>(context->input->gcount()) != length) {
        png_error(png, "Read Error");
    }
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    context->output->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    // The stream's state is checked after each write, so the first failed write stops libpng.
    if (!*context->output) {
        png_error(png, "Write Error");
    }
}

void pngFlush(png_structp png)
{
    static_cast<PngContext*>(png_get_io_ptr(png))->output->flush();
}

// Owns the structures of one read or write and destroys them on every exit.
struct PngReadStructs
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadStructs()
    {
        // png is null when creation failed and then nothing needs destroying; a null info is
        // passed on as a null pointer.
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
};

struct PngWriteStructs
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteStructs()
    {
        if (png) {
            png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    }
};

struct PngHeader
{
    // width and height come from IHDR; bitDepth and colorType keep the file's own values, rowBytes
    // and channels the values after transforms.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_size_t rowBytes = 0;
    int channels = 0;
};

// The guarded steps: each returns false when libpng failed.
bool pngReadInfo(png_structp png, png_infop info, PngHeader& header)
{
    // A non-zero setjmp return means pngError jumped back here.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // The caller has already consumed the eight signature bytes, so libpng is told not to expect
    // them.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType, nullptr, nullptr, nullptr);
    return true;
}

bool pngSetTransforms(png_structp png, png_infop info, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Sixteen-bit samples are stripped to eight, and palette, sub-byte grey and tRNS transparency
    // are expanded, so every sample lands as one byte.
    if (header.bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_expand(png);
    }
    if (header.bitDepth < 8) {
        png_set_expand(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
    }
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma)) {
        // A file gamma is corrected toward a screen gamma of 2.2.
        png_set_gamma(png, 2.2, fileGamma);
    }
    // After update_info, rowBytes and channels describe the transformed rows the reader will write
    // into the image.
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, nullptr, nullptr, nullptr, nullptr, nullptr);
    header.rowBytes = png_get_rowbytes(png, info);
    header.channels = png_get_channels(png, info);
    return true;
}

bool pngReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // png_read_image fills every row through the pointers; png_read_end consumes what follows the
    // image data.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool pngWriteHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int colorType)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Every written file uses 8 bits per sample, no interlacing, and default compression and
    // filtering.
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool pngWriteRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

[[noreturn]] void throwPngError(const PngContext& context)
{
    // Turns the text recorded by pngError into an exception; the Png*Structs destructors free
    // libpng's structures as the stack unwinds.
    throw GeneralException(context.message, -1);
}

}  // namespace

// ---- JPEG --------------------------------------------------------------------------------------

bool JPEGHandler::canHandle(const std::string& extension)
{
    return extension == "jpg" || extension == "jpeg";
}

void JPEGHandler::read(Image& image)
{
    Platform::JpegReader reader;
    Platform::JpegResult ijlerr = reader.init();
    Z3D_ENFORCE(ijlerr == IJL_OK, "IJL failed to initialize");
    Z3D_ENFORCE(m_inputStream, "No valid input stream");

    std::istream& in = *m_inputStream;
    // The whole stream is read from its start, not from the current position; a failed tellg gives
    // -1 and so an empty buffer for the decoder.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(length > 0 ? static_cast<std::size_t>(length) : 0);
    std::size_t bytesRead = 0;
    if (!bytes.empty()) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytesRead = static_cast<std::size_t>(in.gcount());
    }

    ijlerr = reader.readParams(bytes.data(), bytesRead);
    Z3D_ENFORCE(ijlerr == IJL_OK, "Unable to read JPEG file");
    // Single-channel files get their own message; any count other than 3 is refused.
    if (reader.channels() == 1) {
        Z3D_THROW(GeneralException, "JPEG must have 3 channels");
    }
    if (reader.channels() != 3) {
        Z3D_THROW(GeneralException, "Wrong JPEG format");
    }

    // Every JPEG ends as a four-byte image: a declared size past the image limit is refused
    // before the decoder's three-byte rows are allocated.
    imagePixelBytes(reader.width(), reader.height(), IMAGETYPE_R8G8B8A8);
    // Example: 30000 x 20000 fits as three bytes per pixel (1.8 billion) but not as four (2.4
    // billion), so the check above throws before this allocation.
    image.create(reader.width(), reader.height(), IMAGETYPE_R8G8B8, 0);
    ijlerr = reader.readImage(image.data(), image.width(), image.height());
    // A truncated stream reports the reader's own error text in the message.
    if (ijlerr == Platform::JPEG_TRUNCATED) {
        throwException<GeneralException>(
            "Exception 'Unable to read JPEG file: " + reader.errorText() + "' occurred in file '" __FILE__ "'", __LINE__);
    }
    Z3D_ENFORCE(ijlerr == IJL_OK, "Unable to load image");
    // R8G8B8 to R8G8B8A8 through convert, which gives alpha 255 to pixels matching the colour key
    // and 0 to the rest.
    image.convert(IMAGETYPE_R8G8B8A8);
}

// ---- Targa -------------------------------------------------------------------------------------

bool TARGAHandler::canHandle(const std::string& extension)
{
    return extension == "tga" || extension == "targa";
}

void TARGAHandler::read(Image& image)
{
    Z3D_ENFORCE(m_inputStream, "No valid input stream");
    std::istream& in = *m_inputStream;
    // Measured before the header is read, so it counts the header bytes too; -1 skips the length
    // check below.
    const std::int64_t available = remainingBytes(in);

    std::uint8_t header[TGA_HEADER_SIZE];
    in.read(reinterpret_cast<char*>(header), TGA_HEADER_SIZE);
    if (static_cast<std::size_t>(in.gcount()) != TGA_HEADER_SIZE) {
        Z3D_THROW(GeneralException, "The targa file is shorter than its header");
    }
    // Header fields by offset: 0 ID length, 1 colour-map type, 2 file type, 5 map length, 7 entry
    // bits, 12 width, 14 height, 16 depth, 17 descriptor.
    const std::uint8_t idLength = header[0];
    const std::uint8_t colorMapType = header[1];
    const std::uint8_t fileType = header[2];
    const std::int32_t mapLength = readWord(header + 5);
    const std::int32_t mapEntryBits = header[7];
    const std::int32_t width = readWord(header + 12);
    const std::int32_t height = readWord(header + 14);
    const std::int32_t depth = header[16];
    const bool topDown = (header[17] & TGA_TOP_DOWN) != 0;
    const bool rightToLeft = (header[17] & TGA_RIGHT_TO_LEFT) != 0;

    if ((fileType & TGA_RLE_BIT) != 0) {
        Z3D_THROW(NotImplementedException, "Run-length encoded targa images are not supported");
    }
    std::int32_t type = 0;
    switch (depth) {
    // An 8-bit file is grey only for file type 3 and palette indices otherwise; depths other than
    // 8, 24 and 32, such as 16, are refused.
    case 8: type = fileType == TGA_GREY ? IMAGETYPE_L8 : IMAGETYPE_PALETTE8; break;
    case 24: type = IMAGETYPE_R8G8B8; break;
    case 32: type = IMAGETYPE_R8G8B8A8; break;
    default: Z3D_THROW(NotImplementedException, "Pixel format not supported");
    }
    if (width == 0 || height == 0) {
        Z3D_THROW(GeneralException, "The targa file declares an image without pixels");
    }

    // 15-bit entries take two bytes, as 16-bit ones do.
    const std::int32_t mapBytes = colorMapType != 0 ? mapLength * ((mapEntryBits + 7) / 8) : 0;
    const std::int32_t bytesPerPixel = depth / 8;
    // Example: 2 x 2 at 24 bits with no ID and no map needs 18 + 12 = 30 bytes; a shorter stream
    // is refused before the pixels are allocated.
    const std::int64_t needed = static_cast<std::int64_t>(TGA_HEADER_SIZE) + idLength + mapBytes +
                                static_cast<std::int64_t>(width) * height * bytesPerPixel;
    if (available >= 0 && needed > available) {
        Z3D_THROW(GeneralException, "The targa file is shorter than its header says");
    }

    in.ignore(idLength);
    const bool palettized = type == IMAGETYPE_PALETTE8;
    image.create(width, height, type, palettized ? mapBytes : 0);
    // The map is read into the palette only for the colour-mapped file type and skipped otherwise,
    // so a palette image from another file type keeps the zeroed palette of create.
    if (palettized && fileType == TGA_COLORMAPPED) {
        in.read(reinterpret_cast<char*>(image.getPalette()), mapBytes);
    } else {
        in.ignore(mapBytes);
    }

    const std::int32_t pitch = width * bytesPerPixel;
    for (std::int32_t i = 0; i < height; ++i) {
        // Rows are stored bottom first unless the top-down flag is set: with height 3, i = 0 fills
        // row 2.
        const std::int32_t row = topDown ? i : height - 1 - i;
        std::uint8_t* target = image.data() + static_cast<std::int64_t>(row) * pitch;
        in.read(reinterpret_cast<char*>(target), pitch);
        if (in.gcount() != pitch) {
            Z3D_THROW(GeneralException, "The targa file is shorter than its header says");
        }
        // Swapping and mirroring work on the row in place after it is read; one-byte pixels need
        // no swap.
        if (bytesPerPixel >= 3) {
            swapRedBlue(target, width, bytesPerPixel);
        }
        if (rightToLeft) {
            mirrorRow(target, width, bytesPerPixel);
        }
    }
}

void TARGAHandler::write(Image& image)
{
    if (image.bitDepth() == 8) {
        Z3D_THROW(NotImplementedException, "Cannot write 8-bit targa image");
    }
    if (image.getPalette() != nullptr) {
        Z3D_THROW(NotImplementedException, "Cannot write palettized targa image");
    }
    if (image.bitDepth() != 24 && image.bitDepth() != 32) {
        Z3D_THROW(NotImplementedException, "Pixel format not supported");
    }
    // Targa stores width and height in 16-bit words, so 65535 is the largest side.
    if (image.width() > 0xFFFF || image.height() > 0xFFFF) {
        Z3D_THROW(GeneralException, "The image is too large for a targa file");
    }

    std::uint8_t header[TGA_HEADER_SIZE] = {};
    header[2] = TGA_TRUECOLOR;
    writeWord(header + 12, image.width());
    writeWord(header + 14, image.height());
    header[16] = static_cast<std::uint8_t>(image.bitDepth());
    // Bottom row first; a 32-bit pixel carries 8 bits of alpha.
    header[17] = image.bitDepth() == 32 ? 8 : 0;
    Z3D_ENFORCE(m_outputStream, "No valid output stream");
    std::ostream& out = *m_outputStream;
    // Header fields left unset stay zero: no ID, no colour map, origin in the lower left.
    out.write(reinterpret_cast<const char*>(header), TGA_HEADER_SIZE);

    const std::int32_t pitch = image.width() * image.getBytesPerPixel();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(pitch));
    // Rows go out last first to match the bottom-up origin; the stream's state is checked once
    // after all of them.
    for (std::int32_t y = image.height() - 1; y >= 0; --y) {
        toTargaOrder(image, image.data() + static_cast<std::int64_t>(y) * pitch, row.data());
        out.write(reinterpret_cast<const char*>(row.data()), pitch);
    }
    if (!out) {
        Z3D_THROW(GeneralException, "Unable to write the targa file");
    }
}

// ---- PNG ---------------------------------------------------------------------------------------

bool PNGHandler::canHandle(const std::string& extension)
{
    return extension == "png" || extension == "ping";
}

void PNGHandler::read(Image& image)
{
    Z3D_ENFORCE(m_inputStream, "No valid input stream");
    png_byte signature[8] = {};
    m_inputStream->read(reinterpret_cast<char*>(signature), 8);
    // A short stream or a wrong signature returns before any libpng structure is made.
    if (m_inputStream->gcount() != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        // Not a PNG file: the image stays empty.
        return;
    }

    PngContext context;
    context.input = m_inputStream;
    PngReadStructs structs;
    // context is the error pointer so pngError can store its text; a failed creation returns with
    // the image unchanged, as does a failed info struct.
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, pngError, pngWarning);
    if (!structs.png) {
        return;
    }
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) {
        return;
    }
    // The same context serves as I/O pointer, so pngRead reads from m_inputStream.
    png_set_read_fn(structs.png, &context, pngRead);

    PngHeader header;
    if (!pngReadInfo(structs.png, structs.info, header)) {
        throwPngError(context);
    }
    std::int32_t type = 0;
    // The switch sees the file's colour type before transforms; palette and grey-with-alpha files
    // fall to the default and are refused.
    switch (header.colorType) {
    case PNG_COLOR_TYPE_GRAY: type = IMAGETYPE_L8; break;
    case PNG_COLOR_TYPE_RGB: type = IMAGETYPE_R8G8B8; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: type = IMAGETYPE_R8G8B8A8; break;
    default: Z3D_THROW(NotImplementedException, "Unsupported pixel format");
    }
    // Deflate gives at most 1032 bytes for one byte of input, so a file too short to hold the
    // declared picture is refused before its pixels are allocated, as libpng would refuse it
    // after the rows it could fill.
    const int fileChannels = header.colorType == PNG_COLOR_TYPE_RGB         ? 3
                             : header.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                           : 1;
    // Computed in double so the product of two 32-bit sides cannot overflow. Example: 10000 x
    // 10000 RGBA at 8 bits is 4e8 bytes, while 100 remaining bytes allow at most 101 x 1032 =
    // 104232, so the file is refused.
    const double pictureBytes =
        static_cast<double>(header.width) * header.height * header.bitDepth * fileChannels / 8.0;
    const std::int64_t available = remainingBytes(*m_inputStream);
    if (available >= 0 && pictureBytes > (static_cast<double>(available) + 1.0) * 1032.0) {
        throw GeneralException("Not enough image data", -1);
    }
    if (!pngSetTransforms(structs.png, structs.info, header)) {
        throwPngError(context);
    }
    // The transformed row must fit the image's row: an RGB file with tRNS gains an alpha channel,
    // giving width x 4 bytes against width x 3, and is refused. Sides above 2^31 - 1 would not fit
    // the int32 arguments of create.
    const std::int64_t imageRowBytes = static_cast<std::int64_t>(header.width) * (imageTypeBitDepth(type) / 8);
    if (static_cast<std::int64_t>(header.rowBytes) > imageRowBytes || header.width > 0x7FFFFFFF ||
        header.height > 0x7FFFFFFF) {
        Z3D_THROW(NotImplementedException, "Unsupported pixel format");
    }

    image.create(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height), type, 0);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 i = 0; i < header.height; ++i) {
        // Rows are laid at libpng's row length, which the check above keeps no longer than the
        // image's row.
        rows[i] = image.data() + static_cast<std::int64_t>(i) * header.rowBytes;
    }
    if (!pngReadRows(structs.png, rows.data())) {
        throwPngError(context);
    }
}

void PNGHandler::write(Image& image)
{
    PngContext context;
    context.output = m_outputStream;
    // Both libpng structures exist before the stream check, so every refusal below still frees
    // them through PngWriteStructs.
    PngWriteStructs structs;
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, pngError, pngWarning);
    Z3D_ENFORCE(structs.png, "Unable to create png write struct");
    structs.info = png_create_info_struct(structs.png);
    Z3D_ENFORCE(structs.info, "Unable to create png info");
    Z3D_ENFORCE(m_outputStream, "No valid output stream");
    png_set_write_fn(structs.png, &context, pngWrite, pngFlush);

    int colorType = 0;
    // Only the two red-first layouts can be written; any other type throws before libpng writes
    // anything.
    switch (image.getType()) {
    case IMAGETYPE_R8G8B8A8: colorType = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case IMAGETYPE_R8G8B8: colorType = PNG_COLOR_TYPE_RGB; break;
    default: Z3D_THROW(GeneralException, "Unsupported pixel format");
    }
    if (!pngWriteHeader(structs.png, structs.info, static_cast<png_uint_32>(image.width()),
                        static_cast<png_uint_32>(image.height()), colorType)) {
        throwPngError(context);
    }
    // Width times channels equals the row length for both accepted types, 3 or 4 bytes per pixel.
    const std::int64_t pitch = static_cast<std::int64_t>(image.width()) * image.getChannels();
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    for (std::int32_t i = 0; i < image.height(); ++i) {
        rows[static_cast<std::size_t>(i)] = image.data() + i * pitch;
    }
    if (!pngWriteRows(structs.png, rows.data())) {
        throwPngError(context);
    }
}

}  // namespace Zelk3D
