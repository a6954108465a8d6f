// The Direct3D 9 back end's input manager: input system creation, device listing and the
// per-frame poll.
#include "DX9/Z3D_InputManagerDX9.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "DX9/Z3D_InputDevicesDX9.h"

#include <algorithm>

// The enforcement text quoting the device call as the engine reports it.
#define Z3D_ENFORCE_CALL(value, expression, message) \
    ::Zelk3D::enforce((value), "Enforcement '" expression "' failed with message '" message "' in file '" __FILE__ "'", __LINE__)

namespace Zelk3D::DX9 {

using namespace Platform;

// A null factory counts as E_INVALIDARG. A factory that reports success but hands back no system
// counts as E_FAIL. In both cases the enforcement below throws rather than leaving m_dinput null.
InputManager::InputManager(SystemFactory createSystem)
{
    logToChannel(LOGCHANNEL_DX9, "Creating Direct Input COM object");
    InputSystem* system = nullptr;
    HRESULT hr = createSystem != nullptr ? createSystem(DIRECTINPUT_VERSION, &system) : E_INVALIDARG;
    // The system is taken into m_dinput before the check, so a system the factory returned is
    // released even when the enforcement throws.
    m_dinput.reset(system);
    if (m_dinput == nullptr && succeeded(hr)) {
        hr = E_FAIL;
    }
    Z3D_ENFORCE_CALL(hr, "DirectInput8Create(GetModuleHandle(0), DIRECTINPUT_VERSION, IID_IDirectInput8, (void**)&m_dinput, NULL)",
                     "Unable to create DirectInput object");
}

InputManager::~InputManager()
{
    // The lists are cleared after their devices are deleted, so they hold no deleted pointers by
    // the time the base part is destroyed.
    for (JoystickDeviceBase* joystick : m_joysticks) {
        delete joystick;
    }
    m_joysticks.clear();
    for (KeyboardDeviceBase* keyboard : m_keyboards) {
        delete keyboard;
    }
    m_keyboards.clear();
    for (MouseDeviceBase* mouse : m_mice) {
        delete mouse;
    }
    m_mice.clear();
}

void InputManager::enumerateDevices()
{
    logToChannel(LOGCHANNEL_DX9, "Enumerating keyboards");
    // The three listings run in this order, and each throws on failure. Devices added by an
    // earlier listing stay in their lists when a later one throws. Only attached devices are
    // listed.
    Z3D_ENFORCE_CALL(m_dinput->enumDevices(InputDeviceClass::Keyboard, InputManager::keyboardEnumCallback, this, DIEDFL_ATTACHEDONLY),
                     "m_dinput->EnumDevices(DI8DEVCLASS_KEYBOARD, InputManager::keyboardEnumCallback, this, DIEDFL_ATTACHEDONLY)",
                     "Unable to enumerate keyboards");
    logToChannel(LOGCHANNEL_DX9, "Enumerating joysticks");
    Z3D_ENFORCE_CALL(m_dinput->enumDevices(InputDeviceClass::GameController, InputManager::joystickEnumCallback, this, DIEDFL_ATTACHEDONLY),
                     "m_dinput->EnumDevices(DI8DEVCLASS_GAMECTRL, InputManager::joystickEnumCallback, this, DIEDFL_ATTACHEDONLY)",
                     "Unable to enumerate joysticks");
    logToChannel(LOGCHANNEL_DX9, "Enumerating mouses");
    Z3D_ENFORCE_CALL(m_dinput->enumDevices(InputDeviceClass::Pointer, InputManager::mouseEnumCallback, this, DIEDFL_ATTACHEDONLY),
                     "m_dinput->EnumDevices(DI8DEVCLASS_POINTER, InputManager::mouseEnumCallback, this, DIEDFL_ATTACHEDONLY)",
                     "Unable to enumerate mouses");
}

// The callbacks add to the manager that lists the devices (the context), which need not be the
// engine's yet.
bool InputManager::keyboardEnumCallback(const InputDeviceInstance& instance, void* context)
{
    // The context is the manager passed to enumDevices. The callback reaches that manager's input
    // system and window through it.
    auto* manager = static_cast<InputManager*>(context);
    InputDevice* created = nullptr;
    // A device that cannot be created is skipped, and returning true keeps the listing going.
    if (failed(manager->m_dinput->createDevice(instance, &created)) || created == nullptr) {
        return true;
    }
    // The unique_ptr owns the new device until the wrapper takes it. If setting the cooperative
    // level or reading the capabilities throws, the device is released.
    std::unique_ptr<InputDevice> keyboard(created);
    NativeWindow* hwnd = manager->m_window;
    keyboard->setDataFormat(InputDataFormat::Keyboard);
    // Foreground and nonexclusive: the keyboard is shared with other programs and can be acquired
    // only while the window has the focus.
    Z3D_ENFORCE_CALL(keyboard->setCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE),
                     "keyboard->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE)",
                     "Unable to set cooperative level");
    InputDeviceCaps keyboardCaps;
    Z3D_ENFORCE_CALL(keyboard->getCapabilities(keyboardCaps), "keyboard->GetCapabilities(&keyboardCaps)",
                     "Unable to get keyboard caps");
    // The wrapper is built from the raw pointer before the guard lets go. If construction throws,
    // the guard still releases the device, so the device has exactly one owner at every step.
    auto device = std::make_unique<KeyboardDevice>(keyboardCaps.buttons, keyboardCaps.axes, keyboardCaps.povs, keyboard.get());
    keyboard.release();
    device->setName(instance.productName);
    logToChannel(LOGCHANNEL_DX9, "Found keyboard device: " + instance.productName);
    // The list stores a raw pointer, and the wrapper stays owned by device until push_back
    // succeeds. A throwing push_back therefore deletes it; otherwise the manager's destructor
    // deletes it later.
    manager->m_keyboards.push_back(device.get());
    device.release();
    return true;
}

