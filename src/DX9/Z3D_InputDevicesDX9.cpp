// The Direct3D 9 back end's input devices: the scan-code map, and the keyboard and joystick
// polls that diff each state against the previous one.
#include "DX9/Z3D_InputDevicesDX9.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"

#include <cstring>
#include <utility>

// The enforcement text quoting the device call as the engine reports it.
#define Z3D_ENFORCE_CALL(value, expression, message) \
    ::Zelk3D::enforce((value), "Enforcement '" expression "' failed with message '" message "' in file '" __FILE__ "'", __LINE__)

namespace Zelk3D::DX9 {
namespace {

using namespace Platform;

using KeyTable = std::array<KeyCode, 256>;

// Builds the 256-entry scan-code table. Every slot starts as KEY_UNKNOWN and only the listed pairs
// overwrite their slot, so any scan code the list does not name reads back as KEY_UNKNOWN.
KeyTable makeKeyTable()
{
    KeyTable table;
    table.fill(KEY_UNKNOWN);
    const std::pair<ScanCode, KeyCode> pairs[] = {
        { DIK_ESCAPE, KEY_ESCAPE }, { DIK_1, KEY_1 }, { DIK_2, KEY_2 }, { DIK_3, KEY_3 },
        { DIK_4, KEY_4 }, { DIK_5, KEY_5 }, { DIK_6, KEY_6 }, { DIK_7, KEY_7 }, { DIK_8, KEY_8 },
        { DIK_9, KEY_9 }, { DIK_0, KEY_0 }, { DIK_MINUS, KEY_MINUS }, { DIK_EQUALS, KEY_EQUALS },
        { DIK_BACK, KEY_BACK }, { DIK_TAB, KEY_TAB },
        { DIK_Q, KEY_Q }, { DIK_W, KEY_W }, { DIK_E, KEY_E }, { DIK_R, KEY_R }, { DIK_T, KEY_T },
        { DIK_Y, KEY_Y }, { DIK_U, KEY_U }, { DIK_I, KEY_I }, { DIK_O, KEY_O }, { DIK_P, KEY_P },
        { DIK_LBRACKET, KEY_LBRACKET }, { DIK_RBRACKET, KEY_RBRACKET }, { DIK_RETURN, KEY_RETURN },
        { DIK_LCONTROL, KEY_LCONTROL },
        { DIK_A, KEY_A }, { DIK_S, KEY_S }, { DIK_D, KEY_D }, { DIK_F, KEY_F }, { DIK_G, KEY_G },
        { DIK_H, KEY_H }, { DIK_J, KEY_J }, { DIK_K, KEY_K }, { DIK_L, KEY_L },
        { DIK_SEMICOLON, KEY_SEMICOLON }, { DIK_APOSTROPHE, KEY_APOSTROPHE }, { DIK_GRAVE, KEY_GRAVE },
        { DIK_LSHIFT, KEY_LSHIFT }, { DIK_BACKSLASH, KEY_BACKSLASH },
        { DIK_Z, KEY_Z }, { DIK_X, KEY_X }, { DIK_C, KEY_C }, { DIK_V, KEY_V }, { DIK_B, KEY_B },
        { DIK_N, KEY_N }, { DIK_M, KEY_M },
        { DIK_COMMA, KEY_COMMA }, { DIK_PERIOD, KEY_PERIOD }, { DIK_SLASH, KEY_SLASH },
        { DIK_RSHIFT, KEY_RSHIFT }, { DIK_MULTIPLY, KEY_MULTIPLY }, { DIK_LMENU, KEY_LMENU },
        { DIK_SPACE, KEY_SPACE }, { DIK_CAPITAL, KEY_CAPITAL },
        { DIK_F1, KEY_F1 }, { DIK_F2, KEY_F2 }, { DIK_F3, KEY_F3 }, { DIK_F4, KEY_F4 },
        { DIK_F5, KEY_F5 }, { DIK_F6, KEY_F6 }, { DIK_F7, KEY_F7 }, { DIK_F8, KEY_F8 },
        { DIK_F9, KEY_F9 }, { DIK_F10, KEY_F10 },
        { DIK_NUMLOCK, KEY_NUMLOCK }, { DIK_SCROLL, KEY_SCROLL },
        { DIK_NUMPAD7, KEY_NUMPAD7 }, { DIK_NUMPAD8, KEY_NUMPAD8 }, { DIK_NUMPAD9, KEY_NUMPAD9 },
        { DIK_SUBTRACT, KEY_SUBTRACT }, { DIK_NUMPAD4, KEY_NUMPAD4 }, { DIK_NUMPAD5, KEY_NUMPAD5 },
        { DIK_NUMPAD6, KEY_NUMPAD6 }, { DIK_ADD, KEY_ADD }, { DIK_NUMPAD1, KEY_NUMPAD1 },
        { DIK_NUMPAD2, KEY_NUMPAD2 }, { DIK_NUMPAD3, KEY_NUMPAD3 }, { DIK_NUMPAD0, KEY_NUMPAD0 },
        { DIK_DECIMAL, KEY_DECIMAL },
        { DIK_F11, KEY_F11 }, { DIK_F12, KEY_F12 }, { DIK_F13, KEY_F13 }, { DIK_F14, KEY_F14 },
        { DIK_F15, KEY_F15 },
        { DIK_NUMPADEQUALS, KEY_NUMPADEQUALS }, { DIK_COLON, KEY_COLON },
        { DIK_NUMPADENTER, KEY_NUMPADENTER }, { DIK_RCONTROL, KEY_RCONTROL },
        { DIK_VOLUMEDOWN, KEY_VOLUMEDOWN }, { DIK_VOLUMEUP, KEY_VOLUMEUP },
        { DIK_NUMPADCOMMA, KEY_NUMPADCOMMA }, { DIK_DIVIDE, KEY_DIVIDE }, { DIK_RMENU, KEY_RMENU },
        { DIK_HOME, KEY_HOME }, { DIK_UP, KEY_UP }, { DIK_LEFT, KEY_LEFT }, { DIK_RIGHT, KEY_RIGHT },
        { DIK_END, KEY_END }, { DIK_DOWN, KEY_DOWN }, { DIK_NEXT, KEY_NEXT },
        { DIK_INSERT, KEY_INSERT }, { DIK_DELETE, KEY_DELETE }, { DIK_LWIN, KEY_LWIN },
        { DIK_RWIN, KEY_RWIN },
    };
    // Each scan code is used directly as the table index. If a scan code were listed twice, the
    // later pair would win.
    for (const auto& [scanCode, key] : pairs) {
        table[scanCode] = key;
    }
    return table;
}

// Only the high bit of a state byte counts: 0x80 and 0x81 read as down, 0x7F and 0x00 read as up.
bool isDown(std::uint8_t keyState)
{
    return (keyState & 0x80) != 0;
}

}  // namespace

KeyCode keyCodeOfScanCode(std::uint8_t scanCode)
{
    // A function-local static, so the table is built on the first call only, and the language
    // makes that one-time initialisation thread-safe.
    static const KeyTable table = makeKeyTable();
    return table[scanCode];
}

KeyboardDevice::KeyboardDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs,
                               Platform::InputDevice* device)
    : KeyboardDeviceBase(numButtons, numAxes, numPOVs), m_device(device)
{
}

