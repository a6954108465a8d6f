// The rows of the timeline editor's layer list. A row shows its layer's switches (selection,
// visibility, locking) and name on the left and its scheduler on the right. An effect layer's row
// opens and closes the rows of its parameter sub-layers below itself, and rows turn their context
// menus into the editor's layer events, which the timeline editor carries out.
#pragma once

#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Widget.h"

#include <vector>

namespace Zelk3D {
class EffectLayer;
class LayerBase;
class SubLayer;
}

namespace Zelk3D::GUI {
class Button;
class CheckBox;
class ContextMenu;
class EditBox;
class Panel;
}

namespace Zelk3D::Game {

class EffectScheduler;
class ParamScheduler;
class Scheduler;
class TimelineEdit;

class LayerEdit : public GUI::Widget, public GUI::Observer
{
public:
    static constexpr float ROW_HEIGHT = 25.0f;

    // The row panel with the three check boxes and the name field (the layer's name).
    LayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerBase* layer);

    virtual LayerBase* getLayer() const { return nullptr; }

    bool isSelected() const;
    bool isVisible() const;
    bool isLocked() const;
    Scheduler* getScheduler() const { return m_scheduler; }
    GUI::Panel* getRowPanel() const { return m_panel; }
    GUI::CheckBox* getSelectionBox() const { return m_selectBox; }
    GUI::CheckBox* getVisibilityBox() const { return m_visibleBox; }
    GUI::CheckBox* getLockBox() const { return m_lockBox; }
    GUI::EditBox* getNameField() const { return m_nameField; }

    // The common handling: locking, visibility and the name.
    void update(GUI::Observable& sender, int event, void* data) override;

protected:
    TimelineEdit* m_timeline;
    Scheduler* m_scheduler = nullptr;
    GUI::Panel* m_panel;

private:
    GUI::CheckBox* m_selectBox;
    GUI::CheckBox* m_visibleBox;
    GUI::CheckBox* m_lockBox;
    GUI::EditBox* m_nameField;
    LayerBase* m_baseLayer;
};

class SubLayerEdit;

class EffectLayerEdit : public LayerEdit
{
public:
    EffectLayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, EffectLayer* layer);

    LayerBase* getLayer() const override;
    EffectLayer* getEffectLayer() const { return m_layer; }
    EffectScheduler* getEffectScheduler() const;

    // Appends the row below the others; visible only while the sub-layers are shown.
    void addSubLayerEdit(SubLayerEdit* row);
    // Takes the row out of the tree and its sub-layer out of the effect layer, neither destroyed;
    // the rest move up.
    void removeSubLayerEdit(SubLayerEdit* row);
    int getSubLayerCount() const { return int(m_subRows.size()); }
    SubLayerEdit* getSubLayerEdit(int index) const { return m_subRows[std::size_t(index)]; }
    void setSubLayerHighlight(bool active);
    bool isShown() const { return m_shown; }
    GUI::Button* getSubLayerButton() const { return m_subLayerButton; }
    GUI::ContextMenu* getMenu() const { return m_menu; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    void toggleSubLayers();
    void placeSubRows();

    EffectLayer* m_layer;
    GUI::Button* m_subLayerButton;
    GUI::TextureRegion m_showGlyph;
    GUI::TextureRegion m_hideGlyph;
    std::vector<SubLayerEdit*> m_subRows;
    bool m_shown = false;
    GUI::ContextMenu* m_menu;
};

class SubLayerEdit : public LayerEdit
{
public:
    SubLayerEdit(const GUI::Bounds& bounds, TimelineEdit* timeline, EffectLayerEdit* parent, SubLayer* subLayer);

    LayerBase* getLayer() const override;
    SubLayer* getSubLayer() const { return m_subLayer; }
    EffectLayerEdit* getParentRow() const { return m_parentRow; }
    ParamScheduler* getParamScheduler() const;
    GUI::ContextMenu* getMenu() const { return m_menu; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    EffectLayerEdit* m_parentRow;
    SubLayer* m_subLayer;
    GUI::ContextMenu* m_menu;
};

}  // namespace Zelk3D::Game
