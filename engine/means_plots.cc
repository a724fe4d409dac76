// From the report's results to profile plots and the study's page.
#include "engine/means_plots.h"

#include <cctype>
#include <cmath>
#include <set>

#include "engine/results_file.h"
#include "support/f_tail.h"
#include "support/figure_numbers.h"
#include "support/results_format.h"

namespace {

// A name as a piece of a file name: only letters, digits, '-' and '_', so
// that no name from an input file can point the file elsewhere, and at most
// kMaxNamePiece of them, so that the whole name stays within what a file
// system allows (255 bytes) after up to four pieces.
constexpr size_t kMaxNamePiece = 40;
// Different names can give the same piece, as "a b" and "a_b" do, or names alike in their first 40
// bytes; MakeMeansPlots keeps the finished file names apart. A letter outside ASCII becomes one
// underscore for each of its bytes.
std::string FileNamePiece(std::string_view name) {
  std::string piece;
  for (char c : name.substr(0, kMaxNamePiece)) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    piece += keep ? c : '_';
  }
  return piece;
}

std::string FactorFullName(const AnalysedDesign& design, int32_t f) {
  return results_format::FullName(design.FactorName[f].str());
}

std::vector<std::string> LevelNamesOf(const ReportContext& context, int32_t f) {
  const size_t i = static_cast<size_t>(f);
  // The names are indexed by factor number; a factor without an entry, or with an empty one, gets
  // its level numbers as names.
  if (i < context.LevelNames.size() && !context.LevelNames[i].empty()) {
    return context.LevelNames[i];
  }
  std::vector<std::string> names;
  for (int32_t level = 1; level <= context.design.Levels[f]; ++level) {
    names.push_back(std::to_string(level));
  }
  return names;
}

std::string ScoresText(double n) {
  // Whole counts print without decimals, and the bound keeps the cast within 64 bits. Unequal
  // groups can give fractions: two cells of 4 and 6 subjects give 4 / (1/4 + 1/6) = 9.6.
  return n == std::floor(n) && n < 1e15 ? std::to_string(static_cast<int64_t>(n))
                                        : SignificantText(n, 4);
}

std::vector<std::string> Caption(const ReportContext& context, int32_t d, int32_t s,
                                 const std::vector<double>& scores) {
  const AnalysisResults& results = context.results;
  const DVResults& r = results.dv[d];
  const Source& source = context.sources[s];
  const int32_t e = source.error_term;
  const int32_t dfe = results.EffectDF[e];
  // An F with 1 numerator df is the square of a t, so the root of the 5 % critical F is the
  // two-sided 95 % t. MakeMeansPlots computes its t the same way, and the two must agree or the
  // caption would misstate the intervals drawn.
  const double t = std::sqrt(CriticalF(1, dfe, 0.05));
  std::vector<std::string> caption = {
      "Means with 95 % intervals, mean \u00B1 t(0.975, dfe) \u00D7 \u221A(MSe / n), MSe being the "
      "mean square",
      source.has_within
          ? "of the source's error term (Loftus and Masson's intervals for within-subjects "
            "designs):"
          : "of the source's error term, the pooled variance of the subjects within the groups:"};
  std::string numbers = "dfe = " + std::to_string(dfe) +
                        ", MSe = " + SignificantText(r.MeanSquare[e], 5) +
                        ", t = " + SignificantText(t, 5) + ", n = ";
  // Needs at least one entry in scores.
  double fewest = scores.front();
  double most = scores.front();
  for (double n : scores) {
    fewest = std::min(fewest, n);
    most = std::max(most, n);
  }
  // A positive NPerGroup means equal groups, where one number describes every mean; otherwise the
  // text gives the range and explains how n is formed.
  if (results.NPerGroup > 0) {
    numbers += ScoresText(fewest) + " scores per mean.";
    caption.push_back(numbers);
  } else {
    numbers += fewest == most ? ScoresText(fewest) : ScoresText(fewest) + " to " + ScoresText(most);
    caption.push_back(numbers + " scores per mean: for a mean of k cell means over groups of");
    caption.push_back(
        "unequal size, k\u00B2 / (1/n\u2081 + \u2026 + 1/n\u2096), n\u2081 \u2026 n\u2096 the "
        "subjects of its cells.");
  }
  const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
  std::string test = SourceFullName(context.design, source) + ": F(" +
                     std::to_string(results.EffectDF[s]) + ", " + std::to_string(dfe) +
                     ") = " + SignificantText(x.FRatio, 5) + ", p = " + PText(x.PValue);
  // An epsilon of 0 or less means that no adjustment applies to this source, so the caption gives
  // the plain p alone. MakeStudyPage uses the same test for its blank cells.
  if (r.GGEpsilon[s] > 0) {
    test += "; Greenhouse-Geisser \u03B5 = " + SignificantText(r.GGEpsilon[s], 4) +
            ", p = " + PText(x.GGP);
  }
  caption.push_back(test + ".");
  return caption;
}

}  // namespace

