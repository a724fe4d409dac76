// The driver's reading of the "Data File:" and "ANOVA:" sections, one
// section per opening of the file, and its writing of them.
#include "design/log_sections.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_reader.h"
#include "base/text_utils.h"
#include "base/visible_spacing.h"
#include "design/analysed_design.h"
#include "design/log_input.h"
#include "design/log_line_grammar.h"
#include "formats/log_format.h"

namespace anova {

namespace {

// A null `trace` switches tracing off, but callers have already built the text, so any call inside
// the argument still runs.
void Trace(Console* trace, std::string_view line) {
  if (trace) trace->Out(line);
}

// The first blank-delimited word of a line, blanks before it passed over,
// and what follows it.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
  // An empty or all-blank line gives an empty word and an empty `rest`. Otherwise `rest` keeps its
  // leading blank: "  12 x" gives "12" and " x".
  size_t start = line.find_first_not_of(log_format::kWordSeparator);
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  size_t end = std::min(line.find(log_format::kWordSeparator), line.size());
  rest = line.substr(end);
  return line.substr(0, end);
}

// Reads a count line, then exactly that many factor lines, in file order. A count of 0 reads no
// further line and returns an empty list. `data_section` is passed to the line parser and also
// decides whether the two-level minimum applies.
std::vector<RawFactor> ReadFactors(LogInput& input, std::string_view kind, bool data_section,
                                   Console* trace) {
  const int32_t n = input.IntLineInRange("the number of " + std::string(kind) + " factors", 0,
                                         kMaxSectionFactors);
  std::vector<RawFactor> factors;
  for (int32_t i = 1; i <= n; ++i) {
    const std::string line = input.RequireLine("a " + std::string(kind) + " factor line");
    RawFactor factor = input.ParseLine(line, [&](std::string_view text) {
      return ParseDriverFactorLine(text, data_section, trace);
    });
    // The parser sees only the text, so the position is taken from the input here, before the next
    // line is read.
    factor.line = input.last_line();
    if (!data_section && factor.levels < 2) {
      input.Refuse("factor " + factor.name + " has " + IntToStr(factor.levels) +
                   " level(s); every factor of the \"" +
                   std::string(log_format::kAnalysedSectionTitle) +
                   "\" section needs at least 2 (leave a one-level factor out).");
    }
    factors.push_back(std::move(factor));
  }
  return factors;
}

// The word and the number must be separated by a blank: without one they form a single longer
// word, which fails the comparison. Text after the number is not examined.
int32_t ReadByGroupLine(LogInput& input) {
  const std::string line = input.RequireLine("the \"By-Group:\" line");
  std::string_view rest;
  std::string_view word = FirstWord(line, rest);
  if (word != log_format::kByGroupWord) {
    // The message names the routine that once read the line.
    input.RefuseShowingLine(
        "By-Group not found by ANOVADesign.ReadFromLGFFile: Found " + std::string(word), line,
        kOneBlankAdvice);
  }
  // Passing `rest` as both input and output works because FirstWord takes its line by value.
  std::string_view number = FirstWord(rest, rest);
  std::optional<int32_t> by_group = StrToInt(number);
  if (!by_group) {
    input.FailIo("expected the by-group value (a whole number) after \"By-Group:\", found \"" +
                 std::string(number) + "\".");
  }
  // This dereference relies on FailIo not returning.
  return *by_group;
}

// Reads DV lines up to the analysed section's title or the end of the file. `dv_lines` and
// `dv_texts` grow together, so the same index in both means the same DV.
void ReadDvLines(LogInput& input, RawDesign& raw) {
  const std::string dvs_line = input.RequireLine("the \"DVs\" line");
  if (dvs_line != log_format::kDVsLine) {
    input.RefuseShowingLine(
        "DVs line not found by DataDesign.ReadFromLGFFile.", dvs_line,
        "write \"" + std::string(log_format::kDVsLine) + "\" alone on its line.");
  }
  while (!input.AtEnd()) {
    std::string line = input.RequireLine("a DV line");
    // The title line is consumed here, which costs nothing because ReadAnalysedSection opens the
    // file afresh.
    if (line == log_format::kAnalysedSectionTitle) break;
    if (line.empty()) continue;
    // Checked before adding, so exactly kMaxDVs lines pass and the next non-empty one is refused.
    if (raw.dv_texts.size() == static_cast<size_t>(kMaxDVs)) {
      input.Refuse("more than " + IntToStr(kMaxDVs) + " DVs are named; at most " +
                   IntToStr(kMaxDVs) + " are allowed.");
    }
    DvLine dv;
    // With no separator, find gives npos and the whole line becomes the name. The name must be
    // copied before `line` is moved below.
    dv.name = line.substr(0, line.find(log_format::kWordSeparator));
    raw.dv_lines.push_back(std::move(dv));
    raw.dv_texts.push_back(std::move(line));
  }
  if (raw.dv_texts.empty()) input.Refuse("the \"DVs\" line is followed by no DV line.");
}

}  // namespace

