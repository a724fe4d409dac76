// Reading the "Data File:" section and translating group numbers.
#include "trisk/data_design.h"

#include <algorithm>
#include <optional>

#include "base/halting.h"
#include "base/text_utils.h"
#include "trisk/lgf_section_reader.h"

namespace anova {

namespace {

// The first blank-delimited word of a line and what follows it.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
  size_t start = line.find_first_not_of(' ');
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  size_t end = std::min(line.find(' '), line.size());
  rest = line.substr(end);
  return line.substr(0, end);
}

}  // namespace

void DataDesign::ReadFromLGFFile(const std::string& name) {
  LgfSectionReader in(name, DesignStr);
  trace_.Line("Found DesignStr = " + in.FindSection());
  auto read_factors = [&](auto& factors, int32_t n, const char* what) {
    for (int32_t i = 1; i <= n; ++i) {
      TranslateableFactor& f = factors[static_cast<size_t>(i)];
      f = TranslateableFactor(true);
      in.ReadShowingLine(in.NextLine(std::string("a ") + what + " factor line"),
                         [&](const std::string& line) { f.ReadFromLGF(line, trace_); });
    }
  };
  NBetween = in.ReadFactorCount("between-subjects", kMaxBetweenFactors);
  read_factors(BetweenFactors, NBetween, "between-subjects");

  std::string by_group_line = in.NextLine("the \"By-Group:\" line");
  std::string_view rest;
  std::string_view word = FirstWord(by_group_line, rest);
  if (word != log_format::kByGroupWord) {
    in.HaltShowingLine(
        "By-Group not found by ANOVADesign.ReadFromLGFFile: Found " + std::string(word),
        by_group_line);
  }
  std::string_view number = FirstWord(rest, rest);
  std::optional<int32_t> by_group = StrToInt(number);
  if (!by_group) {
    in.FailIo("expected the by-group value (a whole number) after \"By-Group:\", found \"" +
              std::string(number) + "\".");
  }
  ByGroup = *by_group;
  trace_.Line("ByGroup  = " + std::to_string(ByGroup));

  NWithin = in.ReadFactorCount("within-subjects", kMaxWithinFactors);
  read_factors(WithinFactors, NWithin, "within-subjects");

  const std::string dvs_line = in.NextLine("the \"DVs\" line");
  if (dvs_line != log_format::kDVsLine) {
    in.HaltShowingLine("DVs line not found by DataDesign.ReadFromLGFFile.", dvs_line,
                       "write \"" + std::string(log_format::kDVsLine) + "\" alone on its line.");
  }
  NDVs = 0;
  while (!in.AtEof()) {
    std::string line = in.NextLine("a DV line");
    if (line == log_format::kAnalysedSectionTitle) break;
    if (line.empty()) continue;
    if (NDVs == kMaxDVs) {
      in.Refuse("more than " + std::to_string(kMaxDVs) + " DVs are named; at most " +
                std::to_string(kMaxDVs) + " are allowed.");
    }
    DVNames[static_cast<size_t>(++NDVs)] = line.substr(0, kDVNameLength);
    DVLines[static_cast<size_t>(NDVs)] = line;
  }
  if (NDVs == 0) in.Refuse("the \"DVs\" line is followed by no DV line.");
}

void DataDesign::TraceDestruct() const {
  trace_.Line("Destruct before loop 1.");
  trace_.Line("Destruct before loop 2.");
  trace_.Line("Destruct before rawlevels.");
  trace_.Line("Destruct before anovadesign.");
  trace_.Line("Leaving Destruct.");
}

bool DataDesign::HasBetweenTranslation() const {
  for (int32_t i = 1; i <= NBetween; ++i) {
    if (BetweenFactors[static_cast<size_t>(i)].TransType != 0) return true;
  }
  return false;
}

bool DataDesign::HasWithinTranslation() const {
  for (int32_t i = 1; i <= NWithin; ++i) {
    if (WithinFactors[static_cast<size_t>(i)].TransType != 0) return true;
  }
  return false;
}

int32_t DataDesign::TranslateGroup(int32_t g) const {
  // The raw and the final level of each between factor of group g.
  std::array<int32_t, kMaxBetweenFactors + 1> RawLevels;
  std::array<int32_t, kMaxBetweenFactors + 1> FinalLevels;
  trace_.Part("Original group " + std::to_string(g));
  for (int32_t i = NBetween; i >= 1; --i) {
    const int32_t n = BetweenFactors[static_cast<size_t>(i)].NLevels;
    RawLevels[i] = g % n == 0 ? n : g % n;
    g = (g - 1) / n + 1;
  }
  for (int32_t i = 1; i <= NBetween; ++i) {
    const TranslateableFactor& f = BetweenFactors[static_cast<size_t>(i)];
    FinalLevels[i] = f.TransType == 0 ? RawLevels[i] : f.TransCodes[RawLevels[i]];
  }
  // Codes are not checked when read: a code of 0 or less gives no final
  // group (0), and a composed number beyond the 16-bit range is held at
  // kMaxCount + 1. The caller refuses both.
  int64_t t = 1;
  int64_t m = 1;
  for (int32_t i = NBetween; i >= 1 && t > 0; --i) {
    if (FinalLevels[i] < 1) {
      t = 0;
      break;
    }
    t = std::min(t + static_cast<int64_t>(FinalLevels[i] - 1) * m, kMaxCount + 1);
    m = std::min(m * BetweenFactors[static_cast<size_t>(i)].NTransLevels, kMaxCount + 1);
  }
  trace_.Line(" translated to " + std::to_string(t));
  return static_cast<int32_t>(t);
}

}  // namespace anova
