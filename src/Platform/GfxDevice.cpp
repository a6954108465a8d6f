// The device's life cycle, presentation, targets, clearing, resource creation and read-back. The
// back buffer is a texture of our own in a framebuffer object, so every target has its top row
// first in memory; present copies it, turned the right way up, into the window.
#include "Platform/GfxDevice.h"

#include "Platform/GfxFormats.h"
#include "Platform/GfxFormatsGl.h"
#include "Platform/GlContext.h"
#include "Platform/NativeWindow.h"
#include "Platform/PlatformLog.h"
#include "Platform/ShaderProgram.h"

#include <algorithm>

namespace Zelk3D::Platform {
namespace {

// The fixed 1 GiB (1073741824 bytes) that getAvailableTextureMemory counts down from. It is below
// 2^32, so the uint32 result always fits.
constexpr std::uint64_t kTextureBudget = 1024ull * 1024 * 1024;

// Makes immutable storage with exactly one level. Callers use it for the back buffer and for
// depth-stencil surfaces, never for mip chains.
GLuint createTexture2D(Format format, std::uint32_t width, std::uint32_t height)
{
    const GlFormat* gl = glFormat(format);
    GLuint name = 0;
    Z3D_GL(glCreateTextures(GL_TEXTURE_2D, 1, &name));
    Z3D_GL(glTextureStorage2D(name, 1, gl->internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height)));
    // Keeps sampling on the single level that was allocated.
    Z3D_GL(glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, 0));
    return name;
}

// The only colour formats createBackBuffer accepts. Any other format makes it return
// D3DERR_INVALIDCALL.
bool isBackBufferFormat(Format format)
{
    return format == Format::X8R8G8B8 || format == Format::A8R8G8B8 || format == Format::R5G6B5;
}

}  // namespace

// Counts devices alive: the constructor adds one and the destructor takes one away.
int GfxDevice::s_liveDevices = 0;

// Only stores what it is given. All OpenGL objects come later, from initialise.
GfxDevice::GfxDevice(std::unique_ptr<GlContext> context, NativeWindow& window, const PresentParameters& params)
    : m_context(std::move(context)), m_window(window), m_params(params)
{
    ++s_liveDevices;
}

// params is read and written. createBackBuffer fills in the zero sizes and the Unknown format in
// m_params, and those filled values are copied back to the caller only on success.
HRESULT GfxDevice::initialise(PresentParameters& params)
{
    // Depth 0..1 and the first row of every target at the top, as the renderer expects.
    Z3D_GL(glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE));
    // The upper-left origin reverses OpenGL's sense of winding along with y: its "clockwise" is
    // clockwise as seen on the screen, the original device's front faces.
    Z3D_GL(glFrontFace(GL_CW));
    Z3D_GL(glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    // Rows move tightly packed in both directions. For example, an R5G6B5 row 3 pixels wide is 6
    // bytes, not padded to 8.
    Z3D_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    Z3D_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // m_maxAnisotropy stays 0 when neither extension is present.
    if (epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        Z3D_GL(glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m_maxAnisotropy));
    }
    // Two framebuffers. m_framebuffer carries whichever targets are bound for drawing.
    // m_presentFramebuffer holds only the back buffer, as the blit source for present, so binding
    // other targets never disturbs it.
    Z3D_GL(glCreateFramebuffers(1, &m_framebuffer));
    Z3D_GL(glCreateFramebuffers(1, &m_presentFramebuffer));
    Z3D_GL(glCreateProgramPipelines(1, &m_pipeline));
    Z3D_GL(glBindProgramPipeline(m_pipeline));
    // One sampler object per texture unit, bound once here. Afterwards only their parameters
    // change.
    Z3D_GL(glCreateSamplers(static_cast<GLsizei>(SAMPLER_COUNT), m_samplers.data()));
    for (std::uint32_t s = 0; s < SAMPLER_COUNT; ++s) {
        Z3D_GL(glBindSampler(s, m_samplers[s]));
    }
    // m_framebuffer stays the framebuffer that draws and clears go to. The window's framebuffer 0
    // is written only by the blit in present.
    Z3D_GL(glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer));

    // The new parameters go into m_params before createBackBuffer, because it fills in defaults
    // there.
    m_params = params;
    const HRESULT hr = createBackBuffer();
    if (failed(hr)) return hr;
    params = m_params;
    resetStates();
    return S_OK;
}

