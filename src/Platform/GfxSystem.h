// The graphics system: the adapters (one per display), what each can do and its display modes,
// and the creation of the device. Made once, before the window, as the engine starts.
#pragma once

#include "Platform/GfxTypes.h"
#include "Platform/Result.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelk3D::Platform {

class GfxDevice;
class NativeWindow;

class GfxSystem
{
public:
    // Starts the video subsystem and reads the OpenGL driver's description and limits through a
    // short-lived hidden window; null (with the reason in error) when no OpenGL 4.5 context can
    // be had.
    static std::unique_ptr<GfxSystem> create(std::string& error);
    ~GfxSystem();
    GfxSystem(const GfxSystem&) = delete;
    GfxSystem& operator=(const GfxSystem&) = delete;

    std::uint32_t adapterCount() const;
    // Driver name and OpenGL version, renderer, display name, version parts (OpenGL major and
    // minor, the driver's own major and minor where its version string gives them).
    HRESULT adapterIdentifier(std::uint32_t adapter, std::uint32_t flags, AdapterIdentifier& identifier) const;
    // Limits from OpenGL; values OpenGL has no notion of (blend stages, lights, primitive count)
    // are the ones this device honours, and shader versions say 3.0 (GLSL 4.50 covers it).
    HRESULT deviceCaps(std::uint32_t adapter, DeviceCaps& caps) const;
    // Full-screen modes of the display in a format (X8R8G8B8 for 24- and 32-bit modes, R5G6B5 for
    // 16-bit ones). A display that lists none (the offscreen driver) gets 640x480, 800x600,
    // 1024x768 and 1280x720 at 60 Hz, noted in the identifier's description.
    std::uint32_t adapterModeCount(std::uint32_t adapter, Format format) const;
    HRESULT enumAdapterMode(std::uint32_t adapter, Format format, std::uint32_t index, DisplayModeDesc& mode) const;

    // A device on the window (params.deviceWindow, else focusWindow). Fills in what params left
    // open (size and format of a windowed back buffer). One device at a time.
    HRESULT createDevice(std::uint32_t adapter, NativeWindow* focusWindow, PresentParameters& params,
                         std::unique_ptr<GfxDevice>& device);

private:
    struct Adapter
    {
        AdapterIdentifier identifier;
        std::vector<DisplayModeDesc> modes;
    };
    GfxSystem() = default;
    std::vector<Adapter> m_adapters;
    DeviceCaps m_caps;
};

}  // namespace Zelk3D::Platform
