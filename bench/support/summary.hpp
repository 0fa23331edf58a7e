// What the end-of-run summary needs to know about the benchmarks beyond
// their names and times: which figures are held to which goal.
//
// Drawing benchmarks are named <family>/<figure>/<size>/<peer>, peer one of
// driver, cairo, pixman, reference. Benchmarks of the emulated CPU are named
// Image..., Native... and Scene/...
#pragma once
#include <string>

namespace bench {

struct FigureGoals {
    bool againstCairo = false;      // driver at least 3x faster than cairo
    bool againstReference = false;  // driver within 1.25x of the reference
};

void noteFigure(const std::string& key, FigureGoals goals);

inline constexpr double kCairoGoal = 3.0;      // cairo time / driver time, at least
inline constexpr double kReferenceGoal = 1.25;  // driver time / reference time, at most
inline constexpr double kCallGoalNs = 3000;     // one call through the emulated CPU, at most
inline constexpr double kSceneGoalMs = 100;     // the demo scene on the image, under

}  // namespace bench
