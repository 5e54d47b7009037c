/*
 * Checks the main window the way an operator meets it: window rectangles, field texts, key codes
 * in the queue and counts of coloured pixels in screenshots. SetUp fetches the window through
 * GetMainWindow, and tests whose result depends on the machine first set the configuration model,
 * the units or the slave's shared block, then call the Show or Layout method and read the fields
 * back. Picture tests pump the pending messages before a capture, so that the painting is done
 * when pixels are counted. State reached through the global getters is not owned by a test.
 */
#include "widgets/MainWindow.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"
#include "widgets/FlashingMessages.h"

#include <string>

namespace {

using qen::test::KeyTyper;
using qen::test::Narrow;
using qen::test::NextQueuedKey;
using qen::test::Screenshot;
using qen::test::WidgetTest;

// One expected rectangle. The numbers are compared with GetX and GetY, which count from the
// parent: the feed bar's y of 1 is inside its strip, not on the screen. The window pointer is
// borrowed.
struct Place {
  const char* name;
  const TWin* window;
  int x, y, width, height;
};

class MainWindowTest : public WidgetTest {
 protected:
  void SetUp() override { main = &GetMainWindow(); }
  std::string Field(CLockedField& field) { return Narrow(field.GetTextW()); }
  CMainWindow* main = nullptr;
};

TEST_F(MainWindowTest, FullScreenFrameAndPanelsHaveTheirPlaces) {
  HWND frame = main->Frame.GetHwnd();
  char title[64] = {};
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "QEN Main Window");
  // The visible bit is masked out because it tells only whether the frame is shown at the moment.
  // What remains is WS_POPUP, WS_CLIPCHILDREN and WS_BORDER: a bare bordered window without a
  // caption.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(frame, GWL_STYLE)) & ~WS_VISIBLE, 0x82800000u);
  EXPECT_EQ(main->InfoWindow.Windowed, 0);
  // The border takes a pixel off each side of the client area: the softkeys stand on its bottom, 478.
  const Place places[] = {
      {"frame", &main->Frame, 0, 0, 641, 480},
      {"top strip", &main->TopStrip, 0, 0, 640, 28},
      {"input line", &main->InputLine, 0, 376, 640, 28},
      {"information window", &main->InfoWindow, 0, 28, 640, 348},
      {"DRO", &main->BigDro, 80, 60, 450, 220},
      {"feed strip", &main->FeedStrip, 0, 320, 639, 28},
      {"spindle strip", &main->SpindleStrip, 0, 294, 639, 28},
      {"run strip", &main->RunStrip, 0, 4, 639, 58},
      {"F1", &main->Softkeys.GetButton(0), 0, 423, 80, 55},
      {"F8", &main->Softkeys.GetButton(7), 560, 423, 80, 55},
      {"F8 name", &main->Softkeys.GetKeyNameLabel(7), 560, 405, 80, 18},
      {"program field", &main->TopStrip.GetField(CTopStatusStrip::eProgramName), 86, 2, 200, 23},
      {"tool field", &main->TopStrip.GetField(CTopStatusStrip::eTool), 384, 2, 90, 23},
      {"units field", &main->TopStrip.GetField(CTopStatusStrip::eUnits), 575, 2, 60, 23},
      {"axis field", &main->TopStrip.GetField(CTopStatusStrip::eAxisMode), 496, 2, 75, 23},
      {"feed bar", &main->FeedStrip.GetField(COverrideStrip::eBar), 266, 1, 100, 10},
      {"run large text", &main->RunStrip.GetField(CRunStatusStrip::eLargeText), 172, 0, 280, 46},
  };
  for (const Place& p : places) {
    EXPECT_EQ(p.window->GetX(), p.x) << p.name;
    EXPECT_EQ(p.window->GetY(), p.y) << p.name;
    EXPECT_EQ(p.window->GetWidth(), p.width) << p.name;
    EXPECT_EQ(p.window->GetHeight(), p.height) << p.name;
  }
  // The pop-up hangs from the input line: 40 pixels above its top at 376, and centred on half of
  // the 640 width. Moving the input line means moving this anchor too.
  EXPECT_EQ(main->Popup.GetAnchorY(), 376 - 40);
  EXPECT_EQ(main->Popup.GetAnchorX(), 320);
}

