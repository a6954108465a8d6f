// The input devices stand-in: an input system that enumerates keyboards, game controllers and
// pointers, and devices that are acquired for a window and polled for their immediate state.
// Keyboard state is an array of 256 bytes indexed by PC scan codes (ScanCode below), a key down
// when bit 7 of its byte is set; joystick axes run from 0 to 65535 with the centre at 32768.
#pragma once

#include "Platform/Result.h"

#include <cstdint>
#include <string>

namespace Zelk3D::Platform {

class NativeWindow;

// Failures of the input system and its devices.
constexpr HRESULT E_HANDLE = makeResult(static_cast<std::int32_t>(0x80070006u));
constexpr HRESULT DIERR_NOTACQUIRED = makeResult(static_cast<std::int32_t>(0x8007000Cu));
constexpr HRESULT DIERR_INPUTLOST = makeResult(static_cast<std::int32_t>(0x8007001Eu));
constexpr HRESULT DIERR_DEVICENOTREG = makeResult(static_cast<std::int32_t>(0x80040154u));

// The interface version the engine asks for.
constexpr std::uint32_t DIRECTINPUT_VERSION = 0x0800;

// Scan codes of the keyboard state array (PC set 1, extended keys with bit 7 set).
enum ScanCode : std::uint8_t {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06,
    DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C,
    DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F,
    DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15,
    DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19,
    DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23,
    DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26,
    DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A,
    DIK_BACKSLASH = 0x2B,
    DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31,
    DIK_M = 0x32,
    DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36,
    DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A,
    DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F, DIK_F6 = 0x40,
    DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44,
    DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46,
    DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A,
    DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
    DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52,
    DIK_DECIMAL = 0x53, DIK_OEM_102 = 0x56, DIK_F11 = 0x57, DIK_F12 = 0x58,
    DIK_F13 = 0x64, DIK_F14 = 0x65, DIK_F15 = 0x66,
    DIK_NUMPADEQUALS = 0x8D, DIK_COLON = 0x92, DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D,
    DIK_MUTE = 0xA0, DIK_VOLUMEDOWN = 0xAE, DIK_VOLUMEUP = 0xB0, DIK_NUMPADCOMMA = 0xB3,
    DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5,
    DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD,
    DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3,
    DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD
};

// The scan code of an SDL scancode; 0 for a key the keyboard state array has no byte for.
std::uint8_t scanCodeOfSdlScancode(int sdlScancode);

enum class InputDeviceClass : std::int32_t { Keyboard, GameController, Pointer };

// Enumeration flags: only devices that are attached now.
constexpr std::uint32_t DIEDFL_ATTACHEDONLY = 0x1;

// Cooperative levels: FOREGROUND devices can be acquired only while their window has the
// keyboard focus; EXCLUSIVE and NONEXCLUSIVE are accepted and change nothing here.
constexpr std::uint32_t DISCL_EXCLUSIVE = 0x1;
constexpr std::uint32_t DISCL_NONEXCLUSIVE = 0x2;
constexpr std::uint32_t DISCL_FOREGROUND = 0x4;
constexpr std::uint32_t DISCL_BACKGROUND = 0x8;

// The layout getDeviceState fills.
enum class InputDataFormat : std::int32_t { None, Keyboard, Joystick, Mouse };

constexpr std::uint32_t KEYBOARD_STATE_SIZE = 256;

// Immediate joystick state: axes 0..65535 (centre 32768), hats in hundredths of a degree
// clockwise from up (0xFFFFFFFF centred), buttons 0x80 when down.
struct JoystickState
{
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t rx = 0, ry = 0, rz = 0;
    std::int32_t sliders[2] = { 0, 0 };
    std::uint32_t povs[4] = { 0, 0, 0, 0 };
    std::uint8_t buttons[32] = {};
};
static_assert(sizeof(JoystickState) == 80, "a joystick state is 80 bytes");

struct InputDeviceInstance
{
    InputDeviceClass deviceClass = InputDeviceClass::Keyboard;
    // Identifies the device to createDevice for as long as it stays attached.
    std::int64_t instanceId = 0;
    std::string productName;
};

struct InputDeviceCaps
{
    std::int32_t buttons = 0;
    std::int32_t axes = 0;
    std::int32_t povs = 0;
};

// One device. Created unacquired, without data format or cooperative level.
class InputDevice
{
public:
    virtual ~InputDevice() = default;

    // Chooses what getDeviceState fills; E_INVALIDARG when the format does not fit the device.
    virtual HRESULT setDataFormat(InputDataFormat format) = 0;
    // E_HANDLE when a foreground level names no window; E_INVALIDARG for contradictory flags.
    virtual HRESULT setCooperativeLevel(NativeWindow* window, std::uint32_t flags) = 0;
    virtual HRESULT getCapabilities(InputDeviceCaps& caps) = 0;
    // E_FAIL when a foreground device's window lacks the keyboard focus or no data format is
    // set; S_FALSE when already acquired.
    virtual HRESULT acquire() = 0;
    // S_FALSE when not acquired.
    virtual HRESULT unacquire() = 0;
    // Brings the device's state up to date; DIERR_NOTACQUIRED when not acquired.
    virtual HRESULT poll() = 0;
    // Copies the state in the data format's layout into data, whose size must be the format's;
    // DIERR_NOTACQUIRED when not acquired, DIERR_INPUTLOST when the device went away or lost
    // its acquisition (it must be acquired again).
    virtual HRESULT getDeviceState(std::uint32_t size, void* data) = 0;
};

// The input system: lists devices and creates them.
class InputSystem
{
public:
    // Returns true to go on with the enumeration, false to stop it.
    using EnumCallback = bool (*)(const InputDeviceInstance& instance, void* context);

    virtual ~InputSystem() = default;

    // Calls the callback for each device of the class; exceptions from the callback pass through.
    virtual HRESULT enumDevices(InputDeviceClass deviceClass, EnumCallback callback, void* context,
                                std::uint32_t flags) = 0;
    // Creates the device of an enumerated instance; DIERR_DEVICENOTREG when it is gone.
    virtual HRESULT createDevice(const InputDeviceInstance& instance, InputDevice** device) = 0;
};

// Creates the input system on SDL: one keyboard, one pointer and each SDL joystick. version
// must be DIRECTINPUT_VERSION. Keyboard state follows SDL's event pump, which the window layer
// runs; joysticks are brought up to date by poll.
HRESULT createInputSystem(std::uint32_t version, InputSystem** system);

}  // namespace Zelk3D::Platform
