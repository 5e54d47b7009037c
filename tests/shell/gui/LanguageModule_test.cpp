/*
 * Builds a CConfig from an ini file whose language module is not in the test folder, and checks
 * that one error box appears and texts still load. The box holds up the constructor on the test
 * thread, so a second thread answers it; two atomics carry the count and the end signal.
 */
#include "settings/CConfig.h"

#include "framework/CErrorLog.h"
#include "framework/ResourceText.h"
#include "platform/Time.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestFolder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

class LanguageModuleTest : public qen::test::GuiTest {
 protected:
  void TearDown() override { ErrorLog.Disable(); }

  qen::test::TestFolder folder{"language-module"};
  // Must follow folder, whose path it takes; members are destroyed in reverse, so this one goes
  // first.
  qen::test::WorkingFolder working{folder.Path()};
};

}  // namespace

TEST_F(LanguageModuleTest, MissingModuleShowsTheBoxOnceAndFallsBack) {
  std::ofstream(folder / "QENConfig.ini", std::ios::binary)
      << "[LANGUAGE]\r\nLanguageFile=Klingon.mls\r\n[SERVICE]\r\nIsErrorLog=0\r\n";
  std::atomic<int> boxes{0};
  std::atomic<bool> done{false};
  // Taken here because inside the lambda the call would return the operator thread's own id.
  const DWORD testThread = GetCurrentThreadId();
  // Plays the operator: answers every "MLS ERROR" box with Enter, and gives up after a while.
  std::thread operatorThread([&] {
    const DWORD start = GetTickCount();
    HWND answered = nullptr;
    while (!done && GetTickCount() - start < 10000) {
      HWND box = FindWindow(nullptr, "MLS ERROR");
      // A box can still be up at the next 20 ms poll; remembering its handle keeps it from being
      // counted twice.
      if (box && box != answered && IsWindowVisible(box)) {
        ++boxes;
        answered = box;
        PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
      }
      Sleep(20);
    }
    if (!done) PostThreadMessage(testThread, WM_QUIT, 0, 0);
  });
  const CConfig config;
  // Set before the join, or the thread would poll until its 10 seconds ran out and post a stray
  // WM_QUIT.
  done = true;
  operatorThread.join();
  EXPECT_EQ(boxes, 1);
  EXPECT_STREQ(config.LanguageFile.GetText(), "Klingon.mls") << "the setting stays as it was";
  ASSERT_NE(LanguageModule, nullptr) << "the English module was loaded instead";
  EXPECT_EQ(GetResourceModule(), LanguageModule);
  EXPECT_STRNE(GetLanguageText(335), "");
  EXPECT_FALSE(std::u16string(GetResText(335)).empty()) << "the framework's texts come from it too";
}
