// The timeline editor tests' set-up on the editor tests' engine: a silent show track so the music
// clock can be set, the test effects, and a fixture that gives each test a fresh GUI controller
// with an 800 x 600 root, an empty timeline and a clock of its own for the controller's double
// clicks.
#pragma once

#include "Base/Z3D_TimerBase.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Widget.h"
#include "zds/ZDS_Effect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Zelk3D {
class Filter;
}

namespace Zelk3D::TestSupport {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

// The editor tests' engine with the silent track in the player's track 0 and the test effects
// registered.
void startTimelineEngine();

// A clock that reads what the test set.
class SetClock : public TimerBase
{
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

// Effects that write "start <name>" and "stop <name>" into one journal.
std::vector<std::string>& effectJournal();

class JournalEffect : public Effect
{
public:
    explicit JournalEffect(const std::string& name) : Effect(name) {}
    void start(float) override;
    void stop(float) override;
};

// While current, it installs its filter in the effect manager, as the show's filter effects do.
class FilterEffect : public JournalEffect
{
public:
    explicit FilterEffect(const std::string& name);
    ~FilterEffect() override;
    void start(float time) override;
    void stop(float time) override;
    Filter* getFilter() const { return m_filter; }

private:
    Filter* m_filter;
};

// Registered once per program, in this order: "Flare" (float "Glow" 0..1, float "Speed" 0..10,
// vector "Tint"), "Tunnel" (float "Twist" -1..1, vector "Offset"), "Blur" (a filter effect, no
// parameters).
JournalEffect& flare();
JournalEffect& tunnel();
FilterEffect& blur();

inline GUI::Bounds pixelBounds(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

class TimelineFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Mouse gestures at root pixels; the clock moves on between releases so that no two clicks
    // make a double click unless asked.
    void moveTo(float x, float y);
    void press(float x, float y, int button = 0);
    void release(float x, float y, int button = 0);
    void click(float x, float y, int button = 0);
    void drag(float x0, float y0, float x1, float y1);
    void doubleClick(float x, float y);
    // A key press and release through the controller's input entry point.
    void key(int keyCode);
    void ctrlKey(int keyCode);

    SetClock clock;
    GUI::Controller* controller = nullptr;
    GUI::Widget* root = nullptr;

private:
    TimerBase* m_engineTimer = nullptr;
};

// Counts lines of log.txt written since construction.
class LogLines
{
public:
    LogLines();
    int countContaining(const std::string& text) const;

private:
    std::size_t m_start;
};

// Empties the effect manager's timeline and bindings.
void clearTimeline();

}  // namespace Zelk3D::TestSupport
