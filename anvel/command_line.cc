// Option words, settings and file names of the engine.
#include "anvel/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>
#include <utility>

#include "base/fatal.h"
#include "base/text_utils.h"
#include "formats/csv_study.h"
#include "formats/features_format.h"
#include "formats/results_format.h"
#include "outputs/output_kinds.h"
#include "outputs/table_files.h"

namespace anova {

namespace {

// A classic run takes one to three names, which DeriveFileNames reads by position: data file, log
// file, output name. A run with --csv or --features does not use this limit; it takes at most one
// name, the output's.
constexpr int kMaxPositional = 3;

// The report's sections and the results file, switched on by "+" and off by
// "-" with a letter.
constexpr std::pair<char, bool EngineOptions::*> kSectionOptions[] = {
    {'A', &EngineOptions::ShowAnova},          {'M', &EngineOptions::ShowMeans},
    {'S', &EngineOptions::ShowContrastErrors}, {'V', &EngineOptions::ShowPropVar},
    {'E', &EngineOptions::ShowEpsilon},        {'T', &EngineOptions::ShowFurther},
    {'R', &EngineOptions::WriteResults},       {'P', &EngineOptions::WritePlots},
    {'C', &EngineOptions::CompareAll}};

// The words of "--error" and "--adjust".
constexpr std::pair<std::string_view, ComparisonError> kErrorWords[] = {
    {"multivariate", ComparisonError::kMultivariate}, {"pooled", ComparisonError::kPooled}};
// These words, like those of --error, are compared exactly as typed, unlike the + and - options,
// which are upper-cased before matching. The refusal in TakeComparisonArguments and the usage text
// spell the words out again, so a new row needs both changed too.
constexpr std::pair<std::string_view, PAdjustment> kAdjustWords[] = {
    {"holm", PAdjustment::kHolm},
    {"bonferroni", PAdjustment::kBonferroni},
    {"sidak", PAdjustment::kSidak},
    {"tukey", PAdjustment::kTukey},
    {"none", PAdjustment::kNone}};

}  // namespace

std::string EngineFiles::ErrorFileName() const {
  std::string name = OutFilesName;
  if (AppendExtensions) return name + ".FER";
  DefaultExtension(name, "FER");
  return name;
}

// Kept as separate lines so that the text can be thrown whole as a ConsoleFatal or follow a
// specific complaint in CsvUsage. Nothing ties it to the parsing below: an option that is added or
// renamed must be changed in both places.
std::vector<std::string> UsageLines() {
  return {
      "USAGE:  anvel  DataFile  [LogFile  [OutFilesName]] [-jkn]",
      "        anvel  --csv FILE --subject COL --dv COL[,COL...] [--between COL[,...]]",
      "               [--within COL[,...]] [--label FACTOR=LETTER[,...]]",
      "               [--write-study NAME] [OutFilesName] [options]",
      "               (a long-format CSV study; NAME.RPT and NAME.LGF: the same study)",
      "        anvel  --features FILE --subject COL [--within COL[,...]] [--between COL[,...]]",
      "               [--first-feature COL] [--permutations N [--seed S]",
      "               [--cluster-p P [--adjacency FILE]]] [--threads N] [OutFilesName]",
      "               (every other column a DV; writes OutFilesName.features.csv and .notes.txt)",
      "              DataFile name used for LogFile & Outfiles if they are omitted.",
      "                         LogFile name used for Outfiles if it is omitted.",
      "Options, after the file names, in any letter case (the last of a pair wins):",
      "  +A / -A   ANOVA tables (on)",
      "  +M / -M   tables of means (on)",
      "  +S / -S   standard errors of contrasts and confidence halfwidths (off)",
      "  +V / -V   proportion of variance accounted for by each source (off)",
      "  +E / -E   Greenhouse-Geisser epsilon table (off)",
      "  +T / -T   sphericity tests, Huynh-Feldt epsilon and effect sizes (off)",
      "  +R / -R   results file OutFilesName.results.csv, all numbers as CSV, and the",
      "            APA lines OutFilesName.apa.txt (off)",
      "  +P / -P   plots of the means OutFilesName.DV.SOURCE.svg and the page",
      "            OutFilesName.html with the notes, ANOVA tables and plots (off)",
      "  --intervals source|within|between  the plots' 95 % intervals: the source's error",
      "            term (source), Cousineau-Morey (within), each mean's SE (between)",
      "  --observed FACTOR[,...]  measured (not manipulated) factors, such as gender:",
      "            generalized eta squared counts them so; names as in the log or CSV file",
      "  +C / -C   follow-up tests: pairwise comparisons of every factor's levels and,",
      "            for two-factor sources, of each factor at each level of the other,",
      "            in OutFilesName.comparisons.csv; simple effects in",
      "            OutFilesName.simple.csv (off)",
      "  --compare WHAT[;WHAT...]  these comparisons instead: Time (averaged over the",
      "            rest), Time|Group (at each level of Group), Time|Group,Cue",
      "  --error multivariate|pooled  each contrast's own variance (default) or the",
      "            ANOVA's error term",
      "  --adjust holm|bonferroni|sidak|tukey|none  p values adjusted per family (holm)",
      "  -JKN      error mean squares scaled for jackknife (leave-one-out) values",
      "  -UNEQUAL  groups of unequal size, analysed exactly (type 3 sums of squares);",
      "            the data file holds the groups in turn and a \"* Group sizes:\" block",
      "  -TRISK    a child run of trisk: no closing notice, full means layout",
      "Environment: KALVO containing \"B-\" selects the compact means layout.",
      "anvel -h or --help shows this text; anvel --version shows the version."};
}

namespace {

// Empty pieces are kept: "a,,b" gives three names with the middle one empty, and an empty list
// gives one empty name, so the result holds at least one element. A caller that cannot accept an
// empty name has to test for it.
std::vector<std::string> SplitColumns(const std::string& list) {
  std::vector<std::string> columns;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // At the last piece comma is npos, and npos - start is still at least the length left, so
    // substr takes the rest of the list without a special case.
    columns.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return columns;
}

// Puts the specific problem ahead of the whole usage text. Callers rely on it not returning:
// WholeNumber, for one, goes straight on to return the number it has checked.
[[noreturn]] void CsvUsage(const std::string& problem) {
  std::vector<std::string> lines = {"anvel: " + problem};
  for (const std::string& line : UsageLines()) lines.push_back(line);
  throw ConsoleFatal(lines);
}

// A refusal without the usage text, shared by --label, --intervals and --observed. It adds the
// closing clause itself, so the problem is passed without a full stop.
[[noreturn]] void RefuseLabel(const std::string& problem) {
  throw ConsoleFatal({"anvel: " + problem + "; nothing was written."});
}

// The letters of "--label" values ("congruency=K,study=Y"), each a pair of
// a factor of --between or --within and one letter that no other factor
// has (the first character of its name, where no letter is given).
std::vector<std::pair<std::string, char>> CsvLetters(const std::vector<std::string>& values,
                                                     const CsvCommand& csv) {
  // Both kinds of factor share one set of letters, so a between factor can clash with a within
  // factor.
  std::vector<std::string> factors = csv.between;
  factors.insert(factors.end(), csv.within.begin(), csv.within.end());
  std::vector<std::pair<std::string, char>> letters;
  // Returns null while a factor has no label. The pointer leads into the letters vector, so it
  // must be used before the next emplace_back, which may move the elements.
  const auto letter_of = [&letters](const std::string& factor) -> const char* {
    for (const auto& [named, letter] : letters) {
      if (named == factor) return &letter;
    }
    return nullptr;
  };
  for (const std::string& value : values) {
    for (const std::string& item : SplitColumns(value)) {
      // The last equals sign is the separator, so a factor name may hold one itself: "a=b=K" is
      // factor "a=b" with letter K. An item with nothing before the sign, such as "=K", is
      // refused.
      const size_t eq = item.rfind('=');
      if (eq == std::string::npos || eq == 0) {
        RefuseLabel(
            "--label takes FACTOR=LETTER pairs joined by commas, such as --label "
            "congruency=K,study=Y; \"" +
            item + "\" is not one");
      }
      const std::string factor = item.substr(0, eq);
      const std::string letter = item.substr(eq + 1);
      // The name must match a --between or --within name exactly, letter case included; DesignName
      // is not applied here.
      if (std::find(factors.begin(), factors.end(), factor) == factors.end()) {
        std::string named;
        for (const std::string& f : factors) named += (named.empty() ? "" : ", ") + f;
        RefuseLabel("--label " + item + " names no factor: " +
                    (named.empty() ? std::string("--between and --within name none")
                                   : "the factors are " + named));
      }
      // The size test comes first so that letter[0] exists. The cast is needed because isalpha is
      // undefined for a negative char, and the limit of 127 keeps out letters that an 8-bit locale
      // would accept.
      if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) ||
          static_cast<unsigned char>(letter[0]) > 127) {
        RefuseLabel("--label " + item + ": a factor's letter is one letter, A to Z or a to z");
      }
      // The letters gather over every --label given, so a second letter for one factor is caught
      // whether it stands in the same list or in a later option.
      if (letter_of(factor) != nullptr) RefuseLabel("--label gives " + factor + " two letters");
      letters.emplace_back(factor, letter[0]);
    }
  }
  // Every factor's letter: its label's, else its name's first character.
  for (const auto& [labelled, letter] : letters) {
    // This waits until all labels are read, because a factor's default letter counts only if no
    // label replaces it. Each labelled factor is compared with every other factor; two factors
    // that both lack a label are not compared here.
    for (const std::string& other : factors) {
      if (other == labelled) continue;
      const char* given = letter_of(other);
      const std::string name = DesignName(other);
      // A label's letter goes before the first character of the design name. The space for an
      // empty name can never clash, since a label's letter is alphabetic. The comparison respects
      // case: K and k are different letters.
      const char other_letter = given != nullptr ? *given : name.empty() ? ' ' : name[0];
      if (other_letter != letter) continue;
      RefuseLabel("--label " + labelled + "=" + std::string(1, letter) + " gives " + labelled +
                  " the letter of " + other + "; each factor needs a letter of its own");
    }
  }
  return letters;
}

