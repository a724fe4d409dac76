// Runs every example of the user's guide, as listed in guide_examples.txt,
// and checks that the guide still says what the programs do: each command
// stands in the guide, ends with the status the guide gives, and prints or
// writes every text the guide shows for it. A change of a program's output
// or options fails here until the guide is brought along.
//
// Implementation details: every case runs in a fresh scratch directory that
// holds a copy of examples/ and, at its top, the files of the case's example
// directory, with the built programs first on PATH. Texts of one line are
// found in the guide with its line breaks and runs of blanks read as one
// blank (prose wraps them); a block must stand in the guide as it is, each
// line indented by four blanks.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlockIndent = "    ";

// A text the program must show: on the console (standard output or error)
// when `file` is empty, else in that file.
struct Expectation {
  std::string file;
  std::string text;
  bool block = false;
  int list_line = 0;
};

struct GuideCase {
  std::string name;
  int list_line = 0;
  std::string dir;                 // under examples/; its files go to the top
  std::vector<std::string> setup;  // shell lines that must succeed first
  std::string command;             // the command the guide shows
  bool command_in_guide = true;    // false for "do": a message's command
  int status = 0;
  std::vector<Expectation> expectations;
};

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The guide cannot show blanks at the end of a line: a report's padded
// columns are compared without them.
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string trimmed;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    trimmed += line;
    if (!last) trimmed += '\n';
    start = end + 1;
  }
  return trimmed;
}

// Runs of blanks and line ends read as one blank.
std::string Flattened(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) {
      flat += c;
    } else if (!flat.empty() && flat.back() != ' ') {
      flat += ' ';
    }
  }
  return flat;
}

std::string Indented(const std::string& block) {
  std::string indented;
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(start, end - start);
    if (!line.empty()) indented += kBlockIndent;
    indented += line + "\n";
    start = end + 1;
  }
  return indented;
}

std::string Rest(const std::string& line, size_t keyword_length) {
  return line.size() > keyword_length + 1 ? line.substr(keyword_length + 1) : "";
}

// The list's grammar: "== name" starts a case; then "dir D", "setup CMD",
// "run CMD" (shown in the guide) or "do CMD" (not shown), "status N", and
// "shows TEXT" or "in FILE TEXT"; "shows" or "in FILE" alone takes the
// lines indented by four blanks that follow as a block. '#' starts a
// comment line.
std::vector<GuideCase> ReadCases(const std::string& path) {
  std::vector<GuideCase> cases;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  Expectation* open_block = nullptr;
  while (std::getline(in, line)) {
    ++number;
    if (open_block != nullptr && (line.starts_with(kBlockIndent) || line.empty())) {
      open_block->text += line.empty() ? "\n" : line.substr(kBlockIndent.size()) + "\n";
      continue;
    }
    if (open_block != nullptr) {
      while (open_block->text.ends_with("\n\n")) open_block->text.pop_back();
      open_block = nullptr;
    }
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("== ")) {
      GuideCase c;
      c.name = line.substr(3);
      c.list_line = number;
      cases.push_back(c);
      continue;
    }
    if (cases.empty()) throw std::runtime_error(path + ": a line before the first case");
    GuideCase& c = cases.back();
    const std::string keyword = line.substr(0, line.find(' '));
    if (keyword == "dir") {
      c.dir = Rest(line, 3);
    } else if (keyword == "setup") {
      c.setup.push_back(Rest(line, 5));
    } else if (keyword == "run" || keyword == "do") {
      c.command = Rest(line, keyword.size());
      c.command_in_guide = keyword == "run";
    } else if (keyword == "status") {
      c.status = std::stoi(Rest(line, 6));
    } else if (keyword == "shows" || keyword == "in") {
      Expectation e;
      e.list_line = number;
      std::string rest = Rest(line, keyword.size());
      if (keyword == "in") {
        e.file = rest.substr(0, rest.find(' '));
        rest = e.file.size() < rest.size() ? rest.substr(e.file.size() + 1) : "";
      }
      e.text = rest;
      e.block = rest.empty();
      c.expectations.push_back(e);
      if (e.block) open_block = &c.expectations.back();
    } else {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": unknown word " + keyword);
    }
  }
  if (open_block != nullptr) {
    while (open_block->text.ends_with("\n\n")) open_block->text.pop_back();
  }
  return cases;
}

const std::vector<GuideCase>& Cases() {
  static const std::vector<GuideCase> cases = ReadCases(GUIDE_EXAMPLES);
  return cases;
}

// Names the case in gtest's messages, in place of its bytes.
void PrintTo(const GuideCase& c, std::ostream* os) { *os << c.name; }

class GuideExampleTest : public testing::TestWithParam<GuideCase> {};

TEST_P(GuideExampleTest, DoesWhatTheGuideSays) {
  const GuideCase& c = GetParam();
  SCOPED_TRACE(std::string(GUIDE_EXAMPLES) + ":" + std::to_string(c.list_line));
  const std::string guide = WithoutCarriageReturns(ReadFile(GUIDE));
  const std::string flat_guide = Flattened(guide);
  ASSERT_FALSE(guide.empty());
  ASSERT_FALSE(c.command.empty()) << "the case runs nothing";
  if (c.command_in_guide) {
    EXPECT_NE(flat_guide.find(Flattened(c.command)), std::string::npos)
        << "the guide does not show the command " << c.command;
  }

  ScratchDir scratch;
  fs::copy(EXAMPLES_DIR, scratch / "examples", fs::copy_options::recursive);
  if (!c.dir.empty()) {
    for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / c.dir)) {
      fs::copy(entry.path(), scratch / entry.path().filename().string(),
               fs::copy_options::recursive);
    }
  }
  const std::string path = "export PATH='" + std::string(PROGRAM_DIR) + "':\"$PATH\"; ";
  for (const std::string& setup : c.setup) {
    ASSERT_EQ(RunInDir(scratch.str(), "(" + path + setup + ")").status, 0) << setup;
  }
  const ProcessResult run = RunInDir(scratch.str(), "(" + path + c.command + ")");
  const std::string console = WithoutTrailingBlanks(run.out + "\n" + run.err);
  EXPECT_EQ(run.status, c.status) << c.command << "\n" << console;

  for (const Expectation& e : c.expectations) {
    SCOPED_TRACE(std::string(GUIDE_EXAMPLES) + ":" + std::to_string(e.list_line));
    if (e.block) {
      EXPECT_NE(guide.find(Indented(e.text)), std::string::npos)
          << "the guide does not show this block:\n"
          << e.text;
    } else {
      EXPECT_NE(flat_guide.find(Flattened(e.text)), std::string::npos)
          << "the guide does not say: " << e.text;
    }
    const std::string where = e.file.empty() ? "the console" : e.file;
    const std::string shown =
        e.file.empty() ? console : WithoutTrailingBlanks(ReadFile(scratch / e.file));
    EXPECT_NE(shown.find(e.text), std::string::npos)
        << where << " does not hold what the guide shows:\n"
        << e.text << "\n--- " << where << ":\n"
        << shown;
  }
}

std::string CaseName(const testing::TestParamInfo<GuideCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideExampleTest, testing::ValuesIn(Cases()), CaseName);

}  // namespace

}  // namespace anova
