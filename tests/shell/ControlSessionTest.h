#pragma once
// The whole control on a machine folder of the test's own: its start-up, screen graph, worker threads
// and key loop over the built-in board emulator. Keys go where a person's keys go; the helpers wait
// for what a person would wait for. On top: a conversational program opened through Program I/O,
// drawn in the part view and run from the run screen to its end, with what the board did.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "drawing/OpenGLWindow.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TMessagePump.h"
#include "platform/Dialog.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/Installation.h"
#include "platform/Time.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "run/ExecuteRunData.h"
#include "run/RunEventType.h"
#include "run/RunProgress.h"
#include "screens/MachineKeys.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/ProgIoScreens.h"
#include "screens/run/RunScreens.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/RunControl.h"
#include "shell/ScreenGraph.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/BoxReader.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QuickBoardClock.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/StartPassPanel.h"
#include "widgets/graphics/GraphicsView.h"

namespace qen::test {

namespace controlrows {
constexpr int SelectMode = 2, Setup = 133, RefPosn = 136, ProgIo = 176, Open = 224;
constexpr int Run = 163, RunStart = 164, StartEvent = 165, TrialRun = 166, RunOver = 242;
}  // namespace controlrows

struct BoardPoint {
  double x, y, z;
};

inline BoardPoint BoardPosition() {
  const SlaveSharedBlock* block = GetSlave().GetSharedBlock();
  return {CSlave::CountsToMM(block->XAbs), CSlave::CountsToMM(block->YAbs), CSlave::CountsToMM(block->ZAbs)};
}

inline bool Near(const BoardPoint& a, const BoardPoint& b, double tolerance = 0.01) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

inline std::string Describe(const BoardPoint& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// The key loop's messages are noted instead of shown, so that a failing run cannot hold the test in a
// modal box.
class NotingKeyHost final : public MachineKeyHost {
 public:
  void ShowMessage(int kind, int id) override { messages.push_back(std::to_string(kind) + " " + std::to_string(id)); }
  std::vector<std::string> messages;
};

// Counts the message boxes shown while it lives and closes each with F8, from a helper thread, so
// that a box nobody expected fails the test instead of holding it.
using BoxWatcher = BoxReader;

// What the board did during a run.
struct RunRecord {
  std::vector<int> toolChanges;  // the tools the run stopped for, in order
  int programStops = 0;          // the pauses GO went on from
  std::vector<EmulatedMove> moves;

  // The finished moves (G0 to G3 and their continuous forms) of the event.
  std::vector<EmulatedMove> MovesOf(int event) const {
    std::vector<EmulatedMove> found;
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(found), [event](const EmulatedMove& m) {
      return m.eventNumber == event && m.group == 'G' && (m.number <= 3 || (m.number >= 11 && m.number <= 13));
    });
    return found;
  }
  int ArcsOf(int event) const {
    const std::vector<EmulatedMove> found = MovesOf(event);
    return static_cast<int>(std::count_if(found.begin(), found.end(), [](const EmulatedMove& m) {
      return m.number == 2 || m.number == 3 || m.number == 12 || m.number == 13;
    }));
  }
  bool Reached(int event, const BoardPoint& p, double tolerance = 0.01) const {
    const std::vector<EmulatedMove> found = MovesOf(event);
    return std::any_of(found.begin(), found.end(),
                       [&](const EmulatedMove& m) { return Near({m.x, m.y, m.z}, p, tolerance); });
  }
  // Where each finished command of the event ended, for a failure's message.
  std::string Ends(int event) const {
    std::string text = "event " + std::to_string(event) + " ended:";
    for (const EmulatedMove& m : moves)
      if (m.eventNumber == event)
        text += " " + std::string(1, m.group) + std::to_string(m.number) + Describe({m.x, m.y, m.z});
    return text;
  }
  // Per event, the count of each kind of command the board finished: "event 2: G0 x3 G1 x2; ...".
  std::string Summary() const {
    std::string text;
    int event = -1;
    std::string kind;
    int count = 0;
    const auto flush = [&] {
      if (count > 0) text += " " + kind + " x" + std::to_string(count);
    };
    for (const EmulatedMove& m : moves) {
      const std::string here = std::string(1, m.group) + std::to_string(m.number);
      if (m.eventNumber != event) {
        flush();
        event = m.eventNumber;
        text += "; event " + std::to_string(event) + ":";
        kind = here;
        count = 0;
      } else if (here != kind) {
        flush();
        kind = here;
        count = 0;
      }
      ++count;
    }
    flush();
    return text;
  }
  // Every event from first to last with at least one move of its own; the missing ones are listed.
  std::string EventsWithoutMoves(int first, int last) const {
    std::string missing;
    for (int event = first; event <= last; ++event)
      if (MovesOf(event).empty()) missing += " " + std::to_string(event);
    return missing;
  }
};

class ControlSessionTest : public GuiTest {
 protected:
  // The control started as at power-on for the board's product code (0) or the given model, left on
  // the mode select with the reference and the tool table taken.
  void StartControl(int model = 0) {
    pictureFolder = OutputPath("");
    std::filesystem::create_directories(TranslatePath("C:\\QEN"));
    SetCurrentDirectory("C:\\QEN");
    SetMachineKeyHost(&keyHost);
    // A lathe test before may have left the board feeding per revolution; only a lathe may set it back.
    GetSlave().SetModalFeedType(0);
    // As the control's start-up does.
    InstallStartPassPanel();
    BuildScreenNameTable();
    SetScreenNameCount();
    CSlave& slave = GetSlave();
    // Before the worker threads start: they read the clock for as long as they run.
    slave.SetClock(QuickClock());
    slave.Init();
    // A control just started has an empty run-event ring and has read nothing from it: a program stop
    // read by a run of a test before would make a GO answer this run's own program stop.
    slave.ResetEventRing();
    runced.Clear();
    // Nor a program: one a test before left would be offered for replacing when a program is opened.
    for (int slot = 0; slot < 5; ++slot) GetProgramDoc(slot).Reset("0");
    GetSysStat().SelectProgram(0);
    CConfig& config = GetConfig();
    // A board that reports no model leaves the model the settings name: a control just started has
    // read none, whatever model a test before set.
    config.ProductID = CConfig().ProductID;
    config.ApplyModel(model == 0 ? slave.GetProductCode() : model);
    BuildScreenGraphForModel(MainScreenTable);
    GetSysStat().SetMachineMode(ChooseMachineMode(config.GetAxisCount(), config.IsMill(), config.GetUse2AxisMode()));
    MachineMode = SysStat::GetMachineMode();
    SysStat& status = GetSysStat();
    status.SetInch();
    status.SetMetric();
    status.SetReferenceSet(true);
    status.SetToolTableLoaded(true);
    ControlRunning = 1;
    // Power-on starts at the start row, whichever screen a test before ended on.
    MainScreenTable.SetCurrent(0);
    MainScreenTable.Dispatch(135, GetScreenTexts());
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == 1; })) << State();
    Press(controlkeys::Esc);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == controlrows::SelectMode; })) << State();
    started = true;
  }

  void TearDown() override {
    if (!started) return;
    GetSlave().KeepEmulatorLog(false);
    MainScreenTable.LeaveCurrent();
    GetWorkerThreads().Stop();
    GetSlave().SetClock(SystemBoardClock());
    ControlRunning = 0;
    SetMachineKeyHost(nullptr);
  }

  static void Press(int key) { PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

  // Hands the GUI thread's keys to the key loop, as the control does, until the condition holds;
  // false when it did not within the bound. Every board position seen on the way is noted.
  bool HandleKeysUntil(const std::function<bool()>& condition, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      seen.push_back(BoardPosition());
      if (watch) watch();
      if (condition()) return true;
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(2);
        continue;
      }
      if (msg.message == WM_KEYDOWN) {
        keys.push_back(static_cast<int>(msg.wParam));
        RunKeyLoopPass(MainScreenTable, static_cast<int>(msg.wParam));
      } else if (msg.message != WM_KEYUP) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    return false;
  }

  // Called at every pass of the key loop, to note what the screen shows on the way.
  std::function<void()> watch;

  bool Visited(const BoardPoint& p) const {
    return std::any_of(seen.begin(), seen.end(), [&p](const BoardPoint& q) { return Near(p, q); });
  }

  static bool BoardStopped() { return GetSlave().IsStopped() && !GetSlave().IsBusy(); }
  static bool WaitingAtToolChange(BpRun_Start& runScreen = Run_Start) {
    return runScreen.IsWaitingForToolChange() && runScreen.GetToolChangeTool() > 0 && GetSlave().IsStopped();
  }
  static bool HeldAtProgramStop() {
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  }

  // What a failing wait shows: the row, the keys handled, the messages, the run flags, the end of the
  // run file and the end of the error log.
  std::string State() const {
    std::string text = "row " + std::to_string(MainScreenTable.GetCurrent()) + ", keys";
    for (const int key : keys) text += " " + std::to_string(key);
    text += ", messages";
    for (const std::string& message : keyHost.messages) text += " [" + message + "]";
    text += ", run active " + std::to_string(GetSysStat().IsRunActive()) + ", stopped " +
            std::to_string(GetSysStat().IsRunStopped()) + ", records " + std::to_string(GetRunRecordCount()) +
            ", at " + Describe(BoardPosition()) + "\n";
    std::ifstream run(TranslatePath("C:\\TEMP274.BIN"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(run)), std::istreambuf_iterator<char>());
    const std::vector<std::string> records = TextsOf(bytes);
    text += "run file (" + std::to_string(records.size()) + " records, the last 60):";
    for (std::size_t i = records.size() > 60 ? records.size() - 60 : 0; i < records.size(); ++i)
      text += " [" + records[i] + "]";
    text += "\n";
    std::ifstream log(TranslatePath("C:\\QEN\\Errors.txt"));
    const std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The boxes shown, with the line of text after each, then the end of the log.
    text += "boxes:";
    std::size_t at = 0;
    while ((at = all.find_first_of("WE", at)) != std::string::npos) {
      if (all.compare(at, 8, "WARNING ") == 0 || all.compare(at, 6, "ERROR ") == 0) {
        const std::size_t lineEnd = all.find('\n', all.find('\n', at) + 1);
        text += " [" + all.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at) + "]";
        at = lineEnd == std::string::npos ? all.size() : lineEnd;
      } else {
        ++at;
      }
    }
    return text + "\n" + all.substr(all.size() > 3000 ? all.size() - 3000 : 0);
  }

  void SaveScreen(const std::string& name) {
    PumpPending();
    EXPECT_TRUE(CaptureWindow(GetMainWindow().Frame.GetHwnd()).SavePng(pictureFolder + name));
  }

  // An end mill of the diameter as tool n of the tool table.
  static void SetEndMill(int n, double diameter) {
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
    tool.SetNumber(n);
    tool.SetDiameter(diameter);
    tool.SetType(1);
  }

  // C:\QEN\PARTS there and empty, for the file a test puts there to open.
  static void EmptyPartsFolder() {
    std::filesystem::remove_all(TranslatePath("C:\\QEN\\PARTS"));
    std::filesystem::create_directories(TranslatePath("C:\\QEN\\PARTS"));
  }

  // A lathe control with tool 1 a turning tool of sharp nose, so the board's positions are the program's
  // own, and the CAM lathe file given alone in C:\QEN\PARTS.
  void StartLatheWithCamFile(const std::string& fileName, const std::string& text) {
    constexpr int LatheModel = 3;
    StartControl(LatheModel);
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(1);
    tool.SetNumber(1);
    tool.SetDiameter(0.0);
    tool.SetType(1);
    EmptyPartsFolder();
    std::ofstream(TranslatePath(("C:\\QEN\\PARTS\\" + fileName).c_str()), std::ios::binary) << text;
  }

  // The current program saved as C:\QEN\PARTS\<name> (alone in that folder) and emptied, as a program
  // written earlier waits on the disk.
  static void SaveProgramFile(const std::string& name) {
    EmptyPartsFolder();
    CProgramStream saving(0);
    ASSERT_TRUE(CurrentProgramDoc().SerializeProgram(saving, ("C:\\QEN\\PARTS\\" + name).c_str()));
    GetProgramDoc(0).Reset("0");
  }

  // From the mode select through Program I/O's open screen: one step down the file list to the
  // program, F7 to open it, back on the mode select.
  ::testing::AssertionResult OpenThroughProgramIo(const std::string& fileName) {
    std::filesystem::copy_file(std::filesystem::path(InstallationFolder()) / "QENCONVERTER.INI",
                               TranslatePath("C:\\QEN\\QENCONVERTER.INI"),
                               std::filesystem::copy_options::overwrite_existing);
    if (!SetBrowseDir("C:\\QEN\\PARTS")) return ::testing::AssertionFailure() << "no browse folder";
    Press(controlkeys::F6);
    Press(controlkeys::F3);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == controlrows::Open && ProgIo_Open.GetDialog(); }))
      return ::testing::AssertionFailure() << "the open screen did not show: " << State();
    // The key's release ends the repeat.
    Press(controlkeys::F2);
    PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYUP, static_cast<WPARAM>(controlkeys::F2), 0);
    if (!HandleKeysUntil([&fileName] {
          char name[64] = {};
          GetDlgItemText(ProgIo_Open.GetDialog(), 1000, name, sizeof name);
          return fileName == name;
        }))
      return ::testing::AssertionFailure() << "the program was not chosen: " << State();
    SaveScreen("open-" + fileName + ".png");
    Press(controlkeys::F7);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == controlrows::SelectMode; }))
      return ::testing::AssertionFailure() << "the open did not end: " << State();
    return ::testing::AssertionSuccess();
  }

  // The type of each event of the current program, in order: "1 7 7 5".
  static std::string EventTypes() {
    std::string text;
    EventList& events = CurrentProgramDoc().events;
    for (int i = 0; i < events.Count(); ++i) {
      CEvent* event = events.SeekTo(i) ? events.Current<CEvent>() : nullptr;
      text += event == nullptr ? " ?" : " " + std::to_string(event->GetTypeCode());
    }
    return text;
  }

  // Every event of the opened program complete and OK, as the loader marks them; the others named.
  static std::string EventsNotOk() {
    std::string text;
    EventList& events = CurrentProgramDoc().events;
    for (int i = 0; i < events.Count(); ++i) {
      CEvent* event = events.SeekTo(i) ? events.Current<CEvent>() : nullptr;
      if (event == nullptr) {
        text += " event " + std::to_string(i + 1) + " unreadable";
        continue;
      }
      if (event->IsOk()) continue;
      text += " event " + std::to_string(i + 1) + " (type " + std::to_string(event->GetTypeCode()) + ") lacks";
      EditFieldList list;
      event->GetEditFieldsForEntry(list);
      for (int f = 0; f < list.Count(); ++f)
        if (!list.fields[f]->IsEntered()) text += " " + std::to_string(list.fields[f]->GetPromptTextId());
    }
    events.ClearErrors();
    return text;
  }

  // The current program drawn in the main window's part view, as the viewer opens it; the picture is
  // kept under the name. Fails when the view did not open or shows nothing of the drawing's colours.
  ::testing::AssertionResult DrawInPartView(const std::string& pictureName, Screenshot* kept = nullptr) {
    CGraphicsView& view = GetMainWindow().GraphicsView;
    if (!view.StartSimpleViewer()) return ::testing::AssertionFailure() << "the part view did not open: " << State();
    PumpPending();
    view.GetWindow()->Draw();
    view.GetWindow()->MakeCurrent();
    const Screenshot shot = CaptureWindow(view.GetWindow()->GetHwnd());
    shot.SavePng(pictureFolder + pictureName);
    view.HandleSimpleKey(controlkeys::F8);
    PumpPending();
    const RECT all{0, 0, shot.Width(), shot.Height()};
    const int drawn = shot.Count(all, RGB(0, 159, 255), 60) + shot.Count(all, RGB(0, 255, 0), 60) +
                      shot.Count(all, RGB(255, 255, 0), 60);
    if (kept) *kept = shot;
    if (drawn < 50) return ::testing::AssertionFailure() << "the part view shows nearly nothing: " << drawn;
    return ::testing::AssertionSuccess();
  }

  // From the mode select: the run screen, run start, then on as GoUntilRunOver.
  ::testing::AssertionResult RunToEnd(RunRecord& record, int seconds = 240) {
    GetSlave().KeepEmulatorLog(true);
    Press(controlkeys::F5);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == controlrows::Run; }))
      return ::testing::AssertionFailure() << "no run screen: " << State();
    Press(controlkeys::F1);
    return GoUntilRunOver(record, seconds);
  }

  // Once the run start row has the run file: GO; every tool change and program stop goes on with GO
  // as the operator does, until the run is over. What the board did (with the emulator's log kept from
  // before) is in the record.
  // The run start screen and its rows are those of the main program unless given (the read-out's single
  // operation has its own).
  ::testing::AssertionResult GoUntilRunOver(RunRecord& record, int seconds = 240, BpRun_Start& runScreen = Run_Start,
                                            int startRow = controlrows::RunStart, int overRow = controlrows::RunOver) {
    if (!HandleKeysUntil(
            [startRow] { return MainScreenTable.GetCurrent() == startRow && IsPreprocessingDone(); }))
      return ::testing::AssertionFailure() << "the program was not made ready to run: " << State();
    Press(controlkeys::Go);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return ::testing::AssertionFailure() << "the run did not end in time: " << State();
      int tool = 0;
      bool stop = false;
      const bool over = HandleKeysUntil(
          [&] {
            if (MainScreenTable.GetCurrent() == overRow) return true;
            if (WaitingAtToolChange(runScreen)) tool = runScreen.GetToolChangeTool();
            stop = HeldAtProgramStop();
            return tool > 0 || stop;
          },
          static_cast<int>(left.count()));
      if (!over) return ::testing::AssertionFailure() << "the run did not end in time: " << State();
      if (MainScreenTable.GetCurrent() == overRow) break;
      if (tool > 0) {
        record.toolChanges.push_back(tool);
        Press(controlkeys::Go);
        if (!HandleKeysUntil([&runScreen] { return !runScreen.IsWaitingForToolChange(); }))
          return ::testing::AssertionFailure() << "GO did not confirm tool " << tool << ": " << State();
      } else {
        ++record.programStops;
        Press(controlkeys::Go);
        if (!HandleKeysUntil([] { return !IsRunPaused(); }))
          return ::testing::AssertionFailure() << "GO did not go on from the stop: " << State();
      }
    }
    if (!HandleKeysUntil(BoardStopped)) return ::testing::AssertionFailure() << "the board kept moving: " << State();
    record.moves = GetSlave().TakeEmulatorLog();
    if (!keyHost.messages.empty()) return ::testing::AssertionFailure() << "messages: " << State();
    return ::testing::AssertionSuccess();
  }

  TestFolder root{"control-session"};
  ScopedEnvironment machine{"QEN_ROOT", root.Path().string()};
  // The control works in the machine's C:\QEN; the folder before comes back before the machine goes.
  WorkingFolder workedIn{std::filesystem::current_path()};
  NotingKeyHost keyHost;
  std::string pictureFolder;
  std::vector<int> keys;
  std::vector<BoardPoint> seen;
  bool started = false;

 private:
  // The board's threads run four times the wall's pace and the built-in board's motion ten times: a
  // program's run takes a tenth of its time, the same moves in the same order, while the threads' sleeps
  // stay long enough for a slow build to start the control. Outlives every test of the program, since a
  // control whose start-up failed half-way may still hold it.
  static BoardClock& QuickClock() {
    static QuickBoardClock clock(4, 10);
    return clock;
  }
};

}  // namespace qen::test
