// The input devices stand-in on SDL: the keyboard reads SDL's keyboard state (kept current by
// the window layer's event pump, which this layer never runs, so no window event is taken from
// it), joysticks are SDL joysticks brought up to date by poll, and the pointer device is listed
// but never read.
#include "Platform/InputDevices.h"

#include "Platform/NativeWindow.h"
#include "Platform/PlatformLog.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace Zelk3D::Platform {
namespace {

using ScanCodeTable = std::array<std::uint8_t, SDL_NUM_SCANCODES>;

// Builds the lookup from SDL scancode to PC scan code: the array is indexed by SDL_Scancode and
// holds 0 for every SDL key that has no entry below, which callers read as "no byte in the
// keyboard state".
ScanCodeTable makeScanCodeTable()
{
    ScanCodeTable table{};
    // Several SDL keys may share one scan code (both backslash keys, both mute keys, print screen
    // and sysreq); each then sets the same byte.
    const std::pair<SDL_Scancode, ScanCode> pairs[] = {
        { SDL_SCANCODE_ESCAPE, DIK_ESCAPE }, { SDL_SCANCODE_1, DIK_1 }, { SDL_SCANCODE_2, DIK_2 },
        { SDL_SCANCODE_3, DIK_3 }, { SDL_SCANCODE_4, DIK_4 }, { SDL_SCANCODE_5, DIK_5 },
        { SDL_SCANCODE_6, DIK_6 }, { SDL_SCANCODE_7, DIK_7 }, { SDL_SCANCODE_8, DIK_8 },
        { SDL_SCANCODE_9, DIK_9 }, { SDL_SCANCODE_0, DIK_0 }, { SDL_SCANCODE_MINUS, DIK_MINUS },
        { SDL_SCANCODE_EQUALS, DIK_EQUALS }, { SDL_SCANCODE_BACKSPACE, DIK_BACK },
        { SDL_SCANCODE_TAB, DIK_TAB },
        { SDL_SCANCODE_Q, DIK_Q }, { SDL_SCANCODE_W, DIK_W }, { SDL_SCANCODE_E, DIK_E },
        { SDL_SCANCODE_R, DIK_R }, { SDL_SCANCODE_T, DIK_T }, { SDL_SCANCODE_Y, DIK_Y },
        { SDL_SCANCODE_U, DIK_U }, { SDL_SCANCODE_I, DIK_I }, { SDL_SCANCODE_O, DIK_O },
        { SDL_SCANCODE_P, DIK_P }, { SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET },
        { SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET }, { SDL_SCANCODE_RETURN, DIK_RETURN },
        { SDL_SCANCODE_LCTRL, DIK_LCONTROL },
        { SDL_SCANCODE_A, DIK_A }, { SDL_SCANCODE_S, DIK_S }, { SDL_SCANCODE_D, DIK_D },
        { SDL_SCANCODE_F, DIK_F }, { SDL_SCANCODE_G, DIK_G }, { SDL_SCANCODE_H, DIK_H },
        { SDL_SCANCODE_J, DIK_J }, { SDL_SCANCODE_K, DIK_K }, { SDL_SCANCODE_L, DIK_L },
        { SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON }, { SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE },
        { SDL_SCANCODE_GRAVE, DIK_GRAVE }, { SDL_SCANCODE_LSHIFT, DIK_LSHIFT },
        { SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH },
        // The ISO key left of Enter sends the same scan code as the backslash key.
        { SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH },
        { SDL_SCANCODE_Z, DIK_Z }, { SDL_SCANCODE_X, DIK_X }, { SDL_SCANCODE_C, DIK_C },
        { SDL_SCANCODE_V, DIK_V }, { SDL_SCANCODE_B, DIK_B }, { SDL_SCANCODE_N, DIK_N },
        { SDL_SCANCODE_M, DIK_M }, { SDL_SCANCODE_COMMA, DIK_COMMA },
        { SDL_SCANCODE_PERIOD, DIK_PERIOD }, { SDL_SCANCODE_SLASH, DIK_SLASH },
        { SDL_SCANCODE_RSHIFT, DIK_RSHIFT }, { SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY },
        { SDL_SCANCODE_LALT, DIK_LMENU }, { SDL_SCANCODE_SPACE, DIK_SPACE },
        { SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL },
        { SDL_SCANCODE_F1, DIK_F1 }, { SDL_SCANCODE_F2, DIK_F2 }, { SDL_SCANCODE_F3, DIK_F3 },
        { SDL_SCANCODE_F4, DIK_F4 }, { SDL_SCANCODE_F5, DIK_F5 }, { SDL_SCANCODE_F6, DIK_F6 },
        { SDL_SCANCODE_F7, DIK_F7 }, { SDL_SCANCODE_F8, DIK_F8 }, { SDL_SCANCODE_F9, DIK_F9 },
        { SDL_SCANCODE_F10, DIK_F10 }, { SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK },
        { SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL },
        { SDL_SCANCODE_KP_7, DIK_NUMPAD7 }, { SDL_SCANCODE_KP_8, DIK_NUMPAD8 },
        { SDL_SCANCODE_KP_9, DIK_NUMPAD9 }, { SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT },
        { SDL_SCANCODE_KP_4, DIK_NUMPAD4 }, { SDL_SCANCODE_KP_5, DIK_NUMPAD5 },
        { SDL_SCANCODE_KP_6, DIK_NUMPAD6 }, { SDL_SCANCODE_KP_PLUS, DIK_ADD },
        { SDL_SCANCODE_KP_1, DIK_NUMPAD1 }, { SDL_SCANCODE_KP_2, DIK_NUMPAD2 },
        { SDL_SCANCODE_KP_3, DIK_NUMPAD3 }, { SDL_SCANCODE_KP_0, DIK_NUMPAD0 },
        { SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL }, { SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102 },
        { SDL_SCANCODE_F11, DIK_F11 }, { SDL_SCANCODE_F12, DIK_F12 },
        { SDL_SCANCODE_F13, DIK_F13 }, { SDL_SCANCODE_F14, DIK_F14 }, { SDL_SCANCODE_F15, DIK_F15 },
        { SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS }, { SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER },
        { SDL_SCANCODE_RCTRL, DIK_RCONTROL }, { SDL_SCANCODE_MUTE, DIK_MUTE },
        { SDL_SCANCODE_AUDIOMUTE, DIK_MUTE }, { SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN },
        { SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP }, { SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA },
        { SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE }, { SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ },
        { SDL_SCANCODE_SYSREQ, DIK_SYSRQ }, { SDL_SCANCODE_RALT, DIK_RMENU },
        { SDL_SCANCODE_PAUSE, DIK_PAUSE }, { SDL_SCANCODE_HOME, DIK_HOME },
        { SDL_SCANCODE_UP, DIK_UP }, { SDL_SCANCODE_PAGEUP, DIK_PRIOR },
        { SDL_SCANCODE_LEFT, DIK_LEFT }, { SDL_SCANCODE_RIGHT, DIK_RIGHT },
        { SDL_SCANCODE_END, DIK_END }, { SDL_SCANCODE_DOWN, DIK_DOWN },
        { SDL_SCANCODE_PAGEDOWN, DIK_NEXT }, { SDL_SCANCODE_INSERT, DIK_INSERT },
        { SDL_SCANCODE_DELETE, DIK_DELETE }, { SDL_SCANCODE_LGUI, DIK_LWIN },
        { SDL_SCANCODE_RGUI, DIK_RWIN }, { SDL_SCANCODE_APPLICATION, DIK_APPS },
    };
    // Writes by SDL index, so a pair listed twice keeps its last value; every SDL_Scancode
    // enumerator is below SDL_NUM_SCANCODES, so the index stays inside the table.
    for (const auto& [sdl, dik] : pairs) {
        table[sdl] = dik;
    }
    return table;
}

const ScanCodeTable& scanCodeTable()
{
    // Built on first use only; a function-local static is initialised once even if first reached
    // from several threads.
    static const ScanCodeTable table = makeScanCodeTable();
    return table;
}

// SDL's joystick subsystem, started for the input system and kept up while any joystick of it
// is open: quitting the subsystem closes every joystick behind their owners' backs.
class JoystickSession
{
public:
    // Returns null when SDL cannot start joysticks; the input system then lists and creates no
    // game controllers but still works for keyboard and pointer.
    static std::shared_ptr<JoystickSession> start()
    {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            platformLog(std::string("Warning: SDL's joystick subsystem failed to start (") + SDL_GetError() +
                        "); no game controllers are listed");
            return nullptr;
        }
        // Joysticks are brought up to date by their poll; their events would only fill the
        // window layer's queue.
        SDL_JoystickEventState(SDL_IGNORE);
        // Handed out as shared_ptr: the input system and each JoystickDevice hold a copy, so
        // SDL_QuitSubSystem runs only after the last of them is gone, whichever is released first.
        return std::shared_ptr<JoystickSession>(new JoystickSession());
    }
    ~JoystickSession() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

private:
    JoystickSession() = default;
};