// Names the transformation behind a DV for the axis label. Final codes belong to the DV itself and
// take precedence; raw codes belong to raw positions and must first be traced through the DV
// translation. An empty result means untransformed scores.
std::string TransformationText(const AnalysedDesign& design, int32_t dv) {
  int32_t code = 0;
  if (design.HasFinalTransformations) {
    code = design.FinalTransformationCode[dv];
  } else if (design.HasRawTransformations) {
    // The raw DV positions that make the DV: itself, unless the DV position
    // is translated.
    std::vector<int32_t> positions;
    const DimensionTranslation* translation =
        design.HasDimTranslation ? &design.DimTranslation[1] : nullptr;
    if (translation == nullptr || translation->kind == 0) {
      positions.push_back(dv);
    } else if (translation->kind == 1) {
      for (size_t r = 1; r < translation->codes.size(); ++r) {
        // The sign of a code is ignored, so a raw position that enters negated still counts. With
        // codes 2, -1, 1 at positions 1 to 3, DV 1 is made of positions 2 and 3.
        if (std::abs(translation->codes[r]) == dv) positions.push_back(static_cast<int32_t>(r));
      }
    } else {
      // The terms are stored from 0 while DVs count from 1. A raw position with coefficient 0 adds
      // nothing to the DV, so its transformation must not affect the label.
      for (const auto& [raw, coefficient] : translation->terms[static_cast<size_t>(dv - 1)]) {
        if (coefficient != 0) positions.push_back(raw);
      }
    }
    std::set<int32_t> codes;
    for (int32_t position : positions) codes.insert(design.RawTransformationCode[position]);
    // One label fits only if all contributing positions share a code: 1 and 1 give "ln x", 1 and 3
    // give "transformed". With no positions the code stays 0 and the label empty.
    if (codes.size() > 1) return "transformed";
    if (!codes.empty()) code = *codes.begin();
  }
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

std::vector<MeansPlot> MakeMeansPlots(const ReportContext& context,
                                      const std::string& out_files_name) {
  const AnalysedDesign& design = context.design;
  std::vector<MeansPlot> plots;
  // Holds the names used so far across all DVs, in lower case, because two DVs can reduce to the
  // same piece.
  std::set<std::string> taken;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::string dv_name = results_format::FullName(design.DVName[d].str());
    const std::string transformation = TransformationText(design, d);
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      // Sources skipped here leave no gap in the result, so a plot's index is not its source
      // number; entry.dv and entry.source keep the link.
      if (source.factors.empty() || source.factors.size() > 3) continue;
      MeansPlot entry;
      entry.dv = d;
      entry.source = s;
      ProfilePlot& plot = entry.plot;
      plot.title = dv_name + ": " + SourceFullName(design, source);
      plot.y_label = transformation.empty() ? dv_name : dv_name + " (" + transformation + ")";
      std::string source_piece;
      for (int32_t f : source.factors) {
        // The factors must stay in the source's own order, since the means below are numbered with
        // the first of them varying fastest.
        plot.factors.push_back(PlotFactor{FactorFullName(design, f), LevelNamesOf(context, f)});
        source_piece +=
            (source_piece.empty() ? "" : "_x_") + FileNamePiece(plot.factors.back().name);
      }
      // Means and half-widths are matched by position, so the scores have to come in the same
      // order of combinations as these means.
      plot.means = context.means.Of(s, d);
      const std::vector<double> scores = context.means.ScoresBehind(s);
      const int32_t e = source.error_term;
      const double t = std::sqrt(CriticalF(1, context.results.EffectDF[e], 0.05));
      const double ms_error = context.results.dv[d].MeanSquare[e];
      // With dfe = 18, t is about 2.101; an MSe of 8 and n = 16 then give a half-width of 2.101 x
      // 0.7071, about 1.486.
      for (double n : scores) plot.half_widths.push_back(t * std::sqrt(ms_error / n));
      plot.joined = source.has_within;
      plot.caption = Caption(context, d, s, scores);

      std::string name = out_files_name + "." + FileNamePiece(dv_name) + "." + source_piece;
      // Names that differ only in letter case would be one file on a file
      // system that ignores case.
      const auto folded = [](std::string text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes beyond ASCII have where char is signed.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
      };
      std::string unique = name;
      // The first holder keeps the plain name and later ones get -2, -3 and so on. For DVs "RT"
      // and "rt" with the same source, the second file name ends in -2 although the spellings
      // differ.
      for (int k = 2; taken.contains(folded(unique)); ++k) unique = name + "-" + std::to_string(k);
      // The name is stored with its suffix, so that a later name that itself ends in -2 is also
      // recognised as taken.
      taken.insert(folded(unique));
      entry.file_name = unique + ".svg";
      // The move comes last because plot refers into entry.
      plots.push_back(std::move(entry));
    }
  }
  return plots;
}

