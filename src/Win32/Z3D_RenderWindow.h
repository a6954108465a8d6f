// The program's window: the render target the device presents into, and the window procedure
// that hands the mouse to the GUI, quits on Escape and close, and reconfigures the engine when
// the client area is resized and on Alt+Enter.
#pragma once

#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Platform/GfxTypes.h"
#include "Platform/WindowMessages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zelk3D::Platform {
class NativeWindow;
}

namespace Zelk3D::Win32 {

class RenderWindow : public RenderWindowBase
{
public:
    // Creates and shows the window with that client size and title, gives it the window
    // procedure and sizes the GUI root to it. A window the platform refuses is logged on
    // "ERROR"; the device made on it then fails.
    RenderWindow(const std::string& name, std::int32_t width, std::int32_t height);
    // Takes the procedure away and hides the window, releases the device surfaces. The platform
    // window itself stays until destroyRetiredWindows, as the device still lives on it.
    ~RenderWindow() override;

    std::int32_t getWidth() const override { return m_width; }
    std::int32_t getHeight() const override { return m_height; }
    void releaseResources() override;

    // Records the flag and shows the window, whatever the flag.
    void show(bool visible) override;
    // Records the client size and sizes the GUI root to it; the window on the screen keeps
    // its size.
    void resize(std::int32_t width, std::int32_t height) override;
    void setCaption(const char* text) override;
    // The windowed style and the recorded client size again, after full screen.
    void applyWindowStyle() override;

    Platform::NativeWindow* handle() const { return m_handle.get(); }
    bool isVisible() const { return m_visible; }
    const std::string& getName() const { return m_name; }
    const Platform::Rect& getClientRect() const { return m_clientRect; }
    const Platform::Rect& getWindowRect() const { return m_windowRect; }

    // Deletes the platform windows of destroyed render windows; the engine calls it once the
    // device is gone.
    static void destroyRetiredWindows();

private:
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_visible = false;
    std::string m_name;
    std::unique_ptr<Platform::NativeWindow> m_handle;
    Platform::Rect m_clientRect{0, 0, 0, 0};
    Platform::Rect m_windowRect{0, 0, 0, 0};
};

// The window procedure, as a plain function of its messages (the window layer calls it).
Platform::LRESULT windowProcedure(Platform::NativeWindow* window, std::uint32_t message, Platform::WPARAM wParam,
                                  Platform::LPARAM lParam);

// True only while a resize or full-screen reconfiguration runs.
bool isReconfiguring();

}  // namespace Zelk3D::Win32