// The value of an option that takes a whole number from `low` to `high`
// ("--threads 2"); what the number counts names it in the refusal.
uint64_t WholeNumber(const std::string& option, const std::string& value, uint64_t low,
                     uint64_t high, const std::string& what) {
  // from_chars takes no leading space or sign for an unsigned number and reports overflow as an
  // error, while the end test refuses trailing text such as "2x". Callers cast the result to
  // narrower types, so the high bound they pass must fit the type they cast to.
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < low || number > high) {
    CsvUsage(option + " takes a whole number of " + what + " from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not " + value + ".");
  }
  return number;
}

// "--csv" and its companions, each with its value, taken out of args.
CsvCommand TakeCsvArguments(std::vector<std::string>& args) {
  // Works in two stages: the loop only collects values and checks each by itself, then the
  // combinations are checked, since the options may come in any order. On return args holds just
  // the words that do not begin with two dashes.
  CsvCommand csv;
  std::vector<std::string> rest;
  std::vector<std::string> labels;
  std::vector<std::string> feature_options;  // given, of those only --features takes
  bool have_subject = false, have_dvs = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // The output name and the short options such as +T or -JKN are left for
    // ParseEngineCommandLine, which sorts them out after this call.
    if (!word.starts_with("--")) {
      rest.push_back(word);
      continue;
    }
    // Every double-dash word here takes exactly one value, and the next word is that value
    // whatever it looks like, so a column name may itself begin with dashes.
    if (i + 1 >= args.size()) CsvUsage(word + " needs a value after it.");
    const std::string& value = args[++i];
    if (word == "--csv" || word == "--features") {
      // A file name already set shows that one of the two was given, so this refuses both a repeat
      // and a mixture of them.
      if (!csv.file.empty()) CsvUsage("give one of --csv and --features, once.");
      csv.file = value;
      csv.features = word == "--features";
    } else if (word == "--first-feature") {
      csv.first_feature = value;
    } else if (word == "--threads") {
      csv.threads = static_cast<int>(WholeNumber(word, value, 1, kMaxThreads, "threads"));
      // The word is remembered so that a run with --csv can be refused by naming the first option
      // that belongs to --features.
      feature_options.push_back(word);
    } else if (word == "--permutations") {
      csv.permutations =
          static_cast<int32_t>(WholeNumber(word, value, 1, kMaxPermutations, "permutations"));
      feature_options.push_back(word);
    } else if (word == "--cluster-p") {
      double p = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), p);
      // Written as a negated range so that NaN, which from_chars reads from "nan", is refused as
      // well: every comparison with it is false. Both 0 and 1 are refused too.
      if (error != std::errc() || end != value.data() + value.size() || !(p > 0 && p < 1)) {
        CsvUsage("--cluster-p takes a p value between 0 and 1, such as 0.01, not " + value + ".");
      }
      csv.cluster_p = p;
      feature_options.push_back(word);
    } else if (word == "--adjacency") {
      csv.adjacency = value;
      feature_options.push_back(word);
    } else if (word == "--seed") {
      csv.seed = WholeNumber(word, value, 0, std::numeric_limits<uint64_t>::max(), "seed");
      feature_options.push_back(word);
    } else if (word == "--subject") {
      csv.subject = value;
      have_subject = true;
    } else if (word == "--dv") {
      // A repeated --dv, --between or --within replaces the earlier list instead of adding to it.
      // The --label values, by contrast, add up.
      csv.dvs = SplitColumns(value);
      have_dvs = true;
    } else if (word == "--between") {
      csv.between = SplitColumns(value);
    } else if (word == "--within") {
      csv.within = SplitColumns(value);
    } else if (word == "--write-study") {
      csv.write_study = value;
    } else if (word == "--label") {
      labels.push_back(value);
    } else {
      CsvUsage("unknown option " + word + ".");
    }
  }
  if (csv.features) {
    if (!have_subject) CsvUsage("--features needs --subject: the column of the subjects.");
    if (have_dvs) {
      CsvUsage("--features takes every column that no option names as a DV; --dv is for --csv.");
    }
    if (!csv.write_study.empty() || !labels.empty()) {
      CsvUsage("--write-study and --label are for --csv.");
    }
    // Zero stands for "not given" in both fields. No real value can be mistaken for it, as the
    // loop accepts only 1 or more permutations and a p value above 0.
    if (csv.permutations == 0 && (csv.cluster_p > 0 || !csv.adjacency.empty())) {
      CsvUsage(
          "--cluster-p and --adjacency need --permutations: a cluster's familywise p "
          "comes from them.");
    }
    if (!csv.adjacency.empty() && csv.cluster_p == 0) {
      CsvUsage("--adjacency needs --cluster-p: it says which features neighbour in clusters.");
    }
  } else if (!csv.first_feature.empty()) {
    // --first-feature has a check of its own because the loop does not enter it in
    // feature_options.
    CsvUsage("--first-feature is for --features.");
  } else if (!feature_options.empty()) {
    CsvUsage(feature_options.front() + " is for --features.");
  } else if (!have_subject || !have_dvs) {
    CsvUsage("--csv needs --subject and --dv: the columns of the subjects and of the DVs.");
  }
  // Called after the loop because a --label may stand before the --between or --within that names
  // its factor. With --features there are no labels by now, so no letters result.
  csv.letters = CsvLetters(labels, csv);
  args = std::move(rest);
  return csv;
}