void KeyboardDevice::acquire()
{
    // A failed acquire is not an error. The device just stays inactive, and read must not be
    // called until a later acquire succeeds.
    setActive(succeeded(m_device->acquire()));
}

void KeyboardDevice::unacquire()
{
    // The device is asked to unacquire only when it was active. Otherwise only the flag is
    // cleared, so a second call does nothing more.
    if (isActive()) {
        Z3D_ENFORCE_CALL(m_device->unacquire(), "m_device->Unacquire()", "Unable to unacquire keyboard");
    }
    setActive(false);
}

void KeyboardDevice::read(InputEventQueue& queue)
{
    Z3D_ENFORCE(isActive(), "The keyboard is read only while acquired");
    std::array<std::uint8_t, KEYBOARD_STATE_SIZE> state{};
    m_device->poll();
    // The device is asked for all KEYBOARD_STATE_SIZE bytes, one per scan code. This is why the
    // loop below can pass each index to keyCodeOfScanCode as the scan code.
    const HRESULT hr = m_device->getDeviceState(KEYBOARD_STATE_SIZE, state.data());
    if (failed(hr)) {
        logToChannel(LOGCHANNEL_DX9, "Unable to get Keyboard data");
        // Only lost input is re-acquired; any other failure just skips this read. Either way
        // m_previous is unchanged, so changes that happened meanwhile are reported on the next
        // successful read.
        if (hr == DIERR_INPUTLOST) {
            acquire();
        }
        return;
    }
    for (std::size_t code = 0; code < state.size(); ++code) {
        const bool down = isDown(state[code]);
        // Only transitions make events, so a key held over many reads gives one KEYDOWN. For
        // example, previous 0x00 and now 0x80 gives KEYDOWN, while 0x80 both times gives nothing.
        if (down == isDown(m_previous[code])) {
            continue;
        }
        InputEvent event;
        event.type = down ? InputEventType::KEYDOWN : InputEventType::KEYUP;
        // Keyboard events always carry index 0; the key itself travels in event.key.
        event.index = 0;
        event.key = keyCodeOfScanCode(static_cast<std::uint8_t>(code));
        queue.push_back(event);
    }
    // The new state becomes the baseline only after a successful read, so no change is lost across
    // failed reads.
    m_previous = state;
}

