// The input framework: delivery order and elapsed time through the manager base, handler
// removal, device polling order and ownership, the keyboard's preconditions and keyToChar.
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

using Journal = std::vector<std::string>;

// Only type and key are set. Every other field keeps InputEvent's default initialisation.
InputEvent keyEvent(InputEventType type, KeyCode key)
{
    InputEvent event;
    event.type = type;
    event.key = key;
    return event;
}

// A device that reports a fixed list of events once per poll and writes what is done to it.
template <class Base>
class FakeDevice : public Base
{
public:
    // Base is a dependent base, so its members are reached through this->.
    FakeDevice(const std::string& name, Journal& journal, bool acquirable, std::vector<InputEvent> events,
               std::int32_t buttons = 1, std::int32_t axes = 0)
        : Base(buttons, axes, 0), m_journal(journal), m_acquirable(acquirable), m_events(std::move(events))
    {
        this->setName(name);
    }
    // Recording deletion lets the ownership test see which devices the manager deleted and in what
    // order.
    ~FakeDevice() override { m_journal.push_back("delete " + this->getName()); }

    // Every acquire is recorded, but the device becomes active only when constructed as
    // acquirable. Inactive devices are never read.
    void acquire() override
    {
        m_journal.push_back("acquire " + this->getName());
        this->setActive(m_acquirable);
    }
    void unacquire() override { this->setActive(false); }
    // Each call appends the full fixed list again, so every poll yields the same events.
    void read(InputEventQueue& queue) override
    {
        m_journal.push_back("read " + this->getName());
        queue.insert(queue.end(), m_events.begin(), m_events.end());
    }

private:
    // A reference, so the journal must outlive the device, including deletion by the manager's
    // destructor.
    Journal& m_journal;
    bool m_acquirable;
    std::vector<InputEvent> m_events;
};

// enumerateDevices does nothing, so only devices the test adds exist. update hands its absolute
// time to dispatch. The add functions put raw pointers into the base's lists, and the manager
// deletes them when it is destroyed.
class FakeManager : public InputManagerBase
{
public:
    void enumerateDevices() override {}
    void update(float time) override { dispatch(time); }

    template <class Device>
    void addKeyboard(Device* device) { m_keyboards.push_back(device); }
    template <class Device>
    void addJoystick(Device* device) { m_joysticks.push_back(device); }
    template <class Device>
    void addMouse(Device* device) { m_mice.push_back(device); }
};

class RecordingHandler : public InputHandler
{
public:
    RecordingHandler(const std::string& name, Journal& journal) : m_name(name), m_journal(journal) {}

    // The type is printed as an integer and the key as its number. The hook runs after recording,
    // so a test can act in the middle of delivery.
    void onInput(const InputEvent& event) override
    {
        std::ostringstream text;
        text << m_name << " input " << static_cast<int>(event.type) << ':' << event.key;
        m_journal.push_back(text.str());
        if (onEvent) {
            onEvent();
        }
    }
    // elapsed uses default stream formatting: 0.25 prints as "0.25" and 1.0 as "1".
    void update(float elapsed) override
    {
        std::ostringstream text;
        text << m_name << " update " << elapsed;
        m_journal.push_back(text.str());
    }

    // When empty, no hook runs.
    std::function<void()> onEvent;

private:
    std::string m_name;
    Journal& m_journal;
};

class InputManagerTest : public testing::Test
{
protected:
    Journal m_journal;
    // Declared after m_journal, so the manager and its devices are destroyed first while the
    // journal still exists for their "delete" lines.
    FakeManager m_manager;
};

}  // namespace

TEST_F(InputManagerTest, EachHandlerGetsAllEventsThenTheTimeBeforeTheNext)
{
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>(
        "kb", m_journal, true, { keyEvent(InputEventType::KEYDOWN, KEY_A), keyEvent(InputEventType::KEYUP, KEY_B) }));
    RecordingHandler a("A", m_journal);
    RecordingHandler b("B", m_journal);
    m_manager.addInputHandler(&a);
    m_manager.addInputHandler(&b);

    // Times are absolute. The first update has no earlier time, and the second yields 1.25 - 1.0 =
    // 0.25.
    m_manager.update(1.0f);
    m_manager.update(1.25f);

    // Each handler receives all of the frame's events, then its elapsed time, before the next
    // handler starts. "1:10" is type 1 (KEYDOWN) with KEY_A, numbered 10 in the key code test.
    const Journal expected = {
        // First update: events, no elapsed time.
        "acquire kb", "read kb", "A input 1:10", "A input 2:13", "B input 1:10", "B input 2:13",
        // Second: the difference of the two times after each handler's events.
        "acquire kb", "read kb", "A input 1:10", "A input 2:13", "A update 0.25", "B input 1:10", "B input 2:13",
        "B update 0.25",
    };
    EXPECT_EQ(m_journal, expected);
}

