// The means tables: for every source, the marginal means of its factors'
// level combinations, in the full layout (a block per DV, eight means to a
// line, with the source's p-value marker) or the compact one (a line per
// combination with every DV side by side).
#include <algorithm>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "formats/means_section_format.h"
#include "outputs/markup_text.h"
#include "outputs/p_marker.h"
#include "outputs/report_writer.h"

namespace anova {

namespace {

constexpr int kMeanFieldWidth = 8;
constexpr int kMeansPerLine = 8;
// Width of a DV column in the grand-mean and compact titles.
constexpr int kTitleColumn = 9;
// A level column in the compact layout is the factor name's width plus this.
constexpr int kLevelColumnExtra = 3;
// A level name longer than this is shown in the compact layout by its
// number, with a legend under the table.
constexpr size_t kMaxCompactLevelName = 12;

// The names of factor f's levels when the input gives any other than 1, 2,
// ...; else nullptr.
const std::vector<std::string>* NamedLevels(const ReportContext& context, int32_t f) {
  if (context.LevelNames.empty()) return nullptr;
  const std::vector<std::string>& names = context.LevelNames[static_cast<size_t>(f)];
  // Names for another count of levels are another factor's: numbers then.
  if (names.size() != static_cast<size_t>(context.design.Levels[f])) return nullptr;
  bool numbered = true;
  for (size_t l = 0; l < names.size(); ++l) numbered &= names[l] == std::to_string(l + 1);
  return numbered ? nullptr : &names;
}

// The compact layout shows a factor's level names in its column when every
// one is short and printable; otherwise numbers and a legend.
bool NamesInCompactColumn(const ReportContext& context, int32_t f) {
  const std::vector<std::string>* names = NamedLevels(context, f);
  if (names == nullptr || context.FullMeansLayout) return false;
  for (const std::string& name : *names) {
    if (name.empty() || ShownLength(name) > kMaxCompactLevelName) return false;
    for (char c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
  }
  return true;
}

// Width of factor f's column in the compact layout: its name's plus
// kLevelColumnExtra (in bytes, as a data file's study has always had it);
// where the level names are shown, in characters, the longest of the name
// and the level names plus kLevelColumnExtra.
int CompactColumnWidth(const ReportContext& context, int32_t f) {
  const std::string name = TrimmedName(context.design.FactorName[f]);
  if (!NamesInCompactColumn(context, f)) return static_cast<int>(name.size()) + kLevelColumnExtra;
  size_t width = ShownLength(name);
  for (const std::string& level : context.LevelNames[static_cast<size_t>(f)]) {
    width = std::max(width, ShownLength(level));
  }
  return static_cast<int>(width) + kLevelColumnExtra;
}

// text right-aligned in `width` characters (as shown; never cut).
std::string RightAligned(const std::string& text, int width) {
  const size_t shown = ShownLength(text);
  const size_t pad = shown < static_cast<size_t>(width) ? static_cast<size_t>(width) - shown : 0;
  return std::string(pad, ' ') + text;
}

void WriteTitle(TextWriter& file, const ReportContext& context, int32_t s,
                const std::vector<int32_t>& factors) {
  const AnalysedDesign& design = context.design;
  std::string title;
  if (s == 1) {
    title = std::string(means_section_format::kGrandMeanTitleIndent, ' ');
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      title += RightAlignedName(TrimmedName(design.DVName[d]), kTitleColumn);
    }
    file.WriteLine(title);
    file.Write("Grand mean");
    return;
  }
  if (context.FullMeansLayout) {
    title = design.NDVs == 1 ? TrimmedName(design.DVName[1]) : "All DVs";
    title += " means for ";
    for (auto f = factors.rbegin(); f != factors.rend(); ++f) {
      if (f != factors.rbegin()) title += " by ";
      title += std::to_string(design.Levels[*f]) + " " + TrimmedName(design.FactorName[*f]);
    }
  } else {
    for (auto f = factors.rbegin(); f != factors.rend(); ++f) {
      const std::string name = TrimmedName(design.FactorName[*f]);
      title += NamesInCompactColumn(context, *f)
                   ? RightAligned(name, CompactColumnWidth(context, *f))
                   : "   " + name;
    }
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      title += RightAlignedName(TrimmedName(design.DVName[d]), kTitleColumn);
    }
  }
  file.WriteLine(title);
}

// "  Group: 1 = young, 2 = old" for each factor of the table whose levels
// have names other than 1, 2, ... that the table does not show itself;
// nothing for a data file's study.
void WriteLevelLegend(TextWriter& file, const ReportContext& context,
                      const std::vector<int32_t>& factors) {
  for (auto f = factors.rbegin(); f != factors.rend(); ++f) {
    const std::vector<std::string>* named = NamedLevels(context, *f);
    if (named == nullptr || NamesInCompactColumn(context, *f)) continue;
    const std::vector<std::string>& names = *named;
    std::string line = "  " + TrimmedName(context.design.FactorName[*f]) + ":";
    for (size_t l = 0; l < names.size(); ++l) {
      line += (l == 0 ? " " : ", ") + std::to_string(l + 1) + " = " + names[l];
    }
    file.WriteLine(line);
  }
}

void WriteFullBody(TextWriter& file, const ReportContext& context, int32_t s) {
  const AnalysedDesign& design = context.design;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::vector<double> means = context.means.Of(s, d);
    const int32_t count = static_cast<int32_t>(means.size());
    if (s > 1 && design.NDVs > 1) {
      file.Write(design.DVName[d].str() + ":");
      if (count > kMeansPerLine) file.EndLine();
    }
    bool first_line_end = true;
    auto end_values_line = [&] {
      if (first_line_end) {
        file.Write("  ");
        file.Write(PMarker(context.results.dv[d].PValue[s]));
        first_line_end = false;
      }
      file.EndLine();
    };
    const int decimals = context.DVDecimals[static_cast<size_t>(d)];
    for (int32_t k = 1; k <= count; ++k) {
      file.Write(' ');
      file.Write(FixedField(means[static_cast<size_t>(k - 1)], kMeanFieldWidth, decimals));
      if (s > 1 && k % kMeansPerLine == 0) end_values_line();
    }
    if (s > 1 && count % kMeansPerLine != 0) end_values_line();
  }
  if (s > 1) WriteLevelLegend(file, context, context.sources[s].factors);
  file.EndLine();
  if (s == 1) file.EndLine();
}

