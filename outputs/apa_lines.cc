// Formatting the APA lines.
#include "outputs/apa_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/results_format.h"

namespace anova {

namespace {

// x with `decimals` decimals, rounded as by hand (half away from zero) in
// its decimal digits once cut to 12 significant ones: a value that the data
// put on a tie (6.125) rounds alike whatever its last bits
// (6.1249999999999885 in one route, 6.1250000000000089 in the other).
std::string Fixed(double x, int decimals) {
  const double magnitude = std::fabs(x);
  const int exponent = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
  const int kept = std::max(decimals + 1, 11 - exponent);
  std::string digits(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", kept, magnitude)), '0');
  std::snprintf(digits.data(), digits.size() + 1, "%.*f", kept, magnitude);
  const size_t point = digits.find('.');
  const bool up = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
  digits.resize(decimals > 0 ? point + 1 + static_cast<size_t>(decimals) : point);
  for (size_t i = digits.size(); up;) {
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      break;
    }
    --i;
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
  }
  // A value that rounds to 0 shows no sign.
  if (x < 0 && digits.find_first_not_of("0.") != std::string::npos) digits.insert(0, "-");
  return digits;
}

// A proportion as a paper writes it: ".22", "1.00".
std::string WithoutLeadingZero(double x, int decimals) {
  std::string shown = Fixed(x, decimals);
  if (shown.starts_with("0.")) shown.erase(0, 1);
  return shown;
}

std::string DFText(double df, bool corrected) { return corrected ? Fixed(df, 2) : Fixed(df, 0); }

// What the line of source s for DV d reports. The summary marks a source
// with an adjusted test by a positive epsilon: a within-subjects part of
// more than 1 df.
ApaFacts FactsOf(const StudyResults& study, int32_t d, int32_t s) {
  const DVResults& r = study.results.dv[d];
  const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
  ApaFacts facts;
  facts.corrected = r.GGEpsilon[s] > 0;
  facts.df = facts.corrected ? x.GGDF : study.results.EffectDF[s];
  facts.df_error =
      facts.corrected ? x.GGErrorDF : study.results.EffectDF[study.sources[s].error_term];
  facts.f = x.FRatio;
  facts.p = facts.corrected ? x.GGP : x.PValue;
  facts.pes = x.PartialEta2;
  facts.pes_low = x.PartialEta2Low;
  facts.pes_high = x.PartialEta2High;
  return facts;
}

}  // namespace

std::string ApaStatistic(const ApaFacts& facts) {
  std::string text = "F(" + DFText(facts.df, facts.corrected) + ", " +
                     DFText(facts.df_error, facts.corrected) + ") = ";
  if (std::isnan(facts.f)) {
    text += "0 / 0";
  } else if (std::isinf(facts.f)) {
    text += "\u221E";
  } else {
    text += Fixed(facts.f, 2);
  }
  if (!std::isnan(facts.p)) {
    text += facts.p < 0.001 ? ", p < .001" : ", p = " + WithoutLeadingZero(facts.p, 3);
  }
  if (!std::isnan(facts.pes)) {
    text += ", \u03B7p\u00B2 = " + WithoutLeadingZero(facts.pes, 2);
    if (!std::isnan(facts.pes_low) && !std::isnan(facts.pes_high)) {
      text += ", 90% CI [" + WithoutLeadingZero(facts.pes_low, 2) + ", " +
              WithoutLeadingZero(facts.pes_high, 2) + "]";
    }
  }
  if (facts.corrected) text += " (Greenhouse-Geisser corrected)";
  return text;
}

std::vector<ApaLine> ApaLines(const StudyResults& study) {
  std::vector<ApaLine> lines;
  for (int32_t d = 1; d <= study.design.NDVs; ++d) {
    for (int32_t s = 2; s <= study.design.NExptlSources; ++s) {
      lines.push_back({d, s, results_format::FullName(study.design.DVName[d].str()),
                       study.SourceName(s), ApaStatistic(FactsOf(study, d, s))});
    }
  }
  return lines;
}

void WriteApaFile(TextWriter& file, const StudyResults& study) {
  for (const ApaLine& line : ApaLines(study)) {
    file.WriteLine(line.dv_name + ", " + line.source_name + ": " + line.statistic);
  }
}

}  // namespace anova
