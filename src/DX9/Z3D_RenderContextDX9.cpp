// The render context's device: creation from the configuration, reset, the pixel-format map,
// render targets, viewport and scissor, clearing, the scene bracket and presenting.
#include "DX9/Z3D_RenderContextDX9.h"

#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "DX9/Z3D_BufferManager.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxSystem.h"
#include "Platform/ShaderCompiler.h"

#include <cassert>
#include <exception>
#include <string>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// One row of the format map: an engine pixel-format number and its device format. Lookups in both
// directions scan these same rows.
struct FormatRow
{
    std::int32_t engineFormat;
    Format format;
};

// Each device format appears in one row only, so the two lookups invert each other: 22 gives
// D24S8, and D24S8 gives 22. Numbers without a row, such as 1 or 18, are rejected by
// GetPixelFormat.
const FormatRow kFormats[] = {
    {0, Format::R8G8B8},    {2, Format::X8R8G8B8},  {3, Format::A8R8G8B8},  {6, Format::R5G6B5},
    {7, Format::X1R5G5B5},  {8, Format::A1R5G5B5},  {9, Format::X4R4G4B4},  {10, Format::A4R4G4B4},
    {11, Format::A8},       {12, Format::L8},       {13, Format::A8L8},     {14, Format::A4L4},
    {15, Format::V8U8},     {16, Format::Q8W8V8U8}, {17, Format::V16U16},   {19, Format::D16},
    {20, Format::D32},      {21, Format::D15S1},    {22, Format::D24S8},    {23, Format::D24X8},
    {24, Format::D24X4S4},  {25, Format::DXT1},     {26, Format::DXT2},     {27, Format::DXT3},
    {28, Format::DXT4},     {29, Format::DXT5},
};

}  // namespace

// A linear scan of the rows. A number without a row throws GeneralException instead of returning a
// default.
Format GetPixelFormat(std::int32_t engineFormat)
{
    for (const FormatRow& row : kFormats) {
        if (row.engineFormat == engineFormat) return row.format;
    }
    Z3D_THROW(GeneralException, "Pixelformat not supported.");
}

// The reverse scan. A device format missing from the map, such as Format::Unknown, throws.
std::int32_t GetEnginePixelFormat(Format format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return row.engineFormat;
    }
    Z3D_THROW(GeneralException, "Unknown source format");
}

RenderContext::RenderContext(const Config& config, GfxSystem& d3d, RenderWindowBase& window,
                             NativeWindow& nativeWindow)
    : RenderContextBase(config),
      m_bufferManager(std::make_unique<BufferManager>(32768, [this]() -> GfxDevice& {
          // The pools get the device lazily through this callback. Until createDevice has made
          // m_device, enforce throws here, so nothing may ask the pools for buffers before then.
          return *enforce(m_device.get(), "The buffer pools need a device", __LINE__);
      })),
      m_d3d(&d3d),
      m_window(window),
      m_nativeWindow(nativeWindow)
{
}

RenderContext::~RenderContext()
{
    // Teardown order: the buffer pools first, then the held surfaces and compiled shaders, and the
    // device last, so nothing the device made outlives it.
    m_bufferManager.reset();
    logToChannel(LOGCHANNEL_DX9, "Releasing device");
    // Surfaces a target still holds must not outlive the device that made them.
    for (const void* surface : m_targetSurfaces) {
        // The set stores untyped pointers, each a GfxSurface the device's getter returned in
        // attachWindowSurfaces with a reference for this context to release.
        static_cast<GfxSurface*>(const_cast<void*>(surface))->release();
    }
    m_targetSurfaces.clear();
    for (CompiledShader* code : m_compiledCode) {
        code->release();
    }
    // Only each compiled source's constants object is released here.
    for (auto& [key, compiled] : m_compiledSources) {
        compiled.constants->release();
    }
    m_device.reset();
}

