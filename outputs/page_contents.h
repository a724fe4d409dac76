// What the study's page holds ("+P" of anvel, "-plots" of trisk): the
// notes, the tables of each DV, then the plots. Each kind of table is one
// entry of a list in page_contents.cc, so that a new table of results is a
// function and an entry.
#ifndef OUTPUTS_PAGE_CONTENTS_H_
#define OUTPUTS_PAGE_CONTENTS_H_

#include <string>
#include <vector>

#include "outputs/means_plots.h"
#include "outputs/study_page.h"
#include "statistics/study_results.h"

namespace anova {

// The study's page: the notes, an ANOVA table per DV, then (with
// within-subjects factors, in the engine's analyses) the multivariate tests
// per DV, and the plots. The unweighted means of trisk have no adjusted
// tests: their tables have no Greenhouse-Geisser columns.
StudyPage MakeStudyPage(const StudyResults& study, const std::vector<std::string>& notes,
                        const std::vector<MeansPlot>& plots, const std::string& title);

}  // namespace anova

#endif  // OUTPUTS_PAGE_CONTENTS_H_
