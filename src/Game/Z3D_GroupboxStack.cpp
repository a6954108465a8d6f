// The group-box stack.
#include "Game/Z3D_GroupboxStack.h"

#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GroupBox.h"

#include <algorithm>
#include <cassert>

namespace Zelk3D::Game {

namespace {

// A group box's caption strip: its top client margin.
constexpr float CAPTION_HEIGHT = 16.0f;

}  // namespace

// The height at construction becomes the floor for every later fit.
GroupboxStack::GroupboxStack(const GUI::Bounds& bounds, float spacing, bool exclusive)
    : GUI::Panel(bounds, GUI::EDGE_UP, 0), m_spacing(spacing), m_exclusive(exclusive), m_minHeight(getHeight())
{
}

void GroupboxStack::fitHeight(float contentBottom)
{
    // The stack never shrinks below its built height. A change is only made when the height
    // actually differs.
    const float height = std::max(m_minHeight, contentBottom);
    if (height != getHeight()) {
        setHeight(GUI::Pixels(height));
    }
}

void GroupboxStack::onChildAdded(GUI::Widget* child)
{
    // Only group boxes join the stack; other children keep their own place and are not observed.
    auto* box = dynamic_cast<GUI::GroupBox*>(child);
    if (!box) {
        return;
    }
    box->addObserver(this);
    // Each new box is placed as if every box before it were closed. With spacing 2 and a 16-pixel
    // caption, boxes land at 2, 20 and 38.
    const float y = m_groupboxes.empty() ? m_spacing : m_groupboxes.back()->getY() + CAPTION_HEIGHT + m_spacing;
    box->setPosition(GUI::Pixels(0), GUI::Pixels(y));
    box->setSize(GUI::Pixels(getClientWidth()), GUI::Pixels(box->getHeight()));
    // Children are hidden, so a new box is shown collapsed to its caption strip.
    box->setDrawChildren(false);
    m_groupboxes.push_back(box);
    fitHeight(y + CAPTION_HEIGHT + m_spacing);
}

void GroupboxStack::onLayout()
{
    // The panel's own layout runs first, so the client width is current before the boxes take it.
    GUI::Panel::onLayout();
    for (GUI::GroupBox* box : m_groupboxes) {
        box->setWidth(GUI::Pixels(getClientWidth()));
    }
}

GUI::GroupBox* GroupboxStack::getGroupbox(int i) const
{
    // Debug builds stop on an index outside the boxes.
    assert(0 <= i && size_t(i) < m_groupboxes.size() && "0<=i && size_t(i)<m_groupboxes.size()");
    return m_groupboxes[std::size_t(i)];
}

void GroupboxStack::relayout()
{
    float y = m_spacing;
    for (GUI::GroupBox* box : m_groupboxes) {
        // Each box keeps its x; only y and width change.
        box->setPosition(GUI::Pixels(box->getX()), GUI::Pixels(y));
        box->setSize(GUI::Pixels(getClientWidth()), GUI::Pixels(box->getHeight()));
        y += m_spacing;
        // The gap is added after every box too, so the content bottom includes one trailing gap.
        // Example: spacing 2, box A open at height 100, then B closed: A at 2, B at 104, and the
        // fit is 122.
        y += box->getDrawChildren() ? box->getHeight() : CAPTION_HEIGHT;
    }
    fitHeight(y);
}

void GroupboxStack::update(GUI::Observable& sender, int event, void*)
{
    if (event != GUI::EVENT_GROUPBOX_CAPTION_CLICKED) {
        return;
    }
    GUI::GroupBox* clicked = nullptr;
    for (GUI::GroupBox* box : m_groupboxes) {
        // The sender arrives as an Observable, so each box is compared through that base.
        if (static_cast<GUI::Observable*>(box) == &sender) {
            clicked = box;
        }
    }
    if (!clicked) {
        return;
    }
    // In exclusive mode the other boxes close before the clicked one toggles, so a click can also
    // close the only open box.
    if (m_exclusive) {
        for (GUI::GroupBox* box : m_groupboxes) {
            if (box != clicked) {
                box->setDrawChildren(false);
            }
        }
    }
    clicked->setDrawChildren(!clicked->getDrawChildren());
    // The boxes below move and the stack's height refits.
    relayout();
}

}  // namespace Zelk3D::Game