// Windowed: a zero size takes the client area, at least 1 pixel each way (a 0×0 client area gives
// 1×1), and Unknown becomes X8R8G8B8. Full screen needs an explicit size.
HRESULT GfxDevice::createBackBuffer()
{
    PresentParameters& p = m_params;
    if (p.windowed) {
        m_window.setFullscreen(false, m_window.clientWidth(), m_window.clientHeight());
        if (p.backBufferWidth == 0) p.backBufferWidth = static_cast<std::uint32_t>(std::max(1, m_window.clientWidth()));
        if (p.backBufferHeight == 0) p.backBufferHeight = static_cast<std::uint32_t>(std::max(1, m_window.clientHeight()));
        if (p.backBufferFormat == Format::Unknown) p.backBufferFormat = Format::X8R8G8B8;
    } else {
        if (p.backBufferWidth == 0 || p.backBufferHeight == 0) return D3DERR_INVALIDCALL;
        // A failed switch to full screen is only logged; the back buffer is still made at the
        // requested size.
        if (!m_window.setFullscreen(true, static_cast<int>(p.backBufferWidth), static_cast<int>(p.backBufferHeight))) {
            platformLog("Warning: the window did not switch to full screen; presenting into it as it is");
        }
    }
    // This check comes after the windowed default is filled in. A windowed Unknown therefore
    // passes, while Unknown in full screen is refused.
    if (!isBackBufferFormat(p.backBufferFormat)) return D3DERR_INVALIDCALL;
    // Only the two 24-bit depth formats are accepted, which is why 4 bytes per pixel are counted
    // for the depth surface below.
    if (p.enableAutoDepthStencil && p.autoDepthStencilFormat != Format::D24S8 &&
        p.autoDepthStencilFormat != Format::D24X8) {
        return D3DERR_INVALIDCALL;
    }
    // Any interval other than PRESENT_INTERVAL_IMMEDIATE gives a swap interval of 1.
    const int interval = p.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    if (!m_context->setSwapInterval(interval)) {
        platformLog("Warning: the driver refused swap interval " + std::to_string(interval));
    }

    SurfaceDesc colour{p.backBufferFormat, USAGE_RENDERTARGET, Pool::Default, p.backBufferWidth, p.backBufferHeight};
    const GLuint colourName = createTexture2D(p.backBufferFormat, p.backBufferWidth, p.backBufferHeight);
    // Layer -1 and level 0 mark a plain 2D texture; applyFramebuffer attaches such a surface
    // whole.
    m_backBuffer = new GfxSurface(*this, nullptr, colourName, -1, 0, colour, true, Pool::Default);
    // For example, 1280×720 at 4 bytes per pixel adds 3686400 bytes to the tally.
    noteTextureBytes(std::int64_t(p.backBufferWidth) * p.backBufferHeight * bytesPerPixel(p.backBufferFormat));
    // Attached here, once per back buffer, for present's blit to read.
    Z3D_GL(glNamedFramebufferTexture(m_presentFramebuffer, GL_COLOR_ATTACHMENT0, colourName, 0));
    if (p.enableAutoDepthStencil) {
        SurfaceDesc depth{p.autoDepthStencilFormat, USAGE_DEPTHSTENCIL, Pool::Default, p.backBufferWidth,
                          p.backBufferHeight};
        const GLuint depthName = createTexture2D(p.autoDepthStencilFormat, p.backBufferWidth, p.backBufferHeight);
        m_autoDepth = new GfxSurface(*this, nullptr, depthName, -1, 0, depth, true, Pool::Default);
        noteTextureBytes(std::int64_t(p.backBufferWidth) * p.backBufferHeight * 4);
    }
    return S_OK;
}

void GfxDevice::destroyBackBuffer()
{
    safeRelease(m_backBuffer);
    safeRelease(m_autoDepth);
}

// releaseBindings runs first, so the bound resources let go of their references before the back
// buffer goes.
GfxDevice::~GfxDevice()
{
    --s_liveDevices;
    releaseBindings();
    destroyBackBuffer();
    // A nonzero m_framebuffer shows that initialise created the OpenGL objects. Without it, none
    // of them are deleted.
    if (m_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteFramebuffers(1, &m_presentFramebuffer);
        glDeleteProgramPipelines(1, &m_pipeline);
        glDeleteSamplers(static_cast<GLsizei>(SAMPLER_COUNT), m_samplers.data());
    }
}

