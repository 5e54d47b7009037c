// The test menu's software update: F4, F5 and F6 start the program on the disk in drive A: by its path
// with its argument, never a shell; without a program the operator is told and the control goes on.

#include "framework/CErrorLog.h"
#include "platform/DrivePaths.h"
#include "settings/CConfig.h"
#include "shell/testmenu/TestScreen.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace qen::test;

constexpr int F4 = 115, F5 = 116, F6 = 117, F8 = 119;
constexpr int kExitKey = 19;

std::string ReadHost(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The text of the message box on the screen; empty while none shows. Read on the GUI thread, which
// makes and destroys the box.
std::string ShownBoxText() {
  const HWND box = CErrorMessage::GetShownBox();
  TWin* window = box ? TWin::ObjectFromHwnd(box) : nullptr;
  const char* text = window ? window->GetTextA() : nullptr;
  return text ? text : "";
}

// Closes, with F8, the box whose text holds the given words once it shows; what it said lands in seen
// by the time the object is gone.
class BoxAnswer {
 public:
  BoxAnswer(std::string words, std::string& seen)
      : typer([words] { return ShownBoxText().find(words) != std::string::npos; }, {{WM_KEYDOWN, F8}},
              [&seen] { seen = ShownBoxText(); }) {}

 private:
  KeyTyper typer;
};

class TestMenuUpdate : public WidgetTest {
 protected:
  void SetUp() override {
    GetMainWindow();
    std::filesystem::remove_all(DriveFolder('A'));
    std::filesystem::remove(Marker());
    std::filesystem::remove("Errors.txt");
    GetConfig().SetErrorLog(1);
    TestScreen.InitProc();
  }
  void TearDown() override {
    GetConfig().SetErrorLog(0);
    WidgetTest::TearDown();
  }

  static std::filesystem::path Marker() { return std::filesystem::current_path() / "update-ran"; }
  static std::filesystem::path Disk(const char* name) {
    std::filesystem::create_directories(DriveFolder('A'));
    return std::filesystem::absolute(std::filesystem::path(DriveFolder('A')) / name);
  }
  // A program on the disk that notes how it was started: its path, its first argument, their count. Run
  // by a shell as a script, it would note the same, so a batch file handed to a shell shows too.
  static void PutProgram(const char* name) {
    const std::filesystem::path path = Disk(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "#!/bin/sh\necho \"$0|$1|$#\" > '" << Marker().string() << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  static std::string WaitForMarker() {
    for (int waited = 0; waited < 10000 && ReadHost(Marker()).empty(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadHost(Marker());
  }
  // Exit keys waiting for the key loop; other messages are handled.
  static int QueuedExitKeys() {
    int count = 0;
    for (int key = NextQueuedKey(); key != 0; key = NextQueuedKey()) count += key == kExitKey ? 1 : 0;
    return count;
  }
};

TEST_F(TestMenuUpdate, EachUpdateKeyStartsTheDisksProgramByItsPathWithItsArgument) {
  struct Case {
    int key;
    const char* program;
    const char* argument;
  };
  const Case cases[] = {
      {F4, "QENInstall.exe", "MASTER"}, {F5, "QENInstall.exe", "SLAVE"}, {F6, "QENInstall.exe", "MASTER"},
      {F5, "QENUpdate.exe", "SLAVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.program);
    std::filesystem::remove_all(DriveFolder('A'));
    std::filesystem::remove(Marker());
    PutProgram(c.program);
    std::string warning;
    {
      const BoxAnswer answer("erase everything you have not saved", warning);
      TestScreen.OnTrigger(c.key);
    }
    EXPECT_NE(warning.find("The System Software Update process will"), std::string::npos) << warning;
    EXPECT_EQ(QueuedExitKeys(), 1) << "the control is told to end";
    const std::string program = Disk(c.program).string();
    EXPECT_EQ(WaitForMarker(), program + "|" + c.argument + "|1\n");
    EXPECT_NE(ReadHost("Errors.txt").find("Software update: started " + program + " " + c.argument),
              std::string::npos)
        << ReadHost("Errors.txt");
  }
}

TEST_F(TestMenuUpdate, WithoutAnUpdateProgramTheOperatorIsToldAndNoShellRuns) {
  struct Case {
    const char* name;
    const char* file;  // null: an empty disk
  };
  const Case cases[] = {{"empty disk", nullptr}, {"only the batch file", "QENUpdate.bat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(DriveFolder('A'));
    std::filesystem::remove(Marker());
    if (c.file) PutProgram(c.file);
    std::string warning, notFound;
    {
      const BoxAnswer first("erase everything you have not saved", warning);
      const BoxAnswer second("not found on Drive A", notFound);
      TestScreen.OnTrigger(F4);
    }
    EXPECT_NE(notFound.find("\nThe Update Software was not found on Drive A."), std::string::npos) << notFound;
    EXPECT_NE(notFound.find("Put a valid Update Disk in Drive A and try again."), std::string::npos) << notFound;
    EXPECT_EQ(QueuedExitKeys(), 0) << "the control keeps running";
    EXPECT_FALSE(std::filesystem::exists(Marker())) << "nothing on the disk ran";
    EXPECT_NE(ReadHost("Errors.txt").find("no update program on drive A:"), std::string::npos);
  }
}

TEST_F(TestMenuUpdate, ModeOrEscGivesUpBeforeAnythingStarts) {
  PutProgram("QENInstall.exe");
  for (int key : {333, 27}) {
    SCOPED_TRACE(key);
    {
      KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, key}});
      TestScreen.OnTrigger(F4);
    }
    EXPECT_EQ(QueuedExitKeys(), 0);
    EXPECT_FALSE(std::filesystem::exists(Marker()));
  }
}

}  // namespace
