// Messages to the person at the machine: standard error, and an SDL message box where there is a display.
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
    // Standard error always: it is what a script or a terminal keeps once the box is gone.
    std::cerr << caption << ": " << text << std::endl;
    if (displayReachable()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }
}

}  // namespace Zelk3D::Platform
