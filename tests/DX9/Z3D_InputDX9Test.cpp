// The Direct3D 9 input back end on a scripted input system: the scan-code map, keyboard and
// joystick diffs between polls, device listing, failures and the joystick drop.
#include "Base/Z3D_Exceptions.h"
#include "DX9/Z3D_InputDevicesDX9.h"
#include "DX9/Z3D_InputManagerDX9.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::Platform;
using Zelk3D::TestSupport::readFile;
using Zelk3D::TestSupport::sourceFolder;

namespace {

// What a scripted device reports and what was done to it; shared with the test, so that it
// outlives the device.
struct Script
{
    // Each HRESULT field is what the matching device call returns, and tests change them between
    // frames. The default caps are replaced by ScriptedSystem::add.
    InputDeviceCaps caps{ 1, 0, 0 };
    HRESULT cooperativeResult = S_OK;
    HRESULT capsResult = S_OK;
    HRESULT acquireResult = S_OK;
    HRESULT unacquireResult = S_OK;
    HRESULT readResult = S_OK;
    // One byte per scan code. A byte with 0x80 set marks a held key.
    std::array<std::uint8_t, 256> keys{};
    JoystickState joystick;
    // Call counters, so tests can check whether a device was acquired or read at all.
    int acquires = 0;
    int reads = 0;
    // Set by the device's destructor. Because the script is shared, the test can still see it
    // after the device is gone.
    bool deleted = false;
};

class ScriptedDevice : public InputDevice
{
public:
    explicit ScriptedDevice(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
    ~ScriptedDevice() override { m_script->deleted = true; }

    HRESULT setDataFormat(InputDataFormat format) override
    {
        // Remembered so getDeviceState knows which block of data to fill.
        m_format = format;
        return S_OK;
    }
    HRESULT setCooperativeLevel(NativeWindow*, std::uint32_t) override { return m_script->cooperativeResult; }
    HRESULT getCapabilities(InputDeviceCaps& caps) override
    {
        caps = m_script->caps;
        return m_script->capsResult;
    }
    HRESULT acquire() override
    {
        ++m_script->acquires;
        return m_script->acquireResult;
    }
    HRESULT unacquire() override { return m_script->unacquireResult; }
    HRESULT poll() override { return S_OK; }
    HRESULT getDeviceState(std::uint32_t size, void* data) override
    {
        // The read is counted before the scripted failure is checked, so failed reads count too.
        ++m_script->reads;
        if (failed(m_script->readResult)) {
            return m_script->readResult;
        }
        // Data is copied only when format and size match the keyboard's 256 bytes or a
        // JoystickState. Any other request gets E_INVALIDARG.
        if (m_format == InputDataFormat::Keyboard && size == 256) {
            std::memcpy(data, m_script->keys.data(), 256);
        } else if (m_format == InputDataFormat::Joystick && size == sizeof(JoystickState)) {
            std::memcpy(data, &m_script->joystick, sizeof(JoystickState));
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }

private:
    std::shared_ptr<Script> m_script;
    InputDataFormat m_format = InputDataFormat::None;
};

struct ScriptedInstance
{
    InputDeviceInstance instance;
    std::shared_ptr<Script> script;
    HRESULT createResult = S_OK;
};

class ScriptedSystem : public InputSystem
{
public:
    std::vector<ScriptedInstance> devices;
    std::map<InputDeviceClass, HRESULT> enumResults;

    std::shared_ptr<Script> add(InputDeviceClass deviceClass, const std::string& name, InputDeviceCaps caps,
                                HRESULT createResult = S_OK)
    {
        auto script = std::make_shared<Script>();
        script->caps = caps;
        // The instance id is the entry's index in devices, which createDevice uses to find the
        // entry again.
        devices.push_back({ { deviceClass, static_cast<std::int64_t>(devices.size()), name }, script, createResult });
        return script;
    }

    HRESULT enumDevices(InputDeviceClass deviceClass, EnumCallback callback, void* context, std::uint32_t) override
    {
        // A scripted result for the class makes the listing return it without calling back at all.
        if (enumResults.count(deviceClass) != 0) {
            return enumResults[deviceClass];
        }
        for (const ScriptedInstance& device : devices) {
            // Devices of the class are reported in the order they were added. A callback returning
            // false stops the listing.
            if (device.instance.deviceClass == deviceClass && !callback(device.instance, context)) {
                break;
            }
        }
        return S_OK;
    }

    HRESULT createDevice(const InputDeviceInstance& instance, InputDevice** device) override
    {
        // at() throws for an id that add() never handed out.
        const ScriptedInstance& scripted = devices.at(static_cast<std::size_t>(instance.instanceId));
        if (failed(scripted.createResult)) {
            return scripted.createResult;
        }
        *device = new ScriptedDevice(scripted.script);
        return S_OK;
    }
};

// The system the next manager is made with (the factory is a plain function).
ScriptedSystem* g_nextSystem = nullptr;
HRESULT g_createResult = S_OK;

// Stands in for the input system factory. On a wrong version or a scripted failure, the pending
// system is deleted and the error returned, the scripted one ahead of E_INVALIDARG. On success the
// system goes to the caller, and g_nextSystem is cleared so TearDown does not delete it.
HRESULT createScriptedSystem(std::uint32_t version, InputSystem** system)
{
    if (version != DIRECTINPUT_VERSION || failed(g_createResult)) {
        delete g_nextSystem;
        g_nextSystem = nullptr;
        return failed(g_createResult) ? g_createResult : E_INVALIDARG;
    }
    *system = g_nextSystem;
    g_nextSystem = nullptr;
    return S_OK;
}

// Handler that keeps every event and every elapsed value it is given, in order.
struct Recorder : InputHandler
{
    std::vector<InputEvent> events;
    std::vector<float> updates;
    void onInput(const InputEvent& event) override { events.push_back(event); }
    void update(float elapsed) override { updates.push_back(elapsed); }

    // The frame's events, then forgets them.
    std::vector<InputEvent> take() { return std::exchange(events, {}); }
};

// Turns events into a comparable string. For example, a KEYDOWN of 10 followed by a JOYMOVE of
// axis 0 to -1 gives "down 10;move 0 -1.000000;", since to_string prints six decimals.
std::string describe(const std::vector<InputEvent>& events)
{
    std::string text;
    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEventType::KEYDOWN: text += "down " + std::to_string(e.key); break;
        case InputEventType::KEYUP: text += "up " + std::to_string(e.key); break;
        case InputEventType::JOYMOVE: text += "move " + std::to_string(e.index) + " " + std::to_string(e.value); break;
        case InputEventType::JOYDOWN: text += "press " + std::to_string(e.index); break;
        case InputEventType::JOYUP: text += "release " + std::to_string(e.index); break;
        default: text += "other"; break;
        }
        text += ";";
    }
    return text;
}

// The line of the enforcement whose quoted text is given (its code): the line where the check
// that quotes it begins.
int checkLineOf(const std::string& file, const std::string& text, const std::string& check)
{
    std::ifstream in(sourceFolder() / file);
    std::string line;
    int checkLine = 0;
    // Keeps the latest line holding check and returns it when text is found. It returns 0 if text
    // comes before any check, and the throw below fires if text never appears.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(check) != std::string::npos) {
            checkLine = n;
        }
        if (line.find(text) != std::string::npos) {
            return checkLine;
        }
    }
    throw std::runtime_error("'" + text + "' is not in " + file);
}

