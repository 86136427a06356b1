#pragma once
// When a sound output takes its mix, learnt from its clock.
//
// An output takes the mix a round (its period) at a time: at one of its wakes, the
// first that finds the round due on its own clock. Its clock counts the nanoseconds of
// mix taken, so it steps a period at each round. Read against our clock, that says
// where its clock stands (its origin: our time at which it read 0):
//  - no later than any look's offset (our time less its reading), as no round is taken
//    before it is due;
//  - later than the look before a round was seen taken, less half a period and the
//    reading then, as it wakes at least every half period (a timer-driven output wakes
//    twice a period, a sound card's interrupt once) and the wake before did not find
//    the round due.
// Its wakes come a whole number of half periods after it took the last round, each as
// late as the system lets it. While it has lately taken every round close to one of
// them, the next round is counted on at the first wake that finds it due, not at one
// that came before it was due even as late as wakes have come lately; otherwise only
// once it is due. Every time here is in nanoseconds: ours from a steady clock, the
// output's from its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace quorvel::al {

// The least of the values added over the last `seconds` of our time, kept in buckets
// of an eighth of it; or, for a `rank` above 0, the least of the other buckets' least
// after that many (what recurs, not what happened once).
class RecentLeast {
  public:
    static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

    explicit RecentLeast(double seconds);
    void Add(std::int64_t now, std::int64_t value);
    std::int64_t Least(std::int64_t now, std::size_t rank = 0) const;
    void Clear();

  private:
    static constexpr std::size_t kBuckets = 8;
    std::int64_t bucketNs_;
    std::array<std::pair<std::int64_t, std::int64_t>, kBuckets> slots_;
};

class OutputTiming {
  public:
    // `periodGuessNs`: what the output takes at a time until its clock's steps say (no
    // more than it is, so no round is thought later than it is). Without a clock of its
    // own, the caller's count of what it played stands in, and only due times are known.
    OutputTiming(double periodGuessNs, bool ownClock);

    // A look at the output's clock at `now`.
    void Look(std::int64_t now, std::int64_t clock);
    // The output ran out of mix: for a while its wakes are not counted on.
    void RanDry(std::int64_t now);
    // Forgets where its clock stands (a stand-in clock that stood still).
    void Forget();

    std::int64_t ClockRead() const { return clockRead_; }
    double PeriodNs() const { return periodNs_; }
    // Our time at which the output's clock read 0, as far as it is known by `now`.
    std::int64_t Origin(std::int64_t now) const;
    // Our earliest time at which the output may take the round after its latest reading.
    std::int64_t NextTake(std::int64_t now) const;
    // Rounds past the latest reading the output may have taken by `when`.
    double RoundsTakenBy(std::int64_t when) const;
    // Our time at which the round that ends `rounds` past the latest reading is due.
    std::int64_t DueAt(double rounds, std::int64_t now) const;
    // Our time for a look soon enough, and close enough to the output's wakes, to see
    // closely when it takes the next round.
    std::int64_t NextWatch(std::int64_t now) const;
    // Overdue rounds were taken back to back within `ns` before `now` (the output was
    // held up, or we were).
    bool BurstWithin(std::int64_t now, std::int64_t ns) const { return now - burstAt_ < ns; }

  private:
    void Taken(std::int64_t now, std::int64_t clock);
    void Relearn(std::int64_t now, std::int64_t clock);

    double periodNs_;
    bool ownClock_;
    bool periodSeen_ = false;  // the period is the clock's smallest step seen, once one is
    RecentLeast offsets_;
    RecentLeast takenBounds_;      // negated: their least is the greatest bound
    std::int64_t firstGuess_ = 0;  // before any round is seen taken: a period before the first offset
    std::int64_t firstGuessUntil_ = 0;
    std::int64_t clockRead_ = 0;
    std::int64_t lookedAt_ = -1;
    // The round that ends at clockRead_ was taken after takenAfter_ and by takenBy_.
    std::int64_t takenAfter_ = -1;
    std::int64_t takenBy_ = -1;
    RecentLeast wakesLate_;           // negated: how late its wakes came, as far as its takes show
    std::int64_t offItsWakesAt_ = 0;  // a round last taken off its wakes, or not seen closely
    std::int64_t burstAt_ = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace quorvel::al
