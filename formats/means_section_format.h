// The means section of the engine's report as the driver reads it back: the
// driver copies the means tables of its group-means run into its own report
// and puts the final tests' markers in place of the run's own. The engine's
// means-table writer and the driver's copier both follow this header.
#ifndef FORMATS_MEANS_SECTION_FORMAT_H_
#define FORMATS_MEANS_SECTION_FORMAT_H_

#include <cstddef>
#include <string_view>

namespace anova {

namespace means_section_format {

// The section's first line, the grand mean's DV titles, begins with this
// many blanks.
constexpr size_t kGrandMeanTitleIndent = 10;
// The driver finds the section by the first line that begins with this; the
// notepad and the ANOVA tables before it never do.
constexpr std::string_view kSectionStart = "         ";
static_assert(kSectionStart.size() <= kGrandMeanTitleIndent,
              "the grand mean's title line must begin with the section start");
// The marker that every source's means get in the group-means run: its
// error terms are 0, so every p is 0 and marked as p <= .01 is
// (outputs/p_marker.h). The driver replaces it with the marker of the final
// test.
constexpr std::string_view kMeansRunMarker = "***";

}  // namespace means_section_format

}  // namespace anova

#endif  // FORMATS_MEANS_SECTION_FORMAT_H_