// "--observed" and its value, as often as given, taken out of args: the
// names in the order given, each once.
// "--intervals" and its word, taken out of args; the last one given wins.
IntervalKind TakeIntervals(std::vector<std::string>& args) {
  // The default is the same value as the word "source", so the caller cannot tell them apart:
  // --intervals source is accepted together with --features, while within and between are refused
  // there.
  IntervalKind kind = IntervalKind::kSource;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--intervals") {
      rest.push_back(args[i]);
      continue;
    }
    // A missing value becomes an empty word, which matches none of the three and so ends in the
    // same refusal as a wrong one.
    const std::string word = i + 1 < args.size() ? args[++i] : std::string();
    if (word == "source") {
      kind = IntervalKind::kSource;
    } else if (word == "within") {
      kind = IntervalKind::kWithin;
    } else if (word == "between") {
      kind = IntervalKind::kBetween;
    } else {
      RefuseLabel("--intervals takes source, within or between, not \"" + ForTerminal(word) + "\"");
    }
  }
  args = std::move(rest);
  return kind;
}

// Names add up over repeated options, in the order given, and a name repeated in any of them is
// refused. Whether a name is a factor of the study is not checked here, as no design is known
// while the command line is parsed.
std::vector<std::string> TakeObservedFactors(std::vector<std::string>& args) {
  std::vector<std::string> observed;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--observed") {
      rest.push_back(args[i]);
      continue;
    }
    // A following word that begins with - or + is taken as the next option, not as the value, so
    // "--observed --csv f.csv" is refused for lacking names and --csv is not swallowed.
    const bool has_value = i + 1 < args.size() && !args[i + 1].starts_with('-') &&
                           !args[i + 1].starts_with('+') && !args[i + 1].empty();
    if (!has_value) {
      RefuseLabel(
          "--observed needs the names of factors after it, joined by commas, such as "
          "--observed gender,age");
    }
    const std::string& value = args[++i];
    for (const std::string& name : SplitColumns(value)) {
      // SplitColumns keeps empty pieces, so a doubled or trailing comma, as in "gender,", arrives
      // here as an empty name.
      if (name.empty()) {
        RefuseLabel("--observed " + ForTerminal(value) +
                    " holds an empty name; give factor names joined by commas, such as "
                    "--observed gender,age");
      }
      if (std::find(observed.begin(), observed.end(), name) != observed.end()) {
        RefuseLabel("--observed names " + ForTerminal(name) + " twice");
      }
      observed.push_back(name);
    }
  }
  args = std::move(rest);
  return observed;
}