int logCount(const std::string& text)
{
    const std::string log = readFile("log.txt");
    int count = 0;
    // The search restarts one past each match, so overlapping matches are counted as well.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// 108 is the number of distinct engine keys counted by EveryEngineKeyHasExactlyOneScanCode.
// ListingTakesEveryAttachedDevice reads it back as the keyboard's button count.
const InputDeviceCaps KEYBOARD_CAPS{ 108, 0, 0 };
const InputDeviceCaps JOYSTICK_CAPS{ 12, 3, 1 };

class InputDX9 : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test hands a fresh system to the factory and keeps a pointer so it can add devices
        // before start().
        system = new ScriptedSystem();
        g_nextSystem = system;
        g_createResult = S_OK;
    }
    void TearDown() override
    {
        // Deletes the system only if no manager took it, as when start() never ran or creation
        // failed.
        delete g_nextSystem;
        g_nextSystem = nullptr;
    }

    // Makes the manager on the scripted system, lists its devices and registers the recorder.
    std::unique_ptr<DX9::InputManager> start()
    {
        auto manager = std::make_unique<DX9::InputManager>(&createScriptedSystem);
        // Devices are listed before the recorder is added, so the first events come from the first
        // update.
        manager->enumerateDevices();
        manager->addInputHandler(&recorder);
        return manager;
    }

    ScriptedSystem* system = nullptr;
    Recorder recorder;
};

}  // namespace

