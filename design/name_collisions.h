// The names and labels of an analysed design that its report would show
// alike: DVs or factors whose first kNameFieldWidth characters agree, and
// sources or error terms whose labels agree (labels of several factors are
// their first letters). The engine warns of them before its pass.
#ifndef DESIGN_NAME_COLLISIONS_H_
#define DESIGN_NAME_COLLISIONS_H_

#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"

namespace anova {

// One line per shared text (SameShownNames), DVs first, then factors,
// sources and error terms. Main effects that share a label only with each
// other are left out: their factors' names are reported already.
std::vector<std::string> NameCollisions(const AnalysedDesign& design,
                                        const SourceCatalogue& sources);

}  // namespace anova

#endif  // DESIGN_NAME_COLLISIONS_H_
