// The names and labels of an analysed design that its report would show
// alike: DVs or factors whose first kNameFieldWidth characters agree, and
// sources or error terms whose labels agree (labels of several factors are
// their first letters). The engine warns of them before its pass, the
// driver before its first run.
#ifndef DESIGN_NAME_COLLISIONS_H_
#define DESIGN_NAME_COLLISIONS_H_

#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/shown_names.h"
#include "design/sources.h"
#include "design/study_design.h"

namespace anova {

// One line per shared text (SameShownNames), DVs first, then factors,
// sources and error terms, the labels' with `labels_advice`. Main effects
// that share a label only with each other are left out: their factors'
// names are reported already.
std::vector<std::string> NameCollisions(const AnalysedDesign& design,
                                        const SourceCatalogue& sources,
                                        const std::string& labels_advice = kLabelsAdvice);

// The same for the driver's final report: DVs (each shown by its line's
// first kNameFieldWidth characters, named by its name word), the analysed
// factors, then the labels of every source (SourceName), main effects
// included.
std::vector<std::string> NameCollisions(const StudyDesign& study);

}  // namespace anova

#endif  // DESIGN_NAME_COLLISIONS_H_