// Acquisition, format and cooperative level, common to every device kind.
class DeviceBase : public InputDevice
{
public:
    // m_kind is the only format this device accepts; m_format stays None until setDataFormat
    // succeeds, and acquire refuses until then.
    explicit DeviceBase(InputDataFormat format) : m_kind(format) {}

    // The format cannot change while acquired (E_FAIL), and a format of another device kind is
    // refused, e.g. Joystick on a keyboard gives E_INVALIDARG.
    HRESULT setDataFormat(InputDataFormat format) override
    {
        if (m_acquired) {
            return E_FAIL;
        }
        if (format != m_kind) {
            return E_INVALIDARG;
        }
        m_format = format;
        return S_OK;
    }

    // Exactly one flag of each pair must be set: EXCLUSIVE|FOREGROUND (0x5) passes,
    // EXCLUSIVE|NONEXCLUSIVE|FOREGROUND (0x7) or FOREGROUND alone (0x4) give E_INVALIDARG.
    // Exclusivity is checked but not stored.
    HRESULT setCooperativeLevel(NativeWindow* window, std::uint32_t flags) override
    {
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        const bool background = (flags & DISCL_BACKGROUND) != 0;
        if (exclusive == nonExclusive || foreground == background) {
            return E_INVALIDARG;
        }
        // A background device may keep a null window, because hasFocus dereferences m_window only
        // when m_foreground is set.
        if (foreground && (window == nullptr || !window->isValid())) {
            return E_HANDLE;
        }
        m_window = window;
        m_foreground = foreground;
        return S_OK;
    }

