// One texture layer of a material: the texture it samples, chosen from the texture manager's
// list, and whether it is enabled at all (a disabled layer samples the identity map of its map
// index). The filtering, addressing and coordinate pages are shown but change nothing.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D {
class Texture;
class TextureLayer;
}

namespace Zelk3D::GUI {
class CheckBox;
class HSlider;
class ListBox;
class RadioGroup;
class TabControl;
}

namespace Zelk3D::Game {

class MapEdit : public GUI::Widget, public GUI::Observer, public Enumerate<SharedPtr<Texture>>
{
public:
    MapEdit(const GUI::Bounds& bounds, SharedPtr<TextureLayer> layer, const std::string& name, int mapIndex);
    ~MapEdit() override;

    const char* getTypeName() const override { return "MapEdit"; }
    // The widgets keep showing what was chosen last.
    void setLayer(SharedPtr<TextureLayer> layer) { m_layer = layer; }
    SharedPtr<TextureLayer> getLayer() const { return m_layer; }
    const std::string& getName() const { return m_name; }
    int getMapIndex() const { return m_index; }
    GUI::ListBox* getTextureList() const { return m_texList; }
    GUI::CheckBox* getEnabledBox() const { return m_enabled; }
    GUI::RadioGroup* getMinFilter() const { return m_minFilter; }
    GUI::HSlider* getUScaling() const { return m_uScaling; }

    void update(GUI::Observable& sender, int event, void* data) override;
    void enumerate(SharedPtr<Texture> texture) override;

private:
    // The selected row's texture into the layer; nothing when no row is selected.
    void applySelectedTexture();

    SharedPtr<TextureLayer> m_layer;
    std::string m_name;
    int m_index;
    GUI::ListBox* m_texList = nullptr;
    GUI::CheckBox* m_enabled = nullptr;
    GUI::RadioGroup* m_minFilter = nullptr;
    GUI::HSlider* m_uScaling = nullptr;
};

}  // namespace Zelk3D::Game
