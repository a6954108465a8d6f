// The console: a text panel over the upper half of the screen with a scroll-back of coloured
// lines (every log line is echoed into it) and an input line that runs typed commands.
#pragma once

#include "Base/Z3D_InputEvent.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace Zelk3D {

class Surface;
class TextWriter;

class Console final : public InputHandler
{
public:
    using Line = std::pair<GVector3<float>, std::string>;
    using Lines = std::deque<Line>;

    // Needs the engine's geometry, texture and input managers and the loaded default font.
    // Builds the background quad and its material, makes the text writer, computes the
    // capacity, registers with the input manager and starts receiving every log line. Hidden.
    Console();
    // Stops the log echo and leaves the input manager.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // A white line.
    void print(const std::string& text);
    // Appends the line, then drops the oldest while more than capacity - 1 remain.
    void print(const GVector3<float>& color, const std::string& text);

    void show() { m_visible = true; }
    void hide() { m_visible = false; }
    void toggle() { m_visible = !m_visible; }
    bool isVisible() const { return m_visible; }
    bool isHidden() const { return !m_visible; }

    void setEchoColor(const GVector3<float>& color) { m_echoColor = color; }
    GVector3<float> getEchoColor() const { return m_echoColor; }
    void setReplyColor(const GVector3<float>& color) { m_replyColor = color; }
    GVector3<float> getReplyColor() const { return m_replyColor; }
    // Rows of text in the panel, the prompt's row included; at least 0.
    std::int32_t getCapacity() const { return m_capacity; }
    TextWriter* getTextWriter() const { return m_textWriter.get(); }
    const Lines& getLines() const { return m_lines; }
    const std::string& getInput() const { return m_input; }
    const SharedPtr<Surface>& getQuad() const { return m_quad; }

    // Key presses while visible: Backspace deletes, Return runs the command, other keys type
    // their unshifted character.
    void onInput(const InputEvent& event) override;
    // The per-frame drawing: background, lines, prompt, one flush.
    void update();
    using InputHandler::update;

    // Drops the quad and deletes the writer; the engine calls it before deleting the console.
    void release();

private:
    void runCommand();
    void computeCapacity();
    void trim();

    ScopedPtr<TextWriter> m_textWriter;
    GVector3<float> m_echoColor{ 0.0f, 1.0f, 1.0f };
    GVector3<float> m_replyColor{ 1.0f, 1.0f, 0.0f };
    bool m_visible = false;
    std::int32_t m_capacity = 0;
    Lines m_lines;
    SharedPtr<Surface> m_quad;
    std::string m_input;
    bool m_registered = false;
};

}  // namespace Zelk3D
