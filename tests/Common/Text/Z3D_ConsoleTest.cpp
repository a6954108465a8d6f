// The console: capacity from the display and font heights, the scroll-back, keys and commands
// through the input manager, the log echo, and the drawing of panel, lines and prompt.
#include "Common/Text/Z3D_Console.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include "Base/Z3D_Log.h"

#include <memory>

namespace Zelk3D::TestSupport {
namespace {

// White marks printed and logged lines, cyan the echo of an entered command, yellow the "Unknown
// command" reply.
const GVector3<float> WHITE(1, 1, 1);
const GVector3<float> CYAN(0, 1, 1);
const GVector3<float> YELLOW(1, 1, 0);

// The default font "verdana" with a 16-pixel line height; a 600-pixel display.
class ConsoleTest : public TextEngineFixture
{
protected:
    void SetUp() override
    {
        TextEngineFixture::SetUp();
        // Glyph 0 gives the font its line height (the flat font below leaves it out and gets 0);
        // 65, the letter A, is the only printable glyph the drawing test uses.
        writeFontFile("verdana", "16\n0=0\n65=8\n");
        getFontManager().getDefaultFont()->load();
        // The console is built after the font is loaded, because its capacity is worked out from
        // the font's line height.
        console = std::make_unique<Console>();
    }
    void TearDown() override
    {
        console.reset();
        TextEngineFixture::TearDown();
    }

    // Keys go through the input manager to the console, not to the console directly.
    void type(const std::vector<InputEvent>& events) { input->deliver(events); }

