// Internal to the device: the OpenGL 4.5 core context of a window, made current on creation.
#pragma once

#include <memory>
#include <string>

namespace Zelk3D::Platform {

class NativeWindow;

class GlContext
{
public:
    // A core 4.5 context on the window, current on return; null with the reason in error.
    static std::unique_ptr<GlContext> create(NativeWindow& window, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void makeCurrent();
    // Presents the window's default framebuffer.
    void swap();
    // 0: immediately; 1: on the display's refresh. False when the driver refuses.
    bool setSwapInterval(int interval);
    NativeWindow& window() { return m_window; }
    // True while a context exists: GL objects are only deleted then.
    static bool alive();
    // Keeps the driver libraries loaded so far (an OpenGL window or context loads them) until
    // the process ends: SDL would unload them with its last window, and the driver keeps
    // memory that a leak checker at exit can then still see in use.
    static void keepDriverLoaded();

private:
    GlContext(NativeWindow& window, void* context) : m_window(window), m_context(context) {}
    NativeWindow& m_window;
    void* m_context;
};

}  // namespace Zelk3D::Platform
