// The log file's two sections as the driver reads them (LogRules::kDriver):
// each section is found by its title line wherever it stands, its factor
// lines are read by the driver's grammar, and its DV lines run to "ANOVA:"
// or the end of the file. The engine reads the same file by log_reader.h;
// both fill a RawDesign. Beside the readers, the lines of both sections as
// the driver writes them for its runs of the engine.
#ifndef DESIGN_LOG_SECTIONS_H_
#define DESIGN_LOG_SECTIONS_H_

#include <string>
#include <vector>

#include "base/console.h"
#include "design/raw_design.h"

namespace anova {

// Reads the "Data File:" section: between, by_group, within (each factor
// with its codes, if any), dv_lines (names) and dv_texts (lines whole).
// Empty DV lines are passed over; at most kMaxDVs are read. Throws a Fatal:
// an input/output failure when the file cannot be opened or a count or the
// by-group value is not a whole number; the halting message (status 1) for a
// missing section, a file that ends inside it, a misplaced line, more than
// kMaxSectionFactors factors of a kind, or no DV. With a trace, the lines
// found are traced as they are read.
RawDesign ReadDataSection(const std::string& path, Console* trace);

// Reads the "ANOVA:" section into raw's analysed_between and
// analysed_within (names and level counts) and sets has_analysed_design.
// Throws as ReadDataSection does, and refuses a factor of fewer than 2
// levels: the engine drops such factors, so the driver's numbering of
// sources would no longer match its backup files.
void ReadAnalysedSection(const std::string& path, RawDesign& raw, Console* trace);

// The factors of a kind that one section may list.
constexpr int32_t kMaxSectionFactors = 20;

// A factor's line: its name, its level count and, with codes, each code
// after a blank.
std::string DriverFactorLine(const RawFactor& factor);

// The lines of a "Data File:" section: the between-subjects factors (a
// design without them gets the one-level factor "Group"), the by-group
// line, the within-subjects factors, "DVs" and the DV lines as given.
std::vector<std::string> DataSectionLines(const std::vector<RawFactor>& between, int32_t by_group,
                                          const std::vector<RawFactor>& within,
                                          const std::vector<std::string>& dv_lines);
// The lines of an "ANOVA:" section.
std::vector<std::string> AnalysedSectionLines(const std::vector<RawFactor>& between,
                                              const std::vector<RawFactor>& within);

}  // namespace anova

#endif  // DESIGN_LOG_SECTIONS_H_