// Used while parsing and again by ResolveComparisons, once a design exists. Its closing words hold
// there only if the comparisons are resolved before any output is put in place.
[[noreturn]] void RefuseCompare(const std::string& problem) {
  throw ConsoleFatal({"anvel: " + problem + "; nothing was written."});
}

// A item's factor names: the compared factor first, then those of its "|".
std::vector<std::string> ItemNames(const std::string& item) {
  // "Time|Group,Cue" gives Time, Group, Cue, and plain "Time" gives itself, as substr with npos
  // takes the whole item. "Time|" gives Time and an empty name, which the parser refuses. The
  // split is at the first bar; an item with a second one is refused during parsing.
  const size_t bar = item.find('|');
  std::vector<std::string> names = {item.substr(0, bar)};
  if (bar != std::string::npos) {
    for (const std::string& name : SplitColumns(item.substr(bar + 1))) names.push_back(name);
  }
  return names;
}

// "--compare", "--error" and "--adjust" with their values, taken out of
// args.
void TakeComparisonArguments(std::vector<std::string>& args, EngineOptions& options) {
  // Items of repeated --compare options add up, while for --error and --adjust the last one given
  // wins.
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word != "--compare" && word != "--error" && word != "--adjust") {
      rest.push_back(word);
      continue;
    }
    if (i + 1 >= args.size()) CsvUsage(word + " needs a value after it.");
    const std::string& value = args[++i];
    if (word == "--compare") {
      size_t start = 0;
      for (;;) {
        const size_t semicolon = value.find(';', start);
        const std::string item = value.substr(start, semicolon - start);
        // The first and last bar differ only if there are two or more: in "Time|Group|Cue" they
        // are at 4 and 10, so the item is refused. Without a bar both searches give npos and
        // agree. A trailing semicolon leaves an empty last item, which the next test catches.
        bool empty = item.find('|') != item.rfind('|');
        for (const std::string& name : ItemNames(item)) empty |= name.empty();
        if (empty) {
          RefuseCompare(
              "--compare takes FACTOR or FACTOR|FACTOR[,FACTOR...] joined by semicolons, such "
              "as --compare \"Time;Time|Group\"; \"" +
              ForTerminal(item) + "\" is not one");
        }
        // Kept as text because factor numbers exist only with a design; ResolveComparisons
        // translates it later, and SimpleEffects looks for the bar in it.
        options.CompareSets.push_back(item);
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
      }
    } else if (word == "--error") {
      bool known = false;
      for (const auto& [name, error] : kErrorWords) {
        if (value == name) options.CompareError = error, known = true;
      }
      if (!known) {
        RefuseCompare("--error takes multivariate or pooled, not \"" + ForTerminal(value) + "\"");
      }
    } else {
      bool known = false;
      for (const auto& [name, adjust] : kAdjustWords) {
        if (value == name) options.Adjust = adjust, known = true;
      }
      if (!known) {
        RefuseCompare("--adjust takes holm, bonferroni, sidak, tukey or none, not \"" +
                      ForTerminal(value) + "\"");
      }
    }
  }
  args = std::move(rest);
}

}  // namespace

