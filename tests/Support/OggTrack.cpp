/*
 * Writes a stereo Ogg Vorbis test track on demand and keeps it beside the test executable.
 * oggTrack returns the file's path and encodes only when no such file exists yet. encode sets
 * libvorbis up at kTrackRate and quality 0, then writes the three header packets. It then feeds
 * samples in 4096-frame chunks and pages each packet out as the bitrate manager releases it.
 */
#include "Support/OggTrack.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Zelk3D::TestSupport {

namespace {

void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

void encode(const fs::path& file, long total, int serial, float (*sample)(long frame))
{
    std::ofstream out(file, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kTrackRate, 0.0f) != 0) {
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing here puts the headers on pages of their own, ahead of any audio.
    writePages(stream, out, true);

    constexpr int chunk = 4096;
    bool ended = false;
    for (long frame = 0; !ended;) {
        // With total 10000 the chunks are 4096, 4096 and 1808, and the fourth pass gets count 0,
        // which ends the stream; with total 0 the first pass ends it.
        const long count = std::min<long>(chunk, total - frame);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (long i = 0; i < count; ++i) {
                // Both channels get the same value, and a null sample function gives silence.
                buffer[0][i] = buffer[1][i] = sample ? sample(frame + i) : 0.0f;
            }
            vorbis_analysis_wrote(&dsp, int(count));
            frame += count;
        } else {
            // Writing zero frames tells the encoder the input is over, so it hands out its last
            // blocks.
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writePages(stream, out, false);
            }
        }
    }
    // Forces out the final partial page left after the last packet.
    writePages(stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

}  // namespace

std::string oggTrack(const std::string& fileName, long frames, int serial, float (*sample)(long frame))
{
    // The file sits beside the running executable, found through /proc/self/exe, so every working
    // folder and later run finds the same track.
    const fs::path file = fs::canonical("/proc/self/exe").parent_path() / fileName;
    if (!fs::exists(file)) {
        // Written under a name of its own and renamed, so that test processes running side by
        // side never read a half-written track.
        const fs::path partial = file.string() + "." + std::to_string(getpid()) + ".part";
        encode(partial, frames, serial, sample);
        fs::rename(partial, file);
    }
    return file.string();
}

}  // namespace Zelk3D::TestSupport