TEST(InputDX9KeyMap, EveryEngineKeyHasExactlyOneScanCode)
{
    // For each engine key, counts the scan codes that map to it.
    std::map<KeyCode, int> sources;
    for (int code = 0; code < 256; ++code) {
        const KeyCode key = DX9::keyCodeOfScanCode(static_cast<std::uint8_t>(code));
        if (key != KEY_UNKNOWN) {
            ++sources[key];
        }
    }
    EXPECT_EQ(sources.size(), 108u);
    for (const auto& [key, count] : sources) {
        EXPECT_EQ(count, 1) << "key " << key;
        // Every mapped key lies in range, and four values inside the range are expected never to
        // be produced.
        EXPECT_TRUE(key >= KEY_0 && key < KEY_UNKNOWN && key != 65 && key != 82 && key != 84 && key != 99) << key;
    }
}

TEST(InputDX9KeyMap, ScanCodesToKeys)
{
    const struct
    {
        std::uint8_t scanCode;
        KeyCode key;
    } cases[] = {
        { DIK_ESCAPE, KEY_ESCAPE }, { DIK_1, KEY_1 }, { DIK_0, KEY_0 }, { DIK_Q, KEY_Q },
        { DIK_P, KEY_P }, { DIK_A, KEY_A }, { DIK_L, KEY_L }, { DIK_Z, KEY_Z }, { DIK_M, KEY_M },
        { DIK_RETURN, KEY_RETURN }, { DIK_BACK, KEY_BACK }, { DIK_LMENU, KEY_LMENU },
        { DIK_RMENU, KEY_RMENU }, { DIK_NUMPAD7, KEY_NUMPAD7 }, { DIK_NUMPAD0, KEY_NUMPAD0 },
        { DIK_NUMPADENTER, KEY_NUMPADENTER }, { DIK_F10, KEY_F10 }, { DIK_F11, KEY_F11 },
        { DIK_F15, KEY_F15 }, { DIK_COLON, KEY_COLON }, { DIK_NEXT, KEY_NEXT },
        { DIK_DELETE, KEY_DELETE }, { DIK_RWIN, KEY_RWIN },
        // Keys without a code of their own share the catch-all.
        { DIK_PRIOR, KEY_UNKNOWN }, { DIK_PAUSE, KEY_UNKNOWN }, { DIK_SYSRQ, KEY_UNKNOWN },
        { DIK_APPS, KEY_UNKNOWN }, { DIK_OEM_102, KEY_UNKNOWN }, { DIK_MUTE, KEY_UNKNOWN },
        { 0x00, KEY_UNKNOWN }, { 0xFF, KEY_UNKNOWN },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DX9::keyCodeOfScanCode(c.scanCode), c.key) << "scan code " << int(c.scanCode);
    }
}

TEST(InputDX9KeyMap, EveryEngineKeyButTheColonKeyComesFromSdlsKeyboard)
{
    // Japanese keyboards' colon key has no SDL scancode; every other engine key must be
    // reachable through the stand-in's keyboard state.
    std::set<KeyCode> reached;
    // Every candidate from 0 to 1023 is tried; a scan code of 0 is taken to mean no mapping.
    for (int sdl = 0; sdl < 1024; ++sdl) {
        const std::uint8_t scanCode = scanCodeOfSdlScancode(sdl);
        if (scanCode != 0) {
            reached.insert(DX9::keyCodeOfScanCode(scanCode));
        }
    }
    for (int code = 0; code < 256; ++code) {
        const KeyCode key = DX9::keyCodeOfScanCode(static_cast<std::uint8_t>(code));
        if (key != KEY_UNKNOWN && key != KEY_COLON) {
            EXPECT_EQ(reached.count(key), 1u) << "key " << key;
        }
    }
    // The catch-all key must be reachable too.
    EXPECT_EQ(reached.count(KEY_UNKNOWN), 1u) << "page up, Pause and the like";
}