// True as soon as one requested comparison is made at levels of another factor, and for +C
// whatever the design holds. It decides both whether the table is written, through Writes, and the
// simple flag of the comparison request, so the two agree.
bool EngineOptions::SimpleEffects() const {
  if (CompareAll) return true;
  for (const std::string& item : CompareSets) {
    if (item.find('|') != std::string::npos) return true;
  }
  return false;
}

// EngineOutputs asks this for each row of TableFiles. A new TableWanted value needs a case here,
// or the final return keeps its file from being registered.
bool EngineOptions::Writes(TableWanted wanted) const {
  switch (wanted) {
    case TableWanted::kResults:
      return WriteResults;
    case TableWanted::kComparisons:
      return Compares();
    case TableWanted::kSimpleEffects:
      return SimpleEffects();
  }
  return false;
}

// Turns the command line's comparison texts into factor numbers of the analysed design. Names are
// looked up, and unknown or repeated ones refused, here rather than during parsing, because only
// now are the factors known.
ComparisonRequest ResolveComparisons(const EngineOptions& options, const AnalysedDesign& design,
                                     const SourceCatalogue& sources) {
  ComparisonRequest request;
  request.error = options.CompareError;
  request.adjust = options.Adjust;
  request.simple = options.SimpleEffects();
  if (options.CompareAll) request.sets = EveryFollowUp(design, sources);
  const auto factor_named = [&design](const std::string& name) {
    // The typed name gets the same treatment as a design name, including the cut to
    // kMaxDesignNameLength, so a longer name given in full still matches its shortened form in the
    // design. If several factors match, the lowest number is returned.
    const std::string wanted = DesignName(name).substr(0, kMaxDesignNameLength);
    // Factors are numbered from 1, which leaves 0 free to mean "no such factor" here and "not set
    // yet" in the set being built.
    for (int32_t i = 1; i <= design.NFactors; ++i) {
      if (results_format::FullName(design.FactorName[i].str()) == wanted) return i;
    }
    return 0;
  };
  for (const std::string& item : options.CompareSets) {
    ComparisonSet resolved;
    for (const std::string& name : ItemNames(item)) {
      const int32_t factor = factor_named(name);
      if (factor == 0) {
        std::string factors;
        for (int32_t i = design.NFactors; i >= 1; --i) {
          factors +=
              (factors.empty() ? "" : ", ") + results_format::FullName(design.FactorName[i].str());
        }
        RefuseCompare("--compare " + ForTerminal(item) + " names " + ForTerminal(name) +
                      ", which is no factor of the study; the factors are " + factors);
      }
      // At the first name resolved.factor is still 0 and cannot equal a found factor. In
      // "Time|Group,Time" the third name finds the number already stored as the compared factor
      // and is refused.
      if (factor == resolved.factor ||
          std::find(resolved.by.begin(), resolved.by.end(), factor) != resolved.by.end()) {
        RefuseCompare("--compare " + ForTerminal(item) + " names " + ForTerminal(name) +
                      " twice; a factor is compared or conditioned on, once");
      }
      // ItemNames puts the compared factor first, so the first number found fills factor and the
      // rest go to the conditions, in the order typed.
      if (resolved.factor == 0) {
        resolved.factor = factor;
      } else {
        resolved.by.push_back(factor);
      }
    }
    request.sets.push_back(std::move(resolved));
  }
  return request;
}