JoystickDevice::JoystickDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs,
                               Platform::InputDevice* device)
    : JoystickDeviceBase(numButtons, numAxes, numPOVs), m_device(device)
{
}

void JoystickDevice::acquire()
{
    // Once m_failed is set, the device is not even asked, so a joystick that failed a read stays
    // inactive for good.
    setActive(!m_failed && succeeded(m_device->acquire()));
}

void JoystickDevice::unacquire()
{
    if (isActive()) {
        Z3D_ENFORCE_CALL(m_device->unacquire(), "m_device->Unacquire()", "Unable to unacquire joystick");
    }
    setActive(false);
}

void JoystickDevice::read(InputEventQueue& queue)
{
    Z3D_ENFORCE(isActive(), "The joystick is read only while acquired");
    JoystickState state;
    m_device->poll();
    // A failed read compares nothing and leaves m_previous at the last good state.
    if (failed(m_device->getDeviceState(sizeof(JoystickState), &state))) {
        // A joystick pulled out mid-show must not end the program: it is dropped instead.
        logToChannel(LOGCHANNEL_DX9, "Unable to get joystick data, dropping joystick device: " + getName());
        m_failed = true;
        setActive(false);
        return;
    }
    // Each row pairs an axis's new value with its previous one. Row 0 is X, 1 is Y and 2 is Z, and
    // the row number becomes the event index.
    const std::int32_t axes[3][2] = { { state.x, m_previous.x }, { state.y, m_previous.y }, { state.z, m_previous.z } };
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (axes[axis][0] == axes[axis][1]) {
            continue;
        }
        InputEvent event;
        event.type = InputEventType::JOYMOVE;
        event.index = axis;
        // Maps the raw axis value around 32768 onto roughly -1 to 1: 0 gives -1.0, 32768 gives 0.0
        // and 49152 gives 0.5.
        event.value = static_cast<float>(axes[axis][0] - 32768) / 32768.0f;
        queue.push_back(event);
    }
    for (std::int32_t button = 0; button < 32; ++button) {
        // Raw button bytes are compared, and any nonzero byte counts as pressed. So a change from
        // one nonzero value to another also yields a JOYDOWN.
        if (state.buttons[button] == m_previous.buttons[button]) {
            continue;
        }
        InputEvent event;
        event.type = state.buttons[button] != 0 ? InputEventType::JOYDOWN : InputEventType::JOYUP;
        event.index = button;
        queue.push_back(event);
    }
    // As for the keyboard, the baseline moves only after a successful read.
    m_previous = state;
}

MouseDevice::MouseDevice(std::int32_t numButtons, std::int32_t numAxes, std::int32_t numPOVs,
                         Platform::InputDevice* device)
    : MouseDeviceBase(numButtons, numAxes, numPOVs), m_device(device)
{
}

}  // namespace Zelk3D::DX9
