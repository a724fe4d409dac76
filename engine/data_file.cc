// Data-file header and the design-against-data check.
#include "engine/data_file.h"

#include <algorithm>
#include <cstdint>

#include "support/fatal.h"

namespace {

int32_t ReadCount(TextReader& file, const char* what) {
  const int32_t value = file.ReadInt(what);
  if (value < 1 || value > kMaxCount) {
    file.Fail(std::string("the header's ") + what + " is " + std::to_string(value) +
                  "; it must be from 1 to " + std::to_string(kMaxCount) + ".",
              kStatusConsoleFatal);
  }
  return value;
}

}  // namespace

DataHeader ReadDataHeader(TextReader& file, Notepad& notepad) {
  notepad.ReadNotes(file, true, false);  // also consumes the header line's first character
  DataHeader header;
  header.NFileGroups = ReadCount(file, "number of groups");
  header.LinesPerSubject = ReadCount(file, "number of lines per subject");
  header.DVsPerLine = ReadCount(file, "number of values per line");
  const int64_t per_subject = static_cast<int64_t>(header.LinesPerSubject) * header.DVsPerLine;
  if (per_subject > kMaxCount) {
    file.Fail("the header gives " + std::to_string(per_subject) +
                  " values per subject; at most " + std::to_string(kMaxCount) + " are possible.",
              kStatusConsoleFatal);
  }
  SkipToDataLine(file);
  return header;
}

void SkipToDataLine(TextReader& file) {
  if (file.SkipLineToLeadingBlank()) return;  // the usual case: the next line is data
  file.SkipLine();
  for (;;) {
    const int c = file.ReadChar();
    if (c == ' ' || c == TextReader::kEofChar) return;
    if (c != TextReader::kLineEnd) file.SkipLine();
  }
}

std::string CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header) {
  int64_t groups_supplied = header.NFileGroups;
  if (design.HasGroupTranslation) {
    groups_supplied = 0;
    for (int32_t g = 1; g <= design.GroupTranslation.size(); ++g) {
      groups_supplied = std::max<int64_t>(groups_supplied, design.GroupTranslation[g]);
    }
  }
  if (groups_supplied != design.NGroups) return "number of groups";
  int64_t supplied = static_cast<int64_t>(header.DVsPerLine) * header.LinesPerSubject;
  if (design.HasDimTranslation) {
    // The raw layout that the translations expect must be what a subject of
    // the file holds, or the values would be read into the wrong places.
    int64_t raw = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) raw *= design.RawLevels[d];
    if (raw != supplied) {
      return "number of data values per subject: " + std::to_string(raw) + " <> " +
             std::to_string(supplied);
    }
    supplied = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) {
      const DimensionTranslation& t = design.DimTranslation[d];
      supplied *= t.kind == 0 ? design.RawLevels[d] : t.TranslatedLevels();
    }
  }
  const int64_t required = static_cast<int64_t>(design.NWithinConditions) * design.NDVs;
  if (supplied != required) {
    return "number of data values per subject: " + std::to_string(required) + " <> " +
           std::to_string(supplied);
  }
  return "";
}

void ReportDesignMismatch(const std::string& description) {
  throw ErrorFileFatal({"FATAL ERROR DETECTED in ANOVA DESIGN",
                        "ANOVA Design and (Translated) Data File",
                        " do not match with respect to " + description + "."});
}
