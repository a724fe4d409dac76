// The data file (".RPT"): note lines, a header line with the number of
// groups, the lines per subject and the values per line, then the subjects.
// A data line begins with a blank; any other line is a label line, which
// belongs to the subject whose first data line follows it. Shared by the
// reader that both programs use, the driver's writers of work data files and
// its reader of the group-size notes.
#ifndef FORMATS_DATA_FORMAT_H_
#define FORMATS_DATA_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_reader.h"

namespace anova {

// The three header counts of the data file.
struct DataHeader {
  int32_t NFileGroups = 0;
  int32_t LinesPerSubject = 0;
  int32_t DVsPerLine = 0;
  // Not in the file: set when the groups may differ in size ("-UNEQUAL"),
  // so that a group translation may gather unequal numbers of groups.
  bool GroupsMayDiffer = false;
};

namespace data_format {

// A note line begins with this character. The notes stand before the
// header line; so does the group-size block of an unequal-group file.
constexpr char kNoteChar = '*';
// The header line's first character is not part of its counts; writers put
// a blank there.
constexpr char kHeaderLineLead = ' ';
// A data line begins with this character, which is not part of its values.
// A line of blanks and tabs only is empty, not a data line.
constexpr char kDataLineLead = ' ';
// A line that begins with one of these is skipped like every other line
// that does not begin with a blank, but it looks like a data line that lost
// its leading blank (or was indented with a tab): the readers warn about
// such lines. A line of tabs and blanks only is empty and not counted.
constexpr std::string_view kDataLikeLeads = "0123456789+-.\t";
// Separates the header's counts and a data line's values; readers also take
// tabs and any number of blanks.
constexpr char kFieldSeparator = ' ';
// The header's counts in their order, as messages name them.
constexpr std::string_view kHeaderFieldNames[] = {"number of groups", "number of lines per subject",
                                                  "number of values per line"};
// The engine refuses a header count, or a number of values per subject,
// outside 1..this; the driver holds the counts against its own design.
constexpr int32_t kMaxHeaderCount = 32767;
// The line that opens the group-size block of an unequal-group data file;
// one note line per raw group follows, the note character then the size.
constexpr std::string_view kGroupSizesTarget = "* Group sizes:";
// The longest line a data file may hold (1 MiB, its line end not counted),
// far beyond any real data line: a file without line ends (a binary file,
// a device) is refused instead of filling the memory. The file's own
// length is not bounded: it is streamed.
constexpr int64_t kMaxLineBytes = int64_t{1} << 20;
static_assert(kMaxLineBytes >= ReadLimits::kBufferBytes);
inline constexpr ReadLimits kReadLimits = {kMaxLineBytes, ReadLimits::kUnbounded, "a data file"};
// Longest label: the texts of a subject's label lines are joined, and a line
// that would make the label longer is left out.
constexpr size_t kMaxLabelLength = 255;

// The header line as the driver writes its work data files.
inline std::string HeaderLine(const DataHeader& header) {
  return kHeaderLineLead + std::to_string(header.NFileGroups) + kFieldSeparator +
         std::to_string(header.LinesPerSubject) + kFieldSeparator +
         std::to_string(header.DVsPerLine);
}

}  // namespace data_format

}  // namespace anova

#endif  // FORMATS_DATA_FORMAT_H_
