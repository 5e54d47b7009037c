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
  qen::test::TestFolder rootFolder{"program-root"};
  const fs::path& root = rootFolder.Path();
  ScopedEnvironment machine{"QEN_ROOT", root.string()};
};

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
  // The init screen shows its splash once the worker threads run; give it time to draw.
  qen::test::PumpUntil([] { return false; }, 3000);
  const qen::test::Screenshot init;
  init.SavePng(qen::test::OutputPath("qen-init-screen.png"));
  const RECT whole{0, 0, init.Width(), init.Height()};
  EXPECT_LT(init.Count(whole, 0x000000), init.Width() * init.Height() / 2) << "the screen is mostly dark";

  qen::test::TypeKey(27);
  qen::test::PumpUntil([] { return false; }, 2000);
  const qen::test::Screenshot modeSelect;
  modeSelect.SavePng(qen::test::OutputPath("qen-mode-select.png"));
  int changed = 0;
  for (int y = 0; y < init.Height(); y += 4) {
    for (int x = 0; x < init.Width(); x += 4) changed += init.Pixel(x, y) != modeSelect.Pixel(x, y);
  }
  EXPECT_GT(changed, 100) << "Esc left the init screen unchanged";

  qen::test::TypeKey(19);
  EXPECT_EQ(qen.Wait(20000), 0);
  qen::test::PumpUntil([] { return ShutdownHeard; }, 3000);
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
