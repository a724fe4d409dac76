// The DV transformations by name: the words a log file's DV line selects
// them with, and the formula the plots write on their y axis. Shared by the
// log-file reader, the engine's plots and the driver's.
#ifndef DESIGN_TRANSFORMATION_NAMES_H_
#define DESIGN_TRANSFORMATION_NAMES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace anova {

// The transformation code a DV line's word selects: the first of the names
// NONE, LNX, LNSQRX, SQRTX, INVERSE, RTOZ, ARCSIN(PC), SQRT(X+.5), LN(X+1),
// 1DIV(X+1) (codes 0 to 9) that the upper-cased word begins with, else the
// word as a whole number in 16 bits; nullopt for anything else.
std::optional<int32_t> TransformationCodeOf(std::string_view word);

// The transformation of code `code` as a formula in x ("ln x", "x - 3"
// for -3); empty for 0, no transformation.
std::string TransformationFormula(int32_t code);

}  // namespace anova

#endif  // DESIGN_TRANSFORMATION_NAMES_H_
