// The kinds of file the programs write, each by the word their messages
// use for it ("the report file s.FPR would replace ..."): how a program
// finds an output in its set, and how the closing notice finds the files
// it names.
#ifndef OUTPUTS_OUTPUT_KINDS_H_
#define OUTPUTS_OUTPUT_KINDS_H_

#include <string_view>

namespace anova {

namespace output_kind {

inline constexpr std::string_view kReport = "report";
inline constexpr std::string_view kBackup = "backup";
inline constexpr std::string_view kResults = "results";
inline constexpr std::string_view kMultivariate = "multivariate tests";
inline constexpr std::string_view kMeans = "means";
inline constexpr std::string_view kApaLines = "APA lines";
inline constexpr std::string_view kComparisons = "comparisons";
inline constexpr std::string_view kSimpleEffects = "simple effects";
inline constexpr std::string_view kPage = "page";
// A run over many features ("--features"): its tests and its notes.
inline constexpr std::string_view kFeatures = "features";
inline constexpr std::string_view kClusters = "clusters";
inline constexpr std::string_view kNotes = "notes";
inline constexpr std::string_view kPlot = "plot";
// The engine's error file, written by its main and not by the set, but
// kept from replacing an input all the same.
inline constexpr std::string_view kError = "error";
// A CSV study written in the classic formats ("--write-study").
inline constexpr std::string_view kClassicData = "classic data";
inline constexpr std::string_view kClassicLog = "classic log";

}  // namespace output_kind

}  // namespace anova

#endif  // OUTPUTS_OUTPUT_KINDS_H_
