// The Direct3D 9 engine's initialisation, configuration and shut-down.
#include "DX9/Z3D_EngineDX9.h"

#include "Base/Z3D_AdapterBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Text/Z3D_Console.h"
#include "Common/Texture/Z3D_PixelFormat.h"
#include "DX9/Z3D_AdapterDX9.h"
#include "DX9/Z3D_InputManagerDX9.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Platform/GfxSystem.h"
#include "Platform/MessageBox.h"
#include "Win32/Z3D_RenderWindow.h"
#include "Win32/Z3D_Timer.h"

#include <string>

namespace Zelk3D::DX9 {

Engine::Engine(const char* name) : EngineBase(name, 1) {}

// The engine owns the adapters it created in detectAdapters as raw pointers and deletes them here.
Engine::~Engine()
{
    // Deleted without shutdown: the services leave before the Direct3D object they live on.
    destroyServices(false);
    for (AdapterBase* adapter : m_adapters) {
        delete adapter;
    }
    m_adapters.clear();
}

// Adapters read the engine's graphics system, so createDirect3D must run before detectAdapters.
void Engine::init()
{
    EngineBase::init();
    createDirect3D();
    detectAdapters();

    logToChannel(LOGCHANNEL_DX9, "Creating input manager");
    m_inputManager = new InputManager();

    logToChannel(LOGCHANNEL_DX9, "Creating high-precision timer");
    m_timer = new Win32::Timer();
    logMessage("Starting timer");
    m_timer->start();
}

void Engine::createDirect3D()
{
    logMessage("Creating Direct3D COM object");
    std::string error;
    m_d3d = Platform::GfxSystem::create(error);
    // The system's own error text is logged before the enforcement throws its fixed message.
    if (!m_d3d) {
        logToChannel(LOGCHANNEL_ERROR, error);
    }
    Z3D_ENFORCE(m_d3d != 0, "Unable to create Direct3D COM object");
}

void Engine::detectAdapters()
{
    logMessage("Detecting available display adapters");
    const std::uint32_t count = m_d3d->adapterCount();
    logMessage("Found " + std::to_string(count) + " display adapters");
    for (std::uint32_t ordinal = 0; ordinal < count; ++ordinal) {
        logMessage("Detected display adapter");
        // The scoped pointer frees the adapter if report throws; ownership passes to m_adapters
        // only after the report succeeds.
        ScopedPtr<Adapter> adapter(new Adapter(ordinal));
        adapter->report();
        m_adapters.push_back(adapter.release());
    }
}

void Engine::configure(const Config& config)
{
    logMessage("Configuring engine");
    // m_requestedConfig keeps the caller's config unchanged; only m_config gets a default adapter
    // filled in.
    m_config = config;
    m_requestedConfig = config;
    if (!m_config.adapter) {
        auto firstAdapter = adapterBegin();
        Z3D_ENFORCE(firstAdapter != adapterEnd(), "No adapters found!");
        m_config.adapter = *firstAdapter;
    }
    // Even a listed first adapter may be null, so the check runs after the default is taken.
    Z3D_ENFORCE(m_config.adapter != 0, "Invalid adapter");

    logMessage("Evaluating adapter");
    // The order matters. The adapter is checked before anything is created, the window comes
    // before the render context that takes its handle, and the renderer needs both.
    evaluateAdapter(m_config.adapter);

    logMessage("Creating render window");
    createRenderWindow();

    logMessage("Creating render context");
    createRenderContext(m_config.adapter, m_config);

    logMessage("Creating renderer");
    m_renderer = new Renderer(m_renderContext);
    m_renderer->setRenderTarget(*m_window);

    logMessage("Creating render passes");
    m_renderPassManager->createDefaultPasses();

    logMessage("Enumerating input devices");
    // The devices' cooperative level names the window.
    if (InputManager* input = dynamic_cast<InputManager*>(m_inputManager)) {
        input->setWindow(static_cast<Win32::RenderWindow*>(m_window.get())->handle());
    }
    m_inputManager->enumerateDevices();

    logMessage("Bringing up the console");
    m_console = new Console();
}

void Engine::evaluateAdapter(AdapterBase* adapter)
{
    logMessage("Evaluating adapter: " + adapter->getName());
    // A version passes when its major part exceeds 1 or its minor part is at least 1. So 1.0
    // fails, while 1.4 and 2.0 pass; the pixel test throws directly and the vertex test goes
    // through enforcement.
    if (adapter->getPixelShaderVersion() <= 1 && adapter->getPixelShaderSubVersion() < 1) {
        Z3D_THROW(GeneralException, "Device doesn't meet minimum requirements!");
    }
    const std::uint32_t vertexShaderVersion = adapter->getVertexShaderVersion();
    const std::uint32_t vertexShaderSubVersion = adapter->getVertexShaderSubVersion();
    Z3D_ENFORCE(!(vertexShaderVersion <= 1 && vertexShaderSubVersion < 1), "Device doesn't meet minimum requirements!");
    // Besides the shader versions, at least 8 streams and a stride of at least 128 are required.
    Z3D_ENFORCE(adapter->getMaxStreams() >= 8, "Renderer doesn't meet minimum requirements!");
    Z3D_ENFORCE(adapter->getMaxStreamStride() >= 128, "Renderer doesn't meet minimum requirements!");
}

void Engine::createRenderWindow()
{
    const std::int32_t width = static_cast<std::int32_t>(m_config.displayMode.width);
    const std::int32_t height = static_cast<std::int32_t>(m_config.displayMode.height);
    m_window.reset(new Win32::RenderWindow(m_name, width, height));
    logMessage("Dimensions: " + std::to_string(width) + "x" + std::to_string(height) + " " +
               (m_config.Windowed ? "Windowed" : "Fullscreen"));

    // The viewport covers the whole window and clears colour, depth and stencil, the colour to
    // opaque black.
    Viewport viewport(true, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    viewport.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    viewport.setClearColorBuffer(true);
    viewport.setClearDepthBuffer(true);
    viewport.setClearStencilBuffer(true);
    m_window->addViewport(viewport);
    m_window->setActiveViewport(1);
}

void Engine::createRenderContext(AdapterBase*, const Config& config)
{
    logMessage("Initializing renderer");
    // The bits per pixel serve only the log line.
    const std::int32_t bitsPerPixel = PixelFormat::getById(config.displayMode.format).getBitsPerPixel();
    logMessage("Setting display mode to:" + std::to_string(config.displayMode.width) + "x" +
               std::to_string(config.displayMode.height) + "x" + std::to_string(bitsPerPixel) + " " +
               (config.Windowed ? "Windowed" : "Fullscreen"));
    // The device goes on the system's default adapter, whichever adapter was checked.
    Win32::RenderWindow* window = static_cast<Win32::RenderWindow*>(m_window.get());
    m_renderContext = new RenderContext(m_config, *m_d3d, *m_window, *window->handle());
    m_renderContext->createDevice();
}

void Engine::shutdown()
{
    // The base shutdown goes first. The retired windows follow, and the Direct3D object is
    // released last.
    EngineBase::shutdown();
    // The device is gone: the platform windows it lived on can go too.
    Win32::RenderWindow::destroyRetiredWindows();
    m_d3d.reset();
}

void Engine::messageBox(const char* text, const char* caption)
{
    // A null text or caption is shown as an empty string.
    Platform::showMessage(caption ? caption : "", text ? text : "");
}

}  // namespace Zelk3D::DX9
