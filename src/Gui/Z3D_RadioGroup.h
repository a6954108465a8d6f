// A group box that stacks its radio buttons evenly and keeps exactly one of them checked.
#pragma once

#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_Observer.h"

#include <string>
#include <vector>

namespace Zelk3D::GUI {

class RadioButton;

class RadioGroup : public GroupBox, public Observer
{
public:
    RadioGroup(const Bounds& bounds, const std::string& caption);
    ~RadioGroup() override;

    const char* getTypeName() const override { return "RadioGroup"; }
    int getTypeId() const override { return 6; }
    // The group box's keys, then "AutoSize".
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    // A copy of the group alone: like every clone it has no children, so no buttons.
    Widget* clone() const override;
    // A radio button joins the list (checked when it is the first) and every child is placed
    // again; other children are placed with the buttons but never checked.
    void onChildAdded(Widget* child) override;
    // A toggled button becomes the one checked button. Buttons no longer among the children
    // are dropped from the list first, so a removed and deleted button is never touched.
    void update(Observable& sender, int event, void* data) override;

    // A new button sized from its caption, placed below the others.
    RadioButton* addButton(const std::string& caption);
    RadioButton* getSelection() const { return m_selected; }
    int getButtonCount() const { return static_cast<int>(m_buttons.size()); }
    bool isAutoSize() const { return m_autoSize; }

protected:
    RadioGroup(const RadioGroup& other);

private:
    // Spaces all children evenly over the client height.
    void placeChildren();

    std::vector<RadioButton*> m_buttons;
    RadioButton* m_selected = nullptr;
    bool m_autoSize = true;
};

}  // namespace Zelk3D::GUI