// Only default-pool objects are counted; reset compares this count with the device's own surfaces.
void GfxDevice::noteResource(Pool pool, int delta)
{
    if (pool == Pool::Default) m_defaultPoolObjects += delta;
}

// Drops every reference the device holds through its bindings, and marks the pipeline and the
// framebuffer to be rebuilt.
void GfxDevice::releaseBindings()
{
    for (std::uint32_t s = 0; s < SAMPLER_COUNT; ++s) {
        if (m_textures[s]) {
            Z3D_GL(glBindTextureUnit(s, 0));
            safeRelease(m_textures[s]);
        }
    }
    for (Stream& stream : m_streams) {
        safeRelease(stream.buffer);
        stream = Stream{};
    }
    safeRelease(m_indices);
    safeRelease(m_declaration);
    // m_inputSetup is not owned by the device; it belongs to the declaration, so it is cleared
    // along with it.
    m_inputSetup = nullptr;
    safeRelease(m_vertexShader);
    safeRelease(m_pixelShader);
    safeRelease(m_renderTarget);
    safeRelease(m_depthStencil);
    m_boundVertexArray = 0;
    Z3D_GL(glBindVertexArray(0));
    m_pipelineDirty = STAGE_VERTEX | STAGE_PIXEL;
    m_framebufferDirty = true;
}

HRESULT GfxDevice::reset(PresentParameters& params)
{
    // Bindings are released first, so bound targets and buffers do not count as outside
    // references.
    releaseBindings();
    // With auto depth, own is 2. A single vertex buffer still alive makes the count 3, and the log
    // then reads "1 default-pool resources are alive".
    const int own = (m_backBuffer ? 1 : 0) + (m_autoDepth ? 1 : 0);
    // A reference count above 1 means someone besides the device holds the surface, for example a
    // getBackBuffer reference that was never released.
    const bool backBufferHeld = (m_backBuffer && m_backBuffer->refCount() > 1) || (m_autoDepth && m_autoDepth->refCount() > 1);
    if (m_defaultPoolObjects != own || backBufferHeld) {
        platformLog("Device reset refused: " + std::to_string(m_defaultPoolObjects - own) +
                    " default-pool resources are alive" + (backBufferHeld ? ", the back buffer is still referenced" : ""));
        // Even when the reset is refused, the bindings released above are gone.
        resetStates();
        return D3DERR_INVALIDCALL;
    }
    // If the new settings fail, the back buffer is rebuilt from the previous settings. The
    // caller's params are then left unwritten and the error is returned.
    const PresentParameters previous = m_params;
    destroyBackBuffer();
    m_params = params;
    HRESULT hr = createBackBuffer();
    if (failed(hr)) {
        m_params = previous;
        createBackBuffer();
        resetStates();
        return hr;
    }
    params = m_params;
    // A reset ends any scene that was open.
    m_inScene = false;
    resetStates();
    return S_OK;
}

// The destination y runs from windowHeight to 0, which turns the top-first rows the right way up
// for the window's framebuffer.
HRESULT GfxDevice::present()
{
    const int windowWidth = m_window.clientWidth();
    const int windowHeight = m_window.clientHeight();
    const GLint width = static_cast<GLint>(m_params.backBufferWidth);
    const GLint height = static_cast<GLint>(m_params.backBufferHeight);
    // Blits obey the scissor test; the next draw sets it again.
    Z3D_GL(glDisable(GL_SCISSOR_TEST));
    // Disabling the scissor test changed OpenGL state behind the cache, so every group is marked
    // dirty and the next draw re-applies all of them.
    m_dirtyGroups |= 0xFFFFFFFFu;
    m_appliedKnown = false;
    // Sizes that match exactly (800×600 into 800×600) copy with nearest filtering; any scaling
    // filters linearly.
    const GLenum filter = (width == windowWidth && height == windowHeight) ? GL_NEAREST : GL_LINEAR;
    Z3D_GL(glBlitNamedFramebuffer(m_presentFramebuffer, 0, 0, 0, width, height, 0, windowHeight, windowWidth, 0,
                                  GL_COLOR_BUFFER_BIT, filter));
    m_context->swap();
    return S_OK;
}

