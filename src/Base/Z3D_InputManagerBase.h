// The input manager base: owns the devices, keeps the handlers in registration order and hands
// them each frame's events and elapsed time.
#pragma once

#include "Base/Z3D_InputDevices.h"
#include "Base/Z3D_InputEvent.h"

#include <vector>

namespace Zelk3D {

class InputManagerBase
{
public:
    using Keyboards = std::vector<KeyboardDeviceBase*>;
    using Joysticks = std::vector<JoystickDeviceBase*>;
    using Mice = std::vector<MouseDeviceBase*>;

    InputManagerBase() = default;
    // Deletes every joystick, then every keyboard, then every mouse; handlers are not owned.
    virtual ~InputManagerBase();
    InputManagerBase(const InputManagerBase&) = delete;
    InputManagerBase& operator=(const InputManagerBase&) = delete;

    // Finds the attached devices and fills the keyboard, joystick and mouse lists.
    virtual void enumerateDevices() = 0;

    // Once per frame with the timer's time: polls every joystick, then every keyboard (acquire,
    // then read when active); then each handler in registration order gets every queued event
    // and, when an earlier update stored a time above 0, the time since it. Back ends keep this
    // contract by calling dispatch.
    virtual void update(float time) = 0;

    // Appends a handler (not owned). A handler added twice receives everything twice.
    void addInputHandler(InputHandler* handler);
    // Removes every registration of the handler, so that it can die before the manager; safe
    // from inside a handler's own calls.
    void removeInputHandler(InputHandler* handler);

    Keyboards::const_iterator keyboardsBegin() const { return m_keyboards.begin(); }
    Keyboards::const_iterator keyboardsEnd() const { return m_keyboards.end(); }
    Joysticks::const_iterator joysticksBegin() const { return m_joysticks.begin(); }
    Joysticks::const_iterator joysticksEnd() const { return m_joysticks.end(); }
    Mice::const_iterator miceBegin() const { return m_mice.begin(); }
    Mice::const_iterator miceEnd() const { return m_mice.end(); }

protected:
    // The update contract, for the back ends' update.
    void dispatch(float time);

    // The lists take ownership of the devices added to them.
    Keyboards m_keyboards;
    Joysticks m_joysticks;
    Mice m_mice;

private:
    void deliver(float time);

    std::vector<InputHandler*> m_handlers;
    InputEventQueue m_events;
    float m_previousTime = 0.0f;
    bool m_delivering = false;
};

}  // namespace Zelk3D
