// A fixture for tests of the driver's stages: a scratch directory as the
// current directory, a string console, a stand-in engine runner, and the
// driver state and study of a run over the log and data files the test
// writes.
#ifndef TRISK_STAGE_TEST_FIXTURE_H_
#define TRISK_STAGE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "testing/scratch_dir.h"
#include "trisk/driver_state.h"
#include "trisk/driver_test_util.h"
#include "trisk/trisk.h"

namespace anova {

class StageTest : public testing::Test {
 protected:
  // Writes study.LGF and study.RPT and reads the log file (stage 1).
  void Start(const std::vector<std::string>& lgf, const std::vector<std::string>& rpt,
             bool debug = false, bool jkn = false) {
    WriteFile("study.LGF", Lines(lgf, true));
    WriteFile("study.RPT", Lines(rpt, true));
    TriskCommand command{"study.RPT", "study.LGF", "study.FPR", debug, jkn};
    study_.reset();
    state_ = std::make_unique<DriverState>(console_, command, runner_);
    study_ = std::make_unique<StudyDesign>(ReadLGFFile(*state_));
  }
  DriverState& state() { return *state_; }
  const StudyDesign& study() const { return *study_; }

  ScratchDir dir_;
  StringConsole console_;
  FakeEngineRunner runner_;
  std::unique_ptr<DriverState> state_;
  std::unique_ptr<StudyDesign> study_;  // read from state_'s log file
};

}  // namespace anova

#endif  // TRISK_STAGE_TEST_FIXTURE_H_
