// The texture-map editor.
#include "Game/Z3D_MapEdit.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Game/Z3D_OptionLists.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TabControl.h"

namespace Zelk3D::Game {

using GUI::Bounds;
using GUI::Percent;
using GUI::Pixels;

namespace {

// x and y in pixels; width and height may be any dimension.
Bounds at(float x, float y, const GUI::Dimension& w, const GUI::Dimension& h)
{
    return Bounds(Pixels(x), Pixels(y), w, h);
}

// 100 % minus the given pixels: with x 5, less(10) leaves a 5 px margin on each side.
GUI::Dimension less(float pixels)
{
    return GUI::Dimension(-pixels, 100.0f);
}

}  // namespace

MapEdit::MapEdit(const Bounds& bounds, SharedPtr<TextureLayer> layer, const std::string& name, int mapIndex)
    : GUI::Widget(bounds), m_layer(layer), m_name(name), m_index(mapIndex)
{
    // The tabs stop 20 px short of the bottom.
    GUI::TabControl* tabs = createTabControl(at(0, 0, Percent(100), less(20)));
    GUI::Widget* texture = tabs->addTab("Texture");
    GUI::Widget* filtering = tabs->addTab("Filtering");
    GUI::Widget* addressing = tabs->addTab("Addressing");
    GUI::Widget* coords = tabs->addTab("Coords");

    m_texList = texture->createListBox(at(5, 5, less(10), less(10)), false);
    m_texList->addObserver(this);

    const char* filters[] = {"Min Filter", "Mag Filter", "Mip Filter"};
    // Three groups stacked 85 px apart, at y 5, 90 and 175; only the first is kept in a member.
    for (int i = 0; i < 3; ++i) {
        GUI::RadioGroup* group = filtering->createRadioGroup(at(5, 5.0f + 85.0f * i, less(10), Pixels(80)), filters[i]);
        fillFilterNames(*group);
        group->addObserver(this);
        if (i == 0) m_minFilter = group;
    }
    const char* addresses[] = {"U Addressing", "V Addressing", "W Addressing"};
    for (int i = 0; i < 3; ++i) {
        GUI::RadioGroup* group =
            addressing->createRadioGroup(at(5, 5.0f + 85.0f * i, less(10), Pixels(80)), addresses[i]);
        fillAddressModes(*group);
        // Observed, but update handles none of the radio groups.
        group->addObserver(this);
    }

    m_enabled = createCheckBox(at(10, 305, Pixels(100), Pixels(15)), "Enabled", true, 0);
    m_enabled->addObserver(this);

    coords->createLabel(at(5, 5, Pixels(100), Pixels(15)), "U Scaling", GUI::ALIGNMENT_BOTTOMLEFT, true);
    // Only the U slider is kept; the V slider is created and left alone.
    m_uScaling = coords->createHSlider(at(5, 25, less(10), Pixels(15)), 0.0f, 5.0f, 1.0f, 0.1f);
    coords->createLabel(at(5, 45, Pixels(100), Pixels(15)), "V Scaling", GUI::ALIGNMENT_BOTTOMLEFT, true);
    coords->createHSlider(at(5, 60, less(10), Pixels(15)), 0.0f, 5.0f, 1.0f, 0.1f);

    // The texture manager calls enumerate for each texture; the list must already exist when this
    // runs.
    getTextureManager()->enumerateTextures(*this);
}

MapEdit::~MapEdit() = default;

void MapEdit::enumerate(SharedPtr<Texture> texture)
{
    m_texList->addItem(texture->getName());
}

void MapEdit::applySelectedTexture()
{
    // Null when no row is selected.
    GUI::Widget* row = m_texList->selected();
    if (!row) return;
    auto* label = dynamic_cast<GUI::Label*>(row);
    Z3D_ENFORCE(label, "dynamic_cast<Label*>(m_texList->selected())");
    // The caption is the texture's name as added in enumerate, so it is looked up by name.
    m_layer->setTexture(getTextureManager()->lookup(label->getCaption()));
}

void MapEdit::update(GUI::Observable& sender, int event, void*)
{
    if (&sender == m_texList && event == GUI::EVENT_LIST_SELECTION_CHANGED) {
        applySelectedTexture();
    } else if (&sender == m_enabled && event == GUI::EVENT_CHECKBOX_TOGGLED) {
        // Re-enabling applies the selected texture again; with no selected row the layer keeps the
        // identity map.
        if (m_enabled->isChecked()) {
            applySelectedTexture();
        } else {
            // Disabled: the layer samples the identity map for this map index.
            m_layer->setTexture(getTextureManager()->getIdentityMap(m_index));
        }
    }
}

}  // namespace Zelk3D::Game