TEST_F(InputDX9, KeyboardReportsChangesBetweenPolls)
{
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto manager = start();
    // Each frame: keys down at the poll, then the events it must give.
    const struct
    {
        std::vector<std::uint8_t> down;
        std::string events;
    } frames[] = {
        // Held when polling starts: one KEYDOWN on the first frame.
        { { DIK_A }, "down 10;" },
        { { DIK_A }, "" },
        // Several changes in one poll come in scan-code order; page up is the catch-all key.
        { { DIK_A, DIK_RWIN, DIK_PRIOR, DIK_ESCAPE }, "down 28;down 112;down 93;" },
        { { DIK_RWIN }, "up 28;up 10;up 112;" },
        { {}, "up 93;" },
        // Pressed and released between two polls: nothing.
        { {}, "" },
    };
    for (const auto& frame : frames) {
        // The keys are cleared each frame so that only frame.down is held, with 0x80 as the held
        // bit.
        keyboard->keys.fill(0);
        for (std::uint8_t code : frame.down) {
            keyboard->keys[code] = 0x80;
        }
        manager->update(1.0f);
        const std::vector<InputEvent> events = recorder.take();
        EXPECT_EQ(describe(events), frame.events);
        for (const InputEvent& event : events) {
            // Keyboard events are expected to carry 0 in the low byte of index.
            EXPECT_EQ(event.index & 0xFF, 0);
        }
    }
    // Only bit 7 counts.
    keyboard->keys[DIK_B] = 0x7F;
    manager->update(1.0f);
    EXPECT_EQ(describe(recorder.take()), "");
}

TEST_F(InputDX9, KeyboardReadFailureKeepsTheStateAndRecoversLostInput)
{
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto manager = start();
    // The held space gives a reference state that the failures below must not overwrite.
    keyboard->keys[DIK_SPACE] = 0x80;
    manager->update(1.0f);
    EXPECT_EQ(describe(recorder.take()), "down 98;");

    const struct
    {
        HRESULT result;
        int acquires;  // per failed frame: the frame's acquire, plus one again on lost input
    } cases[] = { { DIERR_INPUTLOST, 2 }, { DIERR_NOTACQUIRED, 1 }, { E_FAIL, 1 } };
    for (const auto& c : cases) {
        const int logged = logCount("[DX9] Unable to get Keyboard data");
        const int acquires = keyboard->acquires;
        keyboard->readResult = c.result;
        keyboard->keys[DIK_SPACE] = 0;
        // A failed read is logged rather than thrown, and it gives no events: space, cleared here,
        // is not reported as released.
        EXPECT_NO_THROW(manager->update(2.0f));
        EXPECT_EQ(describe(recorder.take()), "");
        EXPECT_EQ(logCount("[DX9] Unable to get Keyboard data"), logged + 1);
        EXPECT_EQ(keyboard->acquires - acquires, c.acquires);
        // The state before the failure stays the reference: the key is still seen as held.
        keyboard->readResult = S_OK;
        keyboard->keys[DIK_SPACE] = 0x80;
        // The state from before the failure is still the reference, so space held again gives no
        // new KEYDOWN.
        manager->update(3.0f);
        EXPECT_EQ(describe(recorder.take()), "");
    }
}

TEST_F(InputDX9, DevicesThatCannotBeAcquiredAreNotRead)
{
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto joystick = system->add(InputDeviceClass::GameController, "Pad", JOYSTICK_CAPS);
    auto mouse = system->add(InputDeviceClass::Pointer, "Mouse", { 3, 3, 0 });
    auto manager = start();
    // With acquire failing, neither device may be read, and the keyboard must report itself
    // inactive.
    keyboard->acquireResult = E_FAIL;
    joystick->acquireResult = E_FAIL;
    keyboard->keys[DIK_A] = 0x80;
    manager->update(1.0f);
    EXPECT_EQ(describe(recorder.take()), "");
    EXPECT_EQ(keyboard->reads, 0);
    EXPECT_EQ(joystick->reads, 0);
    EXPECT_FALSE((*manager->keyboardsBegin())->isActive());
    // Back in the foreground the held key shows at once; mice are never polled.
    keyboard->acquireResult = S_OK;
    manager->update(2.0f);
    EXPECT_EQ(describe(recorder.take()), "down 10;");
    // The mouse was listed but is never acquired or read by update.
    EXPECT_EQ(mouse->acquires, 0);
    EXPECT_EQ(mouse->reads, 0);
}

