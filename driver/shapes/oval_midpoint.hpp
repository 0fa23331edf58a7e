// The midpoint circle walk over one octant, shared by the oval outline and the
// filled circle. Only additions and comparisons: the decision value p moves by
// the increments e and se, which themselves grow by 2, 2 or 4 per step.
#pragma once
#include <cstdint>

namespace drv {

// Walks the octant from (0, r) while x < y and calls
//   visit.point(x, y)         for every octant point, and once more at x = y;
//   visit.beforeYStep(x, y)   just before y decreases.
// The decision values are kept in 32 bits so that no radius up to 32,767
// overflows them.
template <class Visit>
inline void walkOctant(int16_t r, Visit& visit) {
    int16_t x = 0;
    int16_t y = r;
    int32_t p = 1 - static_cast<int32_t>(r);
    int32_t e = 1;
    int32_t se = 1 - 2 * static_cast<int32_t>(r);
    do {
        visit.point(x, y);
        e += 2;
        if (p < 0) {
            se += 2;
            p += e;
        } else {
            visit.beforeYStep(x, y);
            se += 4;
            p += se;
            --y;
        }
        ++x;
    } while (x < y);
    if (x == y) visit.point(x, y);
}

}  // namespace drv