// beginScene and endScene only track a flag. A nested begin, or an end without a begin, returns
// D3DERR_INVALIDCALL.
HRESULT GfxDevice::beginScene()
{
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    return S_OK;
}

HRESULT GfxDevice::endScene()
{
    if (!m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = false;
    Z3D_GL(glFlush());
    return S_OK;
}

// Gives 0×0 when no target is bound, so setViewport then refuses every viewport.
void GfxDevice::targetSize(std::uint32_t& width, std::uint32_t& height) const
{
    width = m_renderTarget ? m_renderTarget->desc().width : 0;
    height = m_renderTarget ? m_renderTarget->desc().height : 0;
}

// Does work only when marked dirty. A surface with layer() >= 0 is a cube face or a volume slice
// and is attached by layer; the depth attachment is always replaced, and 0 detaches it.
void GfxDevice::applyFramebuffer()
{
    if (!m_framebufferDirty) return;
    if (m_renderTarget) {
        if (m_renderTarget->layer() >= 0) {
            Z3D_GL(glNamedFramebufferTextureLayer(m_framebuffer, GL_COLOR_ATTACHMENT0, m_renderTarget->glName(),
                                                  static_cast<GLint>(m_renderTarget->level()), m_renderTarget->layer()));
        } else {
            Z3D_GL(glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, m_renderTarget->glName(),
                                             static_cast<GLint>(m_renderTarget->level())));
        }
    } else {
        Z3D_GL(glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, 0, 0));
    }
    Z3D_GL(glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                                     m_depthStencil ? m_depthStencil->glName() : 0, 0));
    m_framebufferDirty = false;
}

HRESULT GfxDevice::clear(std::uint32_t flags, std::uint32_t argbColor, float z, std::uint32_t stencil)
{
    // flags must be nonzero and use only the three clear bits. Each part being cleared needs its
    // surface bound.
    if (flags == 0 || (flags & ~(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL)) != 0) return D3DERR_INVALIDCALL;
    if ((flags & CLEAR_TARGET) && !m_renderTarget) return D3DERR_INVALIDCALL;
    if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !m_depthStencil) return D3DERR_INVALIDCALL;
    applyFramebuffer();
    // Only the viewport, and every channel: open the masks, clear, and let the next draw restore them.
    Z3D_GL(glEnable(GL_SCISSOR_TEST));
    Z3D_GL(glScissor(static_cast<GLint>(m_viewport.x), static_cast<GLint>(m_viewport.y),
                     static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height)));
    if (flags & CLEAR_TARGET) {
        // ARGB is reordered to RGBA. For example, 0x80FF0000 gives red 1.0, green 0, blue 0 and
        // alpha 128/255 ≈ 0.502.
        const GLfloat rgba[4] = {((argbColor >> 16) & 0xFF) / 255.0f, ((argbColor >> 8) & 0xFF) / 255.0f,
                                 (argbColor & 0xFF) / 255.0f, ((argbColor >> 24) & 0xFF) / 255.0f};
        Z3D_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
        Z3D_GL(glClearBufferfv(GL_COLOR, 0, rgba));
    }
    // z is clamped to 0..1 (1.5 becomes 1.0), and only the low 8 bits of stencil are used (0x1FF
    // becomes 0xFF).
    const GLfloat depth = std::min(1.0f, std::max(0.0f, z));
    const GLint stencilValue = static_cast<GLint>(stencil & 0xFF);
    // When both depth and stencil are cleared, it is done in one combined call.
    if ((flags & CLEAR_ZBUFFER) && (flags & CLEAR_STENCIL)) {
        Z3D_GL(glDepthMask(GL_TRUE));
        Z3D_GL(glStencilMask(0xFF));
        Z3D_GL(glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencilValue));
    } else if (flags & CLEAR_ZBUFFER) {
        Z3D_GL(glDepthMask(GL_TRUE));
        Z3D_GL(glClearBufferfv(GL_DEPTH, 0, &depth));
    } else if (flags & CLEAR_STENCIL) {
        Z3D_GL(glStencilMask(0xFF));
        Z3D_GL(glClearBufferiv(GL_STENCIL, 0, &stencilValue));
    }
    // The masks and the scissor changed behind the cache, so everything is re-applied at the next
    // draw.
    m_dirtyGroups |= 0xFFFFFFFFu;
    m_appliedKnown = false;
    return S_OK;
}

