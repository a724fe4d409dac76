// The synopses that README.md and the user's guide show against the usage
// texts the programs print: every command form of a usage text ("anvel
// DataFile ...", "anvel --csv ...", "trisk DataFile ...") has its synopsis
// line in both documents, and each synopsis names the options of its form
// and of the usage's option lines, no more and no fewer ("[options]" stands
// for the option lines). The README's synopsis of trisk once lost -plots
// with nothing to notice it.
//
// Implementation details: a synopsis is a line indented by four blanks that
// begins with the program's name and holds a "[" (the guide's example
// commands hold none). An option is a word that begins with "-" or "+"
// once its brackets are taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/command_line.h"
#include "trisk/trisk_command_line.h"

namespace anova {

namespace {

struct Program {
  std::string name;
  std::vector<std::string> usage;
  bool any_case;                   // its options are read in any letter case
  std::set<std::string> left_out;  // options a synopsis need not show
};

std::vector<Program> Programs() {
  return {{"anvel", UsageLines(), true, {}},
          // Accepted after -debug and ignored: the synopses leave it to the
          // option tables.
          {"trisk", TriskUsageLines(), false, {"-nodebug"}}};
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The option a word names ("[--between" gives "--between"), or "".
std::string OptionOf(std::string word, bool any_case) {
  word.erase(0, word.find_first_not_of('['));
  word.erase(word.find_last_not_of(']') + 1);
  if (word.size() < 2 || (word[0] != '-' && word[0] != '+')) return "";
  if (!std::isalpha(static_cast<unsigned char>(word[1])) && word[1] != '-') return "";
  if (any_case) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

struct Usage {
  std::map<std::string, std::set<std::string>> forms;  // by the word after the name
  std::set<std::string> option_lines;                  // the options with a line of their own
  // The forms that take the option lines ("[options]"); a run over
  // features takes none of them.
  std::set<std::string> with_options;
};

// A form begins on an indented line whose first word (after "USAGE:") is
// the program's name and goes on over the lines that begin with "["; an option
// line begins with two blanks and the option, "+A / -A" naming two.
Usage ReadUsage(const Program& program) {
  Usage usage;
  std::set<std::string>* form = nullptr;
  std::string form_name;
  for (const std::string& line : program.usage) {
    std::vector<std::string> words = Words(line);
    if (!words.empty() && words[0] == "USAGE:") words.erase(words.begin());
    // "trisk -h or --help shows this text" at the margin is no form.
    const bool indented = line.rfind("USAGE:", 0) == 0 || line.rfind(" ", 0) == 0;
    if (indented && words.size() > 1 && words[0] == program.name) {
      form = &usage.forms[words[1]];
      form_name = words[1];
      words.erase(words.begin());
    } else if (words.empty() || words[0][0] != '[') {
      form = nullptr;
    }
    if (form != nullptr) {
      for (const std::string& word : words) {
        if (word == "[options]" || word == "[-jkn]") usage.with_options.insert(form_name);
        if (const std::string option = OptionOf(word, program.any_case); !option.empty()) {
          form->insert(option);
        }
      }
      continue;
    }
    if (line.rfind("  -", 0) != 0 && line.rfind("  +", 0) != 0) continue;
    for (const std::string& word : words) {
      if (word == "/") continue;
      const std::string option = OptionOf(word, program.any_case);
      if (option.empty()) break;
      usage.option_lines.insert(option);
    }
  }
  return usage;
}

std::set<std::string> Without(std::set<std::string> options, const std::set<std::string>& out) {
  for (const std::string& option : out) options.erase(option);
  return options;
}

void CheckSynopses(const std::string& path) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::map<std::string, std::set<std::string>> shown_forms;  // by program
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    for (const Program& program : Programs()) {
      if (line.rfind("    " + program.name + " ", 0) != 0) continue;
      if (line.find('[') == std::string::npos) continue;
      const std::vector<std::string> words = Words(line);
      const std::string where = path + ":" + std::to_string(line_number) + ": " + line;
      const Usage usage = ReadUsage(program);
      const auto form = usage.forms.find(words[1]);
      if (form == usage.forms.end()) {
        ADD_FAILURE() << where << "\nno such form in " << program.name << "'s usage text";
        continue;
      }
      shown_forms[program.name].insert(words[1]);
      std::set<std::string> shown;
      for (const std::string& word : words) {
        if (word == "[options]") {
          shown.insert(usage.option_lines.begin(), usage.option_lines.end());
        } else if (const std::string option = OptionOf(word, program.any_case); !option.empty()) {
          shown.insert(option);
        }
      }
      std::set<std::string> expected = form->second;
      if (usage.with_options.contains(words[1])) {
        expected.insert(usage.option_lines.begin(), usage.option_lines.end());
      }
      EXPECT_EQ(Without(shown, program.left_out), Without(expected, program.left_out)) << where;
    }
  }
  for (const Program& program : Programs()) {
    for (const auto& [first_word, options] : ReadUsage(program).forms) {
      EXPECT_EQ(shown_forms[program.name].count(first_word), 1u)
          << path << " shows no synopsis of " << program.name << " " << first_word;
    }
  }
}

TEST(Synopsis, TheReadmesSynopsesAgreeWithTheUsageTexts) { CheckSynopses(README); }

TEST(Synopsis, TheGuidesSynopsesAgreeWithTheUsageTexts) { CheckSynopses(GUIDE); }

// The reading of a usage text itself, on the forms both programs print.
TEST(Synopsis, TheUsageTextsGiveEveryFormWithItsOptions) {
  const std::vector<Program> programs = Programs();
  const Usage anvel = ReadUsage(programs[0]);
  EXPECT_EQ(anvel.forms.at("DataFile"), (std::set<std::string>{"-jkn"}));
  EXPECT_EQ(anvel.forms.at("--csv"),
            (std::set<std::string>{"--csv", "--subject", "--dv", "--between", "--within", "--label",
                                   "--write-study"}));
  EXPECT_EQ(anvel.forms.at("--features"),
            (std::set<std::string>{"--features", "--subject", "--within", "--between",
                                   "--first-feature", "--permutations", "--seed", "--cluster-p",
                                   "--adjacency", "--threads"}));
  EXPECT_EQ(anvel.forms.size(), 3u);
  EXPECT_EQ(anvel.with_options, (std::set<std::string>{"DataFile", "--csv"}));
  EXPECT_EQ(anvel.option_lines.count("+p"), 1u);
  EXPECT_EQ(anvel.option_lines.count("-unequal"), 1u);
  const Usage trisk = ReadUsage(programs[1]);
  EXPECT_EQ(trisk.forms.size(), 1u);
  EXPECT_EQ(trisk.forms.at("DataFile"),
            (std::set<std::string>{"-jkn", "-debug", "-results", "-plots"}));
  EXPECT_EQ(trisk.option_lines,
            (std::set<std::string>{"-jkn", "-debug", "-nodebug", "-results", "-plots"}));
}

}  // namespace

}  // namespace anova
