// The timeline rows (see Z3D_LayerEdit.h).
#include "Game/Z3D_LayerEdit.h"

#include "Game/Z3D_LayerGlyphs.h"
#include "Game/Z3D_Scheduler.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Panel.h"
#include "zds/ZDS_EffectLayer.h"

#include <algorithm>

namespace Zelk3D::Game {

namespace {

// Bounds given wholly in pixels, so the switches, name field and sub-layer button keep their
// places however wide the row gets.
GUI::Bounds pixels(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

// The scheduler's place on the row panel: x 120 px, width 100 % - 119 px, full height.
GUI::Bounds schedulerBounds()
{
    return GUI::Bounds(GUI::Pixels(120), GUI::Pixels(0), GUI::Dimension(-119.0f, 100.0f), GUI::Percent(100));
}

// A 15 x 15 box at y 2 with no caption, so the hint is its only label; the boxes go at x 15, 30
// and 45, which leaves x 0 to 15 for the effect row's sub-layer button.
GUI::CheckBox* addCheckBox(GUI::Panel* panel, float x, const char* hint, bool checked)
{
    auto* box = new GUI::CheckBox(pixels(x, 2, 15, 15), "", 0, checked);
    panel->addChild(box);
    box->setHint(hint);
    return box;
}

}  // namespace

// --- Common row -----------------------------------------------------------------------------------

LayerEdit::LayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerBase* layer)
    : GUI::Widget(bounds),
      m_timeline(timeline),
      m_panel(new GUI::Panel(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Percent(100), bounds.height),
                             GUI::EDGE_SUNKEN, 4)),
      m_baseLayer(layer)
{
    // The panel takes the height passed in; an effect row's sub-rows are children of this widget,
    // not of the panel, and sit below it.
    addChild(m_panel);
    m_selectBox = addCheckBox(m_panel, 15, "Layer selection", false);
    // Only visibility starts from the layer and is written back to it; selection and locking start
    // unchecked and live only in their boxes.
    m_visibleBox = addCheckBox(m_panel, 30, "Layer visibility", layer->isActive());
    // Visibility, locking and the name are observed; the selection box is never observed and is
    // read only through isSelected.
    m_visibleBox->addObserver(this);
    m_lockBox = addCheckBox(m_panel, 45, "Layer locking", false);
    m_lockBox->addObserver(this);
    // 55 px wide at x 60, so the field ends at x 115, just before the scheduler at x 120.
    m_nameField = new GUI::EditBox(pixels(60, 2, 55, 12), layer->getName());
    m_panel->addChild(m_nameField);
    m_nameField->setBackgroundColor(GColor4<float>(0.5f, 0.5f, 0.5f, 1.0f));
    m_nameField->setHint("Layer name");
    m_nameField->addObserver(this);
}

// The three states are read from the check boxes each time; the row keeps no copy of them.
bool LayerEdit::isSelected() const { return m_selectBox->isChecked(); }
bool LayerEdit::isVisible() const { return m_visibleBox->isChecked(); }
bool LayerEdit::isLocked() const { return m_lockBox->isChecked(); }

void LayerEdit::update(GUI::Observable& sender, int event, void*)
{
    // Locking disables renaming and drops the scheduler's selection; the null check is needed
    // because m_scheduler is set only by the subclass constructors, after this class's constructor
    // has run.
    if (&sender == m_lockBox && event == GUI::EVENT_CHECKBOX_TOGGLED) {
        m_nameField->setEnabled(!isLocked());
        if (m_scheduler) {
            m_scheduler->clearSelection();
        }
    } else if (&sender == m_visibleBox && event == GUI::EVENT_CHECKBOX_TOGGLED) {
        // Visibility goes straight into the layer's active flag.
        m_baseLayer->setActive(m_visibleBox->isChecked());
    } else if (&sender == m_nameField && event == GUI::EVENT_TEXT_CHANGED) {
        // Every EVENT_TEXT_CHANGED renames the layer, so the name follows each change of the text.
        m_baseLayer->setName(m_nameField->getText());
    }
}

// --- Effect layer row -----------------------------------------------------------------------------

