// The notice printed at the end of a successful run that the driver did not
// start: a three-line banner in light cyan on a terminal, whose last line
// names the report and backup files written (and the results file, when one
// was), then the terms of use. The second line names the mode.
#ifndef OUTPUTS_CLOSING_NOTICE_H_
#define OUTPUTS_CLOSING_NOTICE_H_

#include <cstddef>
#include <string_view>

#include "base/console.h"

namespace anova {

constexpr const char* kAnvelVersion = "anvel 1.0";

void ShowClosingNotice(Console& console, std::string_view report_file, std::string_view backup_file,
                       std::string_view results_file = {}, bool unequal = false,
                       std::string_view page_file = {}, size_t plot_files = 0);

}  // namespace anova

#endif  // OUTPUTS_CLOSING_NOTICE_H_
