// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace velista {

// Spaces out the rounds of pending events a load asks for after every stored row: an empty
// round of the event loop costs more than storing a row. A round runs on the first request
// after start(), then on the first request once the interval has passed since the last round
// began, and at finish() when a request has been passed over since, so nothing a row left
// waiting is still pending when the load returns.
class EventPacer {
public:
    using Clock = std::chrono::steady_clock;
    // Well under a frame at 60 Hz: a repaint or a click waits no longer than this for a round.
    static constexpr std::chrono::milliseconds kInterval{2};
    // A clock read costs about a tenth of the fastest row's storing; rows come well under a
    // microsecond apart at the fastest, so reading it every few requests puts a round off by
    // microseconds at most.
    static constexpr int kRequestsPerClockRead = 8;

    explicit EventPacer(std::function<void()> round,
                        std::function<Clock::time_point()> now = Clock::now,
                        Clock::duration interval = kInterval,
                        int requestsPerClockRead = kRequestsPerClockRead);

    // The next request runs a round at once.
    void start() { m_due = true; }
    void request() {
        if (m_due) return runRound(m_now());
        m_passedOver = true;
        if (--m_untilClockRead > 0) return;
        m_untilClockRead = m_requestsPerClockRead;
        const Clock::time_point now = m_now();
        if (now - m_last >= m_interval) runRound(now);
    }
    void finish();

private:
    void runRound(Clock::time_point now);

    std::function<void()> m_round;
    std::function<Clock::time_point()> m_now;
    const Clock::duration m_interval;
    const int m_requestsPerClockRead;
    int m_untilClockRead;
    Clock::time_point m_last{};
    bool m_due = true;
    bool m_passedOver = false;
};

}  // namespace velista
