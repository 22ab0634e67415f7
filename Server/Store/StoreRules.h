#pragma once
// The game rules every store applies inside its transactions, kept in one place so that the
// stores cannot drift apart.

#include "Server/Store/Store.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace server
{
// A match request waits this long for a partner before it is dropped.
constexpr int64_t kMatchWaitSeconds = 60;

// What a new character starts with: one outfit per gender, owned for good.
struct StarterKit
{
    int32_t firstBalance = 1000;
    int32_t secondBalance = 0;
    int32_t playCount = 6;
    std::vector<int32_t> Items(int32_t gender) const
    {
        return gender == 0 ? std::vector<int32_t>{10001, 10002} : std::vector<int32_t>{20001, 20002};
    }
    std::string Outfit(int32_t gender) const { return gender == 0 ? "10001|10002" : "20001|20002"; }
};

inline const StarterKit& Starter()
{
    static const StarterKit kit;
    return kit;
}

inline int32_t ClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A judged step is the step's id and its judgement: 4 best to 2, and 1 for the weakest hit or a
// miss, which the game does not tell apart; only 2 to 4 earn points.
inline int64_t StepPoints(const TallyLine& line)
{
    static const int64_t points[] = {0, 0, 40, 70, 100};
    return line.count >= 0 && line.count < 5 ? points[line.count] : 0;
}

struct RoundGains
{
    int32_t gradeIndex; // 0 the lowest to 5 the best
    int32_t gain1;      // level progress
    int32_t gain2;      // first balance
};

// The grade is the number of the song's ascending thresholds the score passes, as the game grades
// its simulated dancers, so a better score never earns a lower grade. A song without thresholds
// grades 0.
inline RoundGains GainsFor(int32_t score, const std::vector<int32_t>& thresholds)
{
    int32_t grade = 0;
    while (grade < static_cast<int32_t>(thresholds.size()) && score > thresholds[grade])
        ++grade;
    int32_t positive = score > 0 ? score : 0;
    return {grade, positive / 100, positive / 200};
}

// Whether a round started at `started` has lasted its song, less `margin` seconds: the game asks
// for the go-ahead, counts down 3 s and then plays the whole song, so the default margin of 2 s
// (times are in whole seconds) never costs an honest round its gains.
constexpr int64_t kRoundMarginSeconds = 2;

inline bool RoundLasted(const SongLengths& lengths, int64_t margin, int64_t songId, int64_t started, int64_t now)
{
    auto found = lengths.find(static_cast<int32_t>(songId));
    return found == lengths.end() || static_cast<double>(now - started + margin) >= found->second;
}

inline const std::vector<int32_t>& ThresholdsOf(const SongGrades& grades, int64_t songId)
{
    static const std::vector<int32_t> none;
    auto found = grades.find(static_cast<int32_t>(songId));
    return found == grades.end() ? none : found->second;
}

// The level progress a level needs before the next one; the results of a round move a player up
// as often as its progress reaches the goal, keeping what is left over. Levels stop at the 16-bit
// top the game reads.
constexpr int32_t kTopLevel = 32767;

inline int32_t LevelGoal(int32_t level) { return ClampToInt32(static_cast<int64_t>(level) * 100); }

struct LevelStanding
{
    int32_t level;
    int32_t progress;
};

inline LevelStanding LevelAfter(int32_t level, int64_t progress)
{
    while (level < kTopLevel && LevelGoal(level) > 0 && progress >= LevelGoal(level))
        progress -= LevelGoal(level++);
    return {level, ClampToInt32(progress)};
}

// A member pays each currency's sum of items times the grade's rate, rounded down, the same
// product in the same double arithmetic as the game's cart shows.
inline int64_t DiscountedCost(int64_t sum, int32_t grade)
{
    static const double rates[] = {1.0, 0.95, 0.9};
    const double rate = grade >= 0 && grade <= 2 ? rates[grade] : 1.0;
    return static_cast<int64_t>(std::floor(static_cast<double>(sum) * rate));
}

// A membership runs 30 days from its order, or from the end of the time still held. Grade 1 costs
// 249 and grade 2 399 of the second balance; moving up from grade 1 keeps the time held and costs
// 5 for each day of it begun.
constexpr int64_t kMembershipSeconds = 30 * 86400;

struct MembershipOrder
{
    bool allowed = false;
    int32_t price = 0; // of the second balance
    int64_t expires = 0;
};

inline MembershipOrder OrderMembership(int32_t heldGrade, int64_t heldUntil, int32_t grade, int64_t now)
{
    MembershipOrder order;
    if (grade < 1 || grade > 2 || grade < heldGrade)
        return order;
    order.allowed = true;
    if (heldGrade == 1 && grade == 2)
    {
        // A day is begun by any part of it: 30 days held less a second are 30 days.
        const int64_t days = heldUntil > now ? (heldUntil - now + 86399) / 86400 : 0;
        order.price = ClampToInt32(days * 5);
        order.expires = heldUntil;
        return order;
    }
    order.price = grade == 1 ? 249 : 399;
    order.expires = (heldGrade != 0 && heldUntil > now ? heldUntil : now) + kMembershipSeconds;
    return order;
}
}
