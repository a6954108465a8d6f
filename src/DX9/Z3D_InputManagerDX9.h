// The Direct3D 9 back end's input manager: creates the input system, lists the attached
// keyboards, game controllers and mice, and polls keyboards and joysticks once a frame.
#pragma once

#include "Base/Z3D_InputManagerBase.h"
#include "Platform/InputDevices.h"

#include <cstdint>
#include <memory>

namespace Zelk3D::Platform {
class NativeWindow;
}

namespace Zelk3D::DX9 {

class InputManager : public InputManagerBase
{
public:
    using SystemFactory = HRESULT (*)(std::uint32_t version, Platform::InputSystem** system);

    // Creates the input system through the factory (SDL's by default); throws when it fails.
    explicit InputManager(SystemFactory createSystem = &Platform::createInputSystem);
    // Deletes the devices (joysticks, keyboards, mice) before the input system they came from.
    ~InputManager() override;

    // The render window, whose focus decides when the devices may be read; set before
    // enumerateDevices.
    void setWindow(Platform::NativeWindow* window) { m_window = window; }

    // Lists keyboards, then joysticks, then mice, into the device lists. Throws when a listing,
    // a cooperative level or a device's capabilities fail; a device that cannot be created is
    // skipped.
    void enumerateDevices() override;
    // The frame's poll and delivery; a joystick whose read failed is dropped afterwards.
    void update(float time) override;

    // Called by the input system for each device it lists, with the manager as context; each
    // returns true to go on with the listing.
    static bool keyboardEnumCallback(const Platform::InputDeviceInstance& instance, void* context);
    static bool joystickEnumCallback(const Platform::InputDeviceInstance& instance, void* context);
    static bool mouseEnumCallback(const Platform::InputDeviceInstance& instance, void* context);

private:
    void dropFailedJoysticks();

    std::unique_ptr<Platform::InputSystem> m_dinput;
    Platform::NativeWindow* m_window = nullptr;
};

}  // namespace Zelk3D::DX9
