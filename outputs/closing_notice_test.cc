// The closing notice's banner for each set of files a run can write: the
// lines that name them are pinned whole, since users and scripts read them.
#include "outputs/closing_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anova {

namespace {

// The banner's first three or four lines, up to the blank line before the
// terms of use.
std::string Banner(const std::vector<NamedFile>& written, bool unequal) {
  StringConsole console;
  ShowClosingNotice(console, written, unequal);
  return console.out.substr(0, console.out.find("\n\n") + 1);
}

TEST(ClosingNotice, NamesTheFilesWrittenAndTheMode) {
  constexpr const char* kEqual =
      "anvel 1.0 -- analysis of variance for between- and within-subjects designs\n"
      "  equal groups: the ordinary analysis\n";
  constexpr const char* kUnequal =
      "anvel 1.0 -- analysis of variance for between- and within-subjects designs\n"
      "  unequal groups: the exact analysis (type 3 sums of squares)\n";
  const NamedFile report{"report", "s.FPR"};
  const NamedFile backup{"backup", "s.FBK"};
  const NamedFile results{"results", "s.results.csv"};
  const NamedFile page{"page", "s.html"};
  struct Case {
    std::vector<NamedFile> written;
    bool unequal;
    std::string banner;
  };
  const Case cases[] = {
      {{report, backup}, false, std::string(kEqual) + "  report s.FPR and backup s.FBK written\n"},
      {{report, backup}, true, std::string(kUnequal) + "  report s.FPR and backup s.FBK written\n"},
      {{report, backup, results},
       false,
       std::string(kEqual) + "  report s.FPR, backup s.FBK and results s.results.csv written\n"},
      // The page is put in place after its plots; a CSV study's classic
      // files are not named.
      {{report,
        backup,
        {"classic data", "c.RPT"},
        {"plot", "s.RT.A.svg"},
        {"plot", "s.RT.B.svg"},
        page},
       false,
       std::string(kEqual) + "  report s.FPR and backup s.FBK written\n"
                             "  page s.html and 2 plot file(s) (.svg) written\n"},
      {{report, backup, results, page},
       true,
       std::string(kUnequal) + "  report s.FPR, backup s.FBK and results s.results.csv written\n"
                               "  page s.html and 0 plot file(s) (.svg) written\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Banner(c.written, c.unequal), c.banner);
  }
}

}  // namespace

}  // namespace anova
