// The means tables: for every source, the marginal means of its factors'
// level combinations, in the full layout (a block per DV, eight means to a
// line, with the source's p-value marker) or the compact one (a line per
// combination with every DV side by side).
#include "engine/report_writer.h"
#include "support/number_format.h"
#include "support/p_marker.h"

namespace {

constexpr int kMeanFieldWidth = 8;
constexpr int kMeansPerLine = 8;
// Width of a DV column in the grand-mean and compact titles.
constexpr int kTitleColumn = 9;
// A level column in the compact layout is the factor name's width plus this.
constexpr int kLevelColumnExtra = 3;

// The marginal means of source s over the DV's cell means, one per level
// combination with the lowest factor fastest. Every cell is added, in
// storage order, to the sum of its combination, so each mean sums its cells
// in storage order as a direct walk would.
std::vector<double> MarginalMeansOf(const AnalysedDesign& design, const std::vector<int32_t>& factors,
                                    const RealArray& cell_means) {
  int32_t combos = 1;
  std::vector<int32_t> stride(static_cast<size_t>(design.NFactors) + 1, 0);
  for (int32_t f : factors) {
    stride[static_cast<size_t>(f)] = combos;
    combos *= design.Levels[f];
  }
  std::vector<double> sums(static_cast<size_t>(combos), 0.0);
  std::vector<int32_t> at(static_cast<size_t>(design.NFactors) + 1, 1);
  int32_t combo = 0;
  for (int32_t c = 1; c <= design.NCells; ++c) {
    sums[static_cast<size_t>(combo)] += cell_means[c];
    for (int32_t i = 1; i <= design.NFactors; ++i) {
      int32_t& level = at[static_cast<size_t>(i)];
      if (level < design.Levels[i]) {
        ++level;
        combo += stride[static_cast<size_t>(i)];
        break;
      }
      combo -= (level - 1) * stride[static_cast<size_t>(i)];
      level = 1;
    }
  }
  const int32_t averaged = design.NCells / combos;
  for (double& sum : sums) sum /= averaged;
  return sums;
}

void WriteTitle(TextWriter& file, const ReportContext& context, int32_t s,
                const std::vector<int32_t>& factors) {
  const AnalysedDesign& design = context.design;
  std::string title;
  if (s == 1) {
    title = std::string(10, ' ');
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
      title += "   " + TrimmedName(design.FactorName[*f]);
    }
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      title += RightAlignedName(TrimmedName(design.DVName[d]), kTitleColumn);
    }
  }
  file.WriteLine(title);
}

void WriteFullBody(TextWriter& file, const ReportContext& context, int32_t s,
                   const std::vector<int32_t>& factors) {
  const AnalysedDesign& design = context.design;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::vector<double> means = MarginalMeansOf(design, factors, context.results.dv[d].CellMeans);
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
  file.EndLine();
  if (s == 1) file.EndLine();
}

void WriteCompactBody(TextWriter& file, const ReportContext& context,
                      const std::vector<int32_t>& factors) {
  const AnalysedDesign& design = context.design;
  std::vector<std::vector<double>> means;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    means.push_back(MarginalMeansOf(design, factors, context.results.dv[d].CellMeans));
  }
  std::vector<int32_t> level(factors.size(), 1);
  for (size_t k = 0; k < means[0].size(); ++k) {
    std::string row;
    for (size_t f = factors.size(); f-- > 0;) {
      const int width =
          static_cast<int>(TrimmedName(design.FactorName[factors[f]]).size()) + kLevelColumnExtra;
      row += IntField(level[f], width);
    }
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      row += ' ';
      row += FixedField(means[static_cast<size_t>(d - 1)][k], kMeanFieldWidth,
                        context.DVDecimals[static_cast<size_t>(d)]);
    }
    file.WriteLine(row);
    for (size_t f = 0; f < factors.size(); ++f) {  // the lowest factor fastest
      if (level[f] < design.Levels[factors[f]]) {
        ++level[f];
        break;
      }
      level[f] = 1;
    }
  }
  file.EndLine();
}

}  // namespace

void WriteMeansTables(TextWriter& file, const ReportContext& context) {
  for (int32_t s = 1; s <= context.design.NExptlSources; ++s) {
    const std::vector<int32_t>& factors = context.sources[s].factors;
    WriteTitle(file, context, s, factors);
    if (context.FullMeansLayout || s == 1) {
      WriteFullBody(file, context, s, factors);
    } else {
      WriteCompactBody(file, context, factors);
    }
  }
}
