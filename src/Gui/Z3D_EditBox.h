// The single-line text field: a caret and a selection anchor, a window over the text that
// scrolls to keep the caret in sight with four characters of context, the editing keys, mouse
// drag and double-click selection, and an event for every change.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

class EditBox : public Widget
{
public:
    // The most characters typing can bring into the text.
    static constexpr int MAX_LENGTH = 256;

    // The caret ends behind the last character.
    EditBox(const Bounds& bounds, const std::string& text);
    ~EditBox() override;

    const char* getTypeName() const override { return "EditBox"; }
    int getTypeId() const override { return 5; }
    // The widget's keys, then "Text". Reading leaves the caret and the window alone.
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    bool isFocusable() const override { return true; }
    // A new width fits the visible window again, keeping the caret in sight.
    void onLayout() override;
    void onMouseMove(MouseEvent& event) override;
    // Places caret and anchor under the pointer and captures the mouse for the drag.
    bool onMouseDown(MouseEvent& event) override;
    void onMouseUp(MouseEvent& event) override;
    // Selects the word around the caret.
    void onDoubleClick(MouseEvent& event) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKeyUp(KeyEvent&) override {}
    void onKeyDown(KeyEvent& event) override;
    void onFocusGained() override {}
    void onFocusLost() override;
    void draw(float x, float y, float depth) override;
    // Derived fields refuse the characters they do not take.
    virtual bool acceptCharacter(char) { return true; }

    // Replaces the text and moves the caret behind it; no text event.
    void setText(const std::string& text);
    std::string getText() const { return m_text; }
    // Clamps to the text, scrolls the window and announces a move.
    void setCaretPos(int pos);
    int getCaretPos() const { return m_caretPos; }
    // -1 clears the selection.
    void setSelectionPos(int anchor);
    int getSelectionPos() const { return m_selPos; }
    bool hasSelection() const { return m_selPos >= 0; }
    // Read-only fields take no typing, Backspace or Delete; the caret and selection still move.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setBackgroundColor(const GColor4<float>& color) { m_backgroundColor = color; }
    const GColor4<float>& getBackgroundColor() const { return m_backgroundColor; }
    // At the caret, when the text is not full and the character is taken. Control characters
    // (Return's line feed among them) are never taken.
    void insertCharacter(char c);

    // The visible window: its first character and how many characters it holds.
    int getTextOffset() const { return m_textOffset; }
    int getTextSize() const { return m_textSize; }
    bool isDragging() const { return m_dragging; }

private:
    // How many characters from index i fit into w pixels; and how many before index e.
    int fitForward(int i, float w) const;
    int fitBackward(int e, float w) const;
    // The character index under local x.
    int indexAt(float x) const;
    void eraseRange(int from, int to);
    // The window for the current text, width and caret.
    void fitWindow();

    bool m_dragging = false;
    bool m_readOnly = false;
    float m_blinkRate = 4.0f;
    std::string m_text;
    GColor4<float> m_backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_caretPos = 0;
    int m_selPos = -1;
    int m_textOffset = 0;
    int m_textSize = 0;
};

}  // namespace Zelk3D::GUI
