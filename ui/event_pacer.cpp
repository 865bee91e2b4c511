// SPDX-License-Identifier: MIT
#include "ui/event_pacer.h"

#include <utility>

namespace velista {

EventPacer::EventPacer(std::function<void()> round, std::function<Clock::time_point()> now,
                       Clock::duration interval, int requestsPerClockRead)
    : m_round(std::move(round)),
      m_now(std::move(now)),
      m_interval(interval),
      m_requestsPerClockRead(requestsPerClockRead),
      m_untilClockRead(requestsPerClockRead) {}

void EventPacer::finish() {
    if (m_passedOver) runRound(m_now());
}

void EventPacer::runRound(Clock::time_point now) {
    // Counted from the round's start, so the rounds keep their pace however long one takes.
    m_last = now;
    m_due = false;
    m_passedOver = false;
    m_untilClockRead = m_requestsPerClockRead;
    m_round();
}

}  // namespace velista
