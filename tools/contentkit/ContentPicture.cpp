/*
 * Writes a Picture to disk as PNG through libpng or as RGB JPEG through libjpeg, passing rows top
 * first from Picture::row. The File holder opens the output for binary writing and closes it when
 * the writer returns or throws. Both writers check the channel count before the file is opened, so
 * a rejected picture leaves no file behind.
 */
#include "ContentPicture.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace contentkit {

namespace {

// Throws in the constructor when fopen fails, so the destructor never closes a null handle;
// copying is deleted so the handle is closed exactly once.
struct File
{
    FILE* handle;
    explicit File(const std::filesystem::path& path) : handle(std::fopen(path.c_str(), "wb"))
    {
        if (!handle) {
            throw std::runtime_error("cannot create " + path.string());
        }
    }
    ~File() { std::fclose(handle); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

int pngColorType(int channels)
{
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGB_ALPHA;
    // Two channels (grey with alpha) are rejected as well as any other count.
    default: throw std::runtime_error("a PNG picture has 1, 3 or 4 channels");
    }
}

}  // namespace

void writePng(const Picture& picture, const std::filesystem::path& path)
{
    const int colorType = pngColorType(picture.channels);
    File file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns zero now; a later libpng error jumps back here with a nonzero value, so the
    // same branch destroys the structures and throws.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path.string());
    }
    png_init_io(png, file.handle);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, colorType,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.row(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void writeJpeg(const Picture& picture, const std::filesystem::path& path)
{
    if (picture.channels != 3) {
        throw std::runtime_error("a JPEG picture has 3 channels: " + path.string());
    }
    File file(path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);  // errors exit the tool, which is what a build step wants
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.handle);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Each jpeg_write_scanlines call advances next_scanline by the rows it wrote, which ends the
    // loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

}  // namespace contentkit
