// The transformation words and formulas, in code order.
#include "design/transformation_names.h"

#include <array>

#include "base/text_utils.h"

namespace anova {

namespace {

struct Transformation {
  std::string_view name;
  int32_t code;
};

// Searched in this order: the first name the word begins with wins.
constexpr std::array<Transformation, 10> kTransformations = {{
    {"NONE", 0},
    {"LNX", 1},
    {"LNSQRX", 2},
    {"SQRTX", 3},
    {"INVERSE", 4},
    {"RTOZ", 5},
    {"ARCSIN(PC)", 6},
    {"SQRT(X+.5)", 7},
    {"LN(X+1)", 8},
    {"1DIV(X+1)", 9},
}};

}  // namespace

std::optional<int32_t> TransformationCodeOf(std::string_view word) {
  std::string upper = UpperCase(word);
  for (const Transformation& transformation : kTransformations) {
    if (upper.starts_with(transformation.name)) return transformation.code;
  }
  // A code written as a number is a 16-bit value; a larger one is no code.
  std::optional<int32_t> code = StrToInt(upper);
  if (code && (*code < -32768 || *code > 32767)) return std::nullopt;
  return code;
}

std::string TransformationFormula(int32_t code) {
  switch (code) {
    case 0:
      return "";
    case 1:
      return "ln x";
    case 2:
      return "ln x\u00B2";
    case 3:
      return "\u221Ax";
    case 4:
      return "1/x";
    case 5:
      return "Fisher's z of r";
    case 6:
      return "2 arcsin \u221A(x/100)";
    case 7:
      return "\u221A(x + 0.5)";
    case 8:
      return "ln(x + 1)";
    case 9:
      return "1/(x + 1)";
    default:
      return code > 0 ? "x + " + std::to_string(code) : "x \u2212 " + std::to_string(-code);
  }
}

}  // namespace anova
