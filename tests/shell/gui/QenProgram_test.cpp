#include "board/KeydeckLink.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "settings/CConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

UINT ShutdownMessage = 0;
bool ShutdownHeard = false;

LRESULT PanelDriverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ShutdownMessage && ShutdownMessage != 0) ShutdownHeard = true;
  return DefWindowProc(window, message, wParam, lParam);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Section and key names, in file order.
std::vector<std::string> KeyNames(const std::string& ini) {
  std::vector<std::string> names;
  std::istringstream lines(ini);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    names.push_back(equals == std::string::npos ? line : line.substr(0, equals));
  }
  return names;
}

// The control program on an empty machine folder, with a stand-in for the front-panel driver that
// listens for the shutdown broadcast.
class QenProgramTest : public qen::test::GuiTest {
 protected:
  // A test before in this process may have run the control in it and left its main window up, in front
  // and with the keyboard: the child would leave the keys to it (a program takes the front only from
  // itself or from nobody), and it would be found by its title for the child's. It is put away, hidden
  // and under another title, while the child runs, and put back after.
  void SetUp() override {
    HWND window = FindWindow(nullptr, kMainTitle);
    DWORD process = 0;
    if (window == nullptr || (GetWindowThreadProcessId(window, &process), process != GetCurrentProcessId())) return;
    leftUp = window;
    leftVisible = IsWindowVisible(window);
    ShowWindow(window, SW_HIDE);
    SetWindowText(window, "QEN Main Window of an earlier test");
    qen::test::PumpPending();
  }
  void TearDown() override {
    if (leftUp == nullptr || !IsWindow(leftUp)) return;
    SetWindowText(leftUp, kMainTitle);
    if (leftVisible) ShowWindow(leftUp, SW_SHOWNA);
    qen::test::PumpPending();
  }

  static constexpr char kMainTitle[] = "QEN Main Window";
  HWND leftUp = nullptr;
  bool leftVisible = false;
  qen::test::TestFolder rootFolder{"program-root"};
  const fs::path& root = rootFolder.Path();
  ScopedEnvironment machine{"QEN_ROOT", root.string()};
};

bool MostlyDark(const qen::test::Screenshot& shot) {
  return shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, 0x000000) >= shot.Width() * shot.Height() / 2;
}

// Pixels of a grid of every fourth one that differ between two looks at the screen.
int ChangedSamples(const qen::test::Screenshot& before, const qen::test::Screenshot& after) {
  if (before.Width() != after.Width() || before.Height() != after.Height()) return before.Width() * before.Height() + 1;
  int changed = 0;
  for (int y = 0; y < before.Height(); y += 4) {
    for (int x = 0; x < before.Width(); x += 4) changed += before.Pixel(x, y) != after.Pixel(x, y);
  }
  return changed;
}

}  // namespace

TEST_F(QenProgramTest, StartsOnTheInitScreenGoesToModeSelectAndEndsCleanlyOnPause) {
  ShutdownMessage = RegisterWindowMessage(CKeydeckLink::kMessageNames[CKeydeckLink::QENKEYDECKSHUTDOWN]);
  const std::string driverClass = qen::test::RegisterTestClass("QenProgramTestDriver", PanelDriverProcedure);
  const HWND driver =
      CreateWindowEx(0, driverClass.c_str(), "driver", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(driver, nullptr);

  const fs::path program = fs::path(QEN_INSTALL_DIR) / "QEN";
  ASSERT_TRUE(fs::exists(program)) << program;
  qen::test::ChildProcess qen(program.string(), {program.string()});
  ASSERT_TRUE(qen.Started());

  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "QEN Main Window") != nullptr; }, 20000))
      << "the main frame did not appear";
  // The init screen shows its splash once the worker threads run; it is taken once two looks agree.
  qen::test::Screenshot init;
  EXPECT_TRUE(qen::test::PumpUntil(
      [&] {
        const qen::test::Screenshot again;
        const bool settled = !MostlyDark(again) && ChangedSamples(init, again) == 0;
        init = again;
        return settled;
      },
      60000))
      << "the screen is mostly dark";
  init.SavePng(qen::test::OutputPath("qen-init-screen.png"));

  qen::test::TypeKey(27);
  qen::test::Screenshot modeSelect;
  EXPECT_TRUE(qen::test::PumpUntil(
      [&] {
        modeSelect = qen::test::Screenshot();
        return ChangedSamples(init, modeSelect) > 100;
      },
      60000))
      << "Esc left the init screen unchanged";
  modeSelect.SavePng(qen::test::OutputPath("qen-mode-select.png"));

  qen::test::TypeKey(19);
  EXPECT_EQ(qen.Wait(), 0);
  qen::test::PumpUntil([] { return ShutdownHeard; }, 30000);
  EXPECT_TRUE(ShutdownHeard) << "no shutdown broadcast for the front-panel driver";
  DestroyWindow(driver);

  const fs::path folder = root / "C" / "QEN";
  // The whole key set, in the configuration's own order, as a fresh write of it has them.
  const fs::path reference = root / "reference";
  fs::create_directories(reference);
  const fs::path previous = fs::current_path();
  fs::current_path(reference);
  GetConfig().WriteConfig("QENConfig.ini");
  fs::current_path(previous);
  const std::string written = ReadFile(folder / "QENConfig.ini");
  EXPECT_EQ(KeyNames(written), KeyNames(ReadFile(reference / "QENConfig.ini")));
  EXPECT_GT(KeyNames(written).size(), 30u);
  EXPECT_EQ(written.find("TestMenuAccessCode"), std::string::npos) << "the access code is never written";
  EXPECT_TRUE(fs::exists(folder / "Errors.txt"));
}

// Another program closes the control as soon as its window exists, wherever its start-up is then: the
// close is kept through the start-up and ends the control.
TEST_F(QenProgramTest, ACloseWhileTheControlStartsEndsIt) {
  const fs::path program = fs::path(QEN_INSTALL_DIR) / "QEN";
  qen::test::ChildProcess qen(program.string(), {program.string()});
  ASSERT_TRUE(qen.Started());
  HWND control = nullptr;
  ASSERT_TRUE(
      qen::test::PumpUntil([&] { return (control = FindWindow(nullptr, "QEN Main Window")) != nullptr; }, 20000))
      << "the main frame did not appear";
  PostMessage(control, WM_CLOSE, 0, 0);
  EXPECT_EQ(qen.Wait(), 0) << "the close was lost";
  EXPECT_EQ(FindWindow(nullptr, "QEN Main Window"), nullptr);
}

// The operator presses Pause as soon as the control's window shows, wherever its start-up is then: the
// key is kept through the start-up and ends the control.
TEST_F(QenProgramTest, PauseTypedWhileTheControlStartsEndsIt) {
  const fs::path program = fs::path(QEN_INSTALL_DIR) / "QEN";
  qen::test::ChildProcess qen(program.string(), {program.string()});
  ASSERT_TRUE(qen.Started());
  HWND control = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil(
      [&] { return (control = FindWindow(nullptr, "QEN Main Window")) != nullptr && IsWindowVisible(control); }, 60000))
      << "the main frame did not show";
  qen::test::TypeKey(VK_PAUSE);
  EXPECT_EQ(qen.Wait(), 0) << "the Pause was lost";
  EXPECT_EQ(FindWindow(nullptr, "QEN Main Window"), nullptr);
}
