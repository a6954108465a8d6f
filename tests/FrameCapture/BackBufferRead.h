// What both preloaded frame grabbers share: the window's back buffer read as it stands at the
// swap, leaving the program's read and pack state as it found it.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

namespace FrameCapture {

// RGB bytes of the window's back buffer, rows bottom first (GL's order); empty when the window
// has no drawable size yet.
inline std::vector<unsigned char> readBackBuffer(SDL_Window* window, int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width < 1 || height < 1) {
        return {};
    }
    GLint readFramebuffer = 0, readBuffer = 0, packAlignment = 0, packBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glReadBuffer(GLenum(readBuffer));
    return pixels;
}

}  // namespace FrameCapture