EffectLayerEdit::EffectLayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, EffectLayer* layer)
    : LayerEdit(bounds, timeline, layer),
      m_layer(layer),
      m_subLayerButton(new GUI::Button(pixels(0, 2, 15, 15), "")),
      m_showGlyph(LAYER_GLYPH_FILE, layerGlyph(GLYPH_SHOW_SUBLAYERS)),
      m_hideGlyph(LAYER_GLYPH_FILE, layerGlyph(GLYPH_HIDE_SUBLAYERS)),
      m_menu(nullptr)
{
    // Created here, after the base constructor, which is why the base class must allow a null
    // m_scheduler.
    m_scheduler = new EffectScheduler(schedulerBounds(), timeline, this);
    m_panel->addChild(m_scheduler);
    // Observing the scheduler lets a press or change of its selected event narrow the sub-rows'
    // time ranges in update.
    m_scheduler->addObserver(this);

    // The button sits at x 0 and starts with the show glyph because m_shown starts false.
    m_panel->addChild(m_subLayerButton);
    m_subLayerButton->getImage() = m_showGlyph;
    m_subLayerButton->setHint("Show sub layers");
    m_subLayerButton->addObserver(this);

    // Item names are matched as strings in update, so a renamed item here needs the same name
    // there.
    m_menu = m_panel->createContextMenu(GUI::Bounds(), false);
    for (const char* item : {"New sublayer", "Delete", "Cut", "Paste"}) {
        m_menu->addItem(item);
    }
    m_menu->resizeToItems();
    m_panel->setContextMenu(m_menu);
    m_menu->addObserver(this);
}

LayerBase* EffectLayerEdit::getLayer() const { return m_layer; }

EffectScheduler* EffectLayerEdit::getEffectScheduler() const
{
    return static_cast<EffectScheduler*>(m_scheduler);
}

void EffectLayerEdit::placeSubRows()
{
    // Sub-row i sits at (i + 1) * ROW_HEIGHT, below the layer's own row: with three sub-rows they
    // sit at y 25, 50 and 75.
    for (std::size_t i = 0; i < m_subRows.size(); ++i) {
        m_subRows[i]->setY(GUI::Pixels(ROW_HEIGHT * float(i + 1)));
    }
}

void EffectLayerEdit::addSubLayerEdit(SubLayerEdit* row)
{
    m_subRows.push_back(row);
    // The size after push_back gives the new row's slot: the first sub-row goes to y 25.
    row->setY(GUI::Pixels(ROW_HEIGHT * float(m_subRows.size())));
    // The row grows only while the sub-layers are shown; a hidden list keeps it one row high.
    if (m_shown) {
        setHeight(GUI::Pixels(ROW_HEIGHT * float(m_subRows.size() + 1)));
    }
    addChild(row);
    row->addObserver(this);
    // The new row takes the current shown state, so a row added while the list is closed stays
    // hidden until it is opened.
    row->setVisible(m_shown);
}

void EffectLayerEdit::removeSubLayerEdit(SubLayerEdit* row)
{
    // A row that is not a child gives a negative index; it is then not removed from the tree, but
    // the rest of the bookkeeping still runs.
    const int index = indexOfChild(row);
    if (index >= 0) {
        removeChild(index);
    }
    row->removeObserver(this);
    // The sub-layer leaves the effect layer but is not deleted; the caller owns it from here.
    m_layer->removeSubLayer(row->getSubLayer());
    m_subRows.erase(std::remove(m_subRows.begin(), m_subRows.end(), row), m_subRows.end());
    // Rows after the removed one move up: removing the first of three moves the others to y 25 and
    // 50.
    placeSubRows();
    // Recomputed in both states: shown with two rows left gives 75 px, hidden gives 25 px.
    setHeight(GUI::Pixels(m_shown ? ROW_HEIGHT * float(m_subRows.size() + 1) : ROW_HEIGHT));
}

void EffectLayerEdit::setSubLayerHighlight(bool active)
{
    for (SubLayerEdit* row : m_subRows) {
        row->getScheduler()->setActiveLook(active);
    }
}

void EffectLayerEdit::toggleSubLayers()
{
    // Flipped first; each branch then shows the glyph and hint of what the next click will do.
    m_shown = !m_shown;
    if (!m_shown) {
        m_subLayerButton->getImage() = m_showGlyph;
        m_subLayerButton->setHint("Show sub layers");
        setHeight(GUI::Pixels(ROW_HEIGHT));
        // Observers are told after the height has changed.
        notify(EVENT_SUBLAYERS_HIDDEN);
    } else {
        m_subLayerButton->getImage() = m_hideGlyph;
        m_subLayerButton->setHint("Hide sub layers");
        // Two sub-rows give 3 * 25 = 75 px.
        setHeight(GUI::Pixels(ROW_HEIGHT * float(m_subRows.size() + 1)));
        notify(EVENT_SUBLAYERS_SHOWN);
    }
    for (SubLayerEdit* row : m_subRows) {
        row->setVisible(m_shown);
    }
}