// Options that take a value are removed first, so that their values are not mistaken for file
// names; then come the flags, and what remains is a file name or is refused. The observed,
// interval and comparison options must be taken before TakeCsvArguments, which refuses every
// double-dash word it does not know.
EngineCommand ParseEngineCommandLine(const std::vector<std::string>& original_args) {
  EngineCommand command;
  std::vector<std::string> args = original_args;
  command.observed = TakeObservedFactors(args);
  command.intervals = TakeIntervals(args);
  TakeComparisonArguments(args, command.options);
  // Without either word, companions such as --subject stay in args and are refused further down as
  // names that begin with a dash.
  if (std::find(args.begin(), args.end(), "--csv") != args.end() ||
      std::find(args.begin(), args.end(), "--features") != args.end()) {
    command.csv = TakeCsvArguments(args);
    // Copied into the options because EngineOutputs is given those and not the CsvCommand.
    command.options.FeaturesMode = command.csv->features;
    command.options.FeatureClusters = command.csv->cluster_p > 0;
    if (command.options.FeaturesMode && command.intervals != IntervalKind::kSource) {
      throw ConsoleFatal(
          {"anvel: --intervals does not apply to --features, which draws no "
           "plots; nothing was written."});
    }
    if (command.options.FeaturesMode && !command.observed.empty()) {
      throw ConsoleFatal(
          {"anvel: --observed does not apply to --features, which writes no "
           "generalized eta squared; nothing was written."});
    }
  }
  // Help and version count only when they are the one word left; beside other words they are
  // treated as names and refused for their dash.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    command.action = CommandAction::kHelp;
    return command;
  }
  if (args.size() == 1 && args[0] == "--version") {
    command.action = CommandAction::kVersion;
    return command;
  }
  EngineOptions& o = command.options;
  // An option counts wherever it stands and is never a file name: taking
  // the first words as the files once wrote "-M.FPR" for "-M out" and left
  // "out" unused.
  for (const std::string& arg : args) {
    // The upper-case form serves for matching only. A word that turns out to be a file name is
    // stored from arg, with its letter case intact.
    const std::string word = UpperCase(arg);
    // Points at the option to set and stays null for a word that is no known option. An unknown
    // one such as +Q therefore lands among the names and is refused after the loop.
    bool* flag = nullptr;
    bool value = true;
    if (word == "-TRISK") {
      flag = &o.DriverMode;
    } else if (word == "-JKN") {
      flag = &o.JknMode;
    } else if (word == "-UNEQUAL") {
      flag = &o.UnequalMode;
    } else if (word.size() == 2 && (word[0] == '+' || word[0] == '-')) {
      value = word[0] == '+';
      for (const auto& [letter, member] : kSectionOptions) {
        if (word[1] == letter) flag = &(o.*member);
      }
    }
    // A run over features writes their tests alone: an option that asks
    // for a report's section or another file would be ignored without a
    // word.
    if (flag != nullptr && o.FeaturesMode && value && flag != &o.JknMode && flag != &o.ShowAnova &&
        flag != &o.ShowMeans) {
      // Only switching something on is refused, so -T passes. +A, +M and -JKN are let through;
      // -UNEQUAL and -TRISK are not, since they too set their flag to true.
      throw ConsoleFatal({"anvel: " + ForTerminal(arg) +
                          " does not apply to --features, which writes the features' tests and "
                          "notes alone; nothing was written."});
    }
    if (flag != nullptr) {
      *flag = value;
    } else {
      command.positional.push_back(arg);
    }
  }
  if (command.csv) {
    if (command.positional.size() > 1) {
      CsvUsage(o.FeaturesMode ? "with --features, only the output name stands alone."
                              : "with --csv, only the output name stands alone.");
    }
  } else if (command.positional.empty() || command.positional.size() > kMaxPositional) {
    throw ConsoleFatal(UsageLines());
  }
  // A mistyped option would otherwise name a file that a plain rm cannot
  // remove.
  for (const std::string& name : command.positional) {
    // This runs after the whole loop, so it covers mistyped options wherever they stood, a lone
    // dash included. A name written with ./ in front passes because it no longer begins with the
    // sign.
    if (name.starts_with('-') || name.starts_with('+')) {
      throw ConsoleFatal({"anvel: " + ForTerminal(name) +
                          " is not an option (anvel --help lists them); a file whose name "
                          "begins with - or + is written ./" +
                          ForTerminal(name) + "; nothing was written."});
    }
  }
  if (o.UnequalMode && o.JknMode) {
    throw ConsoleFatal(
        {"anvel: -JKN and -UNEQUAL cannot be combined; nothing was written.",
         "-JKN scales every error term by (n - 1) squared for one group size n, which groups of "
         "unequal size do not have."});
  }
  return command;
}

