// The pop-up a copy event shows while it inserts its copies, as the operator reads it: opened by the
// control's own start-up display, one text per pass and event, each whole inside the pop-up, and gone
// once the copies are in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/copy/CopyEvents.h"
#include "events/copy/CopyProgress.h"
#include "platform/Gdi.h"
#include "shell/CopyProgressPopup.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"
#include "widgets/PopupMessage.h"

namespace {

// Looks at the main window's pop-up after each thing the control's display did to it.
class LookingDisplay final : public CopyProgressDisplay {
 public:
  struct Look {
    std::string text;
    bool shown;
    bool fits;
  };

  // Holds the wrapped display by reference, so that display must outlive this object.
  explicit LookingDisplay(CopyProgressDisplay& real) : real(real) {}
  // The call is passed on first and looked at afterwards, so the entry holds what the pop-up shows
  // as a result of the call. SetText and Close keep the same order.
  void Open(const std::string& text) override {
    real.Open(text);
    LookNow();
  }
  void SetText(const std::string& text) override {
    real.SetText(text);
    LookNow();
  }
  void Close() override {
    real.Close();
    LookNow();
  }

  // One entry per call in the order the calls came, so the opening is first and the closing last;
  // the test relies on this when it picks entries by index.
  std::vector<Look> looks;

 private:
  // Reads the text back from the pop-up instead of keeping the argument, so text changed or lost
  // on its way to the window would show up here.
  void LookNow() {
    CPopupMessage& popup = GetMainWindow().Popup;
    const char* text = popup.GetTextA();
    const std::string shown = text ? text : "";
    int width = 0, height = 0;
    HDC dc = popup.GetDC();
    // The text is measured in the pop-up's own font, since another font would give other widths;
    // the old font goes back in before the context is released.
    HGDIOBJ old = SelectObject(dc, popup.GetFont());
    MeasureTextLines(dc, shown.c_str(), width, height);
    SelectObject(dc, old);
    popup.ReleaseDC(dc);
    looks.push_back({shown, GetMainWindow().IsMessageShown(), width <= popup.GetWidth() && height <= popup.GetHeight()});
  }

  CopyProgressDisplay& real;
};

class CopyProgressPopupTest : public qen::test::WidgetTest {
 protected:
  // The test registers a display that is a local variable and is gone by now, so the pointer is
  // cleared before the base class tears down.
  void TearDown() override {
    SetCopyProgressDisplay(nullptr);
    GetSysStat().ClearStopRequest();
    WidgetTest::TearDown();
  }

  // A position at x, y in a program of its own.
  static void AppendPosition(double x, double y) {
    CEvent* event = NewEventOfType(1);
    ASSERT_NE(event, nullptr);
    EventFieldTable table;
    event->GetFieldTable(table);
    // The first pair is spelled out so that the list's element type can be deduced; the braces
    // after it follow that type.
    for (auto [role, value] : {std::pair{FieldSlot::eEndX, x}, {FieldSlot::eEndY, y}, {FieldSlot::eClearance, 5.0}})
      qen::test::Put(*table.slots[role], value);
    qen::test::Append(event);
  }
};

TEST_F(CopyProgressPopupTest, RepeatShowsEachPassAndEventWholeAndClosesWhenTheCopiesAreIn) {
  GetSysStat().SetMetric();
  CProgramDoc& doc = CurrentProgramDoc();
  doc.Reset("0");
  AppendPosition(1, 1);
  AppendPosition(2, 2);
  // Events 1 and 2 are the positions just added, so the copy stands at number 3, behind the events
  // it repeats.
  doc.currentEventNumber = 3;

  InstallCopyProgressPopup();
  CopyProgressDisplay* control = GetCopyProgressDisplay();
  ASSERT_NE(control, nullptr) << "the control's start-up puts the pop-up in place";
  LookingDisplay looking(*control);
  // Takes the place of the display just installed but still forwards to it, so the real pop-up is
  // driven while it is watched.
  SetCopyProgressDisplay(&looking);

  auto* repeat = qen::test::New<CCopyRepeatFamily>(17);
  ASSERT_NE(repeat, nullptr);
  repeat->FIRSTEVENT.SetInt(1);
  repeat->LASTEVENT.SetInt(2);
  repeat->NUMREPEATS.SetInt(2);
  repeat->XOFFSET.SetText("10");
  repeat->TOOL.SetInt(1);
  const bool expanded = repeat->Expand();
  // Deleted before the result is asserted, because a failed ASSERT returns at once and would leak
  // the event.
  CEvent::DeleteIfValid(repeat);
  ASSERT_TRUE(expanded);
  // The 2 originals plus 2 passes of 2 events make 6; the copy event itself is not appended here.
  EXPECT_EQ(doc.events.Count(), 6);

  const std::vector<std::string> texts = {"Copying pass 1\nEvent 1", "Copying pass 1\nEvent 2",
                                          "Copying pass 2\nEvent 1", "Copying pass 2\nEvent 2"};
  ASSERT_EQ(looking.looks.size(), texts.size() + 2) << "opened, one text per copy, closed";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Entry 0 is the look taken on opening, so text i belongs to entry i + 1.
    const LookingDisplay::Look& look = looking.looks[i + 1];
    EXPECT_EQ(look.text, texts[i]);
    EXPECT_TRUE(look.shown) << texts[i];
    EXPECT_TRUE(look.fits) << "the pop-up opened wide enough for '" << texts[i] << "'";
  }
  EXPECT_TRUE(looking.looks.front().shown) << "the pop-up opens before the first copy";
  EXPECT_FALSE(looking.looks.back().shown) << "and is gone once the copies are in";
}

}  // namespace
