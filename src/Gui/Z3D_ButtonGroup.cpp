// Button groups: toggle buttons joined through one selection manager.
#include "Gui/Z3D_ButtonGroup.h"

#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_SelectionManager.h"

namespace Zelk3D::GUI {

ButtonGroup::ButtonGroup(const Bounds& bounds) : Widget(bounds), m_selection(std::make_unique<SelectionManager>()) {}

ButtonGroup::~ButtonGroup()
{
    // The manager goes before the buttons it observes.
    m_selection.reset();
}

Button* ButtonGroup::createButton(const Bounds& bounds, const std::string& caption)
{
    Button* button = Widget::createButton(bounds, caption);
    button->setToggleable(true);
    m_selection->add(button);
    return button;
}

void ButtonGroup::addButton(Button* button)
{
    button->setToggleable(true);
    addChild(button);
    m_selection->add(button);
}

}  // namespace Zelk3D::GUI
