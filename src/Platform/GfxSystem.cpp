// Adapter queries from SDL's displays and the OpenGL driver, and device creation.
#include "Platform/GfxSystem.h"

#include "Platform/GfxDevice.h"
#include "Platform/GlCheck.h"
#include "Platform/GlContext.h"
#include "Platform/NativeWindow.h"
#include "Platform/PlatformLog.h"

#include <SDL.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace Zelk3D::Platform {
namespace {

// The software driver allocates and frees tens of kilobytes of state per draw. glibc's default
// hands the top of the heap back to the system whenever enough is free, so every frame would
// fault the same memory in again; keep it instead, with room to grow in large steps.
void keepHeapForTheDriver()
{
    // call_once applies these settings once per process even if create runs more than once. glibc
    // then returns free memory at the top of the heap only past 1 << 30 bytes (1 GiB), and each
    // heap growth asks for 64 << 20 bytes (64 MiB) extra.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_TOP_PAD, 64 << 20);
    });
}

// glGetString gives null when the query fails; an empty string lets callers concatenate the result
// without a check.
std::string glString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// value starts at 0 because a rejected query leaves it unwritten, so an unsupported limit reads as
// 0.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// "4.5 (Core Profile) Mesa 22.3.6": OpenGL 4.5, driver 22.3.
std::uint64_t driverVersion(const std::string& version)
{
    // Parts that sscanf cannot read stay 0. For the example above, GL gives 4 and 5, and "Mesa "
    // is found, so skipping its 5 characters reads 22 and 3. The result is (4 << 48) | (5 << 32) |
    // (22 << 16) | 3. Without "Mesa " the low two parts are 0.
    unsigned glMajor = 0, glMinor = 0, driverMajor = 0, driverMinor = 0;
    std::sscanf(version.c_str(), "%u.%u", &glMajor, &glMinor);
    const std::string::size_type mesa = version.find("Mesa ");
    if (mesa != std::string::npos) {
        std::sscanf(version.c_str() + mesa + 5, "%u.%u", &driverMajor, &driverMinor);
    }
    return (std::uint64_t(glMajor & 0xFFFF) << 48) | (std::uint64_t(glMinor & 0xFFFF) << 32) |
           (std::uint64_t(driverMajor & 0xFFFF) << 16) | std::uint64_t(driverMinor & 0xFFFF);
}

// Both 24- and 32-bit modes report X8R8G8B8. Any other depth gives Unknown, and the mode loop
// drops it.
Format modeFormat(std::uint32_t sdlFormat)
{
    const int bits = SDL_BITSPERPIXEL(sdlFormat);
    if (bits == 24 || bits == 32) return Format::X8R8G8B8;
    if (bits == 16) return Format::R5G6B5;
    return Format::Unknown;
}

}  // namespace

