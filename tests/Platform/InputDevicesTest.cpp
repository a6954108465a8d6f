// The input devices stand-in without a window or keyboard: what it lists, the SDL scancode map
// and the rules of format, cooperative level, acquisition and reading.
#include "Platform/InputDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// Creation is expected to succeed with DIRECTINPUT_VERSION; the EXPECT only records a failure, so
// the returned pointer is whatever createInputSystem wrote, and later calls assume it is not null.
std::unique_ptr<InputSystem> makeSystem()
{
    InputSystem* system = nullptr;
    EXPECT_EQ(createInputSystem(DIRECTINPUT_VERSION, &system), S_OK);
    return std::unique_ptr<InputSystem>(system);
}

std::vector<InputDeviceInstance> list(InputSystem& system, InputDeviceClass deviceClass)
{
    // The vector reaches the callback only through the context pointer, so the lambda needs no
    // capture and casts the void* back to the vector's real type.
    std::vector<InputDeviceInstance> found;
    auto collect = [](const InputDeviceInstance& instance, void* context) {
        static_cast<std::vector<InputDeviceInstance>*>(context)->push_back(instance);
        return true;
    };
    EXPECT_EQ(system.enumDevices(deviceClass, collect, &found, DIEDFL_ATTACHEDONLY), S_OK);
    return found;
}

std::unique_ptr<InputDevice> create(InputSystem& system, const InputDeviceInstance& instance)
{
    // The pointer starts null; the test below shows that createDevice writes null on failure, so a
    // failed creation here also yields an empty unique_ptr.
    InputDevice* device = nullptr;
    EXPECT_EQ(system.createDevice(instance, &device), S_OK);
    return std::unique_ptr<InputDevice>(device);
}

}  // namespace

TEST(InputDevices, SdlScancodesToScanCodes)
{
    // SDL scancodes are the USB HID keyboard usages.
    const struct
    {
        int sdl;
        std::uint8_t scanCode;
    } cases[] = {
        { 4, DIK_A }, { 29, DIK_Z }, { 39, DIK_0 }, { 41, DIK_ESCAPE }, { 40, DIK_RETURN },
        { 50, DIK_BACKSLASH } /* ISO key beside Enter */, { 75, DIK_PRIOR }, { 78, DIK_NEXT },
        { 82, DIK_UP }, { 88, DIK_NUMPADENTER }, { 95, DIK_NUMPAD7 }, { 104, DIK_F13 },
        { 224, DIK_LCONTROL }, { 228, DIK_RCONTROL }, { 230, DIK_RMENU }, { 231, DIK_RWIN },
        // No byte in the state array.
        { 0, 0 }, { 1, 0 }, { -1, 0 }, { 100000, 0 },
    };
    // The last four cases (0, 1, -1 and 100000) must map to 0. The lookup therefore has to
    // range-check negative and large values rather than index with them.
    for (const auto& c : cases) {
        EXPECT_EQ(scanCodeOfSdlScancode(c.sdl), c.scanCode) << "SDL scancode " << c.sdl;
    }
}

TEST(InputDevices, CreationWantsTheKnownVersion)
{
    // The output is preset to a non-null marker, so the next check shows that a rejected version
    // overwrites it with null. 0x0700 is simply a version other than DIRECTINPUT_VERSION.
    InputSystem* system = reinterpret_cast<InputSystem*>(1);
    EXPECT_EQ(createInputSystem(0x0700, &system), E_INVALIDARG);
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(createInputSystem(DIRECTINPUT_VERSION, nullptr), E_INVALIDARG);
}