// --- Targets -----------------------------------------------------------------------------------

HRESULT GfxDevice::setRenderTarget(std::uint32_t index, GfxSurface* surface)
{
    // Only target 0 exists, and it must be a surface with render-target usage in a colour format.
    if (index != 0) return D3DERR_INVALIDCALL;
    if (!surface || !(surface->desc().usage & USAGE_RENDERTARGET) || isDepthFormat(surface->desc().format)) {
        return D3DERR_INVALIDCALL;
    }
    // The surface is referenced before the old target is released, so setting the same surface
    // again never drops its last reference.
    surface->addRef();
    safeRelease(m_renderTarget);
    m_renderTarget = surface;
    m_framebufferDirty = true;
    // The viewport becomes the whole new target with depth 0..1.
    m_viewport = {0, 0, surface->desc().width, surface->desc().height, 0.0f, 1.0f};
    applyViewport();
    return S_OK;
}

HRESULT GfxDevice::getRenderTarget(std::uint32_t index, GfxSurface** surface)
{
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    *surface = m_renderTarget;
    if (!m_renderTarget) return D3DERR_NOTAVAILABLE;
    // The caller receives a reference of its own and must release it.
    m_renderTarget->addRef();
    return S_OK;
}

HRESULT GfxDevice::setDepthStencilSurface(GfxSurface* surface)
{
    // Null is allowed and detaches the depth surface. Otherwise the reference is taken before the
    // release, for the same reason as in setRenderTarget.
    if (surface && !isDepthFormat(surface->desc().format)) return D3DERR_INVALIDCALL;
    if (surface) surface->addRef();
    safeRelease(m_depthStencil);
    m_depthStencil = surface;
    m_framebufferDirty = true;
    return S_OK;
}

HRESULT GfxDevice::getDepthStencilSurface(GfxSurface** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = m_depthStencil;
    if (!m_depthStencil) return D3DERR_NOTAVAILABLE;
    m_depthStencil->addRef();
    return S_OK;
}

HRESULT GfxDevice::getBackBuffer(GfxSurface** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = m_backBuffer;
    // While the caller holds this reference, reset refuses (the refCount() > 1 check).
    m_backBuffer->addRef();
    return S_OK;
}

HRESULT GfxDevice::setViewport(const Viewport& viewport)
{
    std::uint32_t width = 0, height = 0;
    targetSize(width, height);
    // The viewport must lie inside the bound target. With an 800×600 target, x 700 and width 200
    // reach 900 and are refused. minZ and maxZ must be ordered and lie within 0..1.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > width ||
        viewport.y + viewport.height > height || viewport.minZ < 0.0f || viewport.maxZ > 1.0f ||
        viewport.minZ > viewport.maxZ) {
        return D3DERR_INVALIDCALL;
    }
    m_viewport = viewport;
    applyViewport();
    return S_OK;
}

void GfxDevice::applyViewport()
{
    Z3D_GL(glViewport(static_cast<GLint>(m_viewport.x), static_cast<GLint>(m_viewport.y),
                      static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height)));
    // Maps the 0..1 depth of clip space onto minZ..maxZ.
    Z3D_GL(glDepthRangef(m_viewport.minZ, m_viewport.maxZ));
}

HRESULT GfxDevice::getViewport(Viewport& viewport) const
{
    viewport = m_viewport;
    return S_OK;
}

std::uint32_t GfxDevice::getAvailableTextureMemory() const
{
    // A negative tally counts as 0. For example, 256 MiB in use leaves 805306368 bytes, and 1.5
    // GiB in use leaves 0.
    const std::uint64_t used = static_cast<std::uint64_t>(std::max<std::int64_t>(0, m_textureBytes));
    return static_cast<std::uint32_t>(used >= kTextureBudget ? 0 : kTextureBudget - used);
}

// --- Resources ---------------------------------------------------------------------------------