TEST_F(MainWindowTest, TheGraphicsViewsStandHiddenOnTheInformationWindow) {
  struct Case {
    const char* name;
    CGraphicsView* view;
  };
  const Case cases[] = {{"part view", &main->GraphicsView}, {"guess view", &main->GuessView}};
  for (const Case& c : cases) {
    // The parent size is that of the information window, 640 by 348, not of the frame.
    EXPECT_EQ(c.view->ParentWidth, 640) << c.name;
    EXPECT_EQ(c.view->ParentHeight, 348) << c.name;
    EXPECT_EQ(c.view->LatheView, 0) << c.name;
    EXPECT_EQ(c.view->GetWindow(), nullptr) << c.name << ": no GL window before a viewer opens";
    EXPECT_EQ(GetParent(c.view->EventSheet.GetHwnd()), main->InfoWindow.GetHwnd()) << c.name;
    EXPECT_EQ(GetParent(c.view->InputLine.GetHwnd()), main->Frame.GetHwnd()) << c.name;
    EXPECT_FALSE(IsWindowVisible(c.view->EventSheet.GetHwnd())) << c.name;
    EXPECT_FALSE(IsWindowVisible(c.view->InputLine.GetHwnd())) << c.name;
  }
  // The document is shared, so its events are removed to open the viewer on an empty program
  // whatever ran earlier.
  CurrentProgramDoc().events.RemoveAll();
  // ASSERT stops the test here, as the lines below reach through the GL window that opening makes.
  ASSERT_TRUE(main->GraphicsView.OpenViewer()) << "the main window's own view opens over its information window";
  ASSERT_NE(main->GraphicsView.GetWindow(), nullptr);
  EXPECT_EQ(GetParent(main->GraphicsView.GetWindow()->GetHwnd()), main->InfoWindow.GetHwnd());
  main->GraphicsView.CloseViewer();
  EXPECT_EQ(main->GraphicsView.GetWindow(), nullptr);
}

TEST_F(MainWindowTest, RunTimeIsShownAtTheFeedOverride) {
  struct Case {
    double seconds;
    int percent;
    const char* shown;
    double stored;
  };
  // The shown time is the seconds times 100 / percent, rounded: 3725 s at 50 is 7450 s, so 2 h 04
  // min 10 s, and 61 s at 200 is 30.5 s, shown as 0:31. RunTimeLeft keeps the seconds before the
  // override is applied, and a negative time is stored and shown as 0.
  const Case cases[] = {
      {3725, 100, " 1Hr 02:05", 3725}, {3725, 50, " 2Hr 04:10", 3725}, {59.4, 100, " 0:59", 59.4},
      {-5, 100, " 0:00", 0},           {61, 200, " 0:31", 61},
  };
  for (const Case& c : cases) {
    main->ShowRunTime(c.seconds, c.percent);
    EXPECT_EQ(Field(main->TopStrip.GetField(CTopStatusStrip::eRunTime)), c.shown) << c.seconds << " at " << c.percent;
    EXPECT_EQ(main->RunTimeLeft.load(), c.stored) << c.seconds;
  }
}

TEST_F(MainWindowTest, ProgramNameAndToolNumber) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // An empty, blank or null name gives a single space, without the "P/N " prefix.
  const Case cases[] = {{"", " "}, {" ", " "}, {nullptr, " "}, {"BRACKET", "P/N BRACKET"}};
  for (const Case& c : cases) {
    main->ShowProgramName(c.name);
    EXPECT_EQ(Field(main->TopStrip.GetField(CTopStatusStrip::eProgramName)), c.shown);
  }
  main->ShowToolNumber(12);
  EXPECT_EQ(Field(main->TopStrip.GetField(CTopStatusStrip::eTool)), Text(349) + " 12");
}

