// The program's SDL window, made for an OpenGL 4.5 core context with a 24-bit depth and 8-bit
// stencil buffer; where no display is reachable it lives on SDL's offscreen video driver.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace Zelk3D::Platform {

// Starts SDL's video subsystem once per user: the driver SDL chooses, or the offscreen driver
// (with a warning in the platform log) when no display is reachable. False when none starts.
bool acquireVideo(std::string& error);
void releaseVideo();

// Name of the running video driver ("x11", "wayland", "offscreen", ...), empty when none runs.
std::string videoDriverName();

class NativeWindow
{
public:
    // Creates the window with that client size; hidden until show(true) when visible is false.
    // isValid() tells whether it exists; error() says why not.
    NativeWindow(const std::string& title, int width, int height, bool visible = true);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    bool isValid() const { return m_window != nullptr; }
    const std::string& error() const { return m_error; }

    void show(bool visible);
    void setTitle(const std::string& title);
    // Resizes the client area (windowed) or changes the full-screen mode to that size.
    void setClientSize(int width, int height);
    int clientWidth() const;
    int clientHeight() const;
    // Switches between full screen (at the given size) and a window; false when SDL refuses.
    bool setFullscreen(bool fullscreen, int width, int height);

    // SDL's id of the window, for the event layer.
    std::uint32_t windowId() const;
    SDL_Window* sdlWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    bool m_ownsVideo = false;
    std::string m_error;
};

}  // namespace Zelk3D::Platform
