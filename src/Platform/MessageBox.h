// Shows a message to the person at the machine: on standard error, and in a modal message box
// as well when a display is reachable (a headless run never blocks).
#pragma once

#include <string>

namespace Zelk3D::Platform {

void showMessage(const std::string& caption, const std::string& text);

}  // namespace Zelk3D::Platform