TEST_F(InputDX9, JoystickAxesAndButtons)
{
    auto joystick = system->add(InputDeviceClass::GameController, "Pad", JOYSTICK_CAPS);
    auto manager = start();
    JoystickState& s = joystick->joystick;
    // 32768 is the centre of the 0 to 65535 range.
    s.x = s.y = s.z = 32768;
    manager->update(1.0f);
    // From the all-zero start, centred axes are moves to 0.
    EXPECT_EQ(describe(recorder.take()), "move 0 0.000000;move 1 0.000000;move 2 0.000000;");

    const struct
    {
        std::int32_t x, y, z;
        std::vector<int> buttons;
        std::string events;
    } frames[] = {
        { 0, 32768, 32768, {}, "move 0 -1.000000;" },
        { 0, 65535, 32768, {}, "move 1 0.999969;" },
        { 0, 65535, 49152, {}, "move 2 0.500000;" },
        { 32768, 65535, 49152, { 0, 31 }, "move 0 0.000000;press 0;press 31;" },
        { 32768, 65535, 49152, { 31 }, "release 0;" },
        { 32768, 65535, 49152, {}, "release 31;" },
    };
    for (const auto& frame : frames) {
        s.x = frame.x;
        s.y = frame.y;
        s.z = frame.z;
        // Buttons are cleared each frame, with 0x80 marking pressed. Buttons 0 and 31 are the ends
        // of the tested range.
        std::fill(std::begin(s.buttons), std::end(s.buttons), 0);
        for (int button : frame.buttons) {
            s.buttons[button] = 0x80;
        }
        manager->update(1.0f);
        EXPECT_EQ(describe(recorder.take()), frame.events);
    }
    // Rotations, sliders and hats are read but give no events.
    s.rx = 100;
    s.sliders[1] = 5;
    s.povs[0] = 9000;
    manager->update(1.0f);
    EXPECT_EQ(describe(recorder.take()), "");
}

TEST_F(InputDX9, JoystickReadFailureDropsTheDeviceAndTheFrameGoesOn)
{
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto broken = system->add(InputDeviceClass::GameController, "Broken Pad", JOYSTICK_CAPS);
    auto good = system->add(InputDeviceClass::GameController, "Good Pad", JOYSTICK_CAPS);
    auto manager = start();
    manager->update(1.0f);
    // The first frame's events are discarded so that only the failure frame's events are checked.
    recorder.take();

    // The broken pad's read fails in the same frame that the good pad and the keyboard change.
    broken->readResult = DIERR_INPUTLOST;
    good->joystick.buttons[3] = 0x80;
    keyboard->keys[DIK_RETURN] = 0x80;
    EXPECT_NO_THROW(manager->update(1.5f));
    // The good pad's press and the keyboard's key still arrive in that frame, the joystick event
    // first.
    EXPECT_EQ(describe(recorder.take()), "press 3;down 89;");
    // The handler is expected to have one update, 0.5, which is the gap between the 1.0 and 1.5
    // given to the manager.
    EXPECT_EQ(recorder.updates, (std::vector<float>{ 0.5f }));
    EXPECT_EQ(logCount("[DX9] Unable to get joystick data, dropping joystick device: Broken Pad"), 1);
    EXPECT_TRUE(broken->deleted);
    ASSERT_EQ(std::distance(manager->joysticksBegin(), manager->joysticksEnd()), 1);
    EXPECT_EQ((*manager->joysticksBegin())->getName(), "Good Pad");

    // The next frames carry on without it.
    const int reads = broken->reads;
    good->joystick.buttons[3] = 0;
    manager->update(2.0f);
    EXPECT_EQ(describe(recorder.take()), "release 3;");
    // An unchanged read count shows the dropped device is no longer polled.
    EXPECT_EQ(broken->reads, reads);
}

