// Message box on SDL, or standard error without a display.
#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace Zelk3D::Platform {
namespace {

bool displayReachable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        return false;
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void showMessage(const std::string& caption, const std::string& text)
{
    if (displayReachable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::cerr << caption << ": " << text << std::endl;
}

}  // namespace Zelk3D::Platform
