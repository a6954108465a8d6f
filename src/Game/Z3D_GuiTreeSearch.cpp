// Looking a widget up in the GUI tree.
#include "Game/Z3D_GuiTreeSearch.h"

#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D::Game {

namespace {

// Depth-first search by address. The sought widget is only compared, never dereferenced, so a
// pointer to a widget that is gone is still safe to pass.
bool holds(const GUI::Widget* tree, const GUI::Widget* widget)
{
    if (tree == widget) return true;
    for (int i = 0; i < tree->getChildCount(); ++i) {
        if (holds(tree->getChild(i), widget)) return true;
    }
    return false;
}

}  // namespace

bool isInGuiTree(const GUI::Widget* widget)
{
    // If there is no controller there is no tree, and the answer is false.
    GUI::Controller* controller = GUI::Controller::existingInstance();
    GUI::Widget* root = controller ? controller->getRoot() : nullptr;
    return root && holds(root, widget);
}

}  // namespace Zelk3D::Game
