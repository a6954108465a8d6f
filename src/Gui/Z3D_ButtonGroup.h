// Toggle buttons of which at most one is down: a selection manager with a maximum of one.
#pragma once

#include "Gui/Z3D_Widget.h"

#include <memory>
#include <string>

namespace Zelk3D::GUI {

class SelectionManager;

class ButtonGroup : public Widget
{
public:
    explicit ButtonGroup(const Bounds& bounds);
    ~ButtonGroup() override;

    const char* getTypeName() const override { return "ButtonGroup"; }
    int getTypeId() const override { return 20; }
    // The new child is a toggle button of the group.
    Button* createButton(const Bounds& bounds, const std::string& caption) override;
    // Takes an existing button into the group (and as a child).
    void addButton(Button* button);
    SelectionManager& getSelectionManager() { return *m_selection; }

private:
    std::unique_ptr<SelectionManager> m_selection;
};

}  // namespace Zelk3D::GUI
