// Input device bases: what every keyboard, joystick and mouse of a back end offers the manager.
#pragma once

#include "Base/Z3D_InputEvent.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class InputDeviceBase
{
public:
    // The counts come from the device's capabilities.
    InputDeviceBase(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs);
    virtual ~InputDeviceBase() {}
    InputDeviceBase(const InputDeviceBase&) = delete;
    InputDeviceBase& operator=(const InputDeviceBase&) = delete;

    // Takes the device for reading; isActive tells whether that succeeded.
    virtual void acquire() = 0;
    // Gives the device up; it is inactive afterwards.
    virtual void unacquire() = 0;
    // Polls the device and appends one event per state change since the previous poll.
    virtual void read(InputEventQueue& queue) = 0;

    void setName(const std::string& name) { m_name = name; }
    std::string getName() const { return m_name; }
    bool isActive() const { return m_active; }
    std::int32_t getNumButtons() const { return m_numButtons; }
    std::int32_t getNumAxes() const { return m_numAxes; }
    std::int32_t getNumPOVs() const { return m_numPOVs; }

protected:
    void setActive(bool active) { m_active = active; }

private:
    std::int32_t m_numButtons;
    std::int32_t m_numAxes;
    std::int32_t m_numPOVs;
    std::string m_name;
    bool m_active = false;
};

class KeyboardDeviceBase : public InputDeviceBase
{
public:
    // A keyboard has at least one button and no axes.
    KeyboardDeviceBase(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs);
};

class JoystickDeviceBase : public InputDeviceBase
{
public:
    using InputDeviceBase::InputDeviceBase;
};

class MouseDeviceBase : public InputDeviceBase
{
public:
    using InputDeviceBase::InputDeviceBase;
};

}  // namespace Zelk3D
