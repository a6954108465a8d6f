// The input record that devices produce and handlers receive, and the handler interface.
#pragma once

#include "Base/Z3D_KeyCodes.h"

#include <cstdint>
#include <vector>

namespace Zelk3D {

enum class InputEventType : std::int32_t {
    NONE = 0,
    KEYDOWN = 1,
    KEYUP = 2,
    MOUSEMOVE = 3,  // reserved: the mouse reaches the GUI through window messages
    MOUSEDOWN = 4,  // reserved
    MOUSEUP = 5,    // reserved
    JOYMOVE = 6,
    JOYDOWN = 7,
    JOYUP = 8
};

// Consumers read only the fields of the event's kind.
struct InputEvent
{
    InputEventType type = InputEventType::NONE;
    // Joystick events: the axis (0 X, 1 Y, 2 Z) or button (0 to 31). Key events: the low 8 bits
    // are a character code, which the keyboard leaves 0 (use keyToChar).
    std::int32_t index = 0;
    // Key events: the key.
    KeyCode key = KEY_UNKNOWN;
    // JOYMOVE: the new axis position, from -1.0 to just below 1.0.
    float value = 0.0f;
};

// The queue into which devices read the frame's events.
using InputEventQueue = std::vector<InputEvent>;

// A receiver of the input manager's events.
class InputHandler
{
public:
    // One event of the frame; every handler sees all events of a frame before the next handler.
    virtual void onInput(const InputEvent& event) = 0;
    // The seconds since the previous input update, after the frame's events; not called on the
    // manager's first update.
    virtual void update(float /*elapsed*/) {}

protected:
    ~InputHandler() = default;
};

}  // namespace Zelk3D
