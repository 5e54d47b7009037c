// The font dialog worked by keys as a person works it: the family, style and size lists and the
// effects, starting from the font given.

#include "platform/Button.h"
#include "platform/FontDialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/OwnMachine.h"
#include "tests/support/Screenshot.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using qen::test::GuiTest;

class FontDialogTest : public GuiTest {
 protected:
  // Waits (at most 10 s) until the dialog has the input focus.
  static HWND WaitForDialog() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      HWND dialog = FindWindow(nullptr, "Font");
      if (dialog && GetForegroundWindow() == dialog) return dialog;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }
  static LOGFONTA Font(const std::string& face, int points) {
    LOGFONTA font{};
    font.lfHeight = FontHeightOfPoints(points);
    font.lfWeight = FW_NORMAL;
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return font;
  }
};

TEST_F(FontDialogTest, KeysChooseFamilyStyleSizeAndEffects) {
  const std::vector<std::string> families = InstalledFontFamilies();
  ASSERT_GE(families.size(), 2u) << "the machine's fonts";
  LOGFONTA font = Font(families[0], 12);
  CHOOSEFONTA request{};
  request.lStructSize = sizeof request;
  request.lpLogFont = &font;
  request.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  std::thread person([] {
    HWND dialog = WaitForDialog();
    if (!dialog) return;
    qen::test::Screenshot().SavePng(qen::test::PicturePath("font-dialog.png"));
    // The next family; Bold (two lines down from Regular); one size up; strike-out ticked.
    for (BYTE key : {VK_DOWN, VK_TAB, VK_DOWN, VK_DOWN, VK_TAB, VK_DOWN, VK_TAB, VK_SPACE}) qen::test::TypeKey(key);
    // A posted command is read before keys not yet read, as Windows reads them: OK waits for the last
    // key's tick (the keys before it were read first), or for 10 s, after which the test fails on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SendDlgItemMessage(dialog, kFontStrikeOut, BM_GETCHECK, 0, 0) != BST_CHECKED &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  });
  BOOL chosen = FALSE;
  {
    qen::test::ModalWatch watch("the font dialog to be closed with OK after its keys");
    chosen = ChooseFont(&request);
  }
  person.join();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::string(font.lfFaceName), families[1]);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfHeight, FontHeightOfPoints(14));
  EXPECT_EQ(font.lfStrikeOut, 1);
  EXPECT_EQ(font.lfUnderline, 0);
  EXPECT_EQ(request.iPointSize, 140);
}

TEST_F(FontDialogTest, EscLeavesTheFontAsItWas) {
  const std::vector<std::string> families = InstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  LOGFONTA font = Font(families.back(), 10);
  font.lfItalic = 1;
  const LOGFONTA before = font;
  CHOOSEFONTA request{};
  request.lStructSize = sizeof request;
  request.lpLogFont = &font;
  request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  std::thread person([] {
    if (WaitForDialog() == nullptr) return;
    for (BYTE key : {VK_UP, VK_ESCAPE}) qen::test::TypeKey(key);
  });
  {
    qen::test::ModalWatch watch("the font dialog to be closed with Esc");
    EXPECT_FALSE(ChooseFont(&request));
  }
  person.join();
  EXPECT_EQ(std::memcmp(&font, &before, sizeof font), 0);
  EXPECT_FALSE(ChooseFont(nullptr));
}

// The dialog starts on the font in use: OK at once gives it back, its size taken to the nearest one
// offered.
TEST_F(FontDialogTest, OkAtOnceKeepsTheFontInUse) {
  const std::vector<std::string> families = InstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  const std::string face = families[families.size() / 2];
  LOGFONTA font = Font(face, 13);
  font.lfItalic = 1;
  font.lfUnderline = 1;
  CHOOSEFONTA request{};
  request.lStructSize = sizeof request;
  request.lpLogFont = &font;
  request.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  std::thread person([] {
    if (HWND dialog = WaitForDialog()) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  });
  BOOL chosen = FALSE;
  {
    qen::test::ModalWatch watch("the font dialog to be closed with OK at once");
    chosen = ChooseFont(&request);
  }
  person.join();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::string(font.lfFaceName), face);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfHeight, FontHeightOfPoints(12)) << "13 points is offered as 12";
}

TEST(FontSizes, PointsAndHeightsAtNinetySixPixelsAnInch) {
  const struct {
    int points;
    LONG height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {72, -96}};
  for (const auto& c : cases) {
    EXPECT_EQ(FontHeightOfPoints(c.points), c.height) << c.points;
    EXPECT_EQ(FontPointsOfHeight(c.height), c.points) << c.points;
  }
  EXPECT_EQ(FontPointsOfHeight(16), 12) << "a cell height counts as its size too";
}

}  // namespace