TEST_F(InputDX9, RemovedHandlersAreNotCalled)
{
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto manager = start();
    {
        // The handler is removed before it goes out of scope. The next update must not reach the
        // dead object.
        Recorder shortLived;
        manager->addInputHandler(&shortLived);
        manager->update(1.0f);
        manager->removeInputHandler(&shortLived);
    }
    keyboard->keys[DIK_X] = 0x80;
    manager->update(2.0f);  // would call the dead handler if it stayed listed
    EXPECT_EQ(describe(recorder.take()), "down 109;");
}

TEST_F(InputDX9, ListingTakesEveryAttachedDevice)
{
    system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    // Creating this device fails, so the listing must skip it and log nothing about it.
    system->add(InputDeviceClass::Keyboard, "Gone", KEYBOARD_CAPS, DIERR_DEVICENOTREG);
    system->add(InputDeviceClass::Pointer, "Mouse", { 3, 3, 0 });
    const int found = logCount("[DX9] Found keyboard device: Keyboard");
    auto manager = start();
    ASSERT_EQ(std::distance(manager->keyboardsBegin(), manager->keyboardsEnd()), 1);
    EXPECT_EQ(manager->joysticksBegin(), manager->joysticksEnd());
    ASSERT_EQ(std::distance(manager->miceBegin(), manager->miceEnd()), 1);
    const KeyboardDeviceBase* keyboard = *manager->keyboardsBegin();
    EXPECT_EQ(keyboard->getName(), "Keyboard");
    EXPECT_EQ(keyboard->getNumButtons(), 108);
    EXPECT_EQ(keyboard->getNumAxes(), 0);
    EXPECT_EQ((*manager->miceBegin())->getNumButtons(), 3);
    EXPECT_EQ(logCount("[DX9] Found keyboard device: Keyboard"), found + 1);
    EXPECT_EQ(logCount("[DX9] Found keyboard device: Gone"), 0);
    const std::string log = readFile("log.txt");
    // rfind takes the latest occurrence, because log.txt collects lines from every test in the
    // process.
    const std::size_t keyboards = log.rfind("[DX9] Enumerating keyboards");
    const std::size_t joysticks = log.rfind("[DX9] Enumerating joysticks");
    const std::size_t mice = log.rfind("[DX9] Enumerating mouses");
    EXPECT_LT(log.rfind("[DX9] Creating Direct Input COM object"), keyboards);
    EXPECT_LT(keyboards, joysticks);
    EXPECT_LT(joysticks, mice);
    EXPECT_LT(mice, log.rfind("[DX9] Found mouse device: Mouse"));
}

