// SDL video start-up with its offscreen fallback, and the window itself.
#include "Platform/NativeWindow.h"

#include "Platform/GlContext.h"
#include "Platform/PlatformLog.h"

#include <SDL.h>

#include <cstdlib>

namespace Zelk3D::Platform {
namespace {

// Number of current holders of the video subsystem. Only the first acquireVideo starts SDL video,
// and only the releaseVideo that brings the count back to zero stops it.
int g_videoUsers = 0;

bool displayVariablesSet()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Overwrites any SDL_VIDEODRIVER the user set, then starts video again. On failure, error holds
// SDL's text and the caller leaves the count unchanged.
bool startOffscreen(const std::string& why, std::string& error)
{
    platformLog("Warning: " + why + "; using SDL's offscreen video driver");
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL's offscreen video driver failed to start: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool acquireVideo(std::string& error)
{
    // A later user only adds to the count and shares the driver the first user started.
    if (g_videoUsers > 0) {
        ++g_videoUsers;
        return true;
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool started = false;
    // With SDL_VIDEODRIVER unset or empty and neither display variable set, the offscreen driver
    // is started directly. A driver the user chose is still tried without display variables, and
    // if any driver fails to start, the offscreen driver is tried next.
    if ((chosen == nullptr || *chosen == '\0') && !displayVariablesSet()) {
        started = startOffscreen("no display is reachable (DISPLAY and WAYLAND_DISPLAY are unset)", error);
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        started = true;
    } else {
        started = startOffscreen(std::string("the video driver failed to start (") + SDL_GetError() + ")", error);
    }
    // Only a successful start is counted, so a failed acquire needs no matching release.
    if (started) {
        ++g_videoUsers;
    }
    return started;
}

void releaseVideo()
{
    // A release with no users does nothing, so the count never goes below zero.
    if (g_videoUsers > 0 && --g_videoUsers == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::string videoDriverName()
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

NativeWindow::NativeWindow(const std::string& title, int width, int height, bool visible)
{
    // On failure m_ownsVideo stays false, so the destructor releases nothing. m_window stays null,
    // so isValid is false and every other method returns early.
    if (!acquireVideo(m_error)) {
        return;
    }
    m_ownsVideo = true;
    // The context is asked for here: on X11 the window's visual fixes the framebuffer's format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!m_window) {
        m_error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
    } else {
        GlContext::keepDriverLoaded();
    }
}

NativeWindow::~NativeWindow()
{
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    // The window is destroyed first, while the video subsystem it belongs to still runs; the last
    // release quits that subsystem.
    if (m_ownsVideo) {
        releaseVideo();
    }
}

void NativeWindow::show(bool visible)
{
    if (!m_window) return;
    if (visible) {
        SDL_ShowWindow(m_window);
    } else {
        SDL_HideWindow(m_window);
    }
}

void NativeWindow::setTitle(const std::string& title)
{
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void NativeWindow::setClientSize(int width, int height)
{
    if (m_window) SDL_SetWindowSize(m_window, width, height);
}

int NativeWindow::clientWidth() const
{
    int w = 0, h = 0;
    // SDL reports the drawable size in pixels, which on a high-DPI display can be larger than the
    // window size. Both sizes are 0 when there is no window.
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int NativeWindow::clientHeight() const
{
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

bool NativeWindow::setFullscreen(bool fullscreen, int width, int height)
{
    if (!m_window) return false;
    if (fullscreen) {
        // Starts from the window's current display mode, so only the width and height change. The
        // mode is set before the switch, so full screen opens at that size. Only the switch's own
        // result is returned.
        SDL_DisplayMode mode{};
        SDL_GetWindowDisplayMode(m_window, &mode);
        mode.w = width;
        mode.h = height;
        SDL_SetWindowDisplayMode(m_window, &mode);
        SDL_SetWindowSize(m_window, width, height);
        return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    // Full screen is left before the resize, so the size applies to the window and not to the
    // display mode.
    if (SDL_SetWindowFullscreen(m_window, 0) != 0) return false;
    SDL_SetWindowSize(m_window, width, height);
    return true;
}

std::uint32_t NativeWindow::windowId() const
{
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

}  // namespace Zelk3D::Platform