// A failure after acquireVideo calls releaseVideo before returning; on success, the destructor's
// releaseVideo pairs with it.
std::unique_ptr<GfxSystem> GfxSystem::create(std::string& error)
{
    keepHeapForTheDriver();
    if (!acquireVideo(error)) return nullptr;
    std::unique_ptr<GfxSystem> system(new GfxSystem());

    // The probe leaves whatever context was current as it was.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    {
        // The probe window and context live only in this block, so they are gone before the
        // previous context is made current again below.
        NativeWindow probe("Zelk3D probe", 16, 16, false);
        std::unique_ptr<GlContext> context = GlContext::create(probe, error);
        if (!context) {
            releaseVideo();
            if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
            return nullptr;
        }
        const std::string driver = videoDriverName();
        const std::string version = glString(GL_VERSION);
        const std::string renderer = glString(GL_RENDERER);

        // One set of caps is filled and shared by every adapter; deviceCaps copies it whatever the
        // adapter index.
        DeviceCaps& caps = system->m_caps;
        const std::uint32_t maxTexture = static_cast<std::uint32_t>(glInteger(GL_MAX_TEXTURE_SIZE));
        caps.textureCaps = TEXCAPS_ALPHA | TEXCAPS_CUBEMAP | TEXCAPS_MIPCUBEMAP | TEXCAPS_MIPMAP |
                           TEXCAPS_MIPVOLUMEMAP | TEXCAPS_PERSPECTIVE | TEXCAPS_PROJECTED | TEXCAPS_VOLUMEMAP;
        std::uint32_t filters = FILTERCAPS_MAGPOINT | FILTERCAPS_MAGLINEAR | FILTERCAPS_MINPOINT | FILTERCAPS_MINLINEAR |
                                FILTERCAPS_MIPPOINT | FILTERCAPS_MIPLINEAR;
        // Anisotropic filtering is claimed only when either extension is advertised. The same
        // filter bits go to 2D, cube and volume textures.
        if (epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
            epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            filters |= FILTERCAPS_MAGANISOTROPIC | FILTERCAPS_MINANISOTROPIC;
        }
        caps.textureFilterCaps = caps.cubeTextureFilterCaps = caps.volumeTextureFilterCaps = filters;
        caps.maxTextureWidth = caps.maxTextureHeight = maxTexture;
        caps.maxVolumeExtent = static_cast<std::uint32_t>(glInteger(GL_MAX_3D_TEXTURE_SIZE));
        caps.stencilCaps = STENCILCAPS_KEEP | STENCILCAPS_ZERO | STENCILCAPS_REPLACE | STENCILCAPS_INCRSAT |
                           STENCILCAPS_DECRSAT | STENCILCAPS_INVERT | STENCILCAPS_INCR | STENCILCAPS_DECR |
                           STENCILCAPS_TWOSIDED;
        caps.maxTextureBlendStages = SAMPLER_COUNT;
        // Capped at SAMPLER_COUNT: a driver reporting 32 image units still gives 16.
        caps.maxSimultaneousTextures =
            std::min<std::uint32_t>(SAMPLER_COUNT, static_cast<std::uint32_t>(glInteger(GL_MAX_TEXTURE_IMAGE_UNITS)));
        caps.maxActiveLights = 0;  // no fixed-function lighting
        caps.maxUserClipPlanes = static_cast<std::uint32_t>(glInteger(GL_MAX_CLIP_DISTANCES));
        // The 1.0 defaults stand if the query writes nothing, so maxPointSize is at least
        // meaningful.
        GLfloat pointSizes[2] = {1.0f, 1.0f};
        glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
        caps.maxPointSize = pointSizes[1];
        caps.maxPrimitiveCount = 0x7FFFFFFF;
        // The mask clears the sign bit: a driver limit of 0xFFFFFFFF reads as GLint -1, and -1 &
        // 0x7FFFFFFF gives 0x7FFFFFFF.
        caps.maxVertexIndex = static_cast<std::uint32_t>(std::min<GLint>(glInteger(GL_MAX_ELEMENT_INDEX) & 0x7FFFFFFF,
                                                                         0x7FFFFFFF));
        // Capped at STREAM_COUNT (8), the size of the per-declaration binding arrays.
        caps.maxStreams = std::min<std::uint32_t>(STREAM_COUNT, static_cast<std::uint32_t>(glInteger(GL_MAX_VERTEX_ATTRIB_BINDINGS)));
        caps.maxStreamStride = static_cast<std::uint32_t>(glInteger(GL_MAX_VERTEX_ATTRIB_STRIDE));
        caps.vertexShaderMajor = 3;
        caps.vertexShaderMinor = 0;
        caps.maxVertexShaderConst = VERTEX_CONSTANT_REGISTERS;
        caps.pixelShaderMajor = 3;
        caps.pixelShaderMinor = 0;
        caps.numSimultaneousRTs = 1;

        // SDL_GetNumVideoDisplays returns a negative count on error; max with 1 still yields one
        // adapter, named "display 0" if SDL has no name for it.
        const int displays = std::max(1, SDL_GetNumVideoDisplays());
        for (int d = 0; d < displays; ++d) {
            Adapter adapter;
            AdapterIdentifier& id = adapter.identifier;
            id.driver = "SDL " + driver + " / OpenGL " + version;
            id.description = renderer;
            const char* displayName = SDL_GetDisplayName(d);
            id.deviceName = displayName ? displayName : "display " + std::to_string(d);
            id.driverVersion = driverVersion(version);
            // A negative count on error runs the loop zero times, which leads to the synthesised
            // modes below.
            const int count = SDL_GetNumDisplayModes(d);
            for (int m = 0; m < count; ++m) {
                SDL_DisplayMode mode{};
                if (SDL_GetDisplayMode(d, m, &mode) != 0) continue;
                const Format format = modeFormat(mode.format);
                if (format == Format::Unknown) continue;
                // SDL reports 0 for an unknown refresh rate; such modes are listed at 60 Hz.
                adapter.modes.push_back({static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                                         static_cast<std::uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 60), format});
            }
            if (adapter.modes.empty()) {
                for (const auto& size : {std::make_pair(640u, 480u), std::make_pair(800u, 600u),
                                         std::make_pair(1024u, 768u), std::make_pair(1280u, 720u)}) {
                    adapter.modes.push_back({size.first, size.second, 60, Format::X8R8G8B8});
                }
                id.description += " (display modes synthesised: the display lists none)";
            }
            // The order is ascending by width, then height, then refresh, and enumAdapterMode
            // indexes it directly. For example 800x600@60 comes before 1024x768@60, which comes
            // before 1024x768@75. Duplicates are kept.
            std::sort(adapter.modes.begin(), adapter.modes.end(), [](const DisplayModeDesc& a, const DisplayModeDesc& b) {
                if (a.width != b.width) return a.width < b.width;
                if (a.height != b.height) return a.height < b.height;
                return a.refreshRate < b.refreshRate;
            });
            system->m_adapters.push_back(adapter);
        }
    }
    // Restored only when a context was current before the probe; otherwise none is left current.
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    return system;
}

