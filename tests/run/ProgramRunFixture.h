#pragma once
// A program of events saved and opened again through the program files, made into G-code and a run
// file, and run to its end on a board that records every call; each test on a machine of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/TString.h"
#include "run/ExecuteRunData.h"
#include "run/ProgramPreprocessor.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "tests/support/RecordingBoard.h"
#include "tests/support/TestFolder.h"

class ProgramRunTest : public ::testing::Test {
 protected:
  explicit ProgramRunTest(const char* machineName) : machine(machineName) {}

  void SetUp() override {
    SysStat& status = GetSysStat();
    status.SetMetric();
    status.GetToolTable().ClearAll();
    status.SetTool(1);
    status.ClearStopRequest();
    status.ClearRunActive();
    // Tool changes and program stops hold the run for the operator; a trial run goes through them.
    GetSlave().GetSharedBlock()->Proceed = 0;
    status.TrialRunOn();
    GetProgramPreprocessor().SetFreeSpaceSource([](const char* root) { return root[0] == 'C' ? 1000ul : 10ul; });
    SetRunRefusalSink([this](int id, const RunLocation& where) {
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    std::filesystem::create_directories(machine.Path() / "D");
    // As the program screens do: a loaded event is OK when every field of its entry is entered.
    GetProgramDocServices().updateEventOk = [](CEvent& event) {
      EditFieldList list;
      event.GetEditFieldsForEntry(list);
      for (int i = 0; i < list.Count(); ++i) {
        if (!list.fields[i]->IsEntered()) {
          event.ClearOk();
          return;
        }
      }
      event.SetOk();
    };
  }
  void TearDown() override {
    GetProgramDocServices().updateEventOk = nullptr;
    SetRunRefusalSink(nullptr);
    GetProgramPreprocessor().SetFreeSpaceSource(nullptr);
    GetSlave().GetSharedBlock()->Proceed = 0;
    GetSysStat().TrialRunOff();
    GetSysStat().GetToolTable().ClearAll();
    CurrentProgramDoc().Reset("0");
    MachineMode = 1;
    GetSysStat().SetProductModel(ProductModel());
  }

  static CProgramDoc& Doc() { return CurrentProgramDoc(); }
  // A lathe with its spindle under the control's command (TearDown puts the mill back).
  static void UseLathe() {
    ProductModel model;
    model.productId = 4;
    model.edition = 3;
    model.machineKind = 2;
    model.spindleControl = true;
    GetSysStat().SetProductModel(model);
    MachineMode = 3;
  }
  static void SetTool(int n, double diameter, int type, double width = 0) {
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
    tool.SetNumber(n);
    tool.SetDiameter(diameter);
    tool.SetType(type);
    tool.SetWidth(width);
  }
  static void Append(CEvent* event) {
    ASSERT_NE(event, nullptr);
    Doc().events.Append(*event);
    CEvent::DeleteIfValid(event);
  }
  // Saves the program, empties it and opens the file again; the type codes of what was read.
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
  // The program's G-code made into a run file and run; the board's calls.
  std::vector<std::string> Run(const std::string& gcode) {
    EXPECT_EQ(GetProgramPreprocessor().WriteGCodeFile(Doc(), gcode.c_str(), 1), 0);
    TString gcodePath(gcode.c_str());
    TString runFilePath;
    SetRunRecordCount(1);
    EXPECT_TRUE(GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath))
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
  // The last move the board was asked for.
  static std::string LastMove(const std::vector<std::string>& calls) {
    const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
      return c.rfind("RapidMove", 0) == 0 || c.rfind("LinearMove", 0) == 0;
    });
    return last == calls.rend() ? std::string() : *last;
  }
  static size_t CountStarting(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  qen::test::MachineRoot machine;
  std::vector<std::string> refusals;
};
