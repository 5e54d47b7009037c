// The hand-over to the I/O check program from the service menu: the question, NO, a missing program
// and a program that starts.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/CErrorLog.h"
#include "service/codes/CheckIoLaunch.h"
#include "tests/service/gui/ServiceTest.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/ScopedEnvironment.h"
#include "widgets/ErrorMessage.h"

namespace {

using namespace qen::test;

// Softkeys drive the service menu to the question screen behind F6, whose row depends on the
// machine, and then on to F1, which starts an outside program, or to F2 or F8, which go back. The
// tests judge the outcome by the current row of MainScreenTable and by the exit keys queued: none
// while the control goes on, two once it is told to end. The launch tests point QEN_INSTALL_DIR at
// a folder of their own, one without the program and one with a shell script in its place.
constexpr int CheckIoRowMill = 371, CheckIoRowLathe = 374;

class CheckIoLaunchTest : public ServiceTest {
 protected:
  // A folder left by an earlier run is kept with its contents, so a test must itself remove
  // whatever could mislead it.
  static std::filesystem::path Folder(const char* name) {
    const std::filesystem::path folder = std::filesystem::current_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
};

TEST_F(CheckIoLaunchTest, ScreenAsksAndNoGoesBackWithoutStartingAnything) {
  struct Case {
    int model;
    int row;
    int key;
  };
  const Case cases[] = {{Mill, CheckIoRowMill, F2}, {Lathe, CheckIoRowLathe, F8}};
  for (const Case& c : cases) {
    OpenServiceMenu(c.model);
    Press(F6);
    ASSERT_EQ(MainScreenTable.GetCurrent(), c.row);
    EXPECT_EQ(Labels(), LabelsOf({107, 108, 61, 61, 61, 61, 61, 11}));
    EXPECT_EQ(Narrow(GetMainWindow().GetMessageText()), Text(1341));
    EXPECT_EQ(PanelText(), Text(1343));
    EXPECT_TRUE(IsWindowVisible(ServiceCodePanel.textWindow.GetHwnd()));
    EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
    SavePicture(c.model == Mill ? "service-checkio.png" : "service-checkio-lathe.png");
    Press(c.key);
    EXPECT_EQ(MainScreenTable.GetCurrent(), ServiceMenuRow);
    EXPECT_EQ(QueuedExitKeys(), 0) << "nothing asked the control to end";
    EXPECT_FALSE(IsWindowVisible(ServiceCodePanel.textWindow.GetHwnd()));
  }
}

TEST_F(CheckIoLaunchTest, MissingProgramIsReportedAndTheControlGoesOn) {
  const ScopedEnvironment install("QEN_INSTALL_DIR", Folder("empty-installation").string().c_str());
  OpenServiceMenu(Mill);
  Press(F6);
  std::string shownText;
  {
    const KeyTyper typer([&] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, F8}},
                         [&] {
                           // A missing box or text becomes an empty string, so the search below
                           // fails as an expectation instead of building a std::string from null.
                           TWin* box = TWin::ObjectFromHwnd(CErrorMessage::GetShownBox());
                           const char* text = box ? box->GetTextA() : nullptr;
                           shownText = text ? text : "";
                         });
    Press(F1);
  }
  EXPECT_NE(shownText.find("Cannot find QECHECKIO.EXE"), std::string::npos) << shownText;
  EXPECT_EQ(MainScreenTable.GetCurrent(), ServiceMenuRow);
  EXPECT_EQ(QueuedExitKeys(), 0) << "the control keeps running";
}

TEST_F(CheckIoLaunchTest, StartedProgramRunsAndTheControlIsToldToEnd) {
  const std::filesystem::path folder = Folder("installation-with-checkio");
  const std::filesystem::path marker = folder / "ran";
  // A marker left by an earlier run would end the wait below at once and pass without the script
  // having run.
  std::filesystem::remove(marker);
  {
    // The block closes the stream before the launch: the script must be flushed, and Linux refuses
    // to execute a file still open for writing.
    std::ofstream program(folder / "QECheckIO");
    program << "#!/bin/sh\necho ran > '" << marker.string() << "'\n";
  }
  std::filesystem::permissions(folder / "QECheckIO", std::filesystem::perms::owner_all);
  const ScopedEnvironment install("QEN_INSTALL_DIR", folder.string().c_str());
  // Both files are removed first, so whether they exist afterwards tells what the launch itself
  // wrote.
  std::filesystem::remove("QENConfig.ini");
  std::filesystem::remove("QENQZConfig.ini");
  OpenServiceMenu(Mill);
  Press(F6);
  MainScreenTable.Dispatch(F1, GetScreenTexts());
  EXPECT_EQ(QueuedExitKeys(), 2);
  EXPECT_TRUE(std::filesystem::exists("QENConfig.ini"));
  EXPECT_FALSE(std::filesystem::exists("QENQZConfig.ini")) << "the event options file is not the settings";
  // The script runs in its own time, so its marker is polled every 10 ms for about 10 seconds at
  // most.
  for (int waited = 0; waited < 10000 && !std::filesystem::exists(marker); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the program ran";
}

}  // namespace
