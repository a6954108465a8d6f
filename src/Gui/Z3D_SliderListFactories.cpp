// The controller's factories and the widget's child factories for spinners, sliders, splitters,
// list and combo boxes and tree lists: new widgets from the controller, attached by the widget.
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Spinner.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_TreeList.h"

namespace Zelk3D::GUI {

// The controller factories only construct; they attach nothing, so the widget has no parent until
// someone adds it as a child.
HSpinner* Controller::createHSpinner(const Bounds& bounds)
{
    return new HSpinner(bounds);
}

VSpinner* Controller::createVSpinner(const Bounds& bounds)
{
    return new VSpinner(bounds);
}

HSlider* Controller::createHSlider(const Bounds& bounds, float minimum, float maximum, float position,
                                   float increment)
{
    // The arguments pass through unchecked, so a minimum above the maximum reaches the slider as
    // given.
    return new HSlider(bounds, minimum, maximum, position, increment);
}

VSlider* Controller::createVSlider(const Bounds& bounds, float minimum, float maximum, float position,
                                   float increment)
{
    return new VSlider(bounds, minimum, maximum, position, increment);
}

HSplitter* Controller::createHSplitter(const Bounds& bounds, float position, float minimum, float maximum)
{
    // Unlike the sliders, the position comes before the range. The splitter clamps the range to
    // [0, 1] and then the position into that range.
    return new HSplitter(bounds, position, minimum, maximum);
}

VSplitter* Controller::createVSplitter(const Bounds& bounds, float position, float minimum, float maximum)
{
    return new VSplitter(bounds, position, minimum, maximum);
}

ComboBox* Controller::createComboBox(const Bounds& bounds)
{
    return new ComboBox(bounds);
}

ListBox* Controller::createListBox(const Bounds& bounds, bool scrollable)
{
    // scrollable is passed to the ListBox unchanged.
    return new ListBox(bounds, scrollable);
}

TreeList* Controller::createTreeList(const Bounds& bounds)
{
    return new TreeList(bounds);
}

HSpinner* Widget::createHSpinner(const Bounds& bounds)
{
    // Each Widget factory builds through this widget's controller, adds the result as this
    // widget's child and returns it for further setup.
    HSpinner* widget = getController()->createHSpinner(bounds);
    addChild(widget);
    return widget;
}

VSpinner* Widget::createVSpinner(const Bounds& bounds)
{
    VSpinner* widget = getController()->createVSpinner(bounds);
    addChild(widget);
    return widget;
}

HSlider* Widget::createHSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment)
{
    HSlider* widget = getController()->createHSlider(bounds, minimum, maximum, position, increment);
    addChild(widget);
    return widget;
}

VSlider* Widget::createVSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment)
{
    VSlider* widget = getController()->createVSlider(bounds, minimum, maximum, position, increment);
    addChild(widget);
    return widget;
}

HSplitter* Widget::createHSplitter(const Bounds& bounds, float position, float minimum, float maximum)
{
    // The panes are not set here; the caller assigns them later with setTop and setBottom.
    HSplitter* widget = getController()->createHSplitter(bounds, position, minimum, maximum);
    addChild(widget);
    return widget;
}

VSplitter* Widget::createVSplitter(const Bounds& bounds, float position, float minimum, float maximum)
{
    // The panes are not set here; setLeft and setRight assign them later.
    VSplitter* widget = getController()->createVSplitter(bounds, position, minimum, maximum);
    addChild(widget);
    return widget;
}

ComboBox* Widget::createComboBox(const Bounds& bounds)
{
    ComboBox* widget = getController()->createComboBox(bounds);
    addChild(widget);
    return widget;
}

ListBox* Widget::createListBox(const Bounds& bounds, bool scrollable)
{
    ListBox* widget = getController()->createListBox(bounds, scrollable);
    addChild(widget);
    return widget;
}

TreeList* Widget::createTreeList(const Bounds& bounds)
{
    // This follows the same pattern: build through the controller, then attach as a child of this
    // widget.
    TreeList* widget = getController()->createTreeList(bounds);
    addChild(widget);
    return widget;
}

}  // namespace Zelk3D::GUI