    // The format and focus test comes first, so an acquired foreground device whose window lost
    // focus gets E_FAIL here rather than S_FALSE, and stays marked acquired until readable()
    // notices.
    HRESULT acquire() override
    {
        if (m_format == InputDataFormat::None || !hasFocus()) {
            return E_FAIL;
        }
        if (m_acquired) {
            return S_FALSE;
        }
        m_acquired = true;
        return S_OK;
    }

    HRESULT unacquire() override
    {
        if (!m_acquired) {
            return S_FALSE;
        }
        m_acquired = false;
        return S_OK;
    }

protected:
    // DIERR_NOTACQUIRED or DIERR_INPUTLOST when the state cannot be read now (a foreground
    // device loses its acquisition with the focus), else S_OK.
    HRESULT readable()
    {
        // Not acquired is reported before focus is checked, so a device that was never acquired
        // never yields DIERR_INPUTLOST.
        if (!m_acquired) {
            return DIERR_NOTACQUIRED;
        }
        if (!hasFocus()) {
            // Losing focus ends the acquisition, so later reads give DIERR_NOTACQUIRED until
            // acquire succeeds again with the focus back.
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        return S_OK;
    }

    void lose() { m_acquired = false; }

private:
    // Background devices always count as focused. Foreground ones compare SDL's current
    // keyboard-focus window with their own; no focused window means no focus.
    bool hasFocus() const
    {
        if (!m_foreground) {
            return true;
        }
        SDL_Window* focus = SDL_GetKeyboardFocus();
        return focus != nullptr && focus == m_window->sdlWindow();
    }

    InputDataFormat m_kind;
    InputDataFormat m_format = InputDataFormat::None;
    NativeWindow* m_window = nullptr;
    bool m_foreground = false;
    bool m_acquired = false;
};

class KeyboardDevice : public DeviceBase
{
public:
    KeyboardDevice() : DeviceBase(InputDataFormat::Keyboard) {}

    // Counts distinct scan codes the table can produce: the bool array merges SDL keys that share
    // a code, so shared codes count once and unmapped entries (0) none.
    HRESULT getCapabilities(InputDeviceCaps& caps) override
    {
        const ScanCodeTable& table = scanCodeTable();
        std::array<bool, KEYBOARD_STATE_SIZE> keys{};
        for (std::uint8_t code : table) {
            keys[code] = code != 0;
        }
        caps.buttons = static_cast<std::int32_t>(std::count(keys.begin(), keys.end(), true));
        caps.axes = 0;
        caps.povs = 0;
        return S_OK;
    }

    // Keyboard state comes from SDL's own state, kept by the window layer's event pump, so there
    // is nothing to update. readable() still runs, so a lost focus drops the acquisition here, yet
    // only the not-acquired case is returned as a failure.
    HRESULT poll() override { return readable() == DIERR_NOTACQUIRED ? DIERR_NOTACQUIRED : S_FALSE; }

