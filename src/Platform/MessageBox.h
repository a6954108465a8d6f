// Shows a message to the person at the machine: a modal message box when a display is
// reachable, standard error otherwise, so that a headless run never blocks.
#pragma once

#include <string>

namespace Zelk3D::Platform {

void showMessage(const std::string& caption, const std::string& text);

}  // namespace Zelk3D::Platform