// LogFileName stays empty, which EngineOutputs takes to mean that there is no log file to protect.
// Without an output name the CSV file's own path serves: runs/exp.v2.csv gives runs/exp.v2, and
// the report becomes runs/exp.v2.FPR.
EngineFiles DeriveCsvFileNames(const CsvCommand& csv, const std::vector<std::string>& positional) {
  EngineFiles files;
  files.DataFileName = csv.file;
  if (!positional.empty()) {
    files.OutFilesName = positional[0];
  } else {
    const std::filesystem::path path(csv.file);
    files.OutFilesName = (path.parent_path() / path.stem()).string();
    // A stem may hold a dot of its own (exp.v2.csv): the extensions are
    // added whatever it holds, so that no two outputs share a name.
    files.AppendExtensions = true;
  }
  files.ReportFileName = files.OutFilesName;
  files.BackupFileName = files.OutFilesName;
  if (files.AppendExtensions) {
    files.ReportFileName += ".FPR";
    files.BackupFileName += ".FBK";
  } else {
    DefaultExtension(files.ReportFileName, "FPR");
    DefaultExtension(files.BackupFileName, "FBK");
  }
  // These two suffixes are added whatever the name holds, so an output name study.v2 gives
  // study.v2.html and study.v2.lock.
  files.PageFileName = files.OutFilesName + ".html";
  files.LockFileName = files.OutFilesName + ".lock";
  return files;
}

EngineSettings InitialiseSettings(const EngineOptions& options,
                                  const std::optional<std::string>& kalvo) {
  EngineSettings settings;
  if (kalvo && kalvo->find("B-") != std::string::npos) settings.FullMeansLayout = false;
  // Comes after the KALVO test so that it wins: a driven run has the full layout even where the
  // environment selects the compact one.
  if (options.DriverMode) settings.FullMeansLayout = true;
  return settings;
}