    HRESULT getDeviceState(std::uint32_t size, void* data) override
    {
        // The caller's buffer must be exactly the 256-byte keyboard array.
        if (size != KEYBOARD_STATE_SIZE || data == nullptr) {
            return E_INVALIDARG;
        }
        const HRESULT hr = readable();
        if (failed(hr)) {
            return hr;
        }
        auto* keys = static_cast<std::uint8_t*>(data);
        // Cleared first so every key not down reads 0 and every unmapped scan code stays 0.
        std::memset(keys, 0, KEYBOARD_STATE_SIZE);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        const ScanCodeTable& table = scanCodeTable();
        // Bounded by both SDL's array length and the table size, whichever is shorter; a key held
        // on either of two SDL keys sharing a code sets that byte to 0x80.
        for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i) {
            if (state[i] != 0 && table[i] != 0) {
                keys[table[i]] = 0x80;
            }
        }
        return S_OK;
    }
};

// Maps SDL's hat bits to hundredths of a degree clockwise from up, e.g. SDL_HAT_RIGHTUP gives 4500
// (45 degrees). Centred and any other bit combination give 0xFFFFFFFF.
std::uint32_t hatToPov(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

class JoystickDevice : public DeviceBase
{
public:
    // Takes ownership of an opened SDL joystick, closed in the destructor; the session copy keeps
    // the subsystem up at least that long.
    JoystickDevice(SDL_Joystick* joystick, std::shared_ptr<JoystickSession> session)
        : DeviceBase(InputDataFormat::Joystick), m_joystick(joystick), m_session(std::move(session))
    {
    }
    ~JoystickDevice() override { SDL_JoystickClose(m_joystick); }

    HRESULT getCapabilities(InputDeviceCaps& caps) override
    {
        // Clamped to what JoystickState can carry: 32 buttons, 8 axes, 4 hats; a negative SDL
        // error count becomes 0.
        caps.buttons = std::clamp(SDL_JoystickNumButtons(m_joystick), 0, 32);
        caps.axes = std::clamp(SDL_JoystickNumAxes(m_joystick), 0, 8);
        caps.povs = std::clamp(SDL_JoystickNumHats(m_joystick), 0, 4);
        return S_OK;
    }

    // Any failure of readable(), including lost focus, is reported as DIERR_NOTACQUIRED.
    // SDL_JoystickUpdate refreshes every open joystick, not only this one.
    HRESULT poll() override
    {
        if (failed(readable())) {
            return DIERR_NOTACQUIRED;
        }
        SDL_JoystickUpdate();
        return S_OK;
    }

    HRESULT getDeviceState(std::uint32_t size, void* data) override
    {
        if (size != sizeof(JoystickState) || data == nullptr) {
            return E_INVALIDARG;
        }
        const HRESULT hr = readable();
        if (failed(hr)) {
            return hr;
        }
        // A joystick that was unplugged drops the acquisition; acquire can succeed again but reads
        // keep failing until a new device is created for a reattached stick.
        if (!SDL_JoystickGetAttached(m_joystick)) {
            lose();
            return DIERR_INPUTLOST;
        }
        // Starts from the header's zero defaults, so buttons beyond the joystick's count read 0
        // (up).
        JoystickState state;
        // SDL axis i fills the i-th slot in this order; a stick with 3 axes fills x, y and z and
        // leaves the rest centred.
        std::int32_t* axes[8] = { &state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz,
                                  &state.sliders[0], &state.sliders[1] };
        const int numAxes = std::clamp(SDL_JoystickNumAxes(m_joystick), 0, 8);
        for (int i = 0; i < 8; ++i) {
            // SDL's -32768..32767 onto 0..65535; a missing axis rests at the centre.
            *axes[i] = i < numAxes ? SDL_JoystickGetAxis(m_joystick, i) + 32768 : 32768;
        }
        const int numHats = std::clamp(SDL_JoystickNumHats(m_joystick), 0, 4);
        for (int i = 0; i < 4; ++i) {
            state.povs[i] = i < numHats ? hatToPov(SDL_JoystickGetHat(m_joystick, i)) : 0xFFFFFFFFu;
        }
        const int numButtons = std::clamp(SDL_JoystickNumButtons(m_joystick), 0, 32);
        for (int i = 0; i < numButtons; ++i) {
            state.buttons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
        }
        // Copied whole; size was checked to equal sizeof(JoystickState) above.
        std::memcpy(data, &state, sizeof(state));
        return S_OK;
    }

private:
    SDL_Joystick* m_joystick;
    std::shared_ptr<JoystickSession> m_session;
};

// The mouse reaches the program through window messages; this device is only listed.
class PointerDevice : public DeviceBase
{
public:
    // Accepts only the Mouse format; it can be acquired, but poll and getDeviceState always give
    // E_NOTIMPL.
    PointerDevice() : DeviceBase(InputDataFormat::Mouse) {}

    HRESULT getCapabilities(InputDeviceCaps& caps) override
    {
        caps.buttons = 3;
        caps.axes = 3;
        caps.povs = 0;
        return S_OK;
    }
    HRESULT poll() override { return E_NOTIMPL; }
    HRESULT getDeviceState(std::uint32_t, void*) override { return E_NOTIMPL; }
};

class SdlInputSystem : public InputSystem
{
public:
    // Starting the session can fail; m_joysticks is then null and game controllers are neither
    // listed nor created.
    SdlInputSystem() : m_joysticks(JoystickSession::start()) {}

    // The flags are ignored. Keyboard and pointer are always listed once each with id 0, and their
    // callback's result is not checked since nothing follows.
    HRESULT enumDevices(InputDeviceClass deviceClass, EnumCallback callback, void* context,
                        std::uint32_t /*flags: every listed device is attached*/) override
    {
        if (callback == nullptr) {
            return E_INVALIDARG;
        }
        switch (deviceClass) {
        case InputDeviceClass::Keyboard:
            callback(InputDeviceInstance{ InputDeviceClass::Keyboard, 0, "Keyboard" }, context);
            break;
        case InputDeviceClass::Pointer:
            callback(InputDeviceInstance{ InputDeviceClass::Pointer, 0, "Mouse" }, context);
            break;
        case InputDeviceClass::GameController:
            if (m_joysticks) {
                SDL_JoystickUpdate();  // takes in joysticks plugged in since the last poll
                const int count = SDL_NumJoysticks();
                // SDL device indices can shift as sticks come and go, so the listing hands out
                // SDL's instance ID, which createDevice matches against.
                for (int i = 0; i < count; ++i) {
                    const char* name = SDL_JoystickNameForIndex(i);
                    const InputDeviceInstance instance{ InputDeviceClass::GameController,
                                                        SDL_JoystickGetDeviceInstanceID(i),
                                                        name != nullptr ? name : "Joystick" };
                    // A false return ends the listing early; the method still returns S_OK.
                    if (!callback(instance, context)) {
                        break;
                    }
                }
            }
            break;
        }
        return S_OK;
    }

    // On every failure *device is left null. Keyboard and pointer ignore instanceId, so each call
    // makes a fresh, independent device.
    HRESULT createDevice(const InputDeviceInstance& instance, InputDevice** device) override
    {
        if (device == nullptr) {
            return E_INVALIDARG;
        }
        *device = nullptr;
        switch (instance.deviceClass) {
        case InputDeviceClass::Keyboard:
            *device = new KeyboardDevice();
            return S_OK;
        case InputDeviceClass::Pointer:
            *device = new PointerDevice();
            return S_OK;
        case InputDeviceClass::GameController:
            break;
        }
        if (!m_joysticks) {
            return DIERR_DEVICENOTREG;
        }
        // Searches the indices known since SDL's last joystick update for the enumerated instance
        // ID; a stick unplugged since enumeration is not found and gives DIERR_DEVICENOTREG.
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance.instanceId) {
                // SDL_JoystickOpen failing here returns E_FAIL rather than DIERR_DEVICENOTREG, so
                // the two cases stay apart for the caller.
                SDL_Joystick* joystick = SDL_JoystickOpen(i);
                if (joystick == nullptr) {
                    return E_FAIL;
                }
                *device = new JoystickDevice(joystick, m_joysticks);
                return S_OK;
            }
        }
        return DIERR_DEVICENOTREG;
    }

private:
    std::shared_ptr<JoystickSession> m_joysticks;
};

}  // namespace

// Out-of-range input, negative or past SDL_NUM_SCANCODES, gives 0, the same as a key with no scan
// code.
std::uint8_t scanCodeOfSdlScancode(int sdlScancode)
{
    const ScanCodeTable& table = scanCodeTable();
    if (sdlScancode < 0 || sdlScancode >= static_cast<int>(table.size())) {
        return 0;
    }
    return table[sdlScancode];
}

// *system is nulled before the version check, so a caller sees null on every failure; a missing
// joystick subsystem does not fail creation.
HRESULT createInputSystem(std::uint32_t version, InputSystem** system)
{
    if (system == nullptr) {
        return E_INVALIDARG;
    }
    *system = nullptr;
    if (version != DIRECTINPUT_VERSION) {
        return E_INVALIDARG;
    }
    *system = new SdlInputSystem();
    return S_OK;
}

}  // namespace Zelk3D::Platform
