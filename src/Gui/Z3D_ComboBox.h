// Combo boxes: a read-only edit box, a drop-down button and a hidden list box that the button
// opens; choosing a row copies its caption into the edit box and closes the list.
#pragma once

#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

class Button;
class EditBox;
class ListBox;

class ComboBox : public Widget, public Observer
{
public:
    explicit ComboBox(const Bounds& bounds);
    ~ComboBox() override;

    const char* getTypeName() const override { return "ComboBox"; }
    int getTypeId() const override;
    // A combo box writes and reads nothing of its own.
    // The widget's keys with its three parts.
    void serialize(Serializer& out) override { Widget::serialize(out); }
    void deserialize(Deserializer& in) override { Widget::deserialize(in); }
    bool isFocusable() const override { return true; }
    // The parts draw themselves.
    void draw(float, float, float) override {}
    void update(Observable& sender, int event, void* data) override;

    void addItem(const std::string& text);
    void clear();
    void selectItem(int index);
    int getSelectedIndex() const;
    Widget* getSelected() const;

    EditBox* getEditBox() const { return m_editBox; }
    Button* getButton() const { return m_button; }
    ListBox* getListBox() const { return m_listBox; }

private:
    EditBox* m_editBox = nullptr;
    Button* m_button = nullptr;
    ListBox* m_listBox = nullptr;
};

}  // namespace Zelk3D::GUI
