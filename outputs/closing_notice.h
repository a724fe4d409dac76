// The notice printed at the end of a successful run that the driver did not
// start: a three-line banner in light cyan on a terminal, whose last lines
// name the files written (the report, backup and results files, the page
// and how many plots), then the terms of use. The second line says which
// analysis the run did: of equal groups, or the exact one of unequal groups.
#ifndef OUTPUTS_CLOSING_NOTICE_H_
#define OUTPUTS_CLOSING_NOTICE_H_

#include <span>

#include "base/console.h"
#include "base/output_set.h"

namespace anova {

constexpr const char* kAnvelVersion = "anvel 1.0";

// `written` is what the run's output set put in place (outputs/
// output_kinds.h); kinds the notice does not name are passed over.
void ShowClosingNotice(Console& console, std::span<const NamedFile> written, bool unequal = false);

}  // namespace anova

#endif  // OUTPUTS_CLOSING_NOTICE_H_
