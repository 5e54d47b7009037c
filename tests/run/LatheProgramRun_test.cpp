// A lathe program of turning, a thread and a groove, saved and opened again through the program
// files, made into G-code and a run file, and run to its end on a board that records every call.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "framework/TString.h"
#include "run/ExecuteRunData.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "screens/run/PreprocessProgram.h"
#include "settings/CConfig.h"
#include "tests/support/RecordingBoard.h"
#include "tests/support/TestFolder.h"

namespace {

void Put(CEventField& field, double value) {
  field.SetDouble(value);
  field.SetInt(static_cast<int>(value));
  field.SetMode(CEventField::eAbsolute);
  field.SetState(CEventField::eEntered);
}

class LatheProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    SysStat& status = GetSysStat();
    status.SetMetric();
    ProductModel model;
    model.productId = 4;
    model.edition = 3;
    model.machineKind = 2;
    model.spindleControl = true;
    status.SetProductModel(model);
    MachineMode = 3;
    for (int type : {4, 30, 33}) RegisterEventFactory(type, nullptr);
    status.GetToolTable().ClearAll();
    SetTool(1, 0.8, 1, 0);    // turning tool, nose radius 0.4
    SetTool(7, 0.0, 7, 0);    // outside threading tool
    SetTool(10, 0.4, 10, 3);  // grooving tool 3 wide, nose radius 0.2
    status.SetTool(1);
    status.ClearStopRequest();
    status.ClearRunActive();
    GetConfig().SetGrooveFinCutContinuous(1);
    GetConfig().SetDepthOfCutLatheCycle(0);
    GetSlave().GetSharedBlock()->Proceed = 0;
    status.TrialRunOn();
    ProcessProgram.SetFreeSpaceSource([](const char* root) { return root[0] == 'C' ? 1000ul : 10ul; });
    SetRunRefusalSink([this](int id, const RunLocation& where) {
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    std::filesystem::create_directories(machine.Path() / "D");
  }
  void TearDown() override {
    SetRunRefusalSink(nullptr);
    ProcessProgram.SetFreeSpaceSource(nullptr);
    GetSlave().GetSharedBlock()->Proceed = 0;
    GetSysStat().TrialRunOff();
    GetSysStat().GetToolTable().ClearAll();
    CurrentProgramDoc().Reset("0");
    MachineMode = 1;
    GetSysStat().SetProductModel(ProductModel());
  }

  static void SetTool(int n, double diameter, int type, double width) {
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
    tool.SetNumber(n);
    tool.SetDiameter(diameter);
    tool.SetType(type);
    tool.SetWidth(width);
  }
  static CProgramDoc& Doc() { return CurrentProgramDoc(); }
  static void Append(CEvent* event) {
    ASSERT_NE(event, nullptr);
    Doc().events.Append(*event);
    CEvent::DeleteIfValid(event);
  }
  static void Turn(double x0, double z0, double x1, double z1, double corner) {
    auto* turn = dynamic_cast<CLatheTurnEvent*>(NewEventOfType(4));
    ASSERT_NE(turn, nullptr);
    Put(turn->START.X, x0);
    Put(turn->START.Y, z0);
    Put(turn->END.X, x1);
    Put(turn->END.Y, z1);
    Put(turn->Corner(), corner);
    turn->Corner().SetMode(CLatheTurnEvent::kCornerRadius);
    turn->TOOL_OFFSET.SetInt(2);
    Put(turn->TOOL, 1);
    Put(turn->RPM, 800);
    turn->RPM.SetMode(2);
    Put(turn->FEEDRATE, 0.15);
    turn->FEEDRATE.SetMode(1);
    Append(turn);
  }
  static std::vector<int> SaveAndOpen(const char* path) {
    CProgramStream saving(0);
    EXPECT_TRUE(Doc().SerializeProgram(saving, path));
    Doc().Reset("0");
    CProgramStream loading(1);
    EXPECT_TRUE(Doc().SerializeProgram(loading, path));
    std::vector<int> types;
    for (int i = 0; i < Doc().events.Count() && Doc().events.SeekTo(i); ++i)
      types.push_back(Doc().events.Current<CEvent>()->GetTypeCode());
    return types;
  }
  std::vector<std::string> Run(const std::string& gcode) {
    EXPECT_EQ(ProcessProgram.WriteGCodeFile(Doc(), gcode.c_str(), 1), 0);
    TString gcodePath(gcode.c_str());
    TString runFilePath;
    SetRunRecordCount(1);
    EXPECT_EQ(ProcessProgram.RunProc(&gcodePath, &runFilePath), 135)
        << "refused: " << (refusals.empty() ? std::string("nothing") : refusals[0]);
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) {
      ADD_FAILURE() << "no run file";
      return {};
    }
    RecordingBoard board;
    EXPECT_EQ(RunToEnd(runFile, board), 0);
    std::fclose(runFile);
    return board.Calls();
  }
  static size_t CountStarting(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  qen::test::MachineRoot machine{"lathe-run"};
  std::vector<std::string> refusals;
};

TEST_F(LatheProgramRun, TurningThreadAndGrooveRunToTheEnd) {
  // Face to diameter 20, turn to Z -40 with a 1 mm radius at the corner, shoulder to diameter 36.
  Turn(0, 0, 20, 0, 1.0);
  Turn(20, 0, 20, -40, 0.0);
  Turn(20, -40, 36, -40, 0.0);
  auto* thread = dynamic_cast<CLatheThreadEvent*>(NewEventOfType(30));
  ASSERT_NE(thread, nullptr);
  Put(thread->BeginX(), 20);
  Put(thread->BeginZ(), 2);
  Put(thread->XEND, 20);
  Put(thread->END_Z, -20);
  Put(thread->PITCH, 1.5);
  Put(thread->SIDE, 2);
  Put(thread->PASSES, 4);
  Put(thread->TOOL, 7);
  Put(thread->RPM, 400);
  Append(thread);
  auto* groove = dynamic_cast<CGrooveEvent*>(NewEventOfType(33));
  ASSERT_NE(groove, nullptr);
  Put(groove->XBEG, 20);
  Put(groove->XEND, 16);
  Put(groove->Z1, -30);
  Put(groove->Z2, -30);
  Put(groove->Z3, -25);
  Put(groove->Z4, -25);
  Put(groove->FINCUT, 0.2);
  Put(groove->FEED, 40);
  groove->FEED.SetMode(2);
  Put(groove->FINFEED, 25);
  groove->FINFEED.SetMode(2);
  Put(groove->RPM, 500);
  groove->RPM.SetMode(2);
  Put(groove->FINRPM, 700);
  groove->FINRPM.SetMode(2);
  Put(groove->TOOL, 10);
  Append(groove);

  EXPECT_EQ(SaveAndOpen("C:\\QEN\\SHAFT.QEN"), (std::vector<int>{4, 4, 4, 30, 33}));
  const std::vector<std::string> calls = Run("C:\\QEN\\SHAFT.GCD");
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  ASSERT_FALSE(calls.empty());
  // The turning tool rounds the corner: an arc about the programmed corner radius.
  EXPECT_GE(CountStarting(calls, "ArcCw") + CountStarting(calls, "ArcCcw"), 1u);
  // Four thread passes, each followed by its retract.
  EXPECT_EQ(CountStarting(calls, "SendG08"), 4u);
  EXPECT_EQ(CountStarting(calls, "SendG09"), 4u);
  EXPECT_EQ(CountStarting(calls, "ToolChange"), 3u);
  // The groove's finish pass reaches the bottom 0.2 off diameter 16, and the run ends leaving it.
  const bool bottomReached = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("LinearMove 8.2 ", 0) == 0;
  });
  EXPECT_TRUE(bottomReached);
  const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
    return c.rfind("RapidMove", 0) == 0 || c.rfind("LinearMove", 0) == 0;
  });
  ASSERT_NE(last, calls.rend());
  EXPECT_EQ(last->rfind("LinearMove 10.708 ", 0), 0u) << *last;
}

}  // namespace