PresentParameters RenderContext::presentParameters(const Config& config) const
{
    PresentParameters params;
    // Windowed uses zero width and height with an unknown format, so Direct3D takes the size from
    // the window and the format from the desktop. Full screen uses the configured display mode,
    // whose engine format goes through GetPixelFormat and throws when it has no row.
    if (config.Windowed) {
        params.backBufferWidth = 0;
        params.backBufferHeight = 0;
        params.backBufferFormat = Format::Unknown;
        params.deviceWindow = &m_nativeWindow;
    } else {
        params.backBufferWidth = config.displayMode.width;
        params.backBufferHeight = config.displayMode.height;
        params.backBufferFormat = GetPixelFormat(config.displayMode.format);
        params.deviceWindow = nullptr;
    }
    params.backBufferCount = static_cast<std::uint32_t>(config.BackBufferCount);
    params.multiSampleType = 0;
    params.multiSampleQuality = 0;
    // Flip swapping, no multisampling and an automatic D24S8 depth-stencil surface, whatever the
    // configuration says.
    params.swapEffect = SwapEffect::Flip;
    params.windowed = config.Windowed;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = Format::D24S8;
    params.flags = 0;
    params.fullScreenRefreshRate = 0;
    // With VSync the default interval is used, which waits for the display's refresh; without it,
    // presenting is immediate.
    params.presentationInterval = config.VSync ? PRESENT_INTERVAL_DEFAULT : PRESENT_INTERVAL_IMMEDIATE;
    return params;
}

void RenderContext::attachWindowSurfaces()
{
    GfxSurface* targetSurf = nullptr;
    // The device's getters each hand out a reference. The surfaces are recorded in
    // m_targetSurfaces so the destructor can release them.
    Z3D_ENFORCE_DEVICE(m_device->getRenderTarget(0, &targetSurf), "m_device->GetRenderTarget(0, &targetSurf)",
                       "Unable to get render target");
    m_window.setColorSurface(targetSurf);
    m_targetSurfaces.insert(targetSurf);
    GfxSurface* depthSurf = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->getDepthStencilSurface(&depthSurf), "m_device->GetDepthStencilSurface(&depthSurf)",
                       "Unable to get depth surface");
    m_window.setDepthSurface(depthSurf);
    m_targetSurfaces.insert(depthSurf);
}

void RenderContext::createDevice()
{
    logToChannel(LOGCHANNEL_DX9, "Creating a device object");
    PresentParameters params = presentParameters(m_config);
    // Adapter 0 is used with the native window. A failure throws before the window or its surfaces
    // are touched.
    Z3D_ENFORCE_DEVICE(m_d3d->createDevice(0, &m_nativeWindow, params, m_device),
                       "m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, win->handle(), "
                       "D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device)",
                       "Unable to create device");
    // The window takes the back-buffer size from params and then gets the new device's colour and
    // depth surfaces. The window's active viewport, if it has one, is set on the device.
    m_window.resize(static_cast<std::int32_t>(params.backBufferWidth), static_cast<std::int32_t>(params.backBufferHeight));
    attachWindowSurfaces();
    if (Zelk3D::Viewport* viewport = m_window.getActiveViewport()) {
        setViewport(*viewport);
    }
}

