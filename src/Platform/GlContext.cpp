// The OpenGL context of a window, through SDL.
#include "Platform/GlContext.h"

#include "Platform/GlCheck.h"
#include "Platform/NativeWindow.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

namespace Zelk3D::Platform {
namespace {
int g_liveContexts = 0;

// Marks every library loaded so far as never to be unloaded.
void pinLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                // A handle with RTLD_NODELETE only marks the library; dropping it unloads nothing.
                if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
                    dlclose(handle);
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace

bool GlContext::alive()
{
    return g_liveContexts > 0;
}

void GlContext::keepDriverLoaded()
{
    pinLoadedLibraries();
}

std::unique_ptr<GlContext> GlContext::create(NativeWindow& window, std::string& error)
{
    if (!window.isValid()) {
        error = "the window does not exist: " + window.error();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window.sdlWindow());
    if (!context) {
        error = std::string("SDL_GL_CreateContext (OpenGL 4.5 core) failed: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window.sdlWindow(), context) != 0) {
        error = std::string("SDL_GL_MakeCurrent failed: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    if (epoxy_gl_version() < 45) {
        error = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ", 4.5 is needed";
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    ++g_liveContexts;
    // The driver is loaded by now (the context is current and complete).
    keepDriverLoaded();
    return std::unique_ptr<GlContext>(new GlContext(window, context));
}

GlContext::~GlContext()
{
    --g_liveContexts;
    SDL_GL_MakeCurrent(m_window.sdlWindow(), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

void GlContext::makeCurrent()
{
    SDL_GL_MakeCurrent(m_window.sdlWindow(), static_cast<SDL_GLContext>(m_context));
}

void GlContext::swap()
{
    SDL_GL_SwapWindow(m_window.sdlWindow());
}

bool GlContext::setSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

}  // namespace Zelk3D::Platform
