// The engine's life cycle: initialisation of the managers and fonts, the per-frame step, the
// device reset for new display settings and the ordered shut-down.
#include "Base/Z3D_EngineBase.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_Console.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_TextureManager.h"

namespace Zelk3D {
namespace {

// Logs the step, then deletes the service when it exists and clears its member.
template <class Service>
void destroyService(const char* line, Service*& service)
{
    // The line is logged even when the service is null, so the log shows every step of the order.
    // Deleting a null pointer does nothing.
    logMessage(line);
    delete service;
    // Clearing the member lets a later call, such as the destructor after shutdown, pass null to
    // delete.
    service = nullptr;
}

}  // namespace

// Makes only the four managers and the fonts. The renderer, timer, input manager, console and
// render context stay null until the back end creates them.
void EngineBase::init()
{
    logMessage("Creating texture manager");
    m_textureManager = new TextureManager();
    logMessage("Creating shader manager");
    m_shaderManager = new ShaderManager();
    logMessage("Creating render pass manager");
    m_renderPassManager = new RenderPassManager();
    logMessage("Creating geometry manager");
    m_geometryManager = new GeometryManager();

    logMessage("Loading fonts");
    FontManager& fonts = getFontManager();
    fonts.cacheFont(Font::createFont("verdana", 16));
    fonts.cacheFont(Font::createFont("arial", 16));
    // Both fonts are cached first and then loaded together in one call.
    fonts.loadFonts();
}

void EngineBase::shutdown()
{
    destroyServices(true);
}

void EngineBase::destroyServices(bool orderly)
{
    if (orderly) {
        logMessage("Shutting down engine");
    }
    // Geometry is unloaded in both modes, before the renderer and the render context are destroyed
    // below.
    if (m_geometryManager) {
        m_geometryManager->unloadAll();
    }
    if (orderly) {
        // Only an orderly shutdown touches the process-wide scene manager. At program exit it may
        // already be destroyed.
        SceneManager::instance().clear();
    }

    // Renderer first: the managers, window and render context below must still exist while it
    // goes.
    destroyService("Destroying renderer", m_renderer);
    destroyService("Destroying timer", m_timer);
    destroyService("Destroying input manager", m_inputManager);
    destroyService("Destroying texture manager", m_textureManager);
    destroyService("Destroying shader manager", m_shaderManager);
    destroyService("Destroying render pass manager", m_renderPassManager);
    destroyService("Destroying geometry manager", m_geometryManager);

    // Logged whether or not a console exists. The console is released before it is deleted, unlike
    // the other services.
    logMessage("Destroying console");
    if (m_console) {
        m_console->release();
        delete m_console;
        m_console = nullptr;
    }

    // The window gives its surfaces back through the render context, which still exists.
    logMessage("Destroying window");
    m_window.reset();

    if (orderly) {
        logMessage("Unloading fonts");
        // Fonts are unloaded while the render context still exists, one step before it is
        // destroyed.
        getFontManager().unloadFonts();
    }

    // Render context last: the window and fonts above used it during their own release.
    destroyService("Destroying render context", m_renderContext);
}

// Order: render textures are unloaded, then resized to the new mode, for example 1024 by 768 gives
// resizeRenderTextures(1024, 768). Geometry is unloaded, the window releases its surfaces, and
// only then is the render context reset. A missing service skips its step.
void EngineBase::reset(const Config& config)
{
    logMessage("Resetting engine");
    if (m_textureManager) {
        m_textureManager->unloadRenderTextures();
        m_textureManager->resizeRenderTextures(static_cast<std::int32_t>(config.displayMode.width),
                                               static_cast<std::int32_t>(config.displayMode.height));
    }
    if (m_geometryManager) {
        m_geometryManager->unloadAll();
    }
    if (m_window.get()) {
        m_window->releaseResources();
    }
    if (m_renderContext) {
        m_renderContext->reset(config);
    }
}

void EngineBase::setConfig(const Config& config)
{
    reset(config);
    // Assigned after reset returns, so if reset throws, the active configuration stays the old
    // one.
    m_config = config;
}

void EngineBase::frame()
{
    // Every service below exists once configured; a frame before that would run on nothing.
    Z3D_ENFORCE(m_renderer && m_console && m_inputManager && m_timer, "The engine is not configured");
    // The timer updates first so that input receives this frame's absolute time.
    m_timer->update();
    m_inputManager->update(m_timer->getTime());
    m_console->update();
    // The frame is ended and presented, then the target is cleared ready for the next frame's
    // drawing.
    m_renderer->endFrame();
    m_renderer->clearViewport();
}

}  // namespace Zelk3D