void RenderContext::reset(const Config& config)
{
    logToChannel(LOGCHANNEL_DX9, "Resetting render context");
    // An open scene is closed before the reset.
    if (m_inScene) {
        endScene();
    }
    logToChannel(LOGCHANNEL_DX9, "Destroying vertex/index buffers");
    // The pools' buffers live in the device's default pool, which Direct3D requires to be released
    // before a reset, so they are destroyed first.
    m_bufferManager->destroyBuffers();
    PresentParameters params = presentParameters(config);
    logToChannel(LOGCHANNEL_DX9, "Resetting the Direct3D device");
    try {
        Z3D_ENFORCE_DEVICE(m_device->reset(params), "m_device->Reset(&params)", "Unable to reset");
    } catch (...) {
        // The device keeps its old settings: give the window its surfaces back and open a scene,
        // so that the caller can go on with the configuration it had, then let the failure go on.
        const std::exception_ptr failure = std::current_exception();
        try {
            // The surfaces are re-attached only when the window has neither. Errors from this
            // recovery are swallowed, so the reset's own failure is the one that propagates.
            if (!m_window.getColorSurface() && !m_window.getDepthSurface()) {
                attachWindowSurfaces();
            }
            beginScene();
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    // Going from full screen to windowed, the window takes the back-buffer size from params and
    // gets its window style back. In every other case, windowed to windowed included, it takes the
    // display mode's size.
    if (config.Windowed && !m_config.Windowed) {
        m_window.resize(static_cast<std::int32_t>(params.backBufferWidth),
                        static_cast<std::int32_t>(params.backBufferHeight));
        m_window.applyWindowStyle();
    } else {
        m_window.resize(static_cast<std::int32_t>(config.displayMode.width),
                        static_cast<std::int32_t>(config.displayMode.height));
    }
    // The reset device's surfaces are attached and a scene is opened, so the caller goes on inside
    // a scene, as it does after a failed reset.
    attachWindowSurfaces();
    beginScene();
}

std::uint32_t RenderContext::getAvailableTextureMemory()
{
    return m_device->getAvailableTextureMemory();
}

// --- Targets, viewport, scissor ----------------------------------------------------------------

void RenderContext::setRenderTarget(RenderWindowBase& window)
{
    // The window's colour handle is used as it stands; no reference is taken or released here.
    GfxSurface* winSurface = static_cast<GfxSurface*>(window.getColorSurface());
    Z3D_ENFORCE_DEVICE(m_device->setRenderTarget(0, winSurface), "m_device->SetRenderTarget(0, winSurface)",
                       "Unable to set window render target");
    setDepthStencil(window);
}

void RenderContext::setRenderTarget(RenderTexture2D& target)
{
    // The texture's own device object, not a handle that a release of the texture left behind.
    const SharedPtr<Texture2D> textureResource = target.getTexture();
    GfxTexture* texture =
        textureResource.isValid() ? static_cast<GfxTexture*>(textureResource->getDeviceObject()) : nullptr;
    // The failure message quotes this check as written: keep it without blanks.
    Z3D_ENFORCE(texture!=0, "Render Texture not created");
    GfxSurface* texSurface = nullptr;
    Z3D_ENFORCE_DEVICE(texture->getSurfaceLevel(0, &texSurface), "texture->GetSurfaceLevel(0, &texSurface)",
                       "Unable to get texture surface level");
    // The device keeps its own reference to its render target, so the level's reference is
    // released straight away. The release comes before the result is checked, so a failed set does
    // not keep it either.
    const HRESULT hr = m_device->setRenderTarget(0, texSurface);
    texSurface->release();
    Z3D_ENFORCE_DEVICE(hr, "m_device->SetRenderTarget(0, texSurface)", "Unable to set texture render target");
    setDepthStencil(target);
}

void RenderContext::setRenderTarget(RenderTextureCube& target, int cubeFace)
{
    // Nothing stores a cube target's device texture as its colour handle: take the texture's.
    const SharedPtr<TextureCube> textureResource = target.getTexture();
    GfxCubeTexture* cubeTexture =
        textureResource.isValid() ? static_cast<GfxCubeTexture*>(textureResource->getDeviceObject()) : nullptr;
    Z3D_ENFORCE(cubeTexture, "Cube texture not created");
    GfxSurface* cubeSurface = nullptr;
    Z3D_ENFORCE_DEVICE(cubeTexture->getCubeMapSurface(GetCubeMapFace(cubeFace), 0, &cubeSurface),
                       "cubeTexture->GetCubeMapSurface(GetCubeMapFace(cubeFace), 0, &cubeSurface)",
                       "Unable to get cube map surface");
    // Same reference handling as for a 2D target. The face index is mapped by GetCubeMapFace, and
    // the surface is mip level 0.
    const HRESULT hr = m_device->setRenderTarget(0, cubeSurface);
    cubeSurface->release();
    Z3D_ENFORCE_DEVICE(hr, "m_device->SetRenderTarget(0, cubeSurface)", "Unable to set cubemap surface render target");
    setDepthStencil(target);
}

void RenderContext::setDepthStencil(RenderTarget& target)
{
    // A target without a depth surface leaves whatever depth-stencil surface was bound before.
    if (GfxSurface* depthSurface = static_cast<GfxSurface*>(target.getDepthSurface())) {
        Z3D_ENFORCE_DEVICE(m_device->setDepthStencilSurface(depthSurface),
                           "m_device->SetDepthStencilSurface(depthSurface)", "Unable to set depth surface");
    }
}

void RenderContext::setViewport(const Zelk3D::Viewport& viewport)
{
    // Integer pixels with the full 0 to 1 depth range. For example, a viewport at 0,0 of 800 by
    // 600 gives {0, 0, 800, 600, 0.0, 1.0}.
    const Platform::Viewport viewportD3D = {static_cast<std::uint32_t>(viewport.getLeft()),
                                            static_cast<std::uint32_t>(viewport.getTop()),
                                            static_cast<std::uint32_t>(viewport.getWidth()),
                                            static_cast<std::uint32_t>(viewport.getHeight()), 0.0f, 1.0f};
    try {
        Z3D_ENFORCE_DEVICE(m_device->setViewport(viewportD3D), "m_device->SetViewport(&viewportD3D)",
                           "Unable to set viewport");
    } catch (...) {
        // On failure the requested size is logged and the same exception is rethrown.
        logToChannel(LOGCHANNEL_DX9, "Dims: " + std::to_string(viewport.getWidth()) + "x" +
                                         std::to_string(viewport.getHeight()));
        throw;
    }
}

void RenderContext::setScissorRect(const FloatRect& scissor)
{
    // Float edges are truncated toward zero, so 10.7 becomes 10. Right and bottom are passed as
    // edges, not as sizes.
    const Platform::Rect rect = {static_cast<std::int32_t>(scissor.left), static_cast<std::int32_t>(scissor.top),
                                 static_cast<std::int32_t>(scissor.right), static_cast<std::int32_t>(scissor.bottom)};
    Z3D_ENFORCE_DEVICE(m_device->setScissorRect(rect), "m_device->SetScissorRect(&rect)",
                       "Unable to set scissor rectangle");
}

// --- Clearing, scenes, presenting --------------------------------------------------------------

void RenderContext::setClearColor(const Color4& color)
{
    // The clear values are only stored here; they take effect at the next clear.
    m_clearColor = color;
}

void RenderContext::setClearStencil(std::uint8_t stencil)
{
    m_clearStencil = stencil;
}

void RenderContext::setClearDepth(float depth)
{
    m_clearDepth = depth;
}

// The unnamed int is ignored, and each flag adds its own bit. Colour and stencil give
// CLEAR_TARGET|CLEAR_STENCIL, while all false passes no flags.
void RenderContext::clear(bool color, bool depth, int, bool stencil)
{
    std::uint32_t clearFlags = 0;
    if (color) clearFlags |= CLEAR_TARGET;
    if (depth) clearFlags |= CLEAR_ZBUFFER;
    if (stencil) clearFlags |= CLEAR_STENCIL;
    const std::uint32_t clearColor = packColor(m_clearColor);
    Z3D_ENFORCE_DEVICE(m_device->clear(clearFlags, clearColor, m_clearDepth, m_clearStencil),
                       "m_device->Clear(0, NULL, clearFlags, clearColor, m_clearDepth, m_clearStencil)",
                       "Unable to clear scene");
}

void RenderContext::beginScene()
{
    assert(!m_inScene);
    // The flag is set before the device call, so it reads true even when beginScene throws.
    // endScene likewise clears its flag before its own call.
    m_inScene = true;
    Z3D_ENFORCE_DEVICE(m_device->beginScene(), "m_device->BeginScene()", "Unable to begin scene");
}

void RenderContext::endScene()
{
    assert(m_inScene);
    m_inScene = false;
    Z3D_ENFORCE_DEVICE(m_device->endScene(), "m_device->EndScene()", "Unable to end scene");
}

void RenderContext::present()
{
    // A lost device shows here first; the next reset deals with it.
    (void)m_device->present();
}

}  // namespace Zelk3D::DX9
