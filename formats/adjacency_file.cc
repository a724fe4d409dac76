// Reading the pairs of neighbouring features.
#include "formats/adjacency_file.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "base/fatal.h"
#include "base/text_reader.h"
#include "base/text_utils.h"

namespace anova {

// Turns lines of feature-name pairs into lists of neighbour indices. A map from name to position
// is built first; then each non-blank line is split at its single comma, both trimmed names are
// looked up, and each index is appended to the other's list. The first bad line throws, so a
// partial result is never returned.
std::vector<std::vector<int32_t>> ReadAdjacency(const std::string& path,
                                                const std::vector<std::string>& features) {
  // The keys are views into the strings of `features`, so no names are copied. A repeated name
  // keeps its first position, since emplace does not overwrite.
  std::unordered_map<std::string_view, int32_t> number;
  for (size_t f = 0; f < features.size(); ++f) number.emplace(features[f], static_cast<int32_t>(f));
  std::vector<std::vector<int32_t>> neighbours(features.size());
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path);
  while (!file->AtEof()) {
    const int64_t line_number = file->line_number();
    const std::string line = file->ReadLine();
    if (TrimBlanksAndTabs(line).empty()) continue;
    const std::string where = path + ":" + std::to_string(line_number) + ": ";
    const size_t comma = line.find(',');
    if (comma == std::string::npos || line.find(',', comma + 1) != std::string::npos) {
      throw ConsoleFatal({"anvel: " + where +
                          "a line holds two feature names joined by a comma, "
                          "not \"" +
                          ForTerminal(line) + "\"; nothing was written."});
    }
    int32_t pair[2] = {0, 0};
    const std::string_view names[2] = {TrimBlanksAndTabs(std::string_view(line).substr(0, comma)),
                                       TrimBlanksAndTabs(std::string_view(line).substr(comma + 1))};
    for (int i = 0; i < 2; ++i) {
      const auto found = number.find(names[i]);
      if (found == number.end()) {
        throw ConsoleFatal({"anvel: " + where + "\"" + ForTerminal(std::string(names[i])) +
                            "\" is no feature of the study; nothing was written."});
      }
      pair[i] = found->second;
    }
    // A feature paired with itself adds nothing.
    if (pair[0] == pair[1]) continue;
    // With Fz_t100 at 0 and Cz_t100 at 1, "Fz_t100,Cz_t100" appends 1 to list 0 and 0 to list 1.
    neighbours[static_cast<size_t>(pair[0])].push_back(pair[1]);
    neighbours[static_cast<size_t>(pair[1])].push_back(pair[0]);
  }
  return neighbours;
}

}  // namespace anova