// Needs at least one name; at(0) throws on an empty list. A single name s gives s.RPT, s.LGF,
// s.FPR, s.FBK, s.html and s.lock. With two names the outputs follow the log file's name, not the
// data file's.
EngineFiles DeriveFileNames(const std::vector<std::string>& positional) {
  EngineFiles files;
  files.DataFileName = positional.at(0);
  const std::string& log_argument = positional.size() >= 2 ? positional[1] : positional[0];
  files.LogFileName = log_argument;
  files.OutFilesName = positional.size() >= 3 ? positional[2] : log_argument;
  files.ReportFileName = files.OutFilesName;
  files.BackupFileName = files.OutFilesName;
  // The extensions go onto the separate copies, while OutFilesName keeps the name as typed,
  // because the page, the lock and the table files add their suffixes to it.
  DefaultExtension(files.DataFileName, "RPT");
  DefaultExtension(files.LogFileName, "LGF");
  DefaultExtension(files.ReportFileName, "FPR");
  DefaultExtension(files.BackupFileName, "FBK");
  files.PageFileName = files.OutFilesName + ".html";
  files.LockFileName = files.OutFilesName + ".lock";
  return files;
}

// Collects every output name and checks it against the inputs before anything is written, then
// takes the lock. A name such as s.RPT typed for all files would make the report the data file
// itself, and is refused here.
OutputSet EngineOutputs(const EngineFiles& files, const EngineOptions& options,
                        TemporaryFileHook* hook) {
  std::vector<NamedFile> inputs = {{"data", files.DataFileName}};
  // A CSV study has no log file.
  if (!files.LogFileName.empty()) inputs.push_back({"log", files.LogFileName});
  OutputSet outputs(
      std::move(inputs),
      [](const NamedFile& output, const NamedFile& input) {
        // The two classic kinds get a message of their own because the input they would replace is
        // a CSV file. No output of these kinds is added in this function.
        if (output.kind == output_kind::kClassicData || output.kind == output_kind::kClassicLog) {
          return ConsoleFatal({"anvel: " + output.name + " would replace the CSV file " +
                               input.name + "; nothing was written."});
        }
        return ReplacementRefusal("anvel", output, input);
      },
      hook);
  if (options.FeaturesMode) {
    outputs.Add(output_kind::kFeatures, files.OutFilesName + std::string(features_format::kSuffix));
    if (options.FeatureClusters) {
      outputs.Add(output_kind::kClusters,
                  files.OutFilesName + std::string(features_format::kClustersSuffix));
    }
    outputs.Add(output_kind::kNotes,
                files.OutFilesName + std::string(features_format::kNotesSuffix));
  } else {
    outputs.Add(output_kind::kReport, files.ReportFileName);
    outputs.Add(output_kind::kBackup, files.BackupFileName);
  }
  // The error file is checked on every run, even though a successful one leaves none, so that a
  // later failure cannot write over an input. It is not added as an output of the set.
  outputs.CheckSparesInputs(output_kind::kError, files.ErrorFileName());
  for (const TableFile& table : TableFiles()) {
    if (options.Writes(table.wanted)) {
      outputs.Add(table.kind, files.OutFilesName + std::string(table.suffix));
    }
  }
  if (options.WritePlots) {
    // The page is checked in the same way, without being added.
    outputs.CheckSparesInputs(output_kind::kPage, files.PageFileName);
  }
  // An output name with an extension of its own (study.v2) keeps it for
  // every output, and the backup file would replace the report.
  if (!options.FeaturesMode && files.ReportFileName == files.BackupFileName) {
    // Only the last part of the path is altered: out/study.v2 leads to the suggestion
    // out/study_v2, with the folder and any dots in its name kept.
    const std::filesystem::path path(files.OutFilesName);
    std::string stem = path.filename().string();
    std::replace(stem.begin(), stem.end(), '.', '_');
    const std::string suggestion = (path.parent_path() / stem).string();
    throw ConsoleFatal({"anvel: the output name " + ForTerminal(files.OutFilesName) +
                            " has an extension of its own, so the report and the backup file "
                            "would both be " +
                            ForTerminal(files.ReportFileName) + "; nothing was written.",
                        "Give an output name without a dot in its last part, for example " +
                            ForTerminal(suggestion) + "."});
  }
  // Two runs writing one set at once could put their files in place among
  // each other's.
  if (!outputs.Lock(files.LockFileName)) {
    // The one refusal here with kStatusIoFailure: nothing is wrong with the command itself, and
    // the same one can succeed once the other run has ended.
    throw ConsoleFatal({"anvel: another run is writing the outputs named " +
                            ForTerminal(files.OutFilesName) + " (it holds the lock file " +
                            ForTerminal(files.LockFileName) + "); nothing was written.",
                        "Run again once it has ended, or give this run another output name."},
                       kStatusIoFailure);
  }
  return outputs;
}

}  // namespace anova
