// The notice printed at the end of a successful run that the driver did not
// start: a three-line banner in light cyan on a terminal, then the terms of
// use.
#ifndef ENGINE_CLOSING_NOTICE_H_
#define ENGINE_CLOSING_NOTICE_H_

#include "support/console.h"

constexpr const char* kAnvelVersion = "anvel 1.0";

void ShowClosingNotice(Console& console);

#endif  // ENGINE_CLOSING_NOTICE_H_