StudyPage MakeStudyPage(const ReportContext& context, const Notepad& notepad,
                        const std::vector<MeansPlot>& plots, const std::string& title) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  StudyPage page;
  page.title = title;
  page.notes = notepad.lines();
  page.tables_heading = "ANOVA tables";
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    PageTable table;
    table.caption = "ANOVA for " + results_format::FullName(design.DVName[d].str());
    table.header = {"Source", "df", "MS", "dfe", "MSe", "F", "p", "G-G \u03B5", "G-G p"};
    // Every experimental source gets a row, including those with too many factors for a plot, so a
    // table can list more sources than there are figures.
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      // The error term's number indexes the same df and mean square arrays as the effects, which
      // is how dfe and MSe are found.
      const int32_t e = source.error_term;
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      const bool adjusted = r.GGEpsilon[s] > 0;
      // The nine cells must follow the order of the header. Without an adjustment the last two
      // stay as empty strings, so that each row keeps its full width.
      table.rows.push_back(
          {SourceFullName(design, source), std::to_string(results.EffectDF[s]),
           SignificantText(r.MeanSquare[s], 6), std::to_string(results.EffectDF[e]),
           SignificantText(r.MeanSquare[e], 6), SignificantText(x.FRatio, 5), PText(x.PValue),
           adjusted ? SignificantText(r.GGEpsilon[s], 4) : "", adjusted ? PText(x.GGP) : ""});
      // A line where the error term changes, so that the sources tested
      // against one error term stand together.
      table.rule_above.push_back(s > 1 && e != context.sources[s - 1].error_term);
    }
    page.tables.push_back(std::move(table));
  }
  page.figures_heading = "Means with 95 % intervals";
  for (const MeansPlot& plot : plots) {
    // Figures keep the order of plots, by DV and then by source, and are drawn from the plot data
    // rather than read from the files named in file_name.
    page.figures.push_back(PageFigure{plot.plot.title, ProfilePlotSvg(plot.plot)});
  }
  page.footer = "Written by anvel.";
  return page;
}
