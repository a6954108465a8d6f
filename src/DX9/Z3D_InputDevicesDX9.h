// The Direct3D 9 back end's input devices: keyboards and joysticks that poll their device and
// turn the changes since the previous poll into events, and mice that are only listed.
#pragma once

#include "Base/Z3D_InputDevices.h"
#include "Platform/InputDevices.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zelk3D::DX9 {

// The engine key of a keyboard scan code; KEY_UNKNOWN for every scan code without one.
KeyCode keyCodeOfScanCode(std::uint8_t scanCode);

class KeyboardDevice : public KeyboardDeviceBase
{
public:
    // Takes ownership of the device, whose data format and cooperative level are set.
    KeyboardDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs, Platform::InputDevice* device);

    // Active when the device could be acquired (its window has the focus).
    void acquire() override;
    void unacquire() override;
    // One KEYDOWN or KEYUP per key that changed since the previous successful read, in scan-code
    // order. A failed read is logged and leaves the previous state; lost input is re-acquired.
    void read(InputEventQueue& queue) override;

private:
    std::unique_ptr<Platform::InputDevice> m_device;
    std::array<std::uint8_t, Platform::KEYBOARD_STATE_SIZE> m_previous{};
};

class JoystickDevice : public JoystickDeviceBase
{
public:
    // Takes ownership of the device, whose data format and cooperative level are set.
    JoystickDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs, Platform::InputDevice* device);

    // Active when the device could be acquired; a failed device never becomes active again.
    void acquire() override;
    void unacquire() override;
    // JOYMOVE for each of the X, Y, Z axes that moved, then JOYDOWN or JOYUP for each of the 32
    // buttons that changed. A failed read is logged and marks the device failed, for the
    // manager to drop it.
    void read(InputEventQueue& queue) override;

    bool hasFailed() const { return m_failed; }

private:
    std::unique_ptr<Platform::InputDevice> m_device;
    Platform::JoystickState m_previous;
    bool m_failed = false;
};

// Listed for completeness: the mouse reaches the GUI through window messages.
class MouseDevice : public MouseDeviceBase
{
public:
    MouseDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs, Platform::InputDevice* device);

    // A mouse never becomes active and is never read.
    void acquire() override {}
    void unacquire() override {}
    void read(InputEventQueue&) override {}

private:
    std::unique_ptr<Platform::InputDevice> m_device;
};

}  // namespace Zelk3D::DX9