TEST_F(InputManagerTest, JoysticksArePolledBeforeKeyboardsAndMiceNever)
{
    m_manager.addMouse(new FakeDevice<MouseDeviceBase>("mouse", m_journal, true, {}));
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>("kb1", m_journal, true, {}));
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>("kb2", m_journal, false, {}));
    m_manager.addJoystick(new FakeDevice<JoystickDeviceBase>("joy", m_journal, true, {}));

    // The poll goes to joysticks first, then keyboards in insertion order. The mouse is never
    // acquired or read. kb2 is acquired but stays inactive.
    m_manager.update(0.5f);
    // An inactive device is not read.
    EXPECT_EQ(m_journal, (Journal{ "acquire joy", "read joy", "acquire kb1", "read kb1", "acquire kb2" }));
}

TEST_F(InputManagerTest, EventsOfOneFrameAreNotDeliveredAgain)
{
    RecordingHandler a("A", m_journal);
    m_manager.addInputHandler(&a);
    m_manager.addJoystick(new FakeDevice<JoystickDeviceBase>("joy", m_journal, true,
                                                             { keyEvent(InputEventType::JOYDOWN, KEY_0) }));
    m_manager.update(2.0f);
    m_journal.clear();
    m_manager.update(3.0f);
    // The poll adds one event, and only that event is delivered, so the queue is emptied between
    // frames. The elapsed time is 3.0 - 2.0 = 1.
    EXPECT_EQ(m_journal, (Journal{ "acquire joy", "read joy", "A input 7:0", "A update 1" }));
}

TEST_F(InputManagerTest, NoElapsedTimeWhileTheStoredTimeIsZero)
{
    RecordingHandler a("A", m_journal);
    m_manager.addInputHandler(&a);
    // A stored time of zero means no earlier frame. The 0.5 frame then only stores its time, and
    // 0.75 gives 0.75 - 0.5 = 0.25.
    m_manager.update(0.0f);
    m_manager.update(0.0f);
    EXPECT_TRUE(m_journal.empty());
    m_manager.update(0.5f);
    EXPECT_TRUE(m_journal.empty());
    m_manager.update(0.75f);
    EXPECT_EQ(m_journal, Journal{ "A update 0.25" });
}

TEST_F(InputManagerTest, HandlerAddedTwiceReceivesEverythingTwice)
{
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>("kb", m_journal, true,
                                                             { keyEvent(InputEventType::KEYDOWN, KEY_RETURN) }));
    RecordingHandler a("A", m_journal);
    m_manager.addInputHandler(&a);
    m_manager.addInputHandler(&a);
    m_manager.update(1.0f);
    m_manager.update(2.0f);
    // Only lines starting with "A " are kept, dropping the acquire and read lines.
    m_journal.erase(std::remove_if(m_journal.begin(), m_journal.end(),
                                   [](const std::string& line) { return line.rfind("A ", 0) != 0; }),
                    m_journal.end());
    // The first frame gives two inputs and no time. The second gives, for each of the two entries,
    // its input followed by its update.
    EXPECT_EQ(m_journal, (Journal{ "A input 1:89", "A input 1:89", "A input 1:89", "A update 1", "A input 1:89",
                                   "A update 1" }));
}

TEST_F(InputManagerTest, RemovedHandlerGetsNothingMore)
{
    RecordingHandler a("A", m_journal);
    RecordingHandler b("B", m_journal);
    m_manager.addInputHandler(&a);
    m_manager.addInputHandler(&b);
    m_manager.addInputHandler(&a);
    m_manager.update(1.0f);
    // One removal takes out both entries of a, leaving only B for the second frame. The first
    // frame had no events and no earlier time, so it logged nothing.
    m_manager.removeInputHandler(&a);
    m_manager.update(2.0f);
    EXPECT_EQ(m_journal, Journal{ "B update 1" });
}

