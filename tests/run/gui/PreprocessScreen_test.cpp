/*
 * Drives the preprocessing screen and the preprocessor on real windows, checking the pop-up text,
 * the warning box's two answers and the run file name handed over. The fixture points QEN_ROOT at
 * a temporary folder, so what the preprocessor writes under C:\QEN can be read back from disk.
 * Program 0, the result flag and the system status are shared by the whole process, so they are
 * reset around the tests. Because a warning box holds up the thread that raised it, a second
 * thread supplies the key.
 */
#include "screens/run/PreprocessProgram.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "platform/WinKernel.h"
#include "run/ProgramPreprocessor.h"
#include "tests/events/TestEvents.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

using qen::test::Narrow;
using qen::test::WidgetTest;

// Answers every box the GUI thread shows with the key until told to stop. A key that arrives while a
// box is still being built is drained by it, so the key is typed again as long as a box stands.
class BoxAnswerer {
 public:
  // Must be constructed on the GUI thread, since the calling thread's id is where the keys are
  // posted. The worker looks every 50 ms and gives up after 1200 rounds, about a minute.
  explicit BoxAnswerer(int key) : gui(GetCurrentThreadId()) {
    worker = std::thread([this, key] {
      for (int waited = 0; waited < 60000 && !done; waited += 50) {
        if (CErrorMessage::GetShownBox() != nullptr) PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        Sleep(50);
      }
    });
  }
  // The flag ends the loop at its next check, so the join waits about one 50 ms sleep at most;
  // destroying a thread still joinable would terminate the program.
  ~BoxAnswerer() {
    done = true;
    worker.join();
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

 private:
  DWORD gui;
  std::atomic<bool> done{false};
  std::thread worker;
};

// The preprocessing screen and the preprocessor with the control's own boxes and the main window's pop-up.
class PreprocessScreen : public WidgetTest {
 protected:
  void SetUp() override {
    main = &GetMainWindow();
    // The process id and test name keep test processes running side by side out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() / ("qen-preprocess-gui-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "C" / "QEN");
    root = std::make_unique<ScopedEnvironment>("QEN_ROOT", folder.string());
    GetSysStat().SetMetric();
    GetSysStat().ClearStopRequest();
    GetSysStat().SelectProgram(0);
    GetProgramDoc(0).Reset("0");
    GetProgramPreprocessor().SetResultFlag(0);
  }
  void TearDown() override {
    GetProgramDoc(0).Reset("0");
    GetProgramPreprocessor().SetResultFlag(0);
    // The environment override goes before the folder it names is deleted.
    root.reset();
    std::filesystem::remove_all(folder);
    WidgetTest::TearDown();
  }
  static const char* Output() { return "C:\\QEN\\PART.GCD"; }
  std::string Written() const {
    std::ifstream in(folder / "C" / "QEN" / "PART.GCD", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  CMainWindow* main = nullptr;
  std::filesystem::path folder;
  std::unique_ptr<ScopedEnvironment> root;
};

TEST_F(PreprocessScreen, ProcessingPopupNamesTheProgramFile) {
  struct Case {
    std::string file;
    std::string shown;
  };
  // The run file's own path is left out of the pop-up; another file's path stands between the two
  // texts.
  const Case cases[] = {
      {"C:\\QEN\\PART.GCD", Text(1064) + "C:\\QEN\\PART.GCD" + Text(1047)},
      {SysStat::GetRunFilePath(), Text(1064) + Text(1047)},
  };
  for (const Case& c : cases) {
    ProcessProgram.ShowProcessingPopup(c.file.c_str());
    EXPECT_EQ(Narrow(main->Popup.GetLastText()), c.shown) << c.file;
    EXPECT_TRUE(main->Popup.IsVisible()) << c.file;
    ProcessProgram.HideProcessingPopup();
    EXPECT_FALSE(main->Popup.IsVisible()) << c.file;
  }
  // An empty text 1064 would let the comparisons above pass without proving the wording is there.
  EXPECT_FALSE(Text(1064).empty());
}

TEST_F(PreprocessScreen, WarningBoxOfAnEventThatIsNotOk) {
  struct Case {
    const char* name;
    int key;
    int result;
    bool secondWritten;
  };
  // Both cases write the same file and F8 goes first, so the Esc case also fails if the earlier
  // output, with its "(Event 2)", is left behind.
  const Case cases[] = {{"F8 goes on", KEY_F8, 0, true}, {"Esc stops", KEY_ESC, 1, false}};
  for (const Case& c : cases) {
    GetProgramDoc(0).Reset("0");
    GetProgramPreprocessor().SetResultFlag(0);
    testevents::MoveEvent event;
    event.END.X.SetDouble(10);
    GetProgramDoc(0).events.Append(event);
    event.SetOk();
    GetProgramDoc(0).events.Append(event);
    // Starts at -1, which matches neither expected result.
    int result = -1;
    {
      const BoxAnswerer answerer(c.key);
      result = GetProgramPreprocessor().WriteGCode(GetProgramDoc(0), Output(), 1);
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(GetProgramPreprocessor().GetResultFlag(), c.result) << c.name;
    EXPECT_EQ(Written().find("(Event 2)") != std::string::npos, c.secondWritten) << c.name;
  }
}

TEST_F(PreprocessScreen, SaveTCStreamTakesTheRunFileName) {
  TString name("D:\\TEMP274.BIN");
  EXPECT_EQ(SaveTCStream.Enter(&name, nullptr), 135);
  EXPECT_EQ(GetSysStat().runFileText, "D:\\TEMP274.BIN");
  EXPECT_EQ(ProcessProgram.OnTrigger(65), 133);
  EXPECT_EQ(ProcessProgram.Action(0, 65), 135);
}

}  // namespace
