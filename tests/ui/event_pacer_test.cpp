// SPDX-License-Identifier: MIT
#include "ui/event_pacer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace velista;
using namespace std::chrono_literals;

namespace {

// Runs a script against a pacer whose clock the script sets: "rN" requests at N µs, "fN"
// finishes at N µs, "s" starts. One mark a step: '*' where a round ran, '.' where none did.
std::string Rounds(const std::string& script, int requestsPerClockRead) {
    EventPacer::Clock::time_point now{};
    int rounds = 0;
    EventPacer pacer([&] { ++rounds; }, [&] { return now; }, EventPacer::kInterval,
                     requestsPerClockRead);
    std::istringstream steps(script);
    std::string marks;
    for (std::string step; steps >> step;) {
        const int before = rounds;
        if (step != "s")
            now =
                EventPacer::Clock::time_point(std::chrono::microseconds(std::stoi(step.substr(1))));
        if (step == "s") pacer.start();
        if (step[0] == 'r') pacer.request();
        if (step[0] == 'f') pacer.finish();
        marks += rounds > before ? '*' : '.';
    }
    return marks;
}

TEST(EventPacer, RunsTheFirstRequestThenOneAnIntervalAndWhatWasPassedOverAtTheEnd) {
    static_assert(EventPacer::kInterval == 2ms, "the cases below are written for 2 ms");
    struct Case {
        const char* what;
        int requestsPerClockRead;
        const char* script;
        const char* rounds;
    };
    const Case cases[] = {
        {"the first request at once, then once the interval has passed since the last round", 1,
         "r0 r1 r1999 r2000 r2001 r3999 r4000", "*..*..*"},
        {"the interval counts from the last round, not from the last request", 1,
         "r0 r1500 r3000 r4999 r5000", "*.*.*"},
        {"a start makes the next request due at once", 1, "r0 r10 s r20 r30", "*..*."},
        {"the end runs a round for a request passed over", 1, "r0 r10 f20", "*.*"},
        {"and none when every request ran one", 1, "r0 r2000 f2010", "**."},
        {"an end with no request at all runs none", 1, "s f0", ".."},
        {"the next load starts at once after the end", 1, "r0 r10 f20 s r30 r40 f50", "*.*.*.*"},
        {"the clock read every third request: a round due at the second waits for the third", 3,
         "r0 r5000 r5000 r5000 r6000 r6000 r7000 r7000 r7000", "*..*..*.."},
        {"a start and the end do not wait for the count", 3, "r0 s r10 r20 f30", "*.*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rounds(c.script, c.requestsPerClockRead), c.rounds);
    }
}

}  // namespace