namespace {

bool validTextureRequest(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                         std::uint32_t usage, Format format, Pool pool)
{
    GLint maxSize = 0;
    // The limit checked is the 3D texture limit when depth is above 1, and the 2D limit otherwise.
    glGetIntegerv(depth > 1 ? GL_MAX_3D_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width == 0 || height == 0 || depth == 0 || width > std::uint32_t(maxSize) || height > std::uint32_t(maxSize) ||
        depth > std::uint32_t(maxSize) || !isTextureFormatSupported(format)) {
        return false;
    }
    // chain counts the levels of a full mip chain. Largest 300 halves to 150, 75, 37, 18, 9, 4, 2,
    // 1, giving 9. So levels 10 is refused, while 0 passes.
    std::uint32_t largest = std::max(width, std::max(height, depth)), chain = 1;
    while (largest > 1) {
        largest >>= 1;
        ++chain;
    }
    if (levels > chain) return false;
    // Render targets and depth-stencil surfaces must be in the default pool. Depth formats are
    // allowed only with depth-stencil usage, and system-memory textures must have no usage at all.
    if ((usage & USAGE_RENDERTARGET) && (pool != Pool::Default || !isRenderTargetFormatSupported(format))) return false;
    if ((usage & USAGE_DEPTHSTENCIL) && (pool != Pool::Default || !isDepthFormat(format))) return false;
    if (!(usage & USAGE_DEPTHSTENCIL) && isDepthFormat(format)) return false;
    return pool != Pool::SystemMem || usage == 0;
}

}  // namespace

HRESULT GfxDevice::createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                 Format format, Pool pool, GfxTexture** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!validTextureRequest(width, height, 1, levels, usage, format, pool)) return D3DERR_INVALIDCALL;
    *texture = new GfxTexture(*this, width, height, levels, usage, format, pool);
    return S_OK;
}

HRESULT GfxDevice::createCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, Format format,
                                     Pool pool, GfxCubeTexture** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A cube texture can never be a depth-stencil texture.
    if (!validTextureRequest(edge, edge, 1, levels, usage, format, pool) || (usage & USAGE_DEPTHSTENCIL)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = new GfxCubeTexture(*this, edge, levels, usage, format, pool);
    return S_OK;
}

HRESULT GfxDevice::createVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                       GfxVolumeTexture** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A volume texture takes no usage, so it is never a render target or a depth surface.
    if (usage != 0 || !validTextureRequest(width, height, depth, levels, usage, format, pool)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = new GfxVolumeTexture(*this, width, height, depth, levels, usage, format, pool);
    return S_OK;
}

HRESULT GfxDevice::createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                             std::uint32_t multiSample, std::uint32_t multiSampleQuality, bool discard,
                                             GfxSurface** surface)
{
    (void)discard;
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!validTextureRequest(width, height, 1, 1, USAGE_DEPTHSTENCIL, format, Pool::Default) || multiSample != 0 ||
        multiSampleQuality != 0) {
        return D3DERR_INVALIDCALL;
    }
    SurfaceDesc desc{format, USAGE_DEPTHSTENCIL, Pool::Default, width, height};
    *surface = new GfxSurface(*this, nullptr, createTexture2D(format, width, height), -1, 0, desc, true, Pool::Default);
    // 4 bytes per pixel, since only the two 24-bit depth formats pass validTextureRequest.
    noteTextureBytes(std::int64_t(width) * height * 4);
    return S_OK;
}

HRESULT GfxDevice::readSurface(GfxSurface* surface, std::vector<std::uint8_t>& pixels, std::uint32_t& pitch)
{
    if (!surface) return D3DERR_INVALIDCALL;
    const SurfaceDesc& desc = surface->desc();
    const GlFormat* gl = glFormat(desc.format);
    if (!gl) return D3DERR_INVALIDCALL;
    // Rows are tight. For example, width 640 at 4 bytes per pixel gives a pitch of 2560, and the
    // buffer holds 2560 × height bytes.
    pitch = desc.width * gl->bytesPerPixel;
    pixels.assign(std::size_t(pitch) * desc.height, 0);
    // A cube face or a volume slice reads its own layer; a plain 2D surface reads layer 0.
    const GLint layer = surface->layer() >= 0 ? surface->layer() : 0;
    // The pack state is set again before reading, so the rows arrive tightly packed whatever was
    // set before.
    Z3D_GL(glPixelStorei(GL_PACK_ROW_LENGTH, 0));
    Z3D_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // The buffer size is passed along, so the read never writes past pixels.
    Z3D_GL(glGetTextureSubImage(surface->glName(), static_cast<GLint>(surface->level()), 0, 0, layer,
                                static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), 1,
                                gl->transferFormat, gl->transferType, static_cast<GLsizei>(pixels.size()),
                                pixels.data()));
    return S_OK;
}

}  // namespace Zelk3D::Platform
