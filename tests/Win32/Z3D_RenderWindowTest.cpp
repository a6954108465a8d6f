// The window procedure as a plain function of its messages (mouse to the GUI, Escape and close
// posting the quit, sizes ignored before the engine has a renderer), the render window's
// recorded size, and the eleven cursors. No engine exists in this program.
#include "Base/Z3D_Exceptions.h"
#include "Gui/Z3D_GuiController.h"
#include "Platform/NativeWindow.h"
#include "Platform/SystemCursors.h"
#include "Platform/WindowMessages.h"
#include "Support/TestFolder.h"
#include "Win32/Z3D_Cursor.h"
#include "Win32/Z3D_RenderWindow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// A focusable widget that records what the controller hands it.
class RecordingWidget : public GUI::Widget
{
public:
    // The widget's frame starts at (10, 20) in the root. The mouse test below relies on this: a
    // press at (15, 30) arrives at the widget as 5,10.
    RecordingWidget()
        : GUI::Widget(GUI::Bounds(GUI::Dimension(10.0f, 0.0f), GUI::Dimension(20.0f, 0.0f), GUI::Dimension(100.0f, 0.0f),
                                  GUI::Dimension(50.0f, 0.0f)))
    {
    }
    bool isFocusable() const override { return true; }
    void onMouseMove(GUI::MouseEvent& e) override { calls.push_back("move " + pos(e)); }
    bool onMouseDown(GUI::MouseEvent& e) override
    {
        calls.push_back("down " + pos(e));
        return false;
    }
    void onMouseUp(GUI::MouseEvent& e) override { calls.push_back("up " + pos(e)); }
    void onMouseWheel(GUI::MouseEvent&, int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
    void onMouseEnter() override { calls.push_back("enter"); }
    void onMouseLeave() override { calls.push_back("leave"); }

    // Positions are cut to whole numbers so that calls compare as exact strings.
    static std::string pos(const GUI::MouseEvent& e)
    {
        return std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y));
    }

    std::vector<std::string> calls;
};

// Calls the procedure directly with a null window handle, so no window or message loop is needed.
LRESULT send(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return Win32::windowProcedure(nullptr, message, wParam, lParam);
}

// Takes a waiting quit; -1 when there is none.
int takeQuit()
{
    // quitPosted reports whether a quit is waiting and gives its code. The peek then takes the
    // WM_QUIT off the queue, so it cannot leak into the next check.
    int code = -1;
    if (!quitPosted(&code)) return -1;
    WindowMessage message;
    EXPECT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    return code;
}

class WindowProcedure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any controller left by an earlier test is destroyed before the root is sized to 800 x
        // 600 and given the widget.
        GUI::Controller::destroyInstance();
        widget = new RecordingWidget();
        GUI::getRoot()->setBounds(GUI::Dimension(0.0f, 0.0f), GUI::Dimension(0.0f, 0.0f), GUI::Dimension(800.0f, 0.0f),
                                  GUI::Dimension(600.0f, 0.0f));
        GUI::getRoot()->addChild(widget);
        // Drops a quit left over from earlier, so each quit code checked below comes from the
        // message just sent.
        takeQuit();
    }
    // The root and its widget go with the controller, so the next test starts over.
    void TearDown() override { GUI::Controller::destroyInstance(); }

    RecordingWidget* widget = nullptr;
};

TEST_F(WindowProcedure, WheelStepsAreMinusTheDeltaInNotchesTruncated)
{
    ASSERT_TRUE(widget->setFocus());
    const struct
    {
        std::int16_t delta;
        int steps;
    } rows[] = {{120, -1}, {-240, 2}, {60, 0}, {-60, 0}, {360, -3}, {-121, 1}};
    for (const auto& row : rows) {
        widget->calls.clear();
        // The wheel delta is the signed high word of wParam. Casting through uint16_t stops a
        // negative delta from sign-extending into the bits above it; for example, -240 becomes
        // 0xFF10 shifted up 16 bits.
        const WPARAM wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(row.delta)) << 16;
        EXPECT_EQ(send(WM_MOUSEWHEEL, wParam, makeLParam(5, 5)), 0);
        EXPECT_EQ(widget->calls, std::vector<std::string>{"wheel " + std::to_string(row.steps)}) << row.delta;
    }
}

