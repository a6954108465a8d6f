// Shared pieces of the toolkit's tests: a widget that writes what happens to it, a clock the
// test sets by hand, and a fixture that starts each test with a fresh controller.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Widget.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/EngineServices.h"
#include "Support/TestFolder.h"

#include <memory>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

using Journal = std::vector<std::string>;

// A clock that reads what the test set.
class ManualTimer : public TimerBase
{
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

inline GUI::Bounds pixelBounds(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

// Writes "<name> <what>" for every hook; focusable when asked.
class RecordingWidget : public GUI::Widget
{
public:
    RecordingWidget(std::string name, Journal& journal, const GUI::Bounds& bounds, bool focusable = false)
        : GUI::Widget(bounds), name(std::move(name)), m_journal(journal), m_focusable(focusable)
    {
    }

    bool isFocusable() const override { return m_focusable; }
    void activate() override { log("activate"); }
    void onMouseMove(GUI::MouseEvent& e) override { log("move " + pos(e)); }
    bool onMouseDown(GUI::MouseEvent& e) override
    {
        log("down " + pos(e));
        if (onDown) onDown();
        return captures;
    }
    void onMouseUp(GUI::MouseEvent& e) override { log("up " + pos(e)); }
    void onDoubleClick(GUI::MouseEvent&) override { log("double"); }
    void onMouseEnter() override { log("enter"); }
    void onMouseLeave() override { log("leave"); }
    void onKeyDown(GUI::KeyEvent& e) override
    {
        log("keydown " + std::to_string(e.keyCode) + " '" + std::string(1, e.character ? char(e.character) : '0') +
            "' r" + std::to_string(e.repeatCount) + " m" + std::to_string(e.modifiers));
        if (onKey) onKey();
    }
    void onKeyUp(GUI::KeyEvent& e) override { log("keyup " + std::to_string(e.keyCode) + " m" + std::to_string(e.modifiers)); }
    void onFocusGained() override { log("focus"); }
    void onFocusLost() override { log("blur"); }

    void log(const std::string& what) { m_journal.push_back(name + " " + what); }
    static std::string pos(const GUI::MouseEvent& e)
    {
        return std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + (e.buttonDown ? " held" : "");
    }

    std::string name;
    bool captures = false;
    std::function<void()> onDown;
    std::function<void()> onKey;

private:
    Journal& m_journal;
    bool m_focusable;
};

// A fresh controller with an 800 x 600 root, the engine's timer and the hint timer on clocks
// the test sets.
class GuiFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (!EngineBase::instance()) {
            EngineBase::create("GuiTest", 0);
        }
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(&engineClock));
        // Far from 0: the controller's last release starts at 0 s.
        engineClock.setTime(100.0f);
        GUI::Controller::destroyInstance();
        controller = GUI::getController();
        hintClock = new ManualTimer;
        controller->setHintTimer(hintClock);
        root = controller->getRoot();
        root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(800), GUI::Pixels(600));
    }

    // Row heights and text widths need the default font: its sheet comes from the run folder
    // through a texture manager of the test's own.
    void loadDefaultFont()
    {
        linkRunContent();
        ImageManager::instance().addSearchPath(Path(".\\fonts", '\\'));
        textures = std::make_unique<TextureManager>();
        EngineServices::set(EngineServices::textures, textures.get());
        getFontManager().getDefaultFont()->load();
    }

    void TearDown() override
    {
        GUI::Controller::destroyInstance();
        if (textures) {
            getFontManager().unloadFonts();
            EngineServices::set(EngineServices::textures, static_cast<TextureManager*>(nullptr));
            textures.reset();
        }
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(nullptr));
    }


    RecordingWidget* add(GUI::Widget* parent, const std::string& name, float x, float y, float w, float h,
                         bool focusable = false)
    {
        auto* widget = new RecordingWidget(name, journal, pixelBounds(x, y, w, h), focusable);
        parent->addChild(widget);
        return widget;
    }

    std::unique_ptr<TextureManager> textures;
    ManualTimer engineClock;
    ManualTimer* hintClock = nullptr;  // owned by the controller
    GUI::Controller* controller = nullptr;
    GUI::Widget* root = nullptr;
    Journal journal;
};

}  // namespace Zelk3D::TestSupport
