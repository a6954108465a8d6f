// The configured engine under the editor tests (see Z3D_GameTestEngine.cpp), and a fixture with
// a fresh GUI controller whose root covers the display.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D::GUI {
class Controller;
class Widget;
}

namespace Zelk3D::TestSupport {

constexpr int kDisplayWidth = 128;
constexpr int kDisplayHeight = 96;

// Creates, initialises and configures the engine offscreen, once per test program.
void startEditorEngine();

// The window's back buffer as 0x00RRGGBB, rows top first.
std::vector<std::uint32_t> readWindowPixels();

// Lines of log.txt written since the mark (a line count taken with logLineCount).
std::size_t logLineCount();
std::vector<std::string> logLinesSince(std::size_t mark);

class EditorFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Through the controller, at root coordinates.
    void moveTo(float x, float y);
    void click(float x, float y, int button = 0);
    void pressKey(int keyCode);

    GUI::Controller* controller = nullptr;
    GUI::Widget* root = nullptr;
};

}  // namespace Zelk3D::TestSupport
