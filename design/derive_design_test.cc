// Deriving the analysed design from the raw design: factor numbering, the
// source and error-term numbering it implies, one-level factors, DV names
// and transformations, raw dimensions, and the limits of a design.
#include "design/derive_design.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "design/sources.h"
#include "testing/catch_fatal.h"

namespace anova {

namespace {

RawFactor Factor(std::string name, int32_t levels, std::vector<int32_t> codes = {}) {
  RawFactor factor;
  factor.name = std::move(name);
  factor.levels = levels;
  factor.codes = std::move(codes);
  return factor;
}

DataHeader Header(int32_t groups, int32_t lines, int32_t dvs) {
  DataHeader header;
  header.NFileGroups = groups;
  header.LinesPerSubject = lines;
  header.DVsPerLine = dvs;
  return header;
}

// A raw design with one plain DV line per value of a data line.
RawDesign Raw(std::vector<RawFactor> between, std::vector<RawFactor> within, int32_t dvs) {
  RawDesign raw;
  raw.between = std::move(between);
  raw.within = std::move(within);
  for (int32_t k = 1; k <= dvs; ++k) {
    std::string name = "V";
    name += std::to_string(k);
    raw.dv_lines.push_back({name, false, 0});
  }
  return raw;
}

std::string Name(const Str80Array& names, int32_t i) { return names[i].str(); }

// The first letters of the factors of source s: factor i when bit i-1 of
// s-1 is set, in factor-number order.
std::string SourceLetters(const AnalysedDesign& design, int32_t s) {
  std::string letters;
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    if (((s - 1) >> (i - 1)) & 1) letters += design.FactorName[i].str().front();
  }
  return letters;
}

int32_t ErrorTermOfSource(const AnalysedDesign& design, int32_t s) {
  return 1 + (s - 1) % design.NErrorTerms;
}

// Letters given to raw factors (a CSV study's --label) follow their factors
// through the numbering, past a one-level factor left out, and label the
// interactions and error terms; main effects keep their names, and a
// factor without a letter keeps its first.
TEST(DeriveAnalysedDesign, GivenLettersLabelInteractionsAndErrorTerms) {
  RawFactor congruency = Factor("congruency", 2);
  congruency.letter = 'K';
  RawFactor study = Factor("study", 3);
  study.letter = 'Y';
  RawDesign raw = Raw({Factor("condition", 2), Factor("site", 1), study}, {congruency}, 1);
  const AnalysedDesign design = DeriveAnalysedDesign(raw, Header(6, 2, 1), "study.csv");
  ASSERT_EQ(design.NFactors, 3);  // congruency, study, condition
  const SourceCatalogue sources(design);
  const char* labels[] = {"Mean", "congruency", "study", "KY", "condition", "Kc", "Yc", "KYc"};
  for (int32_t s = 1; s <= 8; ++s) {
    std::string label = labels[s - 1];
    label.resize(12, ' ');
    EXPECT_EQ(sources[s].label, label) << s;
  }
  EXPECT_EQ(sources.ErrorTermLabel(design.NExptlSources + 1), "Ss");
  EXPECT_EQ(sources.ErrorTermLabel(design.NExptlSources + 2), "K*Ss");
  // Without letters, the first ones.
  const AnalysedDesign plain = DeriveAnalysedDesign(
      Raw({Factor("condition", 2), Factor("study", 3)}, {Factor("congruency", 2)}, 1),
      Header(6, 2, 1), "study.csv");
  EXPECT_TRUE(plain.FactorLetter.empty());
  EXPECT_EQ(SourceCatalogue(plain)[8].label, "csc" + std::string(9, ' '));
}

// Between A (2) and B (3), within C (2) and D (4), as listed in a log file.
TEST(DeriveAnalysedDesign, NumbersWithinFactorsFirstEachKindInReverse) {
  RawDesign raw = Raw({Factor("A", 2), Factor("B", 3)}, {Factor("C", 2), Factor("D", 4)}, 1);
  AnalysedDesign design = DeriveAnalysedDesign(raw, Header(6, 8, 1), "study.LGF");
  EXPECT_EQ(design.NFactors, 4);
  EXPECT_EQ(design.NWithinFactors, 2);
  const char* names[] = {"D", "C", "B", "A"};
  const int32_t levels[] = {4, 2, 3, 2};
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(Name(design.FactorName, i), names[i - 1] + std::string(11, ' '));
    EXPECT_EQ(design.Levels[i], levels[i - 1]);
  }
  EXPECT_EQ(design.NWithinConditions, 8);
  EXPECT_EQ(design.NGroups, 6);
  EXPECT_EQ(design.NCells, 48);
  EXPECT_EQ(design.NExptlSources, 16);
  EXPECT_EQ(design.NErrorTerms, 4);
  EXPECT_EQ(design.NEffects, 20);

