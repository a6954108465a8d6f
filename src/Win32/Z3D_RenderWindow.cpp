// The render window, its window procedure and the two reconfigurations (resize, Alt+Enter).
#include "Win32/Z3D_RenderWindow.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Gui/Z3D_GuiController.h"
#include "Platform/NativeWindow.h"

#include <vector>

namespace Zelk3D::Win32 {

using namespace Platform;

namespace {

bool g_reconfiguring = false;

// Platform windows of destroyed render windows, kept while the device may still use them.
// Never destroyed itself: an engine that was not shut down deletes its window at program exit,
// after function-local statics made during the run are gone.
std::vector<std::unique_ptr<NativeWindow>>& retiredWindows()
{
    static auto* windows = new std::vector<std::unique_ptr<NativeWindow>>();
    return *windows;
}

void sizeGuiRoot(std::int32_t width, std::int32_t height)
{
    GUI::getRoot()->setBounds(GUI::Dimension(0.0f, 0.0f), GUI::Dimension(0.0f, 0.0f),
                              GUI::Dimension(static_cast<float>(width), 0.0f),
                              GUI::Dimension(static_cast<float>(height), 0.0f));
}

// Sets the flag for one reconfiguration and clears it again however the reconfiguration ends,
// so that a failed one does not leave later resizes ignored.
class ReconfigurationGuard
{
public:
    ReconfigurationGuard() { g_reconfiguring = true; }
    ~ReconfigurationGuard() { g_reconfiguring = false; }
    ReconfigurationGuard(const ReconfigurationGuard&) = delete;
    ReconfigurationGuard& operator=(const ReconfigurationGuard&) = delete;
};

// After a reset the window holds the back buffer's size: the GUI takes the same.
void sizeGuiRootToWindow(const Config& requested)
{
    if (RenderWindowBase* window = getRenderWindow()) {
        sizeGuiRoot(window->getWidth(), window->getHeight());
    } else {
        sizeGuiRoot(static_cast<std::int32_t>(requested.displayMode.width),
                    static_cast<std::int32_t>(requested.displayMode.height));
    }
}

void resizeReconfiguration(LPARAM lParam)
{
    EngineBase* engine = getEngine();
    if (!engine || !getRenderer() || g_reconfiguring) {
        return;
    }
    const std::uint32_t width = loWord(static_cast<std::uintptr_t>(lParam));
    const std::uint32_t height = hiWord(static_cast<std::uintptr_t>(lParam));
    // A minimised window reports 0 x 0: the device keeps its back buffer.
    if (width == 0 || height == 0) {
        return;
    }
    // The size events that a reset itself causes arrive after it, with the size it made.
    RenderWindowBase* window = getRenderWindow();
    const Config& active = engine->getConfig();
    if (window && active.displayMode.width == width && active.displayMode.height == height &&
        window->getWidth() == static_cast<std::int32_t>(width) && window->getHeight() == static_cast<std::int32_t>(height)) {
        return;
    }
    ReconfigurationGuard guard;
    Config config(active);
    config.displayMode.width = width;
    config.displayMode.height = height;
    engine->setConfig(config);
    sizeGuiRoot(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

void fullScreenToggle()
{
    EngineBase* engine = getEngine();
    if (!engine) {
        return;
    }
    ReconfigurationGuard guard;
    Config config(engine->getConfig());
    config.Windowed = !config.Windowed;
    // Both ways at the configured size, so that the back buffer and the GUI agree on it.
    config.displayMode.width = engine->getRequestedConfig().displayMode.width;
    config.displayMode.height = engine->getRequestedConfig().displayMode.height;
    engine->setConfig(config);
    sizeGuiRootToWindow(engine->getRequestedConfig());
}

}  // namespace

bool isReconfiguring()
{
    return g_reconfiguring;
}

RenderWindow::RenderWindow(const std::string& name, std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height), m_name(name)
{
    m_handle = std::make_unique<NativeWindow>(name, width, height, true);
    if (!m_handle->isValid()) {
        logToChannel(LOGCHANNEL_ERROR, "Unable to create window: " + m_handle->error());
    }
    setWindowProcedure(m_handle.get(), &windowProcedure);
    // Shown without show(): the visible flag records only what show was given.
    m_handle->show(true);
    sizeGuiRoot(m_width, m_height);
}

RenderWindow::~RenderWindow()
{
    setWindowProcedure(m_handle.get(), nullptr);
    m_handle->show(false);
    retiredWindows().push_back(std::move(m_handle));
    releaseResources();
}

void RenderWindow::destroyRetiredWindows()
{
    retiredWindows().clear();
}

void RenderWindow::releaseResources()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTarget(*this);
    }
}

void RenderWindow::show(bool visible)
{
    m_visible = visible;
    m_handle->show(true);
}

void RenderWindow::resize(std::int32_t width, std::int32_t height)
{
    m_width = width;
    m_height = height;
    m_clientRect = Platform::Rect{0, 0, width, height};
    sizeGuiRoot(width, height);
    // Without window frames here the outer rectangle is the client one, where the window is.
    m_windowRect = Platform::Rect{0, 0, m_handle->clientWidth(), m_handle->clientHeight()};
}

void RenderWindow::setCaption(const char* text)
{
    m_handle->setTitle(text ? text : "");
}

void RenderWindow::applyWindowStyle()
{
    m_handle->setFullscreen(false, m_width, m_height);
    m_handle->setClientSize(m_width, m_height);
    m_handle->show(true);
}

LRESULT windowProcedure(NativeWindow* window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const int x = loWord(static_cast<std::uintptr_t>(lParam));
    const int y = hiWord(static_cast<std::uintptr_t>(lParam));
    switch (message) {
    case WM_MOUSEMOVE:
        GUI::getController()->onMouseMove(x, y);
        return 0;
    case WM_LBUTTONDOWN:
        GUI::getController()->onMouseDown(0);
        return 0;
    case WM_LBUTTONUP:
        GUI::getController()->onMouseUp(0);
        return 0;
    case WM_RBUTTONDOWN:
        GUI::getController()->onMouseDown(2);
        return 0;
    case WM_RBUTTONUP:
        GUI::getController()->onMouseUp(2);
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<std::int16_t>(hiWord(wParam));
        GUI::getController()->onMouseWheel(x, y, -delta / WHEEL_DELTA);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            postQuitMessage(0);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Every other system key, Alt+F4 included, does nothing.
        if (wParam == VK_RETURN) {
            fullScreenToggle();
        }
        return 0;
    case WM_SIZE:
        resizeReconfiguration(lParam);
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
        // The window stays until the engine destroys it.
        postQuitMessage(0);
        return 0;
    case WM_QUIT:
        return 0;
    default:
        return defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace Zelk3D::Win32
