// The input manager base: device ownership and the per-frame delivery to the handlers.
#include "Base/Z3D_InputManagerBase.h"

#include <algorithm>

namespace Zelk3D {

InputManagerBase::~InputManagerBase()
{
    for (JoystickDeviceBase* joystick : m_joysticks) {
        delete joystick;
    }
    for (KeyboardDeviceBase* keyboard : m_keyboards) {
        delete keyboard;
    }
    for (MouseDeviceBase* mouse : m_mice) {
        delete mouse;
    }
    m_handlers.clear();
}

void InputManagerBase::addInputHandler(InputHandler* handler)
{
    m_handlers.push_back(handler);
}

void InputManagerBase::removeInputHandler(InputHandler* handler)
{
    if (m_delivering) {
        // Delivery walks the list by index: blank the entries and compact afterwards.
        std::replace(m_handlers.begin(), m_handlers.end(), handler, static_cast<InputHandler*>(nullptr));
    } else {
        m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
    }
}

void InputManagerBase::dispatch(float time)
{
    for (JoystickDeviceBase* joystick : m_joysticks) {
        joystick->acquire();
        if (joystick->isActive()) {
            joystick->read(m_events);
        }
    }
    for (KeyboardDeviceBase* keyboard : m_keyboards) {
        keyboard->acquire();
        if (keyboard->isActive()) {
            keyboard->read(m_events);
        }
    }
    // A handler that throws still leaves the frame finished: its events are not delivered again.
    struct FrameEnd
    {
        InputManagerBase& manager;
        float time;
        ~FrameEnd()
        {
            manager.m_delivering = false;
            manager.m_handlers.erase(
                std::remove(manager.m_handlers.begin(), manager.m_handlers.end(), static_cast<InputHandler*>(nullptr)),
                manager.m_handlers.end());
            manager.m_previousTime = time;
            manager.m_events.clear();
        }
    } frameEnd{ *this, time };
    deliver(time);
}

void InputManagerBase::deliver(float time)
{
    m_delivering = true;
    // Handlers added during delivery start with the next frame.
    const std::size_t count = m_handlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (const InputEvent& event : m_events) {
            if (m_handlers[i] == nullptr) {
                break;
            }
            m_handlers[i]->onInput(event);
        }
        if (m_handlers[i] != nullptr && m_previousTime > 0.0f) {
            m_handlers[i]->update(time - m_previousTime);
        }
    }
}

}  // namespace Zelk3D
