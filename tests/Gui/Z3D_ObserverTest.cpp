// Observer lists: order, duplicates, null observers, changes of the list during a notification,
// and the numbering of the event ids at start-up.
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::GUI;

namespace {

using Journal = std::vector<std::string>;

// Writes "<name>:<event>" for each call and runs an optional action inside the call.
class Recorder : public Observer
{
public:
    // Keeps only a reference to the journal, so the journal must outlive the recorder; every test
    // declares its journal before its recorders, which are then destroyed first.
    Recorder(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    // Sender and data are stored and the line is written before the action runs, so an action that
    // changes the list, notifies again or throws does so after this call is already in the
    // journal.
    void update(Observable& sender, int event, void* data) override
    {
        lastSender = &sender;
        lastData = data;
        m_journal.push_back(m_name + ":" + std::to_string(event));
        if (action) action();
    }
    // Empty unless a test sets it; tests use it to remove or add observers, to notify again or to
    // throw from inside a notification.
    std::function<void()> action;
    Observable* lastSender = nullptr;
    void* lastData = nullptr;

private:
    std::string m_name;
    Journal& m_journal;
};

TEST(ObserverTest, NotifyWithoutObserversDoesNothing)
{
    Observable subject;
    // Notifying with an empty list must not fail, and it adds nothing to the list.
    subject.notify(7, nullptr);
    EXPECT_EQ(subject.getObserverCount(), 0);
    EXPECT_STREQ(subject.getTypeName(), "Observable");
}

TEST(ObserverTest, CallsInRegistrationOrderWithSenderAndData)
{
    Journal journal;
    Observable subject;
    Recorder a("a", journal), b("b", journal), c("c", journal);
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.addObserver(&c);
    // The data pointer is handed on as given: the last receiver sees the address of this local,
    // not a copy of it.
    int payload = 5;
    subject.notify(3, &payload);
    EXPECT_EQ(journal, (Journal{"a:3", "b:3", "c:3"}));
    EXPECT_EQ(c.lastSender, &subject);
    EXPECT_EQ(c.lastData, &payload);

    journal.clear();
    // Removing the middle observer keeps the order of the rest, so a is still called before c.
    subject.removeObserver(&b);
    subject.notify(4);
    EXPECT_EQ(journal, (Journal{"a:4", "c:4"}));
}

TEST(ObserverTest, DuplicatesAreCalledPerRegistrationAndRemovedOneAtATime)
{
    Journal journal;
    Observable subject;
    Recorder a("a", journal), b("b", journal);
    subject.addObserver(&a);
    subject.addObserver(&b);
    // The same recorder is registered twice, so the list is a, b, a and one notification reaches a
    // twice.
    subject.addObserver(&a);
    subject.notify(1);
    EXPECT_EQ(journal, (Journal{"a:1", "b:1", "a:1"}));

    journal.clear();
    // Removal takes out only one registration, the first in order: the list becomes b, a, as the
    // journal "b:2", "a:2" shows.
    subject.removeObserver(&a);
    subject.notify(2);
    EXPECT_EQ(journal, (Journal{"b:2", "a:2"}));
}

TEST(ObserverTest, NullObserverFailsAndUnknownRemovalIsIgnored)
{
    Journal journal;
    Observable subject;
    Recorder a("a", journal), stranger("s", journal);
    subject.addObserver(&a);
    try {
        // A null observer throws GUI::Exception with the text "Observer is NULL" and leaves the
        // list as it was, so the count below is still 1.
        subject.addObserver(nullptr);
        FAIL() << "no exception";
    } catch (const GUI::Exception& e) {
        EXPECT_STREQ(e.getMessage(), "Observer is NULL");
    }
    // Removing an observer that was never added is no error and changes nothing.
    subject.removeObserver(&stranger);
    EXPECT_EQ(subject.getObserverCount(), 1);
    subject.notify(9);
    EXPECT_EQ(journal, (Journal{"a:9"}));
}

TEST(ObserverTest, EnforcePassesOrThrowsTheGivenText)
{
    // A true condition throws nothing, whatever the text.
    EXPECT_NO_THROW(GUI::enforce(true, "never"));
    static const char* const text = "Child is NULL";
    try {
        GUI::enforce(false, text);
        FAIL() << "no exception";
    } catch (const GUI::Exception& e) {
        EXPECT_EQ(e.getMessage(), text);  // the literal itself, not a copy
    }
}

// Changes of the list made by a receiver during a notification.
TEST(ObserverTest, ListChangesDuringNotification)
{
    struct Case
    {
        const char* name;
        // Builds the action of observer "a" (the first) from the subject and the three recorders.
        std::function<void(Observable&, Recorder&, Recorder&, Recorder&, Recorder&)> arm;
        Journal first;
        Journal second;
    };
    // In each case the first journal is what notification 1 reaches while the change is made, and
    // the second is what notification 2 reaches after it.
    const std::vector<Case> cases = {
        {"removes a later one",
         [](Observable& s, Recorder& a, Recorder&, Recorder& c, Recorder&) { a.action = [&s, &c] { s.removeObserver(&c); }; },
         {"a:1", "b:1"}, {"a:2", "b:2"}},
        {"removes itself",
         [](Observable& s, Recorder& a, Recorder&, Recorder&, Recorder&) { a.action = [&s, &a] { s.removeObserver(&a); }; },
         {"a:1", "b:1", "c:1"}, {"b:2", "c:2"}},
        {"adds one",
         [](Observable& s, Recorder& a, Recorder&, Recorder&, Recorder& d) {
             // Clearing the action inside itself stops a second addObserver in notification 2,
             // which would register d twice and write "d:2" twice.
             a.action = [&s, &a, &d] { s.addObserver(&d); a.action = nullptr; };
         },
         {"a:1", "b:1", "c:1"}, {"a:2", "b:2", "c:2", "d:2"}},
        {"removes a later one and adds it back",
         [](Observable& s, Recorder& a, Recorder& b, Recorder&, Recorder&) {
             // In notification 1, b is still called in its old place; afterwards it stands after
             // c, so notification 2 reaches a, c, b.
             a.action = [&s, &a, &b] { s.removeObserver(&b); s.addObserver(&b); a.action = nullptr; };
         },
         {"a:1", "b:1", "c:1"}, {"a:2", "c:2", "b:2"}},
        {"removes all",
         [](Observable& s, Recorder& a, Recorder& b, Recorder& c, Recorder&) {
             // After a removes every observer, notification 1 goes no further than a, and
             // notification 2 reaches no one.
             a.action = [&s, &a, &b, &c] { s.removeObserver(&a); s.removeObserver(&b); s.removeObserver(&c); };
         },
         {"a:1"}, {}},
    };
    // Each case builds its own subject and recorders, so no change made by one case carries over
    // into the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        Observable subject;
        Recorder a("a", journal), b("b", journal), c("c", journal), d("d", journal);
        subject.addObserver(&a);
        subject.addObserver(&b);
        subject.addObserver(&c);
        // Arming only sets a's action; nothing is called before notify(1).
        test.arm(subject, a, b, c, d);
        subject.notify(1);
        EXPECT_EQ(journal, test.first);
        journal.clear();
        subject.notify(2);
        EXPECT_EQ(journal, test.second);
    }
}

TEST(ObserverTest, NestedNotificationAndSubjectDeletedByAReceiver)
{
    Journal journal;
    auto* subject = new Observable;
    Recorder a("a", journal), b("b", journal), c("c", journal);
    subject->addObserver(&a);
    subject->addObserver(&b);
    subject->addObserver(&c);
    // The flag lets a notify again only once; without it the inner pass would call a again and
    // recurse without end.
    bool nested = false;
    // The first receiver notifies again once; the inner pass deletes the subject at "b".
    a.action = [&] {
        if (!nested) {
            nested = true;
            subject->notify(2);
        }
    };
    b.action = [&] {
        // Only the inner pass deletes, at "b:2": the expected journal shows that neither c in the
        // inner pass nor b and c in the outer pass are called after the subject is gone.
        if (journal.back() == "b:2") {
            delete subject;
            subject = nullptr;
        }
    };
    subject->notify(1);
    EXPECT_EQ(journal, (Journal{"a:1", "a:2", "b:2"}));
    // The action sets the pointer to null after deleting, so the test deletes the subject no
    // second time.
    EXPECT_EQ(subject, nullptr);
}

TEST(ObserverTest, AThrowingReceiverLeavesTheSubjectUsable)
{
    Journal journal;
    Observable subject;
    Recorder a("a", journal), b("b", journal);
    subject.addObserver(&a);
    subject.addObserver(&b);
    // a throws in notification 1, so b never sees event 1 and the exception reaches the caller of
    // notify.
    a.action = [] { throw GUI::Exception("stop"); };
    EXPECT_THROW(subject.notify(1), GUI::Exception);
    a.action = nullptr;
    // The second notification still reaches both observers in order, so the throw left the list
    // whole.
    subject.notify(2);
    EXPECT_EQ(journal, (Journal{"a:1", "a:2", "b:2"}));
}

TEST(EventIdTest, EditorIdsComeFirstThenTheToolkitsInOrder)
{
    using namespace Zelk3D::Game;
    // The editor's ids begin at 0, and the toolkit's ids follow them.
    EXPECT_EQ(EVENT_COLOR4_CHANGED, 0);
    EXPECT_EQ(EVENT_COLOR_SELECTOR_CHANGED, 5);
    EXPECT_EQ(EVENT_SCENE_CHANGED, 21);
    const std::vector<std::pair<const char*, int>> toolkit = {
        {"EVENT_MENU_ITEM_CHOSEN", EVENT_MENU_ITEM_CHOSEN}, {"EVENT_MENU_CLOSED", EVENT_MENU_CLOSED},
        {"EVENT_CHECKBOX_PRESSED", EVENT_CHECKBOX_PRESSED}, {"EVENT_BUTTON_CLICKED", EVENT_BUTTON_CLICKED},
        {"EVENT_SELECTED", EVENT_SELECTED}, {"EVENT_LAYOUT_CHANGED", EVENT_LAYOUT_CHANGED},
        {"EVENT_SELECTION_CHANGED", EVENT_SELECTION_CHANGED}, {"EVENT_PANEL_LAYOUT", EVENT_PANEL_LAYOUT},
        {"EVENT_THUMB_DRAGGED", EVENT_THUMB_DRAGGED}, {"EVENT_TREE_ITEM_REMOVING", EVENT_TREE_ITEM_REMOVING},
        {"EVENT_TREE_ROOT_REMOVED", EVENT_TREE_ROOT_REMOVED},
    };
    // Each expected id sits at the same index as its name in the list above.
    const std::vector<int> expected = {22, 23, 25, 31, 40, 42, 46, 54, 61, 68, 74};
    for (std::size_t i = 0; i < toolkit.size(); ++i) {
        EXPECT_EQ(toolkit[i].second, expected[i]) << toolkit[i].first;
    }
    // Every named id from both sets: 75 distinct values whose least is 0 and greatest is 74 must
    // fill 0 to 74 with no gap and no duplicate.
    const std::set<int> all = {
        EVENT_COLOR4_CHANGED, EVENT_INT_CHANGED, EVENT_FLOAT_CHANGED, EVENT_VECTOR3_CHANGED, EVENT_UNUSED_4,
        EVENT_COLOR_SELECTOR_CHANGED, EVENT_FLOAT_SLIDER_CHANGED, EVENT_HSV_PICKED, EVENT_SCHEDULER_PRESSED,
        EVENT_SCHEDULER_CHANGED, EVENT_EFFECT_EVENT_SELECTED, EVENT_PARAM_EVENT_SELECTED, EVENT_LAYER_DELETE,
        EVENT_LAYER_CUT, EVENT_LAYER_PASTE, EVENT_SUBLAYERS_HIDDEN, EVENT_SUBLAYERS_SHOWN, EVENT_NEW_SUBLAYER,
        EVENT_TIME_DRAGGED, EVENT_TIME_SELECTED, EVENT_TIME_PAST_END, EVENT_SCENE_CHANGED,
        EVENT_MENU_ITEM_CHOSEN, EVENT_MENU_CLOSED, EVENT_RADIO_SELECTION_CHANGED, EVENT_CHECKBOX_PRESSED,
        EVENT_CHECKBOX_TOGGLED, EVENT_CHECKBOX_RELEASED, EVENT_CHECKBOX_KEY_DOWN, EVENT_CHECKBOX_KEY_UP,
        EVENT_BUTTON_PRESSED, EVENT_BUTTON_CLICKED, EVENT_BUTTON_RELEASED, EVENT_BUTTON_KEY_DOWN,
        EVENT_BUTTON_KEY_UP, EVENT_SPINNER_UP, EVENT_SPINNER_DOWN, EVENT_VALUE_CHANGED, EVENT_SLIDER_INCREMENT,
        EVENT_SLIDER_DECREMENT, EVENT_SELECTED, EVENT_DESELECTED, EVENT_LAYOUT_CHANGED,
        EVENT_COMBO_SELECTION_CHANGED, EVENT_LIST_SELECTION_CHANGED, EVENT_LIST_ITEM_EVENT,
        EVENT_SELECTION_CHANGED, EVENT_GROUPBOX_RELEASED, EVENT_GROUPBOX_CAPTION_CLICKED, EVENT_RADIO_PRESSED,
        EVENT_RADIO_TOGGLED, EVENT_RADIO_RELEASED, EVENT_RADIO_KEY_DOWN, EVENT_RADIO_KEY_UP, EVENT_PANEL_LAYOUT,
        EVENT_TAB_CHANGED, EVENT_EDIT_KEY_DOWN, EVENT_CHARACTER_INSERTED, EVENT_TEXT_CHANGED, EVENT_CARET_MOVED,
        EVENT_SELECTION_MOVED, EVENT_THUMB_DRAGGED, EVENT_ITEM_CLICKED, EVENT_ITEM_DOUBLE_CLICKED,
        EVENT_ITEM_KEY_DOWN, EVENT_TREE_ITEM_EXPANDED, EVENT_TREE_ITEM_COLLAPSED, EVENT_TREE_ITEM_ADDED,
        EVENT_TREE_ITEM_REMOVING, EVENT_TREE_ITEM_REMOVED, EVENT_TREE_ITEM_CLICKED,
        EVENT_TREE_ITEM_DOUBLE_CLICKED, EVENT_TREE_SELECTION_CHANGED, EVENT_TREE_ROOT_REMOVING,
        EVENT_TREE_ROOT_REMOVED,
    };
    EXPECT_EQ(all.size(), 75u);
    EXPECT_EQ(*all.begin(), 0);
    EXPECT_EQ(*all.rbegin(), 74);
    // EVENT_TIME_CHANGED stands apart from the numbered range, at 1345, and is not in the set.
    EXPECT_EQ(all.count(EVENT_TIME_CHANGED), 0u);
    EXPECT_EQ(EVENT_TIME_CHANGED, 1345);
    // Nothing draws ids after start-up: the counter stands at 75.
    EXPECT_EQ(nextEventId(), 75);
}

}  // namespace
