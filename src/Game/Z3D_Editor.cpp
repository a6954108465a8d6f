// The editor shell.
#include "Game/Z3D_Editor.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Game/Z3D_GroupboxStack.h"
#include "Game/Z3D_MaterialEdit.h"
#include "Game/Z3D_NodeEdit.h"
#include "Game/Z3D_SceneView.h"
#include "Game/Z3D_SettingsEdit.h"
#include "Game/Z3D_SpectrumAnalyzer.h"
#include "Game/Z3D_SpectrumEdit.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Game/Z3D_TransformTools.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_TabControl.h"

namespace Zelk3D::Game {

using GUI::Bounds;
using GUI::Dimension;
using GUI::Percent;
using GUI::Pixels;

namespace {

// Fills the whole of its parent.
Bounds full()
{
    return Bounds(Pixels(0), Pixels(0), Percent(100), Percent(100));
}

// Five lines of the About box; the loop below reads exactly this many.
const char* const ABOUT_LINES[] = {
    "Kovarn Editor",
    "for the ZELK game engine",
    "Scenes, materials and the timeline",
    "edited while the show plays",
    "Zelk3D on Linux, 2026",
};

}  // namespace

Editor::Editor()
{
    GUI::Controller* controller = GUI::getController();
    m_root = controller->getRoot()->createWidget(full());
    // Without an input manager the editor never registers, and the destructor then skips removal.
    if (InputManagerBase* input = getInputManager()) {
        input->addInputHandler(this);
        m_registered = true;
    }

    m_hsplitter = m_root->createHSplitter(full(), 0.6f, 0.0f, 1.0f);
    m_vsplitter = m_hsplitter->createVSplitter(full(), 0.4f, 0.0f, 1.0f);
    // The vertical splitter, with the scene view on its right and the left panel on its left,
    // becomes the upper pane of the horizontal one.
    m_hsplitter->setTop(m_vsplitter);

    m_sceneView = new SceneView(full());
    m_vsplitter->addChild(m_sceneView);
    m_vsplitter->setRight(m_sceneView);
    m_leftPanel = m_vsplitter->createPanel(full(), GUI::EDGE_NONE, 2);

    // The tools' left edge uses the same Dimension as the list box's width below, so the 40-pixel
    // tools column sits in the strip the list leaves free.
    m_tools = new TransformTools(Bounds(Dimension(-40.0f, 100.0f), Pixels(0), Pixels(40), Pixels(200)));
    m_leftPanel->addChild(m_tools);
    m_list = m_leftPanel->createListBox(Bounds(Pixels(0), Pixels(0), Dimension(-40.0f, 100.0f), Percent(100)), true);
    m_stack = new GroupboxStack(Bounds(Pixels(0), Pixels(0), Pixels(250), Pixels(600)), 2.0f, false);
    // The stack is a row of the list box, so the list scrolls it once the stack grows taller than
    // the panel.
    m_list->addItem(m_stack);

    m_nodeEdit = new NodeEdit(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(490)), m_sceneView);
    // The node editor registers itself with the scene view.
    m_stack->addChild(m_nodeEdit);
    m_materialEdit = new MaterialEdit(Bounds(Pixels(0), Pixels(100), Percent(100), Pixels(650)), m_sceneView);
    m_stack->addChild(m_materialEdit);

    // This box is created empty, so it is only a caption.
    m_stack->createGroupBox(Bounds(Pixels(0), Pixels(0), Pixels(200), Pixels(100)), "Entities");
    GUI::GroupBox* spectrum =
        m_stack->createGroupBox(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(100)), "Spectrum");
    spectrum->addChild(new SpectrumAnalyzer(full()));
    GUI::GroupBox* about = m_stack->createGroupBox(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(100)), "About");
    // Labels are 15 pixels tall and stacked 15 pixels apart.
    for (int i = 0; i < 5; ++i) {
        about->createLabel(Bounds(Pixels(0), Pixels(15.0f * i), Percent(100), Pixels(15)), ABOUT_LINES[i],
                           GUI::ALIGNMENT_CENTER, true);
    }

    m_vsplitter->setLeft(m_leftPanel);
    m_tabs = m_hsplitter->createTabControl(Bounds());
    m_hsplitter->setBottom(m_tabs);
    // Lays out the splitters before the tabs get pages; the second call below repeats this once
    // all pages are added.
    m_hsplitter->updateLayout();

    m_settingsEdit = new SettingsEdit(full());
    m_tabs->addTab("Settings")->addChild(m_settingsEdit);
    m_timelineEdit = new TimelineEdit(full(), m_sceneView);
    m_tabs->addTab("Timeline")->addChild(m_timelineEdit);
    m_spectrumEdit = new SpectrumEdit(full());
    m_tabs->addTab("Spectrum")->addChild(m_spectrumEdit);

    m_hsplitter->updateLayout();
    m_leftPanel->updateLayout();
}

// The widgets are left to the GUI root; only the input registration is undone.
Editor::~Editor()
{
    if (m_registered) {
        if (InputManagerBase* input = getInputManager()) input->removeInputHandler(this);
    }
}

bool Editor::isShown() const
{
    return m_root->isVisible();
}

// Root visibility and the controller's enabled flag are each flipped rather than set. The scene
// view takes full view exactly when the root ends up hidden.
void Editor::toggle()
{
    GUI::Controller* controller = GUI::getController();
    m_root->setVisible(!m_root->isVisible());
    controller->setEnabled(!controller->isEnabled());
    m_sceneView->setFullView(!m_root->isVisible());
}

void Editor::update()
{
    if (m_root->isVisible()) {
        GUI::getController()->update();
    } else {
        // While hidden the controller does not run, so only the scene view is drawn, at the origin
        // with depth 0.
        m_sceneView->draw(0.0f, 0.0f, 0.0f);
    }
}

// Input events are received but ignored.
void Editor::onInput(const InputEvent&) {}

}  // namespace Zelk3D::Game