TEST(InputDevices, OneKeyboardAndOneMouseAreListed)
{
    auto system = makeSystem();
    const auto keyboards = list(*system, InputDeviceClass::Keyboard);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards[0].productName, "Keyboard");
    const auto mice = list(*system, InputDeviceClass::Pointer);
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0].productName, "Mouse");
    // The joystick count depends on the machine, so it is not asserted; only each listed name is
    // checked.
    for (const InputDeviceInstance& joystick : list(*system, InputDeviceClass::GameController)) {
        EXPECT_FALSE(joystick.productName.empty());
    }
    // A joystick that is not attached cannot be created.
    InputDevice* device = reinterpret_cast<InputDevice*>(1);
    // Id -12345 matches no attached controller, so creation fails with DIERR_DEVICENOTREG and
    // nulls the preset output.
    EXPECT_EQ(system->createDevice({ InputDeviceClass::GameController, -12345, "Gone" }, &device), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);

    InputDeviceCaps caps;
    auto keyboard = create(*system, keyboards[0]);
    EXPECT_EQ(keyboard->getCapabilities(caps), S_OK);
    // The keyboard reports its keys as more than 100 buttons and reports no axes.
    EXPECT_GT(caps.buttons, 100);
    EXPECT_EQ(caps.axes, 0);
}

TEST(InputDevices, KeyboardFormatLevelAcquisitionAndState)
{
    auto system = makeSystem();
    auto keyboard = create(*system, list(*system, InputDeviceClass::Keyboard).at(0));
    std::uint8_t keys[KEYBOARD_STATE_SIZE];

    // Reading before acquisition fails, and acquiring fails until a data format is set. The
    // Joystick format is refused on a keyboard.
    EXPECT_EQ(keyboard->getDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    EXPECT_TRUE(failed(keyboard->acquire())) << "no data format yet";
    EXPECT_EQ(keyboard->setDataFormat(InputDataFormat::Joystick), E_INVALIDARG);
    EXPECT_EQ(keyboard->setDataFormat(InputDataFormat::Keyboard), S_OK);

    // The expected results encode the rules. Exactly one of foreground or background and exactly
    // one of exclusive or nonexclusive must be set. Foreground also needs a window, which the null
    // handle passed below does not supply.
    const struct
    {
        std::uint32_t flags;
        HRESULT result;
    } levels[] = {
        { DISCL_FOREGROUND | DISCL_NONEXCLUSIVE, E_HANDLE },  // foreground needs a window
        { DISCL_BACKGROUND | DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE, E_INVALIDARG },
        { DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE, E_INVALIDARG },
        { DISCL_NONEXCLUSIVE, E_INVALIDARG },
        { DISCL_BACKGROUND | DISCL_NONEXCLUSIVE, S_OK },
    };
    for (const auto& level : levels) {
        EXPECT_EQ(keyboard->setCooperativeLevel(nullptr, level.flags), level.result) << level.flags;
    }

    // A second acquire reports S_FALSE because the device is already acquired; it is not an error.
    EXPECT_EQ(keyboard->acquire(), S_OK);
    EXPECT_EQ(keyboard->acquire(), S_FALSE);
    EXPECT_EQ(keyboard->setDataFormat(InputDataFormat::Keyboard), E_FAIL) << "format is fixed while acquired";
    EXPECT_TRUE(succeeded(keyboard->poll()));
    // 100 is not KEYBOARD_STATE_SIZE, so the size check rejects the read.
    EXPECT_EQ(keyboard->getDeviceState(100, keys), E_INVALIDARG);
    // Each byte is set to 0xAA first, so any byte the read left unwritten would fail the zero
    // check below.
    std::fill(std::begin(keys), std::end(keys), 0xAA);
    ASSERT_EQ(keyboard->getDeviceState(sizeof(keys), keys), S_OK);
    // No keyboard is pressed here: every byte is written, none down.
    for (std::uint8_t key : keys) {
        EXPECT_EQ(key, 0);
    }
    // Unacquire mirrors acquire, giving S_OK once and then S_FALSE. Afterwards reads fail again as
    // they did before acquisition.
    EXPECT_EQ(keyboard->unacquire(), S_OK);
    EXPECT_EQ(keyboard->unacquire(), S_FALSE);
    EXPECT_EQ(keyboard->getDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
}