TEST_F(InputDX9, FailuresRaiseTheirEnforcement)
{
    const std::string managerSource = "src/DX9/Z3D_InputManagerDX9.cpp";
    const struct
    {
        const char* name;
        std::function<void(ScriptedSystem&)> arrange;
        const char* expression;
        const char* message;
    } cases[] = {
        { "creation", [](ScriptedSystem&) { g_createResult = E_OUTOFMEMORY; },
          "DirectInput8Create(GetModuleHandle(0), DIRECTINPUT_VERSION, IID_IDirectInput8, (void**)&m_dinput, NULL)",
          "Unable to create DirectInput object" },
        { "keyboard listing", [](ScriptedSystem& s) { s.enumResults[InputDeviceClass::Keyboard] = E_FAIL; },
          "m_dinput->EnumDevices(DI8DEVCLASS_KEYBOARD, InputManager::keyboardEnumCallback, this, DIEDFL_ATTACHEDONLY)",
          "Unable to enumerate keyboards" },
        { "joystick listing", [](ScriptedSystem& s) { s.enumResults[InputDeviceClass::GameController] = E_FAIL; },
          "m_dinput->EnumDevices(DI8DEVCLASS_GAMECTRL, InputManager::joystickEnumCallback, this, DIEDFL_ATTACHEDONLY)",
          "Unable to enumerate joysticks" },
        { "mouse listing", [](ScriptedSystem& s) { s.enumResults[InputDeviceClass::Pointer] = E_FAIL; },
          "m_dinput->EnumDevices(DI8DEVCLASS_POINTER, InputManager::mouseEnumCallback, this, DIEDFL_ATTACHEDONLY)",
          "Unable to enumerate mouses" },
        { "keyboard level",
          [](ScriptedSystem& s) { s.add(InputDeviceClass::Keyboard, "K", KEYBOARD_CAPS)->cooperativeResult = E_HANDLE; },
          "keyboard->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE)", "Unable to set cooperative level" },
        { "joystick level",
          [](ScriptedSystem& s) { s.add(InputDeviceClass::GameController, "J", JOYSTICK_CAPS)->cooperativeResult = E_HANDLE; },
          "joystick->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE)", "Unable to set cooperative level" },
        { "mouse level",
          [](ScriptedSystem& s) { s.add(InputDeviceClass::Pointer, "M", { 3, 3, 0 })->cooperativeResult = E_HANDLE; },
          "mouse->SetCooperativeLevel(hwnd, DISCL_FOREGROUND | DISCL_EXCLUSIVE)", "Unable to set cooperative level" },
        { "keyboard caps",
          [](ScriptedSystem& s) { s.add(InputDeviceClass::Keyboard, "K", KEYBOARD_CAPS)->capsResult = E_FAIL; },
          "keyboard->GetCapabilities(&keyboardCaps)", "Unable to get keyboard caps" },
        { "joystick caps",
          [](ScriptedSystem& s) { s.add(InputDeviceClass::GameController, "J", JOYSTICK_CAPS)->capsResult = E_FAIL; },
          "joystick->GetCapabilities(&joystickCaps)", "Unable to get joystick caps" },
        { "mouse caps", [](ScriptedSystem& s) { s.add(InputDeviceClass::Pointer, "M", { 3, 3, 0 })->capsResult = E_FAIL; },
          "mouse->GetCapabilities(&mouseCaps)", "Unable to get mouse caps" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes any system left pending by the fixture or by the previous case before scripting
        // a new one.
        delete g_nextSystem;
        g_nextSystem = new ScriptedSystem();
        g_createResult = S_OK;
        c.arrange(*g_nextSystem);
        try {
            DX9::InputManager manager(&createScriptedSystem);
            manager.enumerateDevices();
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), std::string("Enforcement '") + c.expression + "' failed with message '" + c.message +
                                       "' in file '" + managerSource + "'");
            // The exception's code is expected to be the source line where the Z3D_ENFORCE_CALL
            // that quotes this expression begins.
            EXPECT_EQ(e.code(), checkLineOf(managerSource, std::string("\"") + c.expression + "\"", "Z3D_ENFORCE_CALL("));
        }
    }
    // Clears the failure scripted by the creation case so that it cannot reach later code.
    g_createResult = S_OK;
}

TEST_F(InputDX9, UnacquireFailureRaisesItsEnforcement)
{
    const std::string devicesSource = "src/DX9/Z3D_InputDevicesDX9.cpp";
    auto keyboard = system->add(InputDeviceClass::Keyboard, "Keyboard", KEYBOARD_CAPS);
    auto joystick = system->add(InputDeviceClass::GameController, "Pad", JOYSTICK_CAPS);
    auto manager = start();
    // The first update acquires both devices, so they are active when unacquire is tried.
    manager->update(1.0f);
    InputDeviceBase* devices[] = { *manager->keyboardsBegin(), *manager->joysticksBegin() };
    const char* messages[] = { "Unable to unacquire keyboard", "Unable to unacquire joystick" };
    keyboard->unacquireResult = E_FAIL;
    joystick->unacquireResult = E_FAIL;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(devices[i]->isActive());
        try {
            devices[i]->unacquire();
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), std::string("Enforcement 'm_device->Unacquire()' failed with message '") + messages[i] +
                                       "' in file '" + devicesSource + "'");
            EXPECT_EQ(e.code(), checkLineOf(devicesSource, messages[i], "Z3D_ENFORCE_CALL("));
        }
    }
    // An inactive device gives up nothing and does not fail.
    keyboard->acquireResult = E_FAIL;
    // Acquire fails, so the keyboard stays inactive. Unacquire then does nothing, even though its
    // scripted result is still E_FAIL.
    devices[0]->acquire();
    EXPECT_NO_THROW(devices[0]->unacquire());
}