  // Source 4 is D x C, tested against error term 4, effect 20; source 5 is
  // B alone, tested against subjects within groups.
  EXPECT_EQ(SourceLetters(design, 4), "DC");
  EXPECT_EQ(ErrorTermOfSource(design, 4), 4);
  EXPECT_EQ(design.NExptlSources + ErrorTermOfSource(design, 4), 20);
  EXPECT_EQ(SourceLetters(design, 5), "B");
  EXPECT_EQ(ErrorTermOfSource(design, 5), 1);

  // Without translation the raw dimensions are the analysed ones.
  EXPECT_EQ(design.NRawDims, 3);
  EXPECT_EQ(design.RawLevels[1], 1);
  EXPECT_EQ(design.RawLevels[2], 4);
  EXPECT_EQ(design.RawLevels[3], 2);
  EXPECT_FALSE(design.HasDimTranslation);
  EXPECT_FALSE(design.HasGroupTranslation);
  EXPECT_FALSE(design.HasRawTransformations);
  EXPECT_FALSE(design.HasFinalTransformations);
}

TEST(DeriveAnalysedDesign, BetweenOnlyDesignUsesErrorTermOneThroughout) {
  AnalysedDesign design =
      DeriveAnalysedDesign(Raw({Factor("A", 2), Factor("B", 3)}, {}, 2), Header(6, 1, 2), "s");
  EXPECT_EQ(design.NWithinFactors, 0);
  EXPECT_EQ(design.NWithinConditions, 1);
  EXPECT_EQ(design.NErrorTerms, 1);
  for (int32_t s = 1; s <= design.NExptlSources; ++s) EXPECT_EQ(ErrorTermOfSource(design, s), 1);
}

TEST(DeriveAnalysedDesign, PooledWithinFactorIsRemovedButKeepsItsRawDimension) {
  RawDesign raw = Raw({}, {Factor("Side", 2), Factor("Time", 3, {1, 1, 1})}, 2);
  AnalysedDesign design = DeriveAnalysedDesign(raw, Header(1, 6, 2), "s");
  EXPECT_EQ(design.NFactors, 1);
  EXPECT_EQ(design.NWithinFactors, 1);
  EXPECT_EQ(Name(design.FactorName, 1), "Side        ");
  EXPECT_EQ(design.NWithinConditions, 2);
  EXPECT_EQ(design.NRawDims, 3);
  EXPECT_EQ(design.RawLevels[2], 3);  // Time, listed last
  EXPECT_EQ(design.RawLevels[3], 2);
  EXPECT_TRUE(design.HasDimTranslation);
  EXPECT_EQ(design.DimTranslation[1].kind, 0);
  EXPECT_EQ(design.DimTranslation[2].kind, 1);
  EXPECT_EQ(design.DimTranslation[2].codes, (std::vector<int32_t>{0, 1, 1, 1}));
  EXPECT_EQ(design.DimTranslation[3].kind, 0);
}

TEST(DeriveAnalysedDesign, AnalysedSectionGivesTheFactors) {
  // The one-level "Group" factor of a per-group log file, with an analysed
  // design without between-subjects factors.
  RawDesign raw = Raw({Factor("Group", 1)}, {Factor("Side", 2), Factor("Time", 3, {1, 1, 2})}, 1);
  raw.has_analysed_design = true;
  raw.analysed_within = {Factor("Side", 2), Factor("Time", 2)};
  AnalysedDesign design = DeriveAnalysedDesign(raw, Header(1, 6, 1), "s");
  EXPECT_EQ(design.NFactors, 2);
  EXPECT_EQ(design.NWithinFactors, 2);
  EXPECT_EQ(Name(design.FactorName, 1), "Time        ");
  EXPECT_EQ(design.NGroups, 1);
  EXPECT_EQ(design.NWithinConditions, 4);
  // With codes the raw dimensions are the raw factors.
  EXPECT_EQ(design.NRawDims, 3);
  EXPECT_EQ(design.RawLevels[2], 3);
  EXPECT_EQ(design.DimTranslation[2].codes, (std::vector<int32_t>{0, 1, 1, 2}));
}

TEST(DeriveAnalysedDesign, KeepsLongNamesWhole) {
  std::string long_name = "AVeryLongFactorName";
  AnalysedDesign design =
      DeriveAnalysedDesign(Raw({}, {Factor(long_name, 2)}, 1), Header(1, 2, 1), "s");
  EXPECT_EQ(Name(design.FactorName, 1), long_name);
}

