// The editor tests' engine: started once per test program before any test, offscreen at a small
// size, because the scene view needs the render window and the effect manager, which is built on
// top of the configured engine (post-processing operators, sound manager).
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputEvent.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Widget.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/GfxDevice.h"
#include "Support/TestFolder.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"

#include <cstdlib>
#include <cstring>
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
        if (SoundManager* sound = SoundManager::instance()) {
            sound->closeThread();
        }
        if (EffectManager::exists()) {
            EffectManager::instance().releaseOperators();
        }
        if (EngineBase* engine = getEngine()) {
            engine->shutdown();
        }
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
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    linkRunContent();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = kDisplayWidth;
    config.displayMode.height = kDisplayHeight;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
    EffectManager::instance();
}

std::vector<std::uint32_t> readWindowPixels()
{
    RenderWindowBase* window = getRenderWindow();
    auto* context = static_cast<DX9::RenderContext*>(getRenderContext());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, context->getDevice()->readSurface(static_cast<Platform::GfxSurface*>(window->getColorSurface()),
                                                      bytes, pitch));
    std::vector<std::uint32_t> words(std::size_t(kDisplayWidth) * kDisplayHeight);
    if (bytes.size() < std::size_t(pitch) * kDisplayHeight) {
        ADD_FAILURE() << "short read";
        return words;
    }
    for (int y = 0; y < kDisplayHeight; ++y) {
        std::memcpy(&words[std::size_t(y) * kDisplayWidth], bytes.data() + std::size_t(y) * pitch,
                    std::size_t(kDisplayWidth) * 4);
    }
    for (std::uint32_t& w : words) w &= 0x00FFFFFFu;
    return words;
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
