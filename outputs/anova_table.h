// The rows of an ANOVA table as data, and the column layouts that print
// them: one formatter makes both the row text and the heading line of a
// layout, so that a column's width, its gap and its heading stay together.
// The engine's and the driver's tables are the two layouts below.
#ifndef OUTPUTS_ANOVA_TABLE_H_
#define OUTPUTS_ANOVA_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace anova {

// One source's line.
struct AnovaRow {
  std::string label;
  int64_t df = 0;
  double ms = 0;
  int64_t dfe = 0;  // the error term's df
  double mse = 0;   // the error term's mean square
  double f = 0;
  double p = 0;
  std::optional<double> gg_p;  // the adjusted p; its column stays blank without it
  std::string_view marker;     // last on the line (a p marker: static text)
};

enum class AnovaField { kDF, kMS, kDFE, kMSe, kF, kP, kGGP, kMarker };

// A real field's decimals chosen by the value's magnitude (MagnitudeDecimals).
constexpr int kDecimalsByMagnitude = -1;

struct AnovaColumn {
  AnovaField field;
  std::string_view heading;  // right-aligned over the field
  int gap = 0;               // blanks before the field
  int width = 0;             // right-aligned field; the marker takes its own length
  int heading_inset = 0;     // blanks between the heading's end and the field's end
  int decimals = 0;          // real fields: a count, or kDecimalsByMagnitude
};

struct AnovaLayout {
  int label_width;       // the label, left-aligned, is padded with blanks to this
  int label_min_blanks;  // blanks always following a label as long as the width
  std::span<const AnovaColumn> columns;
};

// "Source" over the labels and each column's heading where the layout puts
// it; no trailing blanks.
std::string AnovaHeading(const AnovaLayout& layout);
// The row's fields in the layout's columns. A number too wide for its field
// is written whole, pushing the rest of the line right; a field that would
// then touch the one before it gets one blank first (AppendColumn), so that
// the row can still be read field by field.
std::string AnovaRowText(const AnovaLayout& layout, const AnovaRow& row);

// The engine's table. Its labels come padded to 12 columns already.
extern const AnovaLayout kAnvelAnovaLayout;
// The driver's table: no blank before the mean squares, a wider F, headings
// closer to their fields' ends, and a G-G P column it leaves blank.
extern const AnovaLayout kTriskAnovaLayout;

}  // namespace anova

#endif  // OUTPUTS_ANOVA_TABLE_H_
