// Timer on the performance counter: the time is the count since the start count over the rate.
#include "Win32/Z3D_Timer.h"

#include "Platform/SystemClock.h"

#include <utility>

namespace Zelk3D::Win32 {

Timer::Timer() : Timer(&Platform::performanceCounter, Platform::performanceFrequency()) {}

Timer::Timer(Counter counter, std::int64_t frequency)
    : m_counter(std::move(counter)), m_frequency(static_cast<double>(frequency)), m_startCount(m_counter())
{
}

std::int64_t Timer::countAt(float seconds) const
{
    return m_counter() - static_cast<std::int64_t>(static_cast<double>(seconds) * m_frequency);
}

void Timer::start()
{
    m_startCount = countAt(m_time);
    m_running = true;
}

void Timer::stop()
{
    m_running = false;
}

void Timer::setTime(float seconds)
{
    m_time = seconds;
    m_startCount = countAt(seconds);
}

void Timer::update()
{
    if (m_running) {
        m_time = static_cast<float>(static_cast<double>(m_counter() - m_startCount) / m_frequency);
    }
}

}  // namespace Zelk3D::Win32