TEST_F(InputManagerTest, HandlerMayRemoveItselfOrAnotherWhileReceiving)
{
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>(
        "kb", m_journal, true, { keyEvent(InputEventType::KEYDOWN, KEY_Q), keyEvent(InputEventType::KEYUP, KEY_Q) }));
    auto a = std::make_unique<RecordingHandler>("A", m_journal);
    auto b = std::make_unique<RecordingHandler>("B", m_journal);
    RecordingHandler c("C", m_journal);
    m_manager.addInputHandler(a.get());
    m_manager.addInputHandler(b.get());
    m_manager.addInputHandler(&c);
    // The first frame stores the time, so the next one carries an elapsed time.
    m_manager.update(1.0f);
    m_journal.clear();

    // A leaves on its first event and takes B with it (B dies at once); neither is called again.
    a->onEvent = [&] {
        m_manager.removeInputHandler(a.get());
        m_manager.removeInputHandler(b.get());
        b.reset();
    };
    // B is destroyed during dispatch, so the manager must neither call nor touch it afterwards.
    // A's second event and A's update are also skipped, while C still gets both events and its
    // time.
    m_manager.update(2.0f);
    EXPECT_EQ(m_journal, (Journal{ "acquire kb", "read kb", "A input 1:85", "C input 1:85", "C input 2:85",
                                   "C update 1" }));

    m_journal.clear();
    // The removals last: later frames reach only C.
    m_manager.update(3.0f);
    EXPECT_EQ(m_journal, (Journal{ "acquire kb", "read kb", "C input 1:85", "C input 2:85", "C update 1" }));
}

TEST_F(InputManagerTest, HandlerThatThrowsStillEndsTheFrame)
{
    m_manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>("kb", m_journal, true,
                                                             { keyEvent(InputEventType::KEYDOWN, KEY_X) }));
    RecordingHandler a("A", m_journal);
    // The throw comes from the first event of the first frame and escapes update.
    a.onEvent = [] { throw GeneralException("handler failed", 1); };
    m_manager.addInputHandler(&a);
    EXPECT_THROW(m_manager.update(1.0f), GeneralException);
    // Cleared so that the next frame delivers normally.
    a.onEvent = nullptr;
    m_journal.clear();
    m_manager.update(1.5f);
    // One event per poll, not the failed frame's event again; the failed frame's time counts.
    EXPECT_EQ(m_journal, (Journal{ "acquire kb", "read kb", "A input 1:109", "A update 0.5" }));
}

// Devices are added mouse, keyboard, joystick, joystick, but deleted joysticks first, then
// keyboards, then mice. Within a list they are deleted in insertion order.
TEST(InputManager, DestructorDeletesJoysticksThenKeyboardsThenMice)
{
    Journal journal;
    {
        FakeManager manager;
        manager.addMouse(new FakeDevice<MouseDeviceBase>("mouse", journal, true, {}));
        manager.addKeyboard(new FakeDevice<KeyboardDeviceBase>("kb", journal, true, {}));
        manager.addJoystick(new FakeDevice<JoystickDeviceBase>("joy1", journal, true, {}));
        manager.addJoystick(new FakeDevice<JoystickDeviceBase>("joy2", journal, true, {}));
        // The keyboard iterators support subtraction, which gives the count of 1 here.
        ASSERT_EQ(manager.keyboardsEnd() - manager.keyboardsBegin(), 1);
        EXPECT_EQ((*manager.keyboardsBegin())->getName(), "kb");
    }
    EXPECT_EQ(journal, (Journal{ "delete joy1", "delete joy2", "delete kb", "delete mouse" }));
}

TEST(InputDevices, KeyboardPreconditions)
{
    struct Case
    {
        std::int32_t buttons;
        std::int32_t axes;
        std::string expression;
        std::string message;
    };
    const Case cases[] = {
        { 0, 0, "numButtons > 0", "A keyboard has at least one button" },
        { 256, 2, "numAxes == 0", "A keyboard has no axes" },
    };
    for (const Case& c : cases) {
        Journal journal;
        try {
            // The base constructor enforces the conditions, so the throw comes from here and the
            // following lines run only if it does not.
            FakeDevice<KeyboardDeviceBase> keyboard("kb", journal, true, {}, c.buttons, c.axes);
            (void)keyboard;
            keyboard.unacquire();
            ADD_FAILURE() << c.expression;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement '" + c.expression + "' failed with message '" + c.message +
                                       "' in file 'src/Base/Z3D_InputDevices.cpp'");
            // The code carries the line of the failed check in the source file, so it is positive.
            EXPECT_GT(e.code(), 0);
        }
    }
    Journal journal;
    // 256 buttons and the default 0 axes pass both checks. A new keyboard is inactive until
    // acquired.
    FakeDevice<KeyboardDeviceBase> keyboard("kb", journal, true, {}, 256);
    EXPECT_EQ(keyboard.getNumButtons(), 256);
    EXPECT_FALSE(keyboard.isActive());
}

