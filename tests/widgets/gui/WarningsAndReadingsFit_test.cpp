// At 640 x 480 a warning box stands where it covers no value and says what to do, and a reading as
// wide as the read-out's room keeps every digit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "framework/LanguageText.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/BigDroWindow.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"
#include "widgets/PopupMessage.h"

namespace warnings_and_readings_fit {

using qen::test::Narrow;

constexpr int kNoGear = 979;

RECT ScreenRect(const TWin& window) {
  RECT rect{};
  GetWindowRect(window.GetHwnd(), &rect);
  return rect;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

class WarningsAndReadingsFitTest : public qen::test::WidgetTest {
 protected:
  void Use(int model) {
    GetConfig().ApplyModel(model);
    MachineMode = GetConfig().IsLathe() ? 3 : 1;
    GetMainWindow().BigDro.RebuildAxes();
  }
  void TearDown() override {
    GetMainWindow().HideRunPanels();
    GetSysStat().SetInch();
    Use(1);
    WidgetTest::TearDown();
  }

  // What of the screen's values and labels the box lies over; empty when it covers none.
  static std::string Covered(const RECT& box) {
    CMainWindow& main = GetMainWindow();
    std::vector<std::pair<std::string, RECT>> shown;
    for (int i = 0; i < main.BigDro.GetAxisCount(); ++i)
      shown.push_back({"read-out row " + std::to_string(i), ScreenRect(*main.BigDro.GetAxisDisplay(i))});
    const struct {
      const char* name;
      CWidget* strip;
      int fields;
    } strips[] = {{"run strip", &main.RunStrip, CRunStatusStrip::eFieldCount},
                  {"feed strip", &main.FeedStrip, COverrideStrip::eFieldCount},
                  {"spindle strip", &main.SpindleStrip, COverrideStrip::eFieldCount}};
    for (const auto& s : strips) {
      if (!s.strip->IsVisible()) continue;
      for (int f = 0; f < s.fields; ++f) {
        CLockedField& field = s.strip == &main.RunStrip ? main.RunStrip.GetField(f)
                              : s.strip == &main.FeedStrip ? main.FeedStrip.GetField(f)
                                                           : main.SpindleStrip.GetField(f);
        const std::string text = Narrow(field.GetTextW());
        if (!field.IsVisible() || text.find_first_not_of(' ') == std::string::npos) continue;
        shown.push_back({std::string(s.name) + " field " + std::to_string(f) + " '" + text + "'", ScreenRect(field)});
      }
    }
    std::string covered;
    for (const auto& [name, rect] : shown) {
      RECT overlap{};
      if (IntersectRect(&overlap, &box, &rect)) covered += name + " at " + Describe(rect) + "; ";
    }
    return covered;
  }
};

// The lathe's gear warning on the read-out and on the run screen, before and during a run: it lies
// over no axis, no strip value or label, inside the window, and its advice is read whole.
TEST_F(WarningsAndReadingsFitTest, TheGearWarningCoversNoValueAndSaysWhatToDo) {
  Use(3);
  CMainWindow& main = GetMainWindow();
  // A machine that reports no gear in: the built-in board has the first one in.
  GetSlave().GetSharedBlock()->GEARINFO = 0;
  ASSERT_EQ(GetSlave().GetSpindleGear(), 0) << "the lathe has no gear engaged";
  const std::string text = GetLanguageText(kNoGear);
  ASSERT_EQ(text.substr(0, 15), "NO GEAR ENGAGED");
  EXPECT_NE(text.find('\n'), std::string::npos) << "the warning says what to do on a line of its own: '" << text << "'";
  struct Screen {
    const char* name;
    void (CMainWindow::*layout)();
    bool runStrip;
  };
  for (const Screen& screen : {Screen{"DRO", &CMainWindow::LayoutDro, false},
                               Screen{"run", &CMainWindow::LayoutRun, true},
                               Screen{"run start", &CMainWindow::LayoutRunStart, true}}) {
    GetFlashingMessages().HideAll();
    main.LayoutRun();
    (main.*screen.layout)();
    if (!screen.runStrip) main.RunStrip.HideWidget();
    main.RunStrip.GetField(CRunStatusStrip::eValue1).SetTextA("12", TRANSPARENT);
    main.ShowWarningFlags(0);
    qen::test::PumpPending();
    CFlashingMessages& flashing = GetFlashingMessages();
    int slot = -1;
    for (int i = 0; i < CFlashingMessages::kShownSlots; ++i)
      if (flashing.GetMessageId(i) == kNoGear) slot = i;
    ASSERT_GE(slot, 0) << screen.name;
    CFlashingMessageBox& box = flashing.GetBox(slot);
    const RECT rect = ScreenRect(box);
    EXPECT_EQ(Covered(rect), "") << screen.name << ": the warning at " << Describe(rect) << " covers them";
    const RECT info = ScreenRect(main.InfoWindow);
    EXPECT_TRUE(rect.left >= info.left && rect.right <= info.right && rect.top >= info.top && rect.bottom <= info.bottom)
        << screen.name << ": " << Describe(rect) << " in " << Describe(info);
    // Every line in the box's own face fits the box; the lines together fit its height.
    HDC dc = box.GetDC();
    HGDIOBJ previous = SelectObject(dc, box.GetFont());
    const std::u16string shown = box.GetTextW() ? box.GetTextW() : u"";
    int height = 0;
    std::size_t start = 0;
    while (start <= shown.size()) {
      const std::size_t end = std::min(shown.find(u'\n', start), shown.size());
      SIZE size{};
      GetTextExtentPoint32W(dc, shown.c_str() + start, static_cast<int>(end - start), &size);
      EXPECT_LE(size.cx, box.GetWidth() - 4) << screen.name << ": '" << Narrow(shown.substr(start, end - start).c_str())
                                             << "' is cut";
      height += size.cy;
      start = end + 1;
    }
    SelectObject(dc, previous);
    box.ReleaseDC(dc);
    EXPECT_LE(height, box.GetHeight() - 4) << screen.name;
  }
}

// 9999.998 mm reads 10000.00: as wide as the read-out's room, it loses neither its 1 nor a digit.
TEST_F(WarningsAndReadingsFitTest, AReadingAsWideAsTheRoomKeepsItsFirstDigit) {
  Use(1);
  GetSysStat().SetMetric();
  CMainWindow& main = GetMainWindow();
  // The init screen's layout shows the frame: run alone, nothing before this test has shown it.
  main.LayoutInitScreen();
  main.LayoutDro();
  CDRO1AxisDisplay& z = *main.BigDro.GetAxisDisplay(2);
  z.SetValue(0, 9999.998);
  qen::test::PumpPending();
  z.Refresh();
  qen::test::PumpPending();
  ASSERT_NE(z.GetLastText().find("10000.00"), std::string::npos) << z.GetLastText();
  HFONT font = nullptr;
  CMainWindow::MakeFont("Arial Bold", 68, 700, font);
  HDC dc = z.GetDC();
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE whole{};
  GetTextExtentPoint32W(dc, u"10000.00", 8, &whole);
  SelectObject(dc, previous);
  z.ReleaseDC(dc);
  DeleteObject(font);
  // The digits' ink, right of the axis letter and left of the ABS word.
  const RECT row = ScreenRect(z);
  const qen::test::Screenshot shot(row);
  const RECT digits{55, 0, shot.Width() - 70, shot.Height()};
  const RECT ink = shot.Bounds(digits, 0x000000, 80);
  shot.SavePng(qen::test::OutputPath("widgets_dro_wide_reading.png"));
  // Each of the eight characters is a run of inked columns of its own; a cut 1 leaves seven.
  int glyphs = 0;
  bool inGlyph = false;
  for (int x = digits.left; x < digits.right; ++x) {
    const bool inked = shot.Count({x, 0, x + 1, shot.Height()}, 0x000000, 80) > 0;
    glyphs += inked && !inGlyph;
    inGlyph = inked;
  }
  EXPECT_EQ(glyphs, 8) << "10000.00 (" << whole.cx << " wide in the read-out's face) shows as " << glyphs
                       << " characters between " << ink.left << " and " << ink.right;
  EXPECT_GT(ink.left, digits.left + 1) << "the first digit is cut at the room's left edge";
  EXPECT_LT(ink.right, digits.right);
}

// The run screens' read-out keeps room for a three-line message above its bars. Whichever read-out was
// laid out before (the DRO's large one, or the small one of the fixture offsets), each row stands whole
// inside it, one under the other, on its grey, with its digits taking the share of the row they take
// on the large one.
TEST_F(WarningsAndReadingsFitTest, TheRunReadoutShowsEveryRowWholeAboveItsMessageRoom) {
  Use(1);
  GetSysStat().SetMetric();
  CMainWindow& main = GetMainWindow();
  main.LayoutInitScreen();
  // The ink of the axis letter, the digits and the ABS word against the row's height, row by row; none
  // of them cut at the row's edges.
  const auto shares = [&main] {
    std::vector<double> found;
    for (int i = 0; i < main.BigDro.GetAxisCount(); ++i) {
      CDRO1AxisDisplay& row = *main.BigDro.GetAxisDisplay(i);
      row.SetValue(0, 88.88);
      qen::test::PumpPending();
      row.Refresh();
      qen::test::PumpPending();
      const qen::test::Screenshot shot(ScreenRect(row));
      const struct {
        const char* name;
        int left, right;
      } parts[] = {{"the axis letter", 0, 55}, {"the digits", 55, shot.Width() - 70},
                   {"the ABS word", shot.Width() - 65, shot.Width() - 5}};
      for (const auto& part : parts) {
        const RECT ink = shot.Bounds({part.left, 0, part.right, shot.Height()}, 0x000000, 80);
        EXPECT_GT(ink.top, 0) << "row " << i << ": " << part.name << " is cut at the top";
        EXPECT_LT(ink.bottom, shot.Height()) << "row " << i << ": " << part.name << " is cut at the bottom";
        found.push_back(static_cast<double>(ink.bottom - ink.top) / shot.Height());
      }
    }
    return found;
  };
  main.LayoutDro();
  const COLORREF grey = main.BigDro.GetBackgroundColor();
  const std::vector<double> large = shares();
  // On the large read-out the axis letter and the digits are as tall as the row lets them be.
  for (std::size_t i = 0; i + 1 < large.size(); i += 3) {
    EXPECT_GT(large[i], 0.5) << "row " << i / 3 << ": the axis letter's share of the row";
    EXPECT_GT(large[i + 1], 0.5) << "row " << i / 3 << ": the digits' share of the row";
  }

  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "after the small read-out" : "after the large read-out");
    if (small) {
      main.BigDro.LayoutSmall(&main.InfoWindow);
    } else {
      main.LayoutDro();
    }
    main.LayoutRun();
    qen::test::PumpPending();
    EXPECT_EQ(main.BigDro.GetBackgroundColor(), grey);
    const RECT readout = ScreenRect(main.BigDro);
    RECT above{readout.left, readout.top, readout.right, readout.top};
    for (int i = 0; i < main.BigDro.GetAxisCount(); ++i) {
      const RECT row = ScreenRect(*main.BigDro.GetAxisDisplay(i));
      EXPECT_TRUE(row.top >= readout.top && row.bottom <= readout.bottom)
          << "row " << i << " at " << Describe(row) << " in " << Describe(readout);
      EXPECT_GE(row.top, above.bottom) << "row " << i << " lies over the row above it";
      above = row;
    }
    const std::vector<double> roomy = shares();
    for (std::size_t i = 0; i < roomy.size(); ++i)
      EXPECT_NEAR(roomy[i], large[i], 0.1) << "row " << i / 3 << ", part " << i % 3 << ": its share of the row";
  }
  int width = 0, height = 0;
  HDC dc = main.Popup.GetDC();
  HGDIOBJ previous = SelectObject(dc, main.Popup.GetFont());
  MeasureTextLinesW(dc, u"Tool 2\nReady\nGO", width, height);
  SelectObject(dc, previous);
  main.Popup.ReleaseDC(dc);
  const RECT readout = ScreenRect(main.BigDro), bars = ScreenRect(main.SpindleStrip);
  EXPECT_GE(bars.top - readout.bottom, height) << "room for three lines between " << Describe(readout) << " and "
                                               << Describe(bars);
}

}  // namespace warnings_and_readings_fit
