#pragma once
// What the mill's and the lathe's checks against the reference interpreter share: their settings read
// from the environment, the references that run programs ahead of this control's roads, and the two
// roads a program goes here: straight through the run path, and through a converter of QENInput whose
// events are written back as G-code.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converters/ConvertRequest.h"
#include "tests/oracle/ReferenceInterpreter.h"
#include "tests/oracle/RefusedForms.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/tools/input/ConverterRun.h"
#include "tools/input/GCodeInput.h"

namespace qen::oracle {

inline std::string Environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The forms a variable of the environment names (comma-separated, as nameOf gives them).
template <class FormKind>
std::set<FormKind> FormsNamed(const char* variable, const char* (*nameOf)(FormKind), const char* what) {
  std::set<FormKind> out;
  std::istringstream names(Environment(variable, ""));
  for (std::string name; std::getline(names, name, ',');) {
    bool known = false;
    for (int f = 0; f < static_cast<int>(FormKind::Count); ++f) {
      if (name == nameOf(static_cast<FormKind>(f))) {
        out.insert(static_cast<FormKind>(f));
        known = true;
      }
    }
    EXPECT_TRUE(known) << "no " << what << " named " << name;
  }
  return out;
}

// QEN_ORACLE_COUNT programs (2000 unless set) from seed QEN_ORACLE_SEED (1 unless set).
inline int TrialCount() { return std::stoi(Environment("QEN_ORACLE_COUNT", "2000")); }
inline unsigned FirstSeed() { return static_cast<unsigned>(std::stoul(Environment("QEN_ORACLE_SEED", "1"))); }

// The trials of count seeds from first, made in turn: the reference runs programs ahead, two for each
// core this test may use, while the test reads the program before on its roads; each reference is one
// interpreter that forks a copy for each program, working in folder/reference<worker>.
template <class Trial>
class TrialsAhead {
 public:
  using Maker = std::function<Trial(unsigned seed, ReferenceProcess& reference, int worker)>;

  TrialsAhead(const std::filesystem::path& folder, unsigned first, int count, Maker make)
      : first(first), count(count), make(std::move(make)) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    aheadCount = std::max(2, 2 * coreCount);
    for (int worker = 0; worker < aheadCount; ++worker)
      references.push_back(std::make_unique<ReferenceProcess>(folder, worker));
    ahead.resize(static_cast<size_t>(aheadCount));
    for (int i = 0; i < aheadCount && i < count; ++i) Start(i);
  }

  // The next trial; there are count of them.
  Trial Next() {
    Trial trial = ahead[static_cast<size_t>(next % aheadCount)].get();
    if (next + aheadCount < count) Start(next + aheadCount);
    ++next;
    return trial;
  }

 private:
  void Start(int i) {
    const int worker = i % aheadCount;
    ahead[static_cast<size_t>(worker)] =
        std::async(std::launch::async, make, first + static_cast<unsigned>(i), std::ref(*references[static_cast<size_t>(worker)]), worker);
  }

  unsigned first;
  int count;
  Maker make;
  int aheadCount = 2;
  int next = 0;
  std::vector<std::unique_ptr<ReferenceProcess>> references;  // outlive the trials that use them
  std::vector<std::future<Trial>> ahead;
};

// This control's two roads for a program, on a machine of the test's own.
class OracleRoadsTest : public ProgramRunTest {
 protected:
  using ProgramRunTest::ProgramRunTest;

  // The board's calls for a G-code file in C:\QEN run through the run path, or why there are none.
  struct RunPathCalls {
    std::string refusal;  // as a failure tells it, empty when the run path runs the file
    bool noRunFile = false;
    std::vector<std::string> calls;
  };

  // trialRun: whether the run goes as a trial run, as the fixture sets it; outside one each tool change
  // reaches the board (the run file is written as for one either way).
  RunPathCalls RunOnBoard(const char* name, bool trialRun) {
    RunPathCalls answer;
    refusals.clear();
    TString gcodePath((std::string("C:\\QEN\\") + name).c_str());
    TString runFilePath;
    SetRunRecordCount(1);
    if (!GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath)) {
      answer.refusal = refusals.empty() ? std::string("0 refused without a message") : refusals[0];
      return answer;
    }
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) {
      answer.refusal = "0 no run file";
      answer.noRunFile = true;
      return answer;
    }
    RecordingBoard board;
    // Six digits would round a place past 100 mm to half a micron, half the tolerance compared to.
    board.digits = 17;
    // The operator goes on at once from every program stop and tool change.
    const auto goOn = [] {
      const HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent");
      if (event) SetEvent(event);
      if (event) CloseHandle(event);
    };
    board.onProgramStop = goOn;
    if (!trialRun) board.onToolChange = goOn;
    if (!trialRun) TrialRun(false);
    EXPECT_EQ(RunToEnd(runFile, board), 0);
    if (!trialRun) TrialRun(true);
    std::fclose(runFile);
    answer.calls = board.Calls();
    return answer;
  }

  // A file converted by a converter of QENInput, its events written as G-code (C:\QEN\CONVERTED.GCD).
  struct Conversion {
    std::string refusal;  // as a failure tells it, empty when the G-code was written
    RoadRefusal refused;
    std::string gcode;
  };

  Conversion Convert(int code, const std::string& program, const char* input, const char* output) {
    Conversion answer;
    std::ofstream(machine.QenFolder() / input, std::ios::binary) << program;
    auto converter = MakeConverter(qen::test::RequestToEvents(code, input, output));
    const int status = converter ? converter->RunConversion(nullptr) : -1;
    if (status != 0) {
      const int line = converter ? converter->FaultLine() : 0;
      std::string says = converter ? converter->Notice() : std::string();
      if (converter && converter->UnknownGCode() >= 0) says = "G" + std::to_string(converter->UnknownGCode()) + " " + says;
      answer.refused = RoadRefusal{"converter " + std::to_string(status), says, line};
      answer.refusal = "converter " + std::to_string(status) + " line " + std::to_string(line) + ": " + says;
      return answer;
    }
    Doc().Reset("0");
    CProgramStream loading(1);
    if (!Doc().SerializeProgram(loading, ("C:\\QEN\\" + std::string(output)).c_str())) {
      answer.refusal = "converted program not opened";
      answer.refused = RoadRefusal{answer.refusal, "", 0};
      return answer;
    }
    if (GetProgramPreprocessor().WriteGCodeFile(Doc(), "C:\\QEN\\CONVERTED.GCD", 1) != 0) {
      answer.refusal = "converted program wrote no G-code";
      answer.refused = RoadRefusal{answer.refusal, "", 0};
      return answer;
    }
    answer.gcode = qen::test::FileBytes(machine.QenFolder() / "CONVERTED.GCD");
    return answer;
  }

 private:
  // The control tells the board; no board answers here, so the mailbox is left free as the fixture does.
  static void TrialRun(bool on) {
    GetSlave().GetSharedBlock()->Proceed = 0;
    if (on) GetSysStat().TrialRunOn();
    if (!on) GetSysStat().TrialRunOff();
    GetSlave().GetSharedBlock()->Proceed = 0;
  }
};

}  // namespace qen::oracle