TEST(KeyCodes, NumberingFollowsTheKeyNames)
{
    const std::pair<KeyCode, int> codes[] = {
        { KEY_0, 0 },       { KEY_9, 9 },         { KEY_A, 10 },       { KEY_BACK, 14 },   { KEY_DELETE, 22 },
        { KEY_DOWN, 24 },   { KEY_END, 26 },      { KEY_F, 29 },       { KEY_F1, 30 },     { KEY_F15, 44 },
        { KEY_HOME, 48 },   { KEY_LCONTROL, 55 }, { KEY_LEFT, 56 },    { KEY_LMENU, 57 },  { KEY_LSHIFT, 58 },
        { KEY_NEXT, 64 },   { KEY_NUMLOCK, 66 },  { KEY_NUMPAD9, 76 }, { KEY_O, 80 },      { KEY_PERIOD, 83 },
        { KEY_Q, 85 },      { KEY_RCONTROL, 88 }, { KEY_RETURN, 89 },  { KEY_RIGHT, 90 },  { KEY_RMENU, 91 },
        { KEY_RSHIFT, 92 }, { KEY_SPACE, 98 },    { KEY_SUBTRACT, 100 }, { KEY_TAB, 102 }, { KEY_UP, 104 },
        { KEY_Z, 111 },     { KEY_UNKNOWN, 112 },
    };
    for (const auto& [key, number] : codes) {
        // The numbers go up in the order of the key names, with gaps: 65 and 99 are unassigned, as
        // the keyToChar table also checks.
        EXPECT_EQ(static_cast<int>(key), number);
    }
}

TEST(KeyCodes, KeyToCharTable)
{
    struct Case
    {
        std::int32_t key;
        char plain;
        char shifted;
    };
    const Case cases[] = {
        // Letters.
        { KEY_A, 'a', 'A' }, { KEY_F, 'f', 'F' }, { KEY_Q, 'q', 'Q' }, { KEY_Z, 'z', 'Z' },
        // Digits with the United States shifted symbols.
        { KEY_0, '0', ')' }, { KEY_1, '1', '!' }, { KEY_2, '2', '@' }, { KEY_5, '5', '%' }, { KEY_6, '6', '^' },
        { KEY_9, '9', '(' },
        // The fixed symbol table, its uneven pairs included.
        { KEY_ADD, '=', '+' }, { KEY_APOSTROPHE, '\'', '~' }, { KEY_BACK, 8, 8 }, { KEY_BACKSLASH, '\\', '|' },
        { KEY_COLON, ':', ':' }, { KEY_COMMA, ',', '<' }, { KEY_DELETE, 127, 127 }, { KEY_DIVIDE, '/', '/' },
        { KEY_EQUALS, '=', '+' }, { KEY_LBRACKET, '[', '[' }, { KEY_MINUS, '-', '_' },
        { KEY_NUMPADCOMMA, ',', ',' }, { KEY_NUMPADEQUALS, '=', '=' }, { KEY_PERIOD, '.', '>' },
        { KEY_RBRACKET, ']', '}' }, { KEY_RETURN, 10, 0 }, { KEY_SEMICOLON, ';', ';' }, { KEY_SLASH, '/', '?' },
        { KEY_SPACE, ' ', ' ' },
        // Keys that type nothing.
        { KEY_NUMPAD5, 0, 0 }, { KEY_NUMPADENTER, 0, 0 }, { KEY_MULTIPLY, 0, 0 }, { KEY_SUBTRACT, 0, 0 },
        { KEY_DECIMAL, 0, 0 }, { KEY_GRAVE, 0, 0 }, { KEY_F1, 0, 0 }, { KEY_F15, 0, 0 }, { KEY_TAB, 0, 0 },
        { KEY_ESCAPE, 0, 0 }, { KEY_LSHIFT, 0, 0 }, { KEY_UP, 0, 0 }, { KEY_UNKNOWN, 0, 0 },
        // Unassigned numbers and numbers outside the codes.
        { 65, 0, 0 }, { 99, 0, 0 }, { 113, 0, 0 }, { 255, 0, 0 }, { -1, 0, 0 },
    };
    for (const Case& c : cases) {
        // Each key is checked with shift off and then on. The message names the number, so the
        // failing row is easy to find.
        EXPECT_EQ(keyToChar(c.key, false), c.plain) << "key " << c.key;
        EXPECT_EQ(keyToChar(c.key, true), c.shifted) << "key " << c.key << " with shift";
    }
}
