// The music player's loader: the bytes as an Ogg Vorbis file, loaded into a slot of a player on
// the dummy sound device, then sought into and read for its spectrum as the timeline would. A
// refusal is an engine exception and leaves the slot empty; anything else (std::bad_alloc among
// them) is a finding.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Platform/Result.h"
#include "Platform/SoundDevice.h"
#include "sonavex/oggplayerdx.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

Zelk3D::OggPlayerDX& player()
{
    static std::unique_ptr<Zelk3D::Platform::SoundDevice> device;
    static std::unique_ptr<Zelk3D::OggPlayerDX> instance;
    if (!instance) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Zelk3D::Platform::SoundDevice* opened = nullptr;
        if (!Zelk3D::succeeded(Zelk3D::Platform::createSoundDevice(&opened))) {
            std::fprintf(stderr, "No sound device, not even the dummy one\n");
            std::abort();
        }
        device.reset(opened);
        instance = std::make_unique<Zelk3D::OggPlayerDX>(device.get());
    }
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Zelk3D::OggPlayerDX& p = player();
    {
        std::ofstream out("track.ogg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        p.load(0, "track.ogg");
    } catch (const Zelk3D::ExceptionBase&) {
        if (p.getTrack(0).m_active) {
            std::fprintf(stderr, "A refused track left the slot in use\n");
            std::abort();
        }
        return 0;
    }
    if (p.getTrack(0).size <= 0 || p.getTrack(0).size % 4 != 0) {
        std::fprintf(stderr, "A loaded track holds %d bytes\n", p.getTrack(0).size);
        std::abort();
    }
    for (float time : {0.0f, 0.01f, 1.0e6f}) {
        p.seek(0, time);
        try {
            p.getSpectrum(0, 2);
        } catch (const Zelk3D::ExceptionBase&) {
            // "Track finished?" near the end of a short track.
        }
    }
    p.unload(0);
    return 0;
}