void EffectLayerEdit::update(GUI::Observable& sender, int event, void* data)
{
    // Menu choices become editor events for the observers; this row carries none of them out
    // itself.
    if (&sender == m_menu && event == GUI::EVENT_MENU_ITEM_CHOSEN) {
        const GUI::ContextMenuItem* item = m_menu->getSelectedItem();
        // With no selected item the name is empty and matches no branch.
        const std::string name = item ? item->getName() : std::string();
        if (name == "New sublayer") {
            notify(EVENT_NEW_SUBLAYER);
        } else if (name == "Delete") {
            notify(EVENT_LAYER_DELETE);
        } else if (name == "Cut") {
            notify(EVENT_LAYER_CUT);
        } else if (name == "Paste") {
            notify(EVENT_LAYER_PASTE);
        }
        return;
    }
    // A press or change in the effect scheduler copies the selected event's start and stop times
    // into every sub-row's scheduler; with no selected event nothing changes.
    if (&sender == m_scheduler && (event == EVENT_SCHEDULER_PRESSED || event == EVENT_SCHEDULER_CHANGED)) {
        if (EffectEvent* selected = getEffectScheduler()->getSelectedEvent()) {
            for (SubLayerEdit* row : m_subRows) {
                row->getScheduler()->setTimeRange(selected->getStartTime(), selected->getStopTime());
            }
        }
        return;
    }
    if (&sender == m_subLayerButton && event == GUI::EVENT_BUTTON_CLICKED) {
        toggleSubLayers();
        return;
    }
    // Only a delete sent by one of this row's sub-rows is handled here; a delete from anywhere
    // else falls through to the common handling.
    if (event == EVENT_LAYER_DELETE) {
        auto it = std::find_if(m_subRows.begin(), m_subRows.end(),
                               [&sender](SubLayerEdit* row) { return static_cast<GUI::Observable*>(row) == &sender; });
        if (it != m_subRows.end()) {
            SubLayerEdit* row = *it;
            // Taken before removeSubLayerEdit, which detaches the sub-layer from the effect layer
            // but leaves it allocated.
            SubLayer* subLayer = row->getSubLayer();
            removeSubLayerEdit(row);
            // The row is still on the stack (its menu chose "Delete"): it goes at the next frame.
            m_timeline->destroyLater(row);
            // Deleted only once the effect layer no longer holds it.
            delete subLayer;
            // The timeline re-checks its interpolation panel once the sub-layer is gone.
            m_timeline->checkInterpolationEdit();
            return;
        }
    }
    // The menu, scheduler and button cases return before this, so only locking, visibility and the
    // name reach the common handling.
    LayerEdit::update(sender, event, data);
}

// --- Sub-layer row --------------------------------------------------------------------------------

SubLayerEdit::SubLayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, EffectLayerEdit* parent,
                           SubLayer* subLayer)
    : LayerEdit(bounds, timeline, subLayer), m_parentRow(parent), m_subLayer(subLayer), m_menu(nullptr)
{
    // Unlike the effect row, this row does not observe its scheduler.
    m_scheduler = new ParamScheduler(schedulerBounds(), timeline, this);
    m_panel->addChild(m_scheduler);

    // The same menu without "New sublayer"; sub-layers are added only from the effect row.
    m_menu = m_panel->createContextMenu(GUI::Bounds(), false);
    for (const char* item : {"Delete", "Cut", "Paste"}) {
        m_menu->addItem(item);
    }
    m_menu->resizeToItems();
    m_panel->setContextMenu(m_menu);
    m_menu->addObserver(this);
}

LayerBase* SubLayerEdit::getLayer() const { return m_subLayer; }

ParamScheduler* SubLayerEdit::getParamScheduler() const
{
    return static_cast<ParamScheduler*>(m_scheduler);
}

void SubLayerEdit::update(GUI::Observable& sender, int event, void* data)
{
    // The common handling runs first; a delete chosen here reaches the parent row, which observes
    // this row.
    LayerEdit::update(sender, event, data);
    if (&sender == m_menu && event == GUI::EVENT_MENU_ITEM_CHOSEN) {
        const GUI::ContextMenuItem* item = m_menu->getSelectedItem();
        const std::string name = item ? item->getName() : std::string();
        if (name == "Delete") {
            notify(EVENT_LAYER_DELETE);
        } else if (name == "Cut") {
            notify(EVENT_LAYER_CUT);
        } else if (name == "Paste") {
            notify(EVENT_LAYER_PASTE);
        }
    }
}

}  // namespace Zelk3D::Game
