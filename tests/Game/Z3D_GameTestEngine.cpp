// The editor tests' engine: started once per test program before any test, offscreen at a small
// size, because the scene view needs the render window and the effect manager, which is built on
// top of the configured engine (post-processing operators, sound manager).
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputEvent.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Widget.h"
#include "Support/OffscreenEngine.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_EffectManager.h"

#include <sstream>

namespace Zelk3D::TestSupport {

namespace {

class EditorEngine : public testing::Environment
{
public:
    void SetUp() override { startEditorEngine(); }
    // As the program's entry point does at exit.
    void TearDown() override
    {
        GUI::Controller::destroyInstance();
        stopOffscreenEngine();
    }
};

const auto* g_environment = testing::AddGlobalTestEnvironment(new EditorEngine);

std::vector<std::string> logLines()
{
    std::vector<std::string> lines;
    std::istringstream in(readFile("log.txt"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

void startEditorEngine()
{
    if (getEngine()) {
        return;
    }
    startOffscreenEngine(kDisplayWidth, kDisplayHeight);
    EffectManager::instance();
}

std::vector<std::uint32_t> readWindowPixels()
{
    return readWindowPixels(kDisplayWidth, kDisplayHeight);
}

std::size_t logLineCount()
{
    return logLines().size();
}

std::vector<std::string> logLinesSince(std::size_t mark)
{
    std::vector<std::string> lines = logLines();
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(std::min(mark, lines.size())));
    return lines;
}

void EditorFixture::SetUp()
{
    startEditorEngine();
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    root = controller->getRoot();
    root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(kDisplayWidth), GUI::Pixels(kDisplayHeight));
}

void EditorFixture::TearDown()
{
    GUI::Controller::destroyInstance();
}

void EditorFixture::moveTo(float x, float y)
{
    controller->onMouseMove(int(x), int(y));
}

void EditorFixture::click(float x, float y, int button)
{
    moveTo(x, y);
    controller->onMouseDown(button);
    controller->onMouseUp(button);
}

void EditorFixture::pressKey(int keyCode)
{
    InputEvent down;
    down.type = InputEventType::KEYDOWN;
    down.key = static_cast<KeyCode>(keyCode);
    controller->onInput(down);
    InputEvent up = down;
    up.type = InputEventType::KEYUP;
    controller->onInput(up);
}

}  // namespace Zelk3D::TestSupport