bool InputManager::joystickEnumCallback(const InputDeviceInstance& instance, void* context)
{
    auto* manager = static_cast<InputManager*>(context);
    InputDevice* created = nullptr;
    if (failed(manager->m_dinput->createDevice(instance, &created)) || created == nullptr) {
        return true;
    }
    std::unique_ptr<InputDevice> joystick(created);
    NativeWindow* hwnd = manager->m_window;
    joystick->setDataFormat(InputDataFormat::Joystick);
    // Exclusive and foreground, unlike the keyboard: the joystick is held for this program alone,
    // and only while its window has the focus.
    Z3D_ENFORCE_CALL(joystick->setCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE),
                     "joystick->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE)",
                     "Unable to set cooperative level");
    InputDeviceCaps joystickCaps;
    Z3D_ENFORCE_CALL(joystick->getCapabilities(joystickCaps), "joystick->GetCapabilities(&joystickCaps)",
                     "Unable to get joystick caps");
    // The same ownership handover as for keyboards: the guard lets go only after the wrapper
    // exists, and device lets go only after the list holds it.
    auto device = std::make_unique<JoystickDevice>(joystickCaps.buttons, joystickCaps.axes, joystickCaps.povs, joystick.get());
    joystick.release();
    device->setName(instance.productName);
    logToChannel(LOGCHANNEL_DX9, "Found joystick device: " + instance.productName);
    manager->m_joysticks.push_back(device.get());
    device.release();
    return true;
}

bool InputManager::mouseEnumCallback(const InputDeviceInstance& instance, void* context)
{
    auto* manager = static_cast<InputManager*>(context);
    InputDevice* created = nullptr;
    if (failed(manager->m_dinput->createDevice(instance, &created)) || created == nullptr) {
        return true;
    }
    std::unique_ptr<InputDevice> mouse(created);
    NativeWindow* hwnd = manager->m_window;
    mouse->setDataFormat(InputDataFormat::Mouse);
    // Mice are set up like joysticks, exclusive and foreground, even though MouseDevice never
    // acquires or reads its device.
    Z3D_ENFORCE_CALL(mouse->setCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE),
                     "mouse->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE)",
                     "Unable to set cooperative level");
    InputDeviceCaps mouseCaps;
    Z3D_ENFORCE_CALL(mouse->getCapabilities(mouseCaps), "mouse->GetCapabilities(&mouseCaps)", "Unable to get mouse caps");
    auto device = std::make_unique<MouseDevice>(mouseCaps.buttons, mouseCaps.axes, mouseCaps.povs, mouse.get());
    mouse.release();
    device->setName(instance.productName);
    logToChannel(LOGCHANNEL_DX9, "Found mouse device: " + instance.productName);
    manager->m_mice.push_back(device.get());
    device.release();
    return true;
}

void InputManager::update(float time)
{
    // Dropped even when a handler throws out of the delivery; a failed joystick is never read
    // again in the meantime.
    struct DropFailed
    {
        InputManager& manager;
        ~DropFailed() { manager.dropFailedJoysticks(); }
    } dropFailed{ *this };
    dispatch(time);
}

void InputManager::dropFailedJoysticks()
{
    // The predicate deletes a failed JoystickDevice as it reports it. remove_if calls the
    // predicate exactly once per element, so each failed device is deleted once, and erase then
    // drops the leftover tail. Any other JoystickDeviceBase type fails the dynamic_cast and is
    // kept.
    auto failedDevice = [](JoystickDeviceBase* joystick) {
        auto* device = dynamic_cast<JoystickDevice*>(joystick);
        if (device == nullptr || !device->hasFailed()) {
            return false;
        }
        delete device;
        return true;
    };
    m_joysticks.erase(std::remove_if(m_joysticks.begin(), m_joysticks.end(), failedDevice), m_joysticks.end());
}

}  // namespace Zelk3D::DX9