GfxSystem::~GfxSystem()
{
    releaseVideo();
}

std::uint32_t GfxSystem::adapterCount() const
{
    return static_cast<std::uint32_t>(m_adapters.size());
}

// flags is accepted but does not change the result.
HRESULT GfxSystem::adapterIdentifier(std::uint32_t adapter, std::uint32_t flags, AdapterIdentifier& identifier) const
{
    (void)flags;
    if (adapter >= m_adapters.size()) return D3DERR_INVALIDCALL;
    identifier = m_adapters[adapter].identifier;
    return S_OK;
}

HRESULT GfxSystem::deviceCaps(std::uint32_t adapter, DeviceCaps& caps) const
{
    if (adapter >= m_adapters.size()) return D3DERR_INVALIDCALL;
    caps = m_caps;
    return S_OK;
}

// An invalid adapter gives a count of 0 rather than an error, so enumeration simply yields
// nothing.
std::uint32_t GfxSystem::adapterModeCount(std::uint32_t adapter, Format format) const
{
    if (adapter >= m_adapters.size()) return 0;
    const auto& modes = m_adapters[adapter].modes;
    return static_cast<std::uint32_t>(
        std::count_if(modes.begin(), modes.end(), [format](const DisplayModeDesc& m) { return m.format == format; }));
}

// index counts only modes of the requested format. With modes [R5G6B5 640, X8R8G8B8 640, X8R8G8B8
// 800], X8R8G8B8 index 1 skips the first mode, decrements at the second and returns the 800 mode.
HRESULT GfxSystem::enumAdapterMode(std::uint32_t adapter, Format format, std::uint32_t index,
                                   DisplayModeDesc& mode) const
{
    if (adapter >= m_adapters.size()) return D3DERR_INVALIDCALL;
    for (const DisplayModeDesc& candidate : m_adapters[adapter].modes) {
        if (candidate.format != format) continue;
        if (index == 0) {
            mode = candidate;
            return S_OK;
        }
        --index;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT GfxSystem::createDevice(std::uint32_t adapter, NativeWindow* focusWindow, PresentParameters& params,
                                std::unique_ptr<GfxDevice>& device)
{
    // params.deviceWindow wins over focusWindow; with neither, the call fails.
    NativeWindow* window = params.deviceWindow ? params.deviceWindow : focusWindow;
    if (adapter >= m_adapters.size() || !window) return D3DERR_INVALIDCALL;
    // GfxDevice::s_liveDevices enforces one device at a time; the caller must release the existing
    // device before creating another.
    if (GfxDevice::s_liveDevices > 0) {
        platformLog("Device creation refused: a device already exists");
        return D3DERR_NOTAVAILABLE;
    }
    std::string error;
    std::unique_ptr<GlContext> context = GlContext::create(*window, error);
    if (!context) {
        platformLog("Device creation failed: " + error);
        return D3DERR_NOTAVAILABLE;
    }
    // The context moves into the device. If initialise fails, made is destroyed on return and the
    // device argument is left as it was.
    std::unique_ptr<GfxDevice> made(new GfxDevice(std::move(context), *window, params));
    const HRESULT hr = made->initialise(params);
    if (failed(hr)) return hr;
    device = std::move(made);
    return S_OK;
}

}  // namespace Zelk3D::Platform