TEST_F(WindowProcedure, WheelGoesToTheFocusedWidgetOnly)
{
    // Without setFocus the wheel reaches no widget, even with the mouse over it.
    send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, makeLParam(5, 5));
    EXPECT_TRUE(widget->calls.empty());
}

TEST_F(WindowProcedure, MouseMessagesReachTheWidgetUnderTheMouseInItsFrame)
{
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, makeLParam(15, 30)), 0);
    EXPECT_EQ(send(WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(15, 30)), 0);
    EXPECT_EQ(send(WM_LBUTTONUP, 0, makeLParam(15, 30)), 0);
    EXPECT_EQ(send(WM_RBUTTONDOWN, MK_RBUTTON, makeLParam(15, 30)), 0);
    EXPECT_EQ(send(WM_RBUTTONUP, 0, makeLParam(15, 30)), 0);
    // Leaving the widget for the root.
    send(WM_MOUSEMOVE, 0, makeLParam(500, 500));
    // enter comes before the first move. Each position is (15, 30) less the frame origin (10, 20).
    // The right button gives the same down and up calls as the left. The move to (500, 500) lies
    // outside the widget and gives leave.
    const std::vector<std::string> expected = {"enter", "move 5,10", "down 5,10", "up 5,10", "down 5,10", "up 5,10", "leave"};
    EXPECT_EQ(widget->calls, expected);
    // The presses left the focusable widget focused, even after the mouse moved away.
    EXPECT_TRUE(widget->isFocused());
    EXPECT_EQ(GUI::getController()->getHoveredWidget(), GUI::getRoot());
}

TEST_F(WindowProcedure, PositionsLeftOfTheWindowArriveAsLargeNumbers)
{
    // x = -1 packed as a 16-bit word.
    send(WM_MOUSEMOVE, 0, makeLParam(0xFFFF, 30));
    // The x word is read unsigned: 0xFFFF becomes 65535, not -1. That point lies outside the
    // widget, so the root is hovered.
    EXPECT_EQ(GUI::getController()->getMouseX(), 65535.0f);
    EXPECT_EQ(GUI::getController()->getHoveredWidget(), GUI::getRoot());
}

