// The combo box's parts and how a choice travels from the list into the edit box.
#include "Gui/Z3D_ComboBox.h"

#include "Base/Z3D_Enforce.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::GUI {

ComboBox::ComboBox(const Bounds& bounds) : Widget(bounds)
{
    m_editBox = createEditBox(Bounds(Pixels(0), Pixels(0), Dimension(-15.0f, 100.0f), Pixels(15)), "");
    // The text changes only through a chosen row, never by typing.
    m_editBox->setEnabled(false);
    m_button = createButton(Bounds(Dimension(-15.0f, 100.0f), Pixels(0), Pixels(15), Pixels(15)), "");
    // The combo box observes both button and list; update tells their events apart by sender.
    m_button->addObserver(this);
    m_button->getImage().set("windowsb.png", 0, 32, 14, 12);
    m_listBox = createListBox(Bounds(Pixels(0), Pixels(15), Percent(100), Dimension(-15.0f, 100.0f)), false);
    m_listBox->addObserver(this);
    m_listBox->setVisible(false);
    // Hidden until the button opens it; Topmost lets it draw over later siblings.
    m_listBox->setTopmost(true);
    markInnerParts();
}

ComboBox::~ComboBox() = default;

int ComboBox::getTypeId() const
{
    return WIDGET_COMBOBOX;
}

void ComboBox::addItem(const std::string& text)
{
    m_listBox->addItem(text);
}

void ComboBox::clear()
{
    m_listBox->clear();
}

void ComboBox::selectItem(int index)
{
    m_listBox->selectItem(index);
}

int ComboBox::getSelectedIndex() const
{
    // Slot 0 of the list's selection, the single choice a combo box uses.
    return m_listBox->getSelectedIndex(0);
}

Widget* ComboBox::getSelected() const
{
    return m_listBox->selected(0);
}

void ComboBox::update(Observable& sender, int event, void*)
{
    if (&sender == m_button && event == EVENT_BUTTON_CLICKED) {
        // Each click flips the list, so a second click closes it with no choice.
        m_listBox->setVisible(!m_listBox->isVisible());
    } else if (&sender == m_listBox && event == EVENT_LIST_SELECTION_CHANGED) {
        Widget* chosen = m_listBox->selected(0);
        // A change that leaves no row selected does nothing: the list stays open and no event is
        // sent.
        if (!chosen) return;
        auto* label = dynamic_cast<Label*>(chosen);
        Z3D_ENFORCE(label, "Unknown listbox item");
        m_editBox->setText(label->getCaption());
        m_listBox->setVisible(false);
        // Sent after the text is copied and the list closed, so observers read the new text.
        notify(EVENT_COMBO_SELECTION_CHANGED);
    }
}

}  // namespace Zelk3D::GUI
