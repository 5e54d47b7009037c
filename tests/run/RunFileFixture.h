#pragma once
// A run file run on the global board: the named event that lets the run go on past a tool change,
// no run active and no trial run, so the run stops where the file says.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "platform/Sync.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/SlaveFixture.h"

// The G-code's run file, written as the preprocessing writes it and left ready to run; false when the
// G-code was refused. Snippets about something else than the feed start with a feed already set.
inline bool PrepareRunFile(const std::string& gcode, std::FILE* run, bool feedInForce = false) {
  FilePtr source = FileWith(gcode);
  CInterpreterState start;
  start.feedInForce = feedInForce;
  TString preamble;
  SetRunRecordCount(1);
  if (!ParseProgramStream(preamble, source.get(), run, 0, start, MachineToolRadii())) return false;
  SetPreprocessingDone(true);
  std::fflush(run);
  return true;
}

class RunFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    ASSERT_NE(event, nullptr);
    AnswerOnTheGlobalBoard();
    GetSysStat().ClearRunActive();
    GetSysStat().TrialRunOff();
  }
  void TearDown() override { CloseHandle(event); }

  HANDLE event = nullptr;
};