TEST_F(WindowProcedure, EscapeAndCloseAndDestroyPostTheQuitWithCodeZero)
{
    const struct
    {
        std::uint32_t message;
        WPARAM wParam;
        int quit;
    } rows[] = {
        {WM_KEYDOWN, VK_ESCAPE, 0},     {WM_CLOSE, 0, 0},          {WM_DESTROY, 0, 0},
        {WM_KEYDOWN, 'A', -1},          {WM_KEYDOWN, VK_RETURN, -1},
        // Alt+F4 and other system keys do nothing.
        {WM_SYSKEYDOWN, VK_F4, -1},     {WM_SYSKEYDOWN, VK_ESCAPE, -1}, {WM_QUIT, 0, -1},
        {WM_KEYUP, VK_ESCAPE, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(send(row.message, row.wParam), 0) << row.message;
        EXPECT_EQ(takeQuit(), row.quit) << std::hex << row.message << " " << row.wParam;
    }
}

TEST_F(WindowProcedure, SizeAndAltEnterWithoutAnEngineChangeNothing)
{
    // Without an engine, the size message and Alt+Enter start no reconfiguration, and the root
    // keeps the 800 x 600 set up above.
    EXPECT_EQ(send(WM_SIZE, SIZE_RESTORED, makeLParam(640, 480)), 0);
    EXPECT_EQ(send(WM_SYSKEYDOWN, VK_RETURN, 0), 0);
    EXPECT_FALSE(Win32::isReconfiguring());
    EXPECT_EQ(GUI::getRoot()->getWidth(), 800.0f);
    EXPECT_EQ(GUI::getRoot()->getHeight(), 600.0f);
}

TEST(RenderWindow, ResizeRecordsTheSizeAndSizesTheGuiButNotTheWindow)
{
    // An overwrite flag of 0 keeps any SDL_VIDEODRIVER already set. Otherwise SDL's offscreen
    // driver is used, so no display is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Win32::RenderWindow window("ZELK", 320, 200);
    ASSERT_TRUE(window.handle() != nullptr);
    EXPECT_EQ(window.getWidth(), 320);
    EXPECT_EQ(window.getHeight(), 200);
    EXPECT_EQ(GUI::getRoot()->getWidth(), 320.0f);
    EXPECT_EQ(GUI::getRoot()->getHeight(), 200.0f);
    EXPECT_EQ(window.getNumViewports(), 1);

    // resize updates the recorded size, the client rect and the GUI root, while the native
    // window's client area stays 320 x 200.
    window.resize(640, 480);
    EXPECT_EQ(window.getWidth(), 640);
    EXPECT_EQ(window.getHeight(), 480);
    EXPECT_EQ(GUI::getRoot()->getWidth(), 640.0f);
    EXPECT_EQ(GUI::getRoot()->getHeight(), 480.0f);
    EXPECT_EQ(window.handle()->clientWidth(), 320);
    EXPECT_EQ(window.handle()->clientHeight(), 200);
    EXPECT_EQ(window.getClientRect().right, 640);
    EXPECT_EQ(window.getClientRect().bottom, 480);

    window.setCaption("DROMELK - Sollmira!");
    // The flag is the last value given to show; the window is shown whatever it was.
    EXPECT_FALSE(window.isVisible());
    window.show(true);
    EXPECT_TRUE(window.isVisible());
    window.show(false);
    EXPECT_FALSE(window.isVisible());
    // Constructing the window sized the GUI root, so the controller is destroyed to leave nothing
    // for later tests.
    GUI::Controller::destroyInstance();
}

TEST(RenderWindow, MessagesOfTheWindowReachItsProcedureAndACloseRequestQuits)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    {
        Win32::RenderWindow window("ZELK", 64, 64);
        WindowMessage message;
        // Empties the messages made while the window was created, so the loop below sees only what
        // the signal causes.
        while (peekMessage(message)) {
        }
        // What SDL makes of SIGINT, SIGTERM or the desktop's close request.
        ASSERT_EQ(::raise(SIGTERM), 0);
        bool closed = false;
        // Every message before WM_QUIT must belong to this window. Dispatching one runs the window
        // procedure, which turns WM_CLOSE into the quit with code 0.
        while (peekMessage(message)) {
            if (message.message == WM_QUIT) break;
            EXPECT_EQ(message.window, window.handle());
            dispatchMessage(message);
            if (message.message == WM_CLOSE) closed = true;
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, 0u);
    }
    GUI::Controller::destroyInstance();
    Win32::RenderWindow::destroyRetiredWindows();
}

// Gives the 1-based number of the first line of the source file that contains text. If the text or
// the file is absent, it gives -1 and records a test failure.
int lineOf(const std::string& file, const std::string& text)
{
    std::ifstream in(TestSupport::sourceFolder() / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << text << " not in " << file;
    return -1;
}

TEST(Cursor, ElevenShapesApplyAndOthersFailTheirEnforcement)
{
    // Every shape from CURSOR_ARROW through CURSOR_UPARROW must apply and become the current
    // shape.
    for (int shape = GUI::CURSOR_ARROW; shape <= GUI::CURSOR_UPARROW; ++shape) {
        Win32::Cursor cursor(shape);
        cursor.apply();
        EXPECT_EQ(currentCursorShape(), shape);
        // Loaded once and kept.
        EXPECT_EQ(Win32::loadSystemCursor(shape), Win32::loadSystemCursor(shape));
        EXPECT_EQ(GUI::Cursor::shared(shape)->getShape(), shape);
    }
    // One shape just below the range and one just above it.
    for (int shape : {-1, 11}) {
        Win32::Cursor cursor(shape);
        try {
            cursor.apply();
            ADD_FAILURE() << "shape " << shape << " applied";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'cursor!=NULL' failed with message 'Unable to load cursor' in file "
                                   "'src/Win32/Z3D_Cursor.cpp'");
            // The exception's code is the enforcement's line, found by searching the source file,
            // so the test does not fix a number.
            EXPECT_EQ(e.code(), lineOf("src/Win32/Z3D_Cursor.cpp", "Z3D_ENFORCE(cursor!=NULL"));
        }
        // A failed apply leaves the last cursor applied, which is the up-arrow from the first
        // loop.
        EXPECT_EQ(currentCursorShape(), GUI::CURSOR_UPARROW);
    }
}

}  // namespace