TEST(DeriveAnalysedDesign, DvTranslationNamesWithTheLaterLineWinning) {
  RawDesign raw = Raw({}, {}, 0);
  raw.dv_codes = {1, 1, 2, 2, 0};
  raw.dv_lines = {
      {"A", true, 1}, {"B", false, 0}, {"C", true, 12}, {"D", true, 3}, {"E", false, 0}};
  AnalysedDesign design = DeriveAnalysedDesign(raw, Header(1, 1, 5), "s");
  EXPECT_EQ(design.NDVs, 2);
  EXPECT_EQ(Name(design.DVName, 1), "B           ");
  EXPECT_EQ(Name(design.DVName, 2), "D           ");
  EXPECT_EQ(design.NRawDims, 1);
  EXPECT_EQ(design.RawLevels[1], 5);
  EXPECT_TRUE(design.HasDimTranslation);
  EXPECT_EQ(design.DimTranslation[1].codes, (std::vector<int32_t>{0, 1, 1, 2, 2, 0}));
  // Each line's transformation stays with its own position of the data line.
  EXPECT_TRUE(design.HasRawTransformations);
  const int32_t codes[] = {1, 0, 12, 3, 0};
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(design.RawTransformationCode[k], codes[k - 1]);
}

TEST(DeriveAnalysedDesign, DvThatNoLineNamesHasABlankName) {
  RawDesign raw = Raw({}, {}, 0);
  raw.dv_codes = {2, -1};
  raw.dv_lines = {{"Diff", false, 0}, {"Other", false, 0}};
  AnalysedDesign design = DeriveAnalysedDesign(raw, Header(1, 1, 2), "s");
  EXPECT_EQ(design.NDVs, 2);
  EXPECT_EQ(Name(design.DVName, 1), std::string(12, ' '));
  EXPECT_EQ(Name(design.DVName, 2), "Diff        ");
}

std::string LimitFailure(const RawDesign& raw, const DataHeader& header) {
  std::optional<Fatal> fatal = FatalFrom([&] { DeriveAnalysedDesign(raw, header, "study.LGF"); });
  if (!fatal) return "(accepted)";
  EXPECT_EQ(fatal->status, kStatusConsoleFatal);
  EXPECT_EQ(fatal->lines.size(), 1u);
  return fatal->lines.at(0);
}

std::vector<RawFactor> Factors(int count, int32_t levels) {
  return std::vector<RawFactor>(static_cast<size_t>(count), Factor("F", levels));
}

TEST(DeriveAnalysedDesign, RefusesDesignsBeyondTheLimits) {
  EXPECT_EQ(LimitFailure(Raw({}, Factors(15, 2), 1), Header(1, 1, 1)),
            "study.LGF: the design has 15 factors, more than 14.");
  // Fifteen listed factors are fine when one has a single level.
  std::vector<RawFactor> fourteen = Factors(13, 2);
  fourteen.push_back(Factor("One", 1));
  fourteen.push_back(Factor("G", 2));
  EXPECT_EQ(LimitFailure(Raw(fourteen, {}, 1), Header(16384, 1, 1)), "(accepted)");
  EXPECT_EQ(LimitFailure(Raw({}, {}, 121), Header(1, 1, 121)),
            "study.LGF: the design has 121 DVs, more than 120.");
  EXPECT_EQ(LimitFailure(Raw({}, {}, 120), Header(1, 1, 120)), "(accepted)");
  EXPECT_EQ(LimitFailure(Raw({Factor("A", 200)}, {Factor("B", 200)}, 1), Header(200, 200, 1)),
            "study.LGF: the design has 40000 cells, more than 32767.");
  // 2^14 sources and 2^14 error terms.
  EXPECT_EQ(LimitFailure(Raw({}, Factors(14, 2), 1), Header(1, 1, 1)),
            "study.LGF: the design has 32768 effects (sources and error terms), more than 32767.");
  EXPECT_EQ(LimitFailure(Raw({}, {Factor("A", 300)}, 110), Header(1, 300, 110)),
            "study.LGF: the design has 33000 values per subject (DVs x within-subjects "
            "conditions), more than 32767.");
  std::vector<int32_t> pool(300, 1);
  pool.back() = 2;
  EXPECT_EQ(LimitFailure(Raw({}, {Factor("A", 300, pool)}, 110), Header(1, 300, 110)),
            "study.LGF: the design has 33000 raw values per subject, more than 32767.");
  // Products that would wrap even 64 bits are shown as saturated.
  EXPECT_EQ(LimitFailure(Raw({}, Factors(5, kMaxCount), 1), Header(1, 1, 1)),
            "study.LGF: the design has over 1099511627776 cells, more than 32767.");
}

}  // namespace

}  // namespace anova
