// The log file's entry point and its current layout.
//
// Implementation details: the current layout is read in two passes. The
// first only counts the raw factors, so a broken count line is reported
// before any factor line; the second reads the text again from its start,
// skipping the note lines the first scan stored. The older layout is read in
// one pass by ReadOlderLayout.
#include "design/log_reader.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/text_reader.h"
#include "base/text_utils.h"
#include "base/visible_spacing.h"
#include "design/derive_design.h"
#include "design/group_translation.h"
#include "design/log_input.h"
#include "design/log_line_grammar.h"
#include "design/older_log_layout.h"
#include "design/raw_design.h"
#include "design/translation_codes.h"
#include "formats/log_format.h"

namespace anova {

namespace {

// What the counts and factors of the "ANOVA:" section add to their names.
constexpr std::string_view kOfAnalysedDesign = " of the analysed design";

std::string Numbered(std::string_view what, int64_t k, std::string_view suffix = {}) {
  return std::string(what) + " " + IntToStr(k) + std::string(suffix);
}

// The section line's first character was consumed by the note scan.
void SkipSectionLine(TextReader& reader) { reader.SkipLine(); }

// First pass: the counts, with every line the layout requires up to them.
void CountRawFactors(LogInput& input, int32_t& n_between, int32_t& n_within) {
  SkipSectionLine(input.reader());
  n_between = input.IntLineInRange(kBetweenCountName, 0, kMaxCount);
  for (int32_t i = 1; i <= n_between; ++i) {
    input.RequireLine(Numbered("the line of between-subjects factor", i));
  }
  input.RequireLine("the by-group line");
  n_within = input.IntLineInRange(kWithinCountName, 0, kMaxCount);
}

RawFactor ReadFactor(LogInput& input, FactorSection section, int32_t i) {
  const bool between =
      section == FactorSection::kBetween || section == FactorSection::kAnalysedBetween;
  const bool analysed =
      section == FactorSection::kAnalysedBetween || section == FactorSection::kAnalysedWithin;
  std::string_view kind = between ? "between-subjects factor" : "within-subjects factor";
  std::string_view of_analysed = analysed ? kOfAnalysedDesign : "";
  std::string line = input.RequireLine("the line of " + Numbered(kind, i, of_analysed));
  RawFactor factor = input.ParseLine(
      line, [section](std::string_view text) { return ParseFactorLine(text, section); });
  factor.line = input.last_line();
  CheckRawLevelCount(input.name(), factor, kind, of_analysed);
  return factor;
}

void ReadAnalysedDesign(LogInput& input, RawDesign& raw) {
  raw.has_analysed_design = true;
  int32_t n_between = input.IntLineInRange(
      std::string(kBetweenCountName) + std::string(kOfAnalysedDesign), 0, kMaxCount);
  for (int32_t i = 1; i <= n_between; ++i) {
    raw.analysed_between.push_back(ReadFactor(input, FactorSection::kAnalysedBetween, i));
  }
  int32_t n_within = input.IntLineInRange(
      std::string(kWithinCountName) + std::string(kOfAnalysedDesign), 0, kMaxCount);
  for (int32_t i = 1; i <= n_within; ++i) {
    raw.analysed_within.push_back(ReadFactor(input, FactorSection::kAnalysedWithin, i));
  }
}

AnalysedDesign ReadCurrentLayout(const std::string& text, const std::string& log_name,
                                 const DataHeader& header, Notepad& notepad, Console& console) {
  RawDesign raw;
  {
    auto counting = TextReader::FromText(text, log_name);
    notepad.ReadNotes(*counting, false, false);
    LogInput input(*counting);
    int32_t n_between = 0;
    int32_t n_within = 0;
    CountRawFactors(input, n_between, n_within);
    raw.between.reserve(static_cast<size_t>(n_between));
    raw.within.reserve(static_cast<size_t>(n_within));
  }

  auto reader = TextReader::FromText(text, log_name);
  notepad.ReadNotes(*reader, false, false);
  LogInput input(*reader);
  SkipSectionLine(*reader);

  int32_t n_between = input.IntLineInRange(kBetweenCountName, 0, kMaxCount);
  bool group_codes = false;
  for (int32_t i = 1; i <= n_between; ++i) {
    RawFactor factor = ReadFactor(input, FactorSection::kBetween, i);
    if (factor.HasCodes()) {
      CheckGroupCodes(log_name, factor.codes, factor.line, factor.levels, factor.name);
      group_codes = true;
    }
    raw.between.push_back(std::move(factor));
  }
  CheckGroupCount(log_name, raw.between, header.NFileGroups);
  if (group_codes) raw.group_translation = BuildGroupTranslation(raw.between);

  raw.by_group = input.ParseLine(input.RequireLine("the by-group line"), ParseByGroupLine);

  int32_t n_within = input.IntLineInRange(kWithinCountName, 0, kMaxCount);
  for (int32_t i = 1; i <= n_within; ++i) {
    RawFactor factor = ReadFactor(input, FactorSection::kWithin, i);
    if (factor.HasCodes()) {
      CheckTranslationCodes(log_name, factor.codes, {factor.line}, factor.levels,
                            {false, "within-subjects factor " + factor.name});
    }
    raw.within.push_back(std::move(factor));
  }

  raw.dv_codes = input.ParseLine(
      input.RequireLine("the DV translation line"),
      [&header](std::string_view text) { return ParseDvTranslationLine(text, header.DVsPerLine); });
  if (!raw.dv_codes.empty()) {
    CheckTranslationCodes(log_name, raw.dv_codes, {input.last_line()}, header.DVsPerLine,
                          {true, ""});
  }
  for (int32_t k = 1; k <= header.DVsPerLine; ++k) {
    raw.dv_lines.push_back(ParseDvLine(input.RequireLine(Numbered("the line of DV", k)), console));
  }

  // The line after the DV lines ("ANOVA:") is not looked at; the analysed
  // design follows it unless the file ends there.
  if (!input.AtEnd()) reader->SkipLine();
  if (!input.AtEnd()) ReadAnalysedDesign(input, raw);

  return DeriveAnalysedDesign(raw, header, log_name);
}

}  // namespace

AnalysedDesign ReadLogText(std::string text, const std::string& display_name,
                           const DataHeader& header, Notepad& notepad, Console& console) {
  // A last line without its line end counts as a whole line, so that a
  // missing line after it is reported with the next line number.
  if (!text.empty() && text.back() != '\n') text.push_back('\n');

  auto reader = TextReader::FromText(text, display_name);
  int first = notepad.ReadNotes(*reader, true, false);
  if (first == 'D' || first == 'd') {
    reader.reset();
    return ReadCurrentLayout(text, display_name, header, notepad, console);
  }
  LogInput input(*reader);
  if (first == TextReader::kEofChar && reader->AtEof()) {
    input.Refuse(reader->line_number(), "the file ends where the design was expected.");
  }
  if (first != ' ' && first != '\t') {
    // The older layout's first line counts by its first character only.
    if (first != TextReader::kLineEnd) reader->SkipLine();
    return ReadOlderLayout(input, header);
  }
  // A section line indented by mistake selects the older layout, whose
  // refusal would not say why: it is shown after the refusal.
  const int64_t section_line = reader->line_number();
  const std::string line = static_cast<char>(first) + reader->ReadLine();
  try {
    return ReadOlderLayout(input, header);
  } catch (Fatal& fatal) {
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && (line[start] == 'D' || line[start] == 'd')) {
      fatal.lines.push_back(ShowLineAt(
          display_name + ":" + IntToStr(section_line), line,
          "a first character other than \"D\" selects the older layout: begin the line with \"" +
              std::string(log_format::kDataSectionTitle) + "\"."));
    }
    throw;
  }
}

AnalysedDesign ReadLogFile(const std::string& path, const DataHeader& header, Notepad& notepad,
                           Console& console) {
  // A log file is small: it is read whole, and its second pass re-reads the
  // text instead of reopening the file.
  auto file = TextReader::OpenFile(path, log_format::kReadLimits);
  std::string text;
  while (!file->AtEof()) {
    text += file->ReadLine();
    text += '\n';
  }
  return ReadLogText(std::move(text), path, header, notepad, console);
}

}  // namespace anova