void WriteCompactBody(TextWriter& file, const ReportContext& context, int32_t s,
                      const std::vector<int32_t>& factors) {
  const AnalysedDesign& design = context.design;
  std::vector<std::vector<double>> means;
  for (int32_t d = 1; d <= design.NDVs; ++d) means.push_back(context.means.Of(s, d));
  for (size_t k = 0; k < means[0].size(); ++k) {
    std::string row;
    for (size_t f = factors.size(); f-- > 0;) {
      const int width = CompactColumnWidth(context, factors[f]);
      const int32_t level = context.means.LevelAt(s, static_cast<int32_t>(k), f);
      AppendColumn(row, NamesInCompactColumn(context, factors[f])
                            ? RightAligned(context.LevelNames[static_cast<size_t>(factors[f])]
                                                             [static_cast<size_t>(level - 1)],
                                           width)
                            : IntField(level, width));
    }
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      row += ' ';
      row += FixedField(means[static_cast<size_t>(d - 1)][k], kMeanFieldWidth,
                        context.DVDecimals[static_cast<size_t>(d)]);
    }
    file.WriteLine(row);
  }
  WriteLevelLegend(file, context, factors);
  file.EndLine();
}

}  // namespace

void WriteMeansTables(TextWriter& file, const ReportContext& context) {
  for (int32_t s = 1; s <= context.design.NExptlSources; ++s) {
    const std::vector<int32_t>& factors = context.sources[s].factors;
    WriteTitle(file, context, s, factors);
    if (context.FullMeansLayout || s == 1) {
      WriteFullBody(file, context, s);
    } else {
      WriteCompactBody(file, context, s, factors);
    }
  }
  if (context.Unequal()) {
    file.WriteLine("Means are unweighted: each is the mean of its cells' means, whatever the");
    file.WriteLine("groups' sizes (-UNEQUAL).");
    file.EndLine();
  }
}

}  // namespace anova
