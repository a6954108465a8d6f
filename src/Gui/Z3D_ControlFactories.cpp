// The factories of the toolkit's controls: the controller's (new, unattached) and the widgets'
// child factories (the controller's, then addChild).
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ButtonGroup.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_TabControl.h"

namespace Zelk3D::GUI {

// Each Controller factory returns a freshly built widget with no parent; the Widget factories
// below attach what it returns to the calling widget.
Panel* Controller::createPanel(const Bounds& bounds, int edgeStyle, int borderWidth)
{
    return new Panel(bounds, edgeStyle, borderWidth);
}

GroupBox* Controller::createGroupBox(const Bounds& bounds, const std::string& caption)
{
    return new GroupBox(bounds, caption);
}

Label* Controller::createLabel(const Bounds& bounds, const std::string& caption, int textAlignment, bool transparent)
{
    // textAlignment is cast directly to Alignment, so callers pass one of that enum's values.
    return new Label(bounds, caption, static_cast<Alignment>(textAlignment), transparent);
}

EditBox* Controller::createEditBox(const Bounds& bounds, const std::string& text)
{
    return new EditBox(bounds, text);
}

RadioGroup* Controller::createRadioGroup(const Bounds& bounds, const std::string& caption)
{
    return new RadioGroup(bounds, caption);
}

// The factories take the state before the side; the constructors the other way round.
RadioButton* Controller::createRadioButton(const Bounds& bounds, const std::string& caption, bool checked, int textSide)
{
    // Both bool and int convert to each other, so swapping checked and textSide here would still
    // compile; the order must match the constructor's (side, then state).
    return new RadioButton(bounds, caption, textSide, checked);
}

CheckBox* Controller::createCheckBox(const Bounds& bounds, const std::string& caption, bool checked, int textSide)
{
    // The same reordering as for RadioButton: the constructor takes textSide before checked.
    return new CheckBox(bounds, caption, textSide, checked);
}

Button* Controller::createButton(const Bounds& bounds, const std::string& caption)
{
    return new Button(bounds, caption);
}

ButtonGroup* Controller::createButtonGroup(const Bounds& bounds)
{
    return new ButtonGroup(bounds);
}

TabControl* Controller::createTabControl(const Bounds& bounds)
{
    return new TabControl(bounds);
}

namespace {

// Attaches the child through addChild and returns the same pointer with its concrete type, so each
// Widget factory below stays one expression.
template <class T>
T* adopt(Widget& parent, T* child)
{
    parent.addChild(child);
    return child;
}

}  // namespace

Panel* Widget::createPanel(const Bounds& bounds, int edgeStyle, int borderWidth)
{
    // Builds through the controller's factory, so a widget's child is constructed exactly as a
    // controller-made one; getController() must return a controller here.
    return adopt(*this, getController()->createPanel(bounds, edgeStyle, borderWidth));
}

GroupBox* Widget::createGroupBox(const Bounds& bounds, const std::string& caption)
{
    return adopt(*this, getController()->createGroupBox(bounds, caption));
}

Label* Widget::createLabel(const Bounds& bounds, const std::string& caption, int textAlignment, bool transparent)
{
    return adopt(*this, getController()->createLabel(bounds, caption, textAlignment, transparent));
}

EditBox* Widget::createEditBox(const Bounds& bounds, const std::string& text)
{
    return adopt(*this, getController()->createEditBox(bounds, text));
}

RadioGroup* Widget::createRadioGroup(const Bounds& bounds, const std::string& caption)
{
    return adopt(*this, getController()->createRadioGroup(bounds, caption));
}

RadioButton* Widget::createRadioButton(const Bounds& bounds, const std::string& caption, bool checked, int textSide)
{
    // The arguments stay in the factory's order (checked, then textSide); createRadioButton does
    // the swap for the constructor.
    return adopt(*this, getController()->createRadioButton(bounds, caption, checked, textSide));
}

CheckBox* Widget::createCheckBox(const Bounds& bounds, const std::string& caption, bool checked, int textSide)
{
    return adopt(*this, getController()->createCheckBox(bounds, caption, checked, textSide));
}

Button* Widget::createButton(const Bounds& bounds, const std::string& caption)
{
    return adopt(*this, getController()->createButton(bounds, caption));
}

ButtonGroup* Widget::createButtonGroup(const Bounds& bounds)
{
    return adopt(*this, getController()->createButtonGroup(bounds));
}

TabControl* Widget::createTabControl(const Bounds& bounds)
{
    return adopt(*this, getController()->createTabControl(bounds));
}

}  // namespace Zelk3D::GUI