// The calls follow the order of the lines in the file, as each one continues where the last
// stopped.
RawDesign ReadDataSection(const std::string& path, Console* trace) {
  auto file = TextReader::OpenFile(path, log_format::kReadLimits);
  LogInput input(*file, LogRules::kDriver, log_format::kDataSectionTitle);
  // FindSection runs even when `trace` is null, and the reads below depend on it.
  Trace(trace, "Found DesignStr = " + input.FindSection());
  RawDesign raw;
  raw.between = ReadFactors(input, "between-subjects", true, trace);
  raw.by_group = ReadByGroupLine(input);
  Trace(trace, "ByGroup  = " + IntToStr(raw.by_group));
  raw.within = ReadFactors(input, "within-subjects", true, trace);
  ReadDvLines(input, raw);
  return raw;
}

// Fills only the analysed fields of `raw`, leaving what ReadDataSection stored.
void ReadAnalysedSection(const std::string& path, RawDesign& raw, Console* trace) {
  auto file = TextReader::OpenFile(path, log_format::kReadLimits);
  LogInput input(*file, LogRules::kDriver, log_format::kAnalysedSectionTitle);
  Trace(trace, "Found DesignStr = " + input.FindSection());
  // Set apart from the lists, since both may be empty when their counts are 0.
  raw.has_analysed_design = true;
  raw.analysed_between = ReadFactors(input, "between-subjects", false, trace);
  // The section has no by-group line; the trace has always shown one.
  Trace(trace, "ByGroup  = 0");
  raw.analysed_within = ReadFactors(input, "within-subjects", false, trace);
}

// Name "A" with 2 levels and codes 1 and 2 gives "A 2 1 2".
std::string DriverFactorLine(const RawFactor& factor) {
  std::string line = factor.name + log_format::kWordSeparator + std::to_string(factor.levels);
  for (int32_t code : factor.codes) line += log_format::kWordSeparator + std::to_string(code);
  return line;
}

namespace {

void AppendFactors(std::vector<std::string>& lines, const std::vector<RawFactor>& factors,
                   std::string_view count_text) {
  // No separator is added, so `count_text` must bring its own.
  lines.push_back(std::to_string(factors.size()) + std::string(count_text));
  for (const RawFactor& factor : factors) lines.push_back(DriverFactorLine(factor));
}

}  // namespace

// Writes the lines in the order ReadDataSection reads them. `dv_lines` should not be empty,
// because ReadDvLines refuses a section without a DV.
std::vector<std::string> DataSectionLines(const std::vector<RawFactor>& between, int32_t by_group,
                                          const std::vector<RawFactor>& within,
                                          const std::vector<std::string>& dv_lines) {
  std::vector<std::string> lines{std::string(log_format::kDataSectionTitle)};
  if (!between.empty()) {
    AppendFactors(lines, between, log_format::kBetweenCountText);
  } else {
    // An empty between list is written as one fixed factor, so it reads back as one factor, not
    // none. An empty within list is written with a plain count of 0.
    lines.push_back("1" + std::string(log_format::kBetweenCountText));
    lines.push_back(std::string(log_format::kSingleGroupFactorLine));
  }
  lines.push_back(std::string(log_format::kByGroupWord) + log_format::kWordSeparator +
                  std::to_string(by_group));
  AppendFactors(lines, within, log_format::kWithinCountText);
  lines.push_back(std::string(log_format::kDVsLine));
  lines.insert(lines.end(), dv_lines.begin(), dv_lines.end());
  return lines;
}

// Here an empty between list keeps its count of 0. Levels are not checked, so callers must leave
// out factors with fewer than 2, which ReadFactors would refuse.
std::vector<std::string> AnalysedSectionLines(const std::vector<RawFactor>& between,
                                              const std::vector<RawFactor>& within) {
  std::vector<std::string> lines{std::string(log_format::kAnalysedSectionTitle)};
  AppendFactors(lines, between, log_format::kBetweenCountText);
  AppendFactors(lines, within, log_format::kWithinCountText);
  return lines;
}

}  // namespace anova