TEST_F(MainWindowTest, CloseGivesTheExitKeyAndMaximiseDoesNotClose) {
  // Reads the queue once beforehand, so that a key left waiting is not taken for the one the close
  // command gives.
  NextQueuedKey();
  // 0xF060 is SC_CLOSE. SendMessage returns only after the window procedure has handled it, so the
  // checks can follow at once.
  SendMessage(main->Frame.GetHwnd(), WM_SYSCOMMAND, 0xF060, 0);
  EXPECT_TRUE(IsWindow(main->Frame.GetHwnd()));
  EXPECT_EQ(NextQueuedKey(), KEY_EXIT);
  // Another program closes the window: the control ends as on the close command, and the window does not go
  // while the control runs on.
  SendMessage(main->Frame.GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(main->Frame.GetHwnd()));
  EXPECT_EQ(NextQueuedKey(), KEY_EXIT);
}

TEST_F(MainWindowTest, FeedShowsVelocityOrProgrammedFeed) {
  GetConfig().ApplyModel(1);
  GetSysStat().SetMetric();
  GetSysStat().SetFeedOverride(50);
  CSlave& slave = GetSlave();
  slave.SetFeedRate(1000);
  // Zero velocity selects the programmed feed: 1000 at 50 percent reads 500.0. Any override also
  // sets the bar, here 50 of its 100 pixels. A velocity of 321 is shown as it is, without the
  // override, and takes the sign of the argument.
  slave.GetSharedBlock()->VelocityOut = 0;
  main->ShowFeed(1);
  EXPECT_EQ(Field(main->FeedStrip.GetField(COverrideStrip::eValue)), "500.0") << "programmed feed times override";
  EXPECT_EQ(main->FeedStrip.GetField(COverrideStrip::eBar).GetWidth(), 50);
  slave.GetSharedBlock()->VelocityOut = 321;
  main->ShowFeed(-1);
  EXPECT_EQ(Field(main->FeedStrip.GetField(COverrideStrip::eValue)), "-321.0");
  // A standing axis on its way back reads a feed of zero, not a negative one.
  slave.SetFeedRate(0);
  slave.GetSharedBlock()->VelocityOut = 0;
  // In floating point, zero times -1 is a negative zero, which prints as "-0.0"; the expected text
  // rules that out.
  main->ShowFeed(-1);
  EXPECT_EQ(Field(main->FeedStrip.GetField(COverrideStrip::eValue)), "0.0");
}

TEST_F(MainWindowTest, WarningFlagsFollowTheBoard) {
  GetConfig().ApplyModel(3);  // a lathe
  SlaveSharedBlock& block = *GetSlave().GetSharedBlock();
  block.DoorOpen = 1;
  block.CHUCKOPEN = 0;
  block.OILPRESSURE = 0;
  // This test does not set the gear, so the expectation for message 979 is taken from the board's
  // present state.
  const bool gearMissing = GetSlave().GetSpindleGear() == 0;
  CFlashingMessages& flashing = GetFlashingMessages();
  EXPECT_TRUE(main->ShowWarningFlags(0));
  EXPECT_TRUE(flashing.IsShown(978));
  EXPECT_EQ(flashing.IsShown(979), gearMissing);
  EXPECT_FALSE(flashing.IsShown(977));
  main->ShowWarningFlags(1);
  EXPECT_FALSE(flashing.IsShown(978)) << "mode 1 never shows the door and removes it";
  // The shared block and the flashing messages outlive this test, so the door flag and the
  // messages are cleared for the next one.
  block.DoorOpen = 0;
  flashing.HideAll();
}

