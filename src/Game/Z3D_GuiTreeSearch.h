// Whether a widget still hangs in the GUI controller's tree. Panels that observe a widget they do
// not own ask this before leaving its observer list: while the tree is torn down, the widget may
// already be gone.
#pragma once

namespace Zelk3D::GUI {
class Widget;
}

namespace Zelk3D::Game {

bool isInGuiTree(const GUI::Widget* widget);

}  // namespace Zelk3D::Game