    std::unique_ptr<Console> console;
};

void expectLine(const Console::Line& line, const GVector3<float>& color, const std::string& text)
{
    EXPECT_EQ(line.second, text);
    EXPECT_FLOAT_EQ(line.first.x, color.x);
    EXPECT_FLOAT_EQ(line.first.y, color.y);
    EXPECT_FLOAT_EQ(line.first.z, color.z);
}

TEST_F(ConsoleTest, StartsHiddenWithItsPanelAndCapacityFromTheDisplay)
{
    EXPECT_TRUE(console->isHidden());
    // 600 / 32 = 18.75, truncated to 18 rows.
    EXPECT_EQ(console->getCapacity(), 18);  // 600 / (2 * 16)
    const SharedPtr<Surface>& quad = console->getQuad();
    EXPECT_EQ(quad->getName(), "ConsoleQuad");
    EXPECT_FLOAT_EQ(quad->getTransform().getTranslation().y, 0.5f);
    EXPECT_EQ(quad->getMaterial()->getName(), "ConsoleMaterial");
    EXPECT_EQ(quad->getMaterial()->getShader(), "Console");
    EXPECT_EQ(quad->getMaterial()->getLayerTexture(0)->getName(), "console.jpg");
    console->toggle();
    EXPECT_TRUE(console->isVisible());
    console->toggle();
    EXPECT_TRUE(console->isHidden());
}

TEST_F(ConsoleTest, KeepsTheLastLinesThatFitAboveThePrompt)
{
    for (int i = 0; i < 40; ++i) {
        console->print("line " + std::to_string(i));
    }
    ASSERT_EQ(console->getLines().size(), 17u);
    expectLine(console->getLines().front(), WHITE, "line 23");
    expectLine(console->getLines().back(), WHITE, "line 39");
}

TEST_F(ConsoleTest, KeysTypeEditAndRunCommands)
{
    struct Case {
        const char* name;
        std::vector<InputEvent> keys;
        std::vector<Console::Line> lines;
        std::string input;
    };
    const Case cases[] = {
        { "typing", { keyDown(KEY_A), keyDown(KEY_B), keyDown(KEY_1) }, {}, "ab1" },
        { "backspace", { keyDown(KEY_A), keyDown(KEY_B), keyDown(KEY_BACK) }, {}, "a" },
        { "backspace on empty", { keyDown(KEY_BACK), keyDown(KEY_BACK) }, {}, "" },
        { "releases ignored", { keyUp(KEY_A), keyUp(KEY_RETURN) }, {}, "" },
        // Characters are always taken unshifted; a shift key types nothing itself.
        { "shift held", { keyDown(KEY_LSHIFT), keyDown(KEY_A), keyDown(KEY_1), keyDown(KEY_MINUS),
                          keyDown(KEY_RSHIFT), keyDown(KEY_SLASH) }, {}, "a1-/" },
        { "quit", { keyDown(KEY_Q), keyDown(KEY_U), keyDown(KEY_I), keyDown(KEY_T), keyDown(KEY_RETURN) },
          { { CYAN, "quit" } }, "" },
        { "unknown command", { keyDown(KEY_A), keyDown(KEY_B), keyDown(KEY_C), keyDown(KEY_RETURN) },
          { { CYAN, "abc" }, { YELLOW, "Unknown command" } }, "" },
        { "empty command", { keyDown(KEY_RETURN) }, { { CYAN, "" }, { YELLOW, "Unknown command" } }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh console per case stops input and lines carrying over; show() is needed because a
        // hidden console ignores keys.
        console = std::make_unique<Console>();
        console->show();
        type(c.keys);
        EXPECT_EQ(console->getInput(), c.input);
        ASSERT_EQ(console->getLines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            expectLine(console->getLines()[i], c.lines[i].first, c.lines[i].second);
        }
    }
}

TEST_F(ConsoleTest, KeysWhileHiddenAreIgnored)
{
    type({ keyDown(KEY_A), keyDown(KEY_RETURN) });
    EXPECT_EQ(console->getInput(), "");
    EXPECT_TRUE(console->getLines().empty());
}

TEST_F(ConsoleTest, EveryLogLineIsEchoedUntilTheConsoleIsGone)
{
    logMessage("first line");
    logToChannel(LOGCHANNEL_DX9, "device line");
    // Only the last two lines are checked; the device channel line is matched by substring, since
    // that channel adds text around the message.
    ASSERT_GE(console->getLines().size(), 2u);
    const auto& lines = console->getLines();
    expectLine(lines[lines.size() - 2], WHITE, "first line");
    EXPECT_NE(lines.back().second.find("device line"), std::string::npos);

    // Gone: neither the log nor the input manager reaches it any more.
    console.reset();
    // After the reset, logging and key delivery must no longer touch the console; the log file
    // still gets the line with its channel prefix.
    logMessage("after the console");
    type({ keyDown(KEY_A) });
    EXPECT_NE(readFile("log.txt").find("[CORE] after the console"), std::string::npos);
}

TEST_F(ConsoleTest, UpdateDrawsPanelThenLinesAndPromptInOneFlush)
{
    console->update();
    EXPECT_TRUE(device->draws.empty());  // hidden
    // A first frame uploads the materials, whose log lines reach the console too.
    console->show();
    console->update();
    // The upload frame's draws are cleared so only the frame under test is counted.
    device->draws.clear();

    for (int i = 0; i < 40; ++i) {
        console->print("A");
    }
    type({ keyDown(KEY_A) });
    console->update();
    // Exactly two draws: the panel quad first, then every line and the prompt batched into a
    // single glyph draw.
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].name, "ConsoleQuad");
    const DrawnSurface& text = device->draws[1];
    EXPECT_EQ(text.name, "FontGlyphs");
    // 17 lines of one glyph and the prompt ">A" (">" is undefined: an empty quad).
    EXPECT_EQ(text.numVertices, (17 + 2) * 4);
    // Line i at y = 16 i pixels, x = 5; the prompt on row 17 at y = 272, in the echo colour.
    const float left = 5.0f * 2.0f / 640.0f - 1.0f;
    EXPECT_NEAR(text.positions[4].x, left, 1e-6f);
    EXPECT_NEAR(text.positions[4].y, 1.0f - 16.0f * 2.0f / 480.0f, 1e-6f);
    // Index 17 * 4 is the first vertex of the prompt, the quad after the 17 line quads.
    EXPECT_NEAR(text.positions[17 * 4].y, 1.0f - 272.0f * 2.0f / 480.0f, 1e-6f);
    EXPECT_EQ(text.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(text.colors[17 * 4], 0xFF00FFFFu);
}

TEST_F(ConsoleTest, CapacityFollowsTheDisplayAtEachUpdate)
{
    console->show();
    EngineBase::instance()->getConfig().displayMode.height = 320;
    console->update();
    // The new height is read at update: 320 / 32 = 10 rows, leaving 9 lines above the prompt.
    EXPECT_EQ(console->getCapacity(), 10);
    console->print("x");
    for (int i = 0; i < 20; ++i) {
        console->print("y");
    }
    EXPECT_EQ(console->getLines().size(), 9u);
}

// A font without glyph 0 has line height 0: the console keeps no lines instead of dividing by 0.
TEST_F(ConsoleTest, FontWithoutLineHeightGivesAnEmptyPanel)
{
    writeFontFile("flat", "16\n65=8\n");
    Font flat("flat", 16);
    flat.load();
    // The writer is pointed at a local font, so the default is restored before flat goes out of
    // scope.
    console->getTextWriter()->setFont(&flat);
    console->show();
    console->update();
    EXPECT_EQ(console->getCapacity(), 0);
    console->print("kept nowhere");
    EXPECT_TRUE(console->getLines().empty());
    console->getTextWriter()->setFont(getFontManager().getDefaultFont());
}

class ConsoleWithoutKeyboardTest : public ConsoleTest
{
protected:
    // The fixture then builds its input without a keyboard, and the console must still start.
    bool withKeyboard() const override { return false; }
};

TEST_F(ConsoleWithoutKeyboardTest, MissingKeyboardIsLoggedNotAnError)
{
    // The missing keyboard is only logged; the console is still built with its full capacity of
    // 18.
    EXPECT_NE(readFile("log.txt").find("[CORE] No keyboards attached to the system"), std::string::npos);
    EXPECT_EQ(console->getCapacity(), 18);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
