// Formatting ANOVA rows and headings from a column layout, and the two
// programs' layouts.
#include "outputs/anova_table.h"

#include <algorithm>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "outputs/p_marker.h"

namespace anova {

namespace {

// Turns a row of ANOVA results into one line of text, and a layout into the heading line above it,
// by walking the same column array for both. Field formats a single value to its column's width;
// AnovaRowText puts the column's gap before it and joins it to the line. AnovaHeading adds up the
// same gaps and widths to find where each heading ends, so a changed column moves in both.
constexpr std::string_view kLabelHeading = "Source";
constexpr int kPDecimals = 3;

constexpr AnovaColumn kAnvelColumns[] = {
    {AnovaField::kDF, "df", 0, 4, 0, 0},
    {AnovaField::kMS, "MS", 1, 12, 2, kDecimalsByMagnitude},
    {AnovaField::kDFE, "dfe", 0, 5, 0, 0},
    {AnovaField::kMSe, "MSe", 1, 12, 2, kDecimalsByMagnitude},
    {AnovaField::kF, "F", 2, 9, 2, kDecimalsByMagnitude},
    {AnovaField::kP, "P", 0, 7, 2, kPDecimals},
    {AnovaField::kGGP, "G-G P", 0, 7, 0, kPDecimals},
    {AnovaField::kMarker, "", 2, 0, 0, 0},
};

constexpr AnovaColumn kTriskColumns[] = {
    {AnovaField::kDF, "df", 0, 4, 0, 0},
    {AnovaField::kMS, "MS", 0, 12, 2, kDecimalsByMagnitude},
    {AnovaField::kDFE, "dfe", 0, 5, 0, 0},
    {AnovaField::kMSe, "MSe", 0, 12, 2, kDecimalsByMagnitude},
    {AnovaField::kF, "F", 0, 10, 1, kDecimalsByMagnitude},
    {AnovaField::kP, "P", 0, 7, 1, kPDecimals},
    {AnovaField::kGGP, "G-G P", 2, 7, 1, kPDecimals},
    {AnovaField::kMarker, "", 0, 0, 0, 0},
};

std::string Real(double x, const AnovaColumn& column) {
  const int decimals =
      column.decimals == kDecimalsByMagnitude ? MagnitudeDecimals(x) : column.decimals;
  return FixedField(x, column.width, decimals);
}

std::string Field(const AnovaColumn& column, const AnovaRow& row) {
  switch (column.field) {
    case AnovaField::kDF:
      return IntField(row.df, column.width);
    case AnovaField::kMS:
      return Real(row.ms, column);
    case AnovaField::kDFE:
      return IntField(row.dfe, column.width);
    case AnovaField::kMSe:
      return Real(row.mse, column);
    case AnovaField::kF:
      return Real(row.f, column);
    case AnovaField::kP:
      return Real(row.p, column);
    case AnovaField::kGGP:
      // Blanks of the full width stand in for a missing adjusted p, so that the marker after it
      // keeps its place.
      return row.gg_p ? Real(*row.gg_p, column)
                      : std::string(static_cast<size_t>(column.width), ' ');
    case AnovaField::kMarker:
      return std::string(row.marker);
  }
  return {};
}

}  // namespace

const AnovaLayout kAnvelAnovaLayout{12, 0, kAnvelColumns};
const AnovaLayout kTriskAnovaLayout{12, 1, kTriskColumns};

std::string AnovaHeading(const AnovaLayout& layout) {
  std::string line(kLabelHeading);
  int end = layout.label_width;  // where the current column ends
  for (const AnovaColumn& column : layout.columns) {
    end += column.gap + column.width;
    if (column.heading.empty()) continue;
    // For MS in the engine's layout, end is 12 + 4 + 1 + 12 = 29, and an inset of 2 and a heading
    // of 2 letters give start 25.
    const int start = end - column.heading_inset - static_cast<int>(column.heading.size());
    // The max stops resize from cutting text already on the line when a heading would start before
    // its end.
    line.resize(std::max(line.size(), static_cast<size_t>(start)), ' ');
    line += column.heading;
  }
  return line;
}

std::string AnovaRowText(const AnovaLayout& layout, const AnovaRow& row) {
  std::string line = row.label;
  const int label = static_cast<int>(row.label.size());
  // A 13-letter label gives max(12 - 13, 1) = 1 blank in the driver's layout and 0 in the
  // engine's; a minimum of at least 0 keeps a negative count out of the cast.
  line.append(static_cast<size_t>(std::max(layout.label_width - label, layout.label_min_blanks)),
              ' ');
  for (const AnovaColumn& column : layout.columns) {
    AppendColumn(line, std::string(static_cast<size_t>(column.gap), ' ') + Field(column, row));
  }
  return line;
}

}  // namespace anova
