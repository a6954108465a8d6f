// The toolkit's notifications: a subject (Observable) calls each of its receivers (Observer) with
// itself, an event id and an untyped data pointer.
#pragma once

#include <vector>

namespace Zelk3D::GUI {

class Observable;

class Observer
{
public:
    virtual ~Observer() = default;
    virtual void update(Observable& sender, int event, void* data) = 0;
};

class Observable
{
public:
    Observable() = default;
    // Frees the list, not the observers.
    virtual ~Observable();
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    virtual const char* getTypeName() const { return "Observable"; }

    // Appends the observer; throws Exception("Observer is NULL") for null. An observer added
    // twice is called twice.
    void addObserver(Observer* observer);
    // Erases the first entry equal to the observer; nothing happens when it is not listed.
    void removeObserver(Observer* observer);
    // Calls every observer in registration order. An observer removed during the call is not
    // called afterwards; one added during it is called from the next notification on; the
    // subject may be destroyed by an observer (the rest of the list is then skipped).
    void notify(int event, void* data = nullptr);

    int getObserverCount() const { return static_cast<int>(m_observers.size()); }

private:
    std::vector<Observer*> m_observers;
    // Bumped whenever the list changes, so a notification in progress knows to re-check.
    unsigned m_listVersion = 0;
    // Set by the destructor while a notification runs on this subject.
    bool* m_destroyed = nullptr;
};

// Hands out the next event id from the process-wide counter (0 at start).
int nextEventId();

}  // namespace Zelk3D::GUI
