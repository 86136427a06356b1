#include "platform/al/output_timing.h"

#include <algorithm>
#include <cmath>

namespace quorvel::al {
namespace {

// What is learnt of the output's timing holds for the last few seconds of our time.
constexpr double kClockSeconds = 8.0;
// Looks this close together, from just before each of the output's wakes to a little
// after, see when it takes a round.
constexpr double kLookClose = 0.0005;
constexpr double kWatchFor = 0.0015;
// Where its clock stands is known to about this.
constexpr double kTakeMargin = 0.001;
// Its wakes are counted on coming at least this late, and as late as they have lately;
// and only once it has taken every round for a while close to one of them, seen closely.
constexpr double kWakeLateLeast = 0.0005;
constexpr double kOnItsWakesFor = 1.0;
// Only a round taken this close to a wake, how closely it was seen included, tells how
// early its clock could have made it due.
constexpr double kOnAWake = 0.001;

}  // namespace

RecentLeast::RecentLeast(double seconds) : bucketNs_(std::int64_t(seconds * 1e9) / std::int64_t(kBuckets)) {
    Clear();
}

void RecentLeast::Add(std::int64_t now, std::int64_t value) {
    const std::int64_t bucket = now / bucketNs_;
    auto& [at, least] = slots_[std::size_t(bucket) % kBuckets];
    if (at != bucket) at = bucket, least = kNone;
    least = std::min(least, value);
}

std::int64_t RecentLeast::Least(std::int64_t now, std::size_t rank) const {
    std::array<std::int64_t, kBuckets> live{};
    std::size_t n = 0;
    for (const auto& [at, value] : slots_)
        if (at > now / bucketNs_ - std::int64_t(kBuckets) && value != kNone) live[n++] = value;
    if (rank >= n) return kNone;
    std::nth_element(live.begin(), live.begin() + std::ptrdiff_t(rank), live.begin() + std::ptrdiff_t(n));
    return live[rank];
}

void RecentLeast::Clear() {
    slots_.fill({-1, kNone});
}

OutputTiming::OutputTiming(double periodGuessNs, bool ownClock)
    : periodNs_(periodGuessNs),
      ownClock_(ownClock),
      offsets_(kClockSeconds),
      takenBounds_(kClockSeconds),
      wakesLate_(kClockSeconds) {}

void OutputTiming::Look(std::int64_t now, std::int64_t clock) {
    if (lookedAt_ < 0) Relearn(now, clock);
    if (lookedAt_ >= 0 && clock > clockRead_ && ownClock_) Taken(now, clock);
    clockRead_ = clock;
    lookedAt_ = now;
    offsets_.Add(now, now - clock);
}

// Seen taken between the latest look and this one, as far as `clock`.
void OutputTiming::Taken(std::int64_t now, std::int64_t clock) {
    // Its smallest step is its period (a stall shows several periods at once).
    const double step = double(clock - clockRead_);
    periodNs_ = periodSeen_ ? std::min(periodNs_, step) : step;
    periodSeen_ = true;
    const double half = periodNs_ / 2;
    // A burst of overdue rounds taken back to back may have moved its timing: it is
    // learnt again.
    const bool one = step < 1.5 * periodNs_ && (takenBy_ < 0 || double(now - takenBy_) > periodNs_ / 4);
    if (!one) Relearn(now, clock), burstAt_ = now;
    // How far from one of its wakes after the last round it took this one, and how
    // closely both moments are known.
    const double apart = double(lookedAt_ + now - takenAfter_ - takenBy_) / 2;
    const double unsure = double(now - lookedAt_ + takenBy_ - takenAfter_) / 2;
    const double wakes = std::round(apart / half);
    const double off = std::abs(apart - wakes * half);
    if (one && takenAfter_ >= 0 && wakes >= 1) {
        // A wake that came late says nothing of when the round was due. How late wakes
        // come is counted on for the next; one that came later than the watch, or was
        // not seen closely, makes its wakes not counted on for a while.
        const bool closely = unsure <= kOnAWake * 1e9;
        if (closely && off + unsure <= kOnAWake * 1e9)
            takenBounds_.Add(now, -(lookedAt_ - std::int64_t(half) - clock));
        if (closely) wakesLate_.Add(now, -std::int64_t(std::min(off + unsure, half)));
        if (!closely || off > kWatchFor * 1e9) offItsWakesAt_ = now;
    } else {
        offItsWakesAt_ = now;
    }
    takenAfter_ = lookedAt_;
    takenBy_ = now;
}

void OutputTiming::Relearn(std::int64_t now, std::int64_t clock) {
    offsets_.Clear();
    takenBounds_.Clear();
    firstGuess_ = now - clock - std::int64_t(periodNs_);
    firstGuessUntil_ = now + 1'000'000'000;
    offItsWakesAt_ = now;
}

void OutputTiming::RanDry(std::int64_t now) {
    offItsWakesAt_ = now;
    wakesLate_.Add(now, -std::int64_t(periodNs_ / 2));
}

void OutputTiming::Forget() {
    offsets_.Clear();
    lookedAt_ = -1;
}

std::int64_t OutputTiming::Origin(std::int64_t now) const {
    const std::int64_t latest = offsets_.Least(now);
    const std::int64_t earliest = takenBounds_.Least(now);
    if (earliest != RecentLeast::kNone) return std::min(latest, -earliest);
    return now < firstGuessUntil_ ? std::min(latest, firstGuess_) : latest;
}

std::int64_t OutputTiming::DueAt(double rounds, std::int64_t now) const {
    return Origin(now) + clockRead_ + std::int64_t(rounds * periodNs_);
}

// Taken once due, at a wake: not the one before, which came before the round was due
// even as late as wakes have come lately.
std::int64_t OutputTiming::NextTake(std::int64_t now) const {
    const double due = double(DueAt(1, now));
    if (takenAfter_ < 0 || now - offItsWakesAt_ < std::int64_t(kOnItsWakesFor * 1e9))
        return std::int64_t(due);
    const std::int64_t seen = wakesLate_.Least(now);
    const double late = std::max(kWakeLateLeast * 1e9, seen == RecentLeast::kNone ? 0.0 : -double(seen));
    const double early = due - kTakeMargin * 1e9;
    const double half = periodNs_ / 2;
    const double wakes = std::max(1.0, std::ceil((early - late - double(takenBy_)) / half));
    return std::int64_t(std::max(early, double(takenAfter_) + wakes * half));
}

double OutputTiming::RoundsTakenBy(std::int64_t when) const {
    if (when < NextTake(when)) return 0;
    return std::max(1.0, std::floor(double(when - Origin(when) - clockRead_) / periodNs_));
}

std::int64_t OutputTiming::NextWatch(std::int64_t now) const {
    if (takenAfter_ < 0) return std::numeric_limits<std::int64_t>::max();
    // Watched closely from just before each of its wakes to a little after; all the
    // time while when it last took a round is not known that closely.
    const double half = periodNs_ / 2;
    const double close = kLookClose * 1e9;
    if (double(takenBy_ - takenAfter_) > 2 * close) return now + std::int64_t(close);
    const double since = double(now - takenAfter_);
    if (since < half - close) return takenAfter_ + std::int64_t(half - close);
    const double sinceWake = std::fmod(since + close, half) - close;
    return now + std::int64_t(sinceWake < kWatchFor * 1e9 ? close : half - sinceWake - close);
}

}  // namespace quorvel::al
