// What the end-of-run summary needs to know about the benchmarks beyond
// their names and times: which figures are held to which goal.
//
// Drawing benchmarks are named <family>/<figure>/<size>/<peer>, peer one of
// driver, cairo, pixman, reference. Benchmarks of the emulated CPU are named
// Image..., Native... and Scene/...
#pragma once
#include <string>

namespace bench {

// 0: the figure is not held to that goal.
struct FigureGoals {
    double cairoOverDriver = 0;     // cairo's time over the driver's, at least
    double driverOverReference = 0;  // the driver's time over the reference's, at most
};

void noteFigure(const std::string& key, FigureGoals goals);

inline constexpr double kCairoGoal = 3.0;      // cairo time / driver time, at least, unless a figure says more
inline constexpr double kReferenceGoal = 1.25;  // driver time / reference time, at most, where a figure asks
inline constexpr double kToolLineGoalNs = 250;   // parsing and dispatch per script line, at most
inline constexpr double kCallGoalNs = 3000;     // one call through the emulated CPU, at most
inline constexpr double kSceneGoalMs = 100;     // the demo scene on the image, under

}  // namespace bench
