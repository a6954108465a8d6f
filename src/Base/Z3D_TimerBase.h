// The engine's timer interface: elapsed seconds that advance only when the owner calls update.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"

namespace Zelk3D {

class TimerBase : public SharedObject
{
public:
    // A new platform timer (on the performance counter), not started; the caller owns it.
    static TimerBase* create();

    TimerBase() = default;

    // Continues measuring from the current time, so a stopped interval is left out.
    virtual void start() = 0;
    // Freezes the time at its value as of the last update.
    virtual void stop() = 0;
    // Makes the current time the given seconds; running or stopped as before.
    virtual void setTime(float seconds) = 0;
    // Recomputes the time from the clock when running; nothing when stopped.
    virtual void update() = 0;
    // The time becomes 0; running or stopped as before.
    virtual void reset() { setTime(0.0f); }

    // Seconds as of the last update or setTime.
    float getTime() const { return m_time; }
    bool isRunning() const { return m_running; }

protected:
    bool m_running = false;
    float m_time = 0.0f;
};

}  // namespace Zelk3D
