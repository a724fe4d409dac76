// Subscript vectors over arrays of several dimensions: rotation and the
// odometer walk used by the translation of subjects.
#ifndef PASS_SUBSCRIPTS_H_
#define PASS_SUBSCRIPTS_H_

#include <cstdint>

namespace anova {

// to[i-1] = from[i] for i = 2..n, to[n] = from[1] (1-based).
void RotateSubscripts(int32_t n, const int32_t* from, int32_t* to);

// An odometer over the positions listed in order[1..n] (entries of 0 are
// skipped; order[1] varies fastest). With start set, the call sets every
// listed subscript to 1, clears start and returns true; later calls advance
// the first listed position below its limit, reset the ones before it to 1
// and return true, or return false when all are at their limits.
bool NextSubscript(int32_t n, int32_t* subscripts, const int32_t* limits, const int32_t* order,
                   bool& start);

}  // namespace anova

#endif  // PASS_SUBSCRIPTS_H_
