// Observer lists and their notification.
#include "Gui/Z3D_Observer.h"

#include "Gui/Z3D_GuiException.h"

#include <algorithm>

namespace Zelk3D::GUI {

Observable::~Observable()
{
    if (m_destroyed) {
        *m_destroyed = true;
    }
}

void Observable::addObserver(Observer* observer)
{
    enforce(observer != nullptr, "Observer is NULL");
    m_observers.push_back(observer);
    ++m_listVersion;
}

void Observable::removeObserver(Observer* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) {
        m_observers.erase(it);
        ++m_listVersion;
    }
}

void Observable::notify(int event, void* data)
{
    if (m_observers.empty()) return;
    // Receivers may change the list (or delete this subject) while being called: walk a copy,
    // and once the list has changed call only the entries still listed (as often as listed).
    const std::vector<Observer*> snapshot = m_observers;
    unsigned seenVersion = m_listVersion;
    std::vector<Observer*> pending;  // the live list less the entries already called
    bool changed = false;
    bool destroyed = false;
    // Restores the outer notification's flag on every way out, a throwing receiver included;
    // a destroyed subject is not touched again, only the outer notification is told.
    struct Guard
    {
        Observable* self;
        bool* outer;
        bool& destroyed;
        ~Guard()
        {
            if (!destroyed) self->m_destroyed = outer;
            else if (outer) *outer = true;
        }
    } guard{this, m_destroyed, destroyed};
    m_destroyed = &destroyed;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Observer* observer = snapshot[i];
        if (m_listVersion != seenVersion) {
            seenVersion = m_listVersion;
            changed = true;
            pending = m_observers;
            for (std::size_t j = 0; j < i; ++j) {
                const auto it = std::find(pending.begin(), pending.end(), snapshot[j]);
                if (it != pending.end()) pending.erase(it);
            }
        }
        if (changed) {
            const auto it = std::find(pending.begin(), pending.end(), observer);
            if (it == pending.end()) continue;
            pending.erase(it);
        }
        observer->update(*this, event, data);
        if (destroyed) return;
    }
}

}  // namespace Zelk3D::GUI
