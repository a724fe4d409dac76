// The file of neighbouring features ("--adjacency FILE"): one pair of
// feature names per line, joined by a comma ("Fz_t100,Cz_t100"), each name
// as the file of features names it; blank lines are passed over. A pair
// makes each feature a neighbour of the other in clusters.
#ifndef FORMATS_ADJACENCY_FILE_H_
#define FORMATS_ADJACENCY_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace anova {

// The neighbours of feature f (from 0, in the order of `features`) at [f].
// Refuses (status 1, "FILE:LINE: ...") a line that is not two names joined
// by a comma and a name that is no feature.
std::vector<std::vector<int32_t>> ReadAdjacency(const std::string& path,
                                                const std::vector<std::string>& features);

}  // namespace anova

#endif  // FORMATS_ADJACENCY_FILE_H_
