// The accordion of the editor's left panel: group boxes stacked one below the other, each shown
// collapsed to its caption strip at first; a click on a caption opens or closes that box and
// moves the boxes below it.
#pragma once

#include "Gui/Z3D_Panel.h"

#include <vector>

namespace Zelk3D::GUI {
class GroupBox;
}

namespace Zelk3D::Game {

class GroupboxStack : public GUI::Panel, public GUI::Observer
{
public:
    // Spacing: the gap above the first box and between boxes. Exclusive: opening a box closes
    // the others.
    GroupboxStack(const GUI::Bounds& bounds, float spacing, bool exclusive);

    const char* getTypeName() const override { return "GroupboxStack"; }

    // A group box joins the stack closed, below the last one; other children are left alone.
    void onChildAdded(GUI::Widget* child) override;
    // Every box takes the stack's client width.
    void onLayout() override;
    void update(GUI::Observable& sender, int event, void* data) override;

    void setSpacing(float spacing) { m_spacing = spacing; }
    float getSpacing() const { return m_spacing; }
    int getCount() const { return static_cast<int>(m_groupboxes.size()); }
    GUI::GroupBox* getGroupbox(int i) const;
    // Places the boxes from the top: closed ones take their caption strip, open ones their height.
    // The stack then grows to hold them all (never below the height it was built with), so a
    // list box holding it scrolls to the last box.
    void relayout();

private:
    void fitHeight(float contentBottom);

    float m_spacing;
    bool m_exclusive;
    float m_minHeight;
    std::vector<GUI::GroupBox*> m_groupboxes;
};

}  // namespace Zelk3D::Game
