#pragma once
// The timing of the polling loop: one step a period on a wrapping 32-bit
// millisecond counter. A step that overran its period is followed by a
// wait of 1 ms, never 0; a sleep that overslept shortens the next wait by
// the time it took too much, unless that is at least the whole wait.
#include <cstdint>

namespace qordts {

// Milliseconds from reading `a` to the later reading `b`; across a wrap of
// the counter one less.
inline uint32_t CounterSpan(uint32_t a, uint32_t b) { return b >= a ? b - a : b - a - 1; }

class PollTimer {
public:
    explicit PollTimer(uint32_t periodMs) : m_period(periodMs) {}
    // The counter at the start of the first step.
    void Begin(uint32_t now) { m_start = now; }
    // The step ended at `now`: how long to sleep.
    uint32_t WaitAfterStep(uint32_t now) {
        m_stepEnd = now;
        const uint32_t elapsed = CounterSpan(m_start, now);
        m_wait = elapsed < m_period ? m_period - elapsed : 1;
        if (m_carry < m_wait) m_wait -= m_carry;
        return m_wait;
    }
    // The sleep ended at `now`, the start of the next step.
    void Woke(uint32_t now) {
        m_start = now;
        const uint32_t overshoot = CounterSpan(m_stepEnd, now);
        m_carry = overshoot > m_wait ? overshoot - m_wait : 0;
    }
    uint32_t Carry() const { return m_carry; }

private:
    uint32_t m_period;
    uint32_t m_start = 0, m_stepEnd = 0, m_wait = 0, m_carry = 0;
};

}  // namespace qordts
