// When the output takes its mix, learnt from its clock: against simulated outputs, each
// round is filled before it is taken, and, from an output that keeps to its wakes, only
// a little before.

#include "platform/al/output_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace quorvel::al {
namespace {

constexpr double kPeriod = 1024 * 1e9 / 44100;  // nanoseconds
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kLead = 2 * kMs;

// An output that wakes every `wakeEvery` (later by a random lateness each time) and
// takes every round due by then; everything it and we do can be held up for a while.
struct SimulatedOutput {
    double wakeEvery = kPeriod / 2;
    double lateLeast = 0.05 * kMs, lateMost = 0.2 * kMs;
    double rareLate = 0;       // one wake in a hundred is this much later
    std::int64_t heldAt = -1;  // both held up from here...
    std::int64_t heldFor = 0;  // ...for this long
};

struct Result {
    int rounds = 0;
    int unfilled = 0;               // taken before they were filled
    std::vector<double> fillAhead;  // ms from filling a round to its being taken
};

// Runs the output and our looks side by side for `seconds`, filling each round as the
// speaking thread does: whatever may be taken within the lead, looked at again a lead
// before the next round may be taken, or sooner to watch the output's wakes.
Result Simulate(const SimulatedOutput& output, double seconds, unsigned seed) {
    std::mt19937 random(seed);
    const std::int64_t start = 1'000 * kMs;
    const auto end = start + std::int64_t(seconds * 1e9);
    OutputTiming timing(1e9 / 44, true);
    std::map<std::int64_t, std::int64_t> filledAt;  // round (1 = the first) -> our time
    std::int64_t filled = 0;
    std::int64_t taken = 0;
    Result result;
    bool ranDry = false;
    double wake = double(start);
    std::int64_t look = start + 3 * kMs;
    auto heldUntil = [&](double t) {
        if (output.heldAt >= 0 && t >= double(output.heldAt) && t < double(output.heldAt + output.heldFor))
            return double(output.heldAt + output.heldFor);
        return t;
    };
    while (std::min(wake, double(look)) < double(end)) {
        if (wake <= double(look)) {
            const double now = wake;
            while (now >= double(start) + double(taken + 1) * kPeriod) {
                ++taken;
                ++result.rounds;
                const auto it = filledAt.find(taken);
                // Rounds that fell due while everything was held up are not ours to miss.
                const double due = double(start) + double(taken) * kPeriod;
                const bool overdue = output.heldAt >= 0 && due > double(output.heldAt) - kPeriod &&
                                     due <= double(output.heldAt + output.heldFor);
                if (it == filledAt.end() || double(it->second) > now) {
                    if (!overdue) ++result.unfilled, ranDry = true;
                } else if (now > double(start) + 1e9) {
                    result.fillAhead.push_back((now - double(it->second)) / kMs);
                }
            }
            std::uniform_real_distribution<double> late(output.lateLeast, output.lateMost);
            double next = now + output.wakeEvery + late(random);
            if (output.rareLate > 0 && random() % 100 == 0) next += output.rareLate;
            wake = heldUntil(next);
        } else {
            const std::int64_t now = look;
            const auto clock = std::int64_t(double(taken) * kPeriod);
            timing.Look(now, clock);
            if (ranDry) timing.RanDry(now), ranDry = false;
            const auto due = taken + std::int64_t(timing.RoundsTakenBy(now + kLead));
            for (; filled < std::max(due, taken); ++filled)
                filledAt[filled + 1] = now;
            std::int64_t next = filled > taken ? timing.DueAt(double(filled - taken + 1), now) - kLead
                                               : timing.NextTake(now) - kLead;
            if (filled > taken) next = std::min(next, timing.NextWatch(now));
            next = std::clamp(next, now + kMs / 2, now + 10 * kMs) + std::int64_t(random() % 50'000);
            look = std::int64_t(heldUntil(double(next)));
        }
    }
    return result;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(OutputTiming, EveryRoundIsFilledBeforeTheOutputTakesIt) {
    struct Case {
        const char* name;
        SimulatedOutput output;
        int mostUnfilled = 0;  // a wake later than any seen lately may find a round not yet there
    };
    SimulatedOutput timer;
    SimulatedOutput card;
    card.wakeEvery = kPeriod;
    card.lateLeast = 0, card.lateMost = 0.01 * kMs;
    SimulatedOutput jittery;
    jittery.lateLeast = 0, jittery.lateMost = 3.0 * kMs;
    SimulatedOutput hiccups;
    hiccups.rareLate = 8.0 * kMs;
    SimulatedOutput held;
    held.heldAt = 3'500 * kMs;
    held.heldFor = 300 * kMs;
    const Case cases[] = {
        {"a timer waking twice a period", timer}, {"a sound card's interrupt", card},
        {"wakes up to 3 ms late", jittery},       {"one wake in a hundred 8 ms late", hiccups, 3},
        {"both held up for 0.3 s", held},
    };
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const Result r = Simulate(c.output, 20, seed);
            EXPECT_GT(r.rounds, 800) << c.name;
            EXPECT_LE(r.unfilled, c.mostUnfilled) << c.name << ", seed " << seed;
        }
}

// A round filled long before it is taken keeps every sound played meanwhile waiting for
// the next one. Counting on a regular output's wakes, not only on when a round is due,
// fills it a lead and a margin before.
TEST(OutputTiming, ARegularOutputsRoundsAreFilledShortlyBeforeTheyAreTaken) {
    const Result r = Simulate(SimulatedOutput{}, 20, 7);
    EXPECT_LT(Median(r.fillAhead), 5.0);
}

TEST(RecentLeast, KeepsTheLeastOfTheLastFewSecondsAndWhatRecurs) {
    RecentLeast recent(8.0);  // buckets of a second
    const std::int64_t s = 1'000'000'000;
    EXPECT_EQ(recent.Least(0), RecentLeast::kNone);
    recent.Add(10 * s, 5);
    recent.Add(11 * s, 3);
    recent.Add(11 * s + s / 2, 9);
    recent.Add(12 * s, 7);
    EXPECT_EQ(recent.Least(12 * s), 3);
    EXPECT_EQ(recent.Least(12 * s, 1), 5);  // the second bucket's least
    EXPECT_EQ(recent.Least(18 * s), 3);     // the bucket of 10 s has gone
    EXPECT_EQ(recent.Least(18 * s, 1), 7);
    EXPECT_EQ(recent.Least(19 * s), 7);
    EXPECT_EQ(recent.Least(19 * s, 1), RecentLeast::kNone);
    EXPECT_EQ(recent.Least(20 * s), RecentLeast::kNone);
}

}  // namespace
}  // namespace quorvel::al