TEST_F(MainWindowTest, ScreenAt640ShowsTheDroScreenWithAWarningInFront) {
  GetConfig().ApplyModel(1);
  GetSysStat().SetMetric();
  // The axes are rebuilt after the model and units are set and before the screen is laid out.
  main->BigDro.RebuildAxes();
  main->LayoutInitScreen();
  main->LayoutDro();
  main->ShowProgramName("BRACKET");
  main->ShowRunTime(754, 100);
  main->BigDro.SetPositions(12.5, -3.25, 40);
  main->InputLine.SetPromptById(395);
  main->InputLine.SetValueText("12.5");
  main->InputLine.ShowPrompt(1);
  qen::test::PumpPending();
  const Screenshot before;
  before.SavePng(qen::test::PicturePath("widgets_main_window_dro_640.png"));
  // The area is the DRO's place moved down by the information window's 28 pixels: 60 + 28 = 88 to
  // 308, and 80 to 530 across. That is 99000 pixels, so about half must be panel grey.
  EXPECT_GT(before.Count({80, 88, 530, 308}, 0xC0C0C0, 8), 50000) << "the DRO panel";

  // Default construction captures the screen, so this first holds a picture without the box; the
  // typer's callback replaces it.
  Screenshot withBox;
  {
    // The typer must be in place before the box is made: it waits until GetShownBox gives a box,
    // and its callback takes the picture while the box stands.
    KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, KEY_F8}},
                   [&] { withBox = Screenshot(); });
    CErrorMessage box(0, "DOOR OPEN", "Close the door before the spindle starts.", "Then press F8.");
  }
  ASSERT_EQ(withBox.Width(), 640);
  ASSERT_EQ(withBox.Height(), 480);
  withBox.SavePng(qen::test::PicturePath("widgets_main_window_640.png"));
  // The warning's orange caption bar inside the box area in front of the DRO.
  EXPECT_GT(withBox.Count({60, 170, 560, 240}, 0x0080FF, 8), 500);
  // Grey softkeys along the bottom and the white value field of the input line.
  EXPECT_GT(withBox.Count({0, 430, 640, 478}, 0xC0C0C0, 8), 10000);
  // The two colours are added, so either of them or a mix can make up the 1000 pixels of the value
  // field.
  EXPECT_GT(before.Count({340, 380, 630, 400}, 0xFFFFFF, 8) + before.Count({340, 380, 630, 400}, 0x820000, 8),
            1000);
  qen::test::PumpPending();
  const Screenshot after;
  EXPECT_LT(after.Count({60, 170, 560, 240}, 0x0080FF, 8), 50) << "the box is gone";
}

}  // namespace

namespace {

// Black text pixels of a run strip field, as the information window shows it.
int InkOf(const Screenshot& info, CRunStatusStrip& strip, int field) {
  // Field positions count from the strip and the strip's from the information window, so info must
  // be a capture of that window. The large text field at 172, 0 in a strip at 0, 4 gives 172..452
  // by 4..50.
  CLockedField& f = strip.GetField(field);
  const RECT area{strip.GetX() + f.GetX(), strip.GetY() + f.GetY(), strip.GetX() + f.GetX() + f.GetWidth(),
                  strip.GetY() + f.GetY() + f.GetHeight()};
  return info.Count(area, 0x000000, 40);
}

// Compares the black pixels of four fields before and after two warnings are added; an equal count
// means that no warning covers a label or value.
TEST_F(MainWindowTest, WarningsOnTheRunScreenLeaveThePassAndEventLabelsReadable) {
  GetConfig().ApplyModel(1);
  main->LayoutInitScreen();
  main->LayoutRun();
  qen::test::PumpPending();
  const Screenshot before = qen::test::CaptureWindow(main->InfoWindow.GetHwnd());
  CFlashingMessages& flashing = GetFlashingMessages();
  for (int id : {977, 979}) {
    flashing.Add(id, true);
    flashing.SetOnColours(id, 0, 4);
    flashing.SetOffColours(id, 1, 4);
  }
  qen::test::PumpPending();
  const Screenshot after = qen::test::CaptureWindow(main->InfoWindow.GetHwnd());
  after.SavePng(qen::test::PicturePath("widgets_run_strip_with_warnings.png"));
  // The screen is put back before the checks, which need only the two pictures and the field
  // positions.
  flashing.HideAll();
  main->HideRunPanels();
  const RECT whole{0, 0, after.Width(), after.Height()};
  EXPECT_GT(after.Count(whole, 0x0080FF, 8), 5000) << "the warnings are on the screen";
  for (int field : {CRunStatusStrip::eLabel1, CRunStatusStrip::eValue1, CRunStatusStrip::eLabel3, CRunStatusStrip::eValue3}) {
    const int shown = InkOf(before, main->RunStrip, field);
    // Without this lower bound, a field that was blank in both pictures would pass the comparison
    // below.
    EXPECT_GT(shown, 20) << "field " << field;
    EXPECT_EQ(InkOf(after, main->RunStrip, field), shown) << "field " << field << " is covered";
  }
}

}  // namespace
