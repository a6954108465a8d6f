// The JPEG decoder on libjpeg-turbo. libjpeg reports errors through a callback that must not
// return; ours jumps back to the call that started the decoder's work, which then reports
// failure. Only plain values live in the frames the jump crosses.
#include "Platform/JpegReader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace Zelk3D::Platform {

struct JpegReader::Decoder
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool created = false;
    bool headerRead = false;
    bool truncated = false;
};

namespace {

void onError(j_common_ptr info)
{
    auto* decoder = static_cast<JpegReader::Decoder*>(info->client_data);
    (*info->err->format_message)(info, decoder->message);
    std::longjmp(decoder->jump, 1);
}

// Warnings (level -1) are not printed: a damaged but readable file still decodes. Data that ends
// before the picture does (the file ends, or a marker ends the scan) is not such damage: the
// decoder would fill the missing rows with grey, so it stops there as on an error.
void onMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    auto* decoder = static_cast<JpegReader::Decoder*>(info->client_data);
    (*info->err->format_message)(info, decoder->message);
    if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER) {
        decoder->truncated = true;
        std::longjmp(decoder->jump, 1);
    }
}

}  // namespace

JpegReader::JpegReader() : m_decoder(new Decoder()) {}

JpegReader::~JpegReader()
{
    if (m_decoder->created) {
        jpeg_destroy_decompress(&m_decoder->info);
    }
}

JpegResult JpegReader::init()
{
    Decoder* d = m_decoder.get();
    if (d->created) {
        return JPEG_OK;
    }
    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = onError;
    d->errors.emit_message = onMessage;
    d->info.client_data = d;
    d->message[0] = '\0';
    if (setjmp(d->jump) != 0) {
        m_errorText = d->message;
        return JPEG_ERROR;
    }
    jpeg_create_decompress(&d->info);
    d->created = true;
    return JPEG_OK;
}

JpegResult JpegReader::readParams(const std::uint8_t* bytes, std::size_t size)
{
    Decoder* d = m_decoder.get();
    if (!d->created || d->headerRead || bytes == nullptr || size == 0) {
        m_errorText = "No JPEG data";
        return JPEG_ERROR;
    }
    if (setjmp(d->jump) != 0) {
        m_errorText = d->message;
        jpeg_abort_decompress(&d->info);
        return JPEG_ERROR;
    }
    jpeg_mem_src(&d->info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&d->info, TRUE);
    d->headerRead = true;
    m_width = static_cast<std::int32_t>(d->info.image_width);
    m_height = static_cast<std::int32_t>(d->info.image_height);
    m_channels = d->info.num_components;
    return JPEG_OK;
}

JpegResult JpegReader::readImage(std::uint8_t* rgb, std::int32_t width, std::int32_t height)
{
    Decoder* d = m_decoder.get();
    if (!d->headerRead || rgb == nullptr || width != m_width || height != m_height) {
        m_errorText = "JPEG image size does not match the header";
        return JPEG_ERROR;
    }
    d->truncated = false;
    if (setjmp(d->jump) != 0) {
        m_errorText = d->message;
        jpeg_abort_decompress(&d->info);
        d->headerRead = false;
        return d->truncated ? JPEG_TRUNCATED : JPEG_ERROR;
    }
    d->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->info);
    const std::size_t pitch = static_cast<std::size_t>(width) * 3;
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = rgb + static_cast<std::size_t>(d->info.output_scanline) * pitch;
        jpeg_read_scanlines(&d->info, &row, 1);
    }
    jpeg_finish_decompress(&d->info);
    d->headerRead = false;
    return JPEG_OK;
}

}  // namespace Zelk3D::Platform
