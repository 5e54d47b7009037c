// The start screen's motor alignment and way out, the fault messages and the indexer screen.

#include "tests/tools/checkio/gui/CheckScreensFixture.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/ScopedEnvironment.h"
#include "tools/checkio/CheckKeys.h"
#include "widgets/ErrorMessage.h"

#include <condition_variable>
#include <fstream>

namespace qen::test {
namespace {

using namespace CheckIOBlock;

class StartScreenTest : public CheckScreensTest {};

TEST_F(StartScreenTest, MillIsAlignedOnItsFirstEnterAndOffersTheThreeCodes) {
  StartOn(1);
  EXPECT_TRUE(initScreen.IsAligned());
  EXPECT_EQ(ListText(1), "CODE 328 - Check Control Inputs");
  EXPECT_EQ(ListText(2), "CODE 329 - Check Control Outputs");
  EXPECT_EQ(ListText(3), "CODE 330 - Check Dorian Indexer Control IO");
  for (const int row : {1, 2, 3}) ExpectReadable(row);
  EXPECT_EQ(Label(0), "CODE\n328");
  EXPECT_EQ(Label(7), "RETURN");
  // The board thread fills the command list as it steps, so the test pumps until the command has
  // arrived there instead of looking once.
  EXPECT_TRUE(PumpUntil([&] { return BoardTook('S', 31); }));
  // The servo reset is the last command the mailbox got.
  EXPECT_EQ(block->CommandGroup, 'Q');
  EXPECT_EQ(block->CommandNumber, 20);
  EXPECT_TRUE(BoardTook('O', 19));
  EXPECT_FALSE(IsFaultWatchRunning()) << "only an alignment starts the watch";
  // 204 of 4095 fits a maximum of 200 Hz: 10 * 4095 / 200 is 204.75, cut to 204.
  EXPECT_EQ(GetIsaServo().GetFrequency(), 204) << "10 Hz on the default row, whatever the model";
  Press(kKeyBack);
  EXPECT_TRUE(initScreen.IsAligned()) << "BACK does nothing on a machine without alignment";
}

// A lathe model and the number of the group S command that must start its motor alignment.
struct AlignmentCase {
  const char* name;
  int model;
  int alignCommand;
};

class AlignmentTest : public CheckScreensTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(AlignmentTest, GoRunsTheAlignmentAndBackAsksForItAgain) {
  const AlignmentCase& c = GetParam();
  StartOn(c.model);
  EXPECT_FALSE(initScreen.IsAligned());
  // Command S 41 is sent when the start screen is entered, before any key, and again on BACK
  // further down.
  EXPECT_TRUE(PumpUntil([&] { return BoardTook('S', 41); }));
  EXPECT_EQ(PopupText(), "Move Table Away From Obstacle By Handwheel Now\nThen Press GO to start Motor Alignment ");
  EXPECT_EQ(Label(0), "GO");
  EXPECT_EQ(ListText(1), "");
  // F1 is left out because it is GO, and F8 because it is the way out of the program.
  for (int key = kKeyF2; key < kKeyF8; ++key) Press(key);
  EXPECT_FALSE(initScreen.IsAligned()) << "F2 to F7 do nothing before the alignment";
  EXPECT_STREQ(GetScreenRegistry().CurrentName(), "InitScreen");
  // The key handler waits for the board. RunBoard sees the alignment command in the emulator's log
  // and clears StopContinue, which ends the wait, so the result can be checked as soon as Press
  // returns.
  Press(kKeyF1);
  EXPECT_TRUE(initScreen.IsAligned());
  EXPECT_TRUE(BoardTook('S', c.alignCommand));
  EXPECT_FALSE(GetScreenFrame().IsMessageShown());
  EXPECT_EQ(ListText(1), "CODE 328 - Check Control Inputs");
  EXPECT_TRUE(IsFaultWatchRunning());
  Press(kKeyBack);
  EXPECT_FALSE(initScreen.IsAligned());
  EXPECT_EQ(Label(0), "GO");
  // Read straight from the shared block, as BACK leaves the command there. BoardTook would prove
  // nothing here, since S 41 is already in the list from the first entry.
  EXPECT_EQ(block->CommandGroup, 'S');
  EXPECT_EQ(block->CommandNumber, 41) << "the board is asked for the alignment again";
  // The emulator keeps the servo reset as its current command; restarting it empties its queue, as
  // a board that has taken the abort would.
  block->SyncUp = kSyncReadyWord;
  Press(kKeyF1);
  EXPECT_TRUE(initScreen.IsAligned()) << "a second alignment keeps the one fault watch";
  EXPECT_TRUE(IsFaultWatchRunning());
  // No control is installed: one started here would stay on the display for the program's later tests.
  TestFolder noControl("checkio-no-control");
  ScopedEnvironment installation("QEN_INSTALL_DIR", noControl.Path().string());
  // Restarting the main program also ends the fault watch, even when the folder holds nothing to
  // start.
  RestartMainProgram();
  EXPECT_FALSE(IsFaultWatchRunning());
}

// The two models differ in the command alone: 40 for the plain edition-3 lathe, 54 for the one
// with option C. RunBoard knows both numbers, and a further one would have to be added there or
// its alignment would never end.
INSTANTIATE_TEST_SUITE_P(Lathes, AlignmentTest,
                         ::testing::Values(AlignmentCase{"Edition3", 3, 40}, AlignmentCase{"Edition3WithOptionC", 37, 54}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault message that stays up until the test closes it, as the operator would.
class HeldNotices : public CheckIONotices {
 public:
  // Blocks the calling thread until Close. The wait gives the mutex up meanwhile, so the test can
  // call Shows and Close from its own thread. closed is reset at the end so that the next message
  // is held as well.
  void ShowError(int kind, int textId) override {
    std::unique_lock lock(mutex);
    shown.push_back({kind, textId});
    changed.notify_all();
    changed.wait(lock, [&] { return closed; });
    closed = false;
  }
  // Lets one message go. Called with no message up, it stays in force and the next ShowError
  // returns at once.
  void Close() {
    const std::lock_guard lock(mutex);
    closed = true;
    changed.notify_all();
  }
  // Looks at the latest message alone, under the same mutex that ShowError holds while it adds to
  // the list.
  bool Shows(int textId) {
    const std::lock_guard lock(mutex);
    return !shown.empty() && shown.back().textId == textId && !closed;
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
  std::vector<RecordingNotices::Shown> shown;
};

TEST_F(StartScreenTest, AlignmentTheBoardNeverFinishesIsCalledOffWithAMessage) {
  // Set before StartOn, which starts the board thread, so the board leaves the first alignment
  // unfinished from the beginning.
  finishesAlignment = false;
  StartOn(3);
  // Shortens the wait for this test. The message checked below is a fixed text and still speaks of
  // 60 seconds.
  initScreen.SetAlignmentLimit(1000);
  Press(kKeyF1);
  EXPECT_FALSE(initScreen.IsAligned());
  EXPECT_EQ(PopupText(), "Motor alignment did not finish in 60 seconds.\nCheck the drives and cables, then press GO.");
  EXPECT_EQ(Label(0), "GO");
  EXPECT_FALSE(IsFaultWatchRunning()) << "only an alignment that ends starts the watch";
  // The board thread reads this flag on its next step, so the same running board can finish the
  // second attempt.
  finishesAlignment = true;
  Press(kKeyF1);
  EXPECT_TRUE(initScreen.IsAligned()) << "GO tries again";
  EXPECT_FALSE(GetScreenFrame().IsMessageShown());
}

// The EEPROM file's error boxes in the program's own texts: the two keys that close them say what
// they are, and the caption says it is an error.
TEST_F(StartScreenTest, EepromFileErrorBoxesLabelTheirKeysAndCaption) {
  // This test does without StartOn, which otherwise loads the texts, because the boxes need
  // neither a board nor a screen.
  ASSERT_TRUE(LoadProgramTexts());
  for (const int message : {eTextEepromOpenFailed, eTextEepromReadFailed}) {
    std::string first, second, caption;
    {
      // ShowError does not return while its box is up, so the labels and the caption have to be
      // read from within the typer, before F1 closes the box. The inner block ends the typer
      // before the three strings are compared.
      KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, kKeyF1}}, [&] {
        auto* box = dynamic_cast<CMessageBoxWindow*>(TWin::ObjectFromHwnd(CErrorMessage::GetShownBox()));
        if (!box) return;
        first = Narrow(box->Softkeys.GetLabelText(0));
        second = Narrow(box->Softkeys.GetLabelText(1));
        caption = box->GetCaption() ? box->GetCaption() : "";
      });
      MessageBoxNotices().ShowError(CErrorMessage::eError, message);
    }
    EXPECT_EQ(first, "YES") << message;
    EXPECT_EQ(second, "NO") << message;
    // rfind with position 0 asks whether the caption starts with the code; what follows it is
    // free.
    EXPECT_EQ(caption.rfind("ERROR 720", 0), 0u) << caption;
  }
}

TEST_F(StartScreenTest, KeysAreIgnoredWhileAFaultMessageIsUp) {
  StartOn(3);
  Press(kKeyF1);
  ASSERT_TRUE(IsFaultWatchRunning());
  // The servo uses this object itself, not a copy, and the fault watch calls it from another
  // thread. TearDown runs after it is gone, so the test has to end the watch before it returns,
  // which the restart at the end does.
  HeldNotices held;
  GetIsaServo().SetNotices(held);
  block->MAbortFromServo = 12;
  // Abort 12 is shown as text 8012. Both conditions are awaited, because the keys are held back by
  // the fault number while the message is what Close will release.
  ASSERT_TRUE(PumpUntil([&] { return held.Shows(8012) && FaultShown() == 12; }));
  Press(kKeyF1);
  Press(kKeyF8);
  EXPECT_STREQ(GetScreenRegistry().CurrentName(), "InitScreen") << "no key acts while the fault is shown";
  held.Close();
  ASSERT_TRUE(PumpUntil([&] { return FaultShown() == 0; }));
  // Checked without a wait: the abort word on the board has to be cleared before the fault counts
  // as no longer shown, or the watch would find the same fault again.
  EXPECT_EQ(block->MAbortFromServo, 0);
  Press(kKeyF1);
  EXPECT_STREQ(GetScreenRegistry().CurrentName(), "ServiceCode328Screen");
  inputScreen.Leave();
  TestFolder noControl("checkio-no-control");
  ScopedEnvironment installation("QEN_INSTALL_DIR", noControl.Path().string());
  RestartMainProgram();
}

TEST_F(StartScreenTest, ReturnHandsTheBoardBackAndStartsTheControlInItsFolder) {
  StartOn(1);
  // A stand-in for the control in an installation folder of the test's own notes where it started.
  TestFolder installation("checkio-install");
  const std::filesystem::path started = installation / "started.txt";
  {
    std::ofstream script(installation / "QEN");
    // The script writes to a second name and then renames it, so started.txt appears with its line
    // already complete. The test polls for the file's existence and could otherwise read it half
    // written.
    script << "#!/bin/sh\npwd > '" << started.string() << ".part' && mv '" << started.string() << ".part' '"
           << started.string() << "'\n";
  }
  // A file written through a stream is not executable, and the program could not start the script
  // without this.
  std::filesystem::permissions(installation / "QEN", std::filesystem::perms::owner_all);
  ScopedEnvironment folder("QEN_INSTALL_DIR", installation.Path().string());
  // Press does not enter a screen on -1, the value that ends the program's key loop.
  EXPECT_EQ(Press(kKeyF8), -1) << "F8 ends the program";
  EXPECT_EQ(block->SyncUp, 0) << "the board waits for the control's handshake";
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(started); }, 30000));
  std::ifstream where(started);
  std::string folderSeen;
  std::getline(where, folderSeen);
  // The control must start in the QEN folder of drive C below QEN_ROOT, not in the installation
  // folder that holds the script. The path is made canonical because pwd may report it with links
  // resolved. QEN_ROOT has to be set for this test.
  EXPECT_EQ(std::filesystem::path(folderSeen), std::filesystem::canonical(std::filesystem::path(std::getenv("QEN_ROOT")) / "C" / "QEN"));
}

TEST_F(StartScreenTest, ReturnWithoutAnInstalledControlStartsNothing) {
  StartOn(1);
  TestFolder installation("checkio-empty-install");
  ScopedEnvironment folder("QEN_INSTALL_DIR", installation.Path().string());
  // The way out is the same without a control: the key still ends the program, and the handshake
  // word is still cleared for the board.
  EXPECT_EQ(Press(kKeyF8), -1);
  EXPECT_EQ(block->SyncUp, 0);
}

class IndexerScreenTest : public CheckScreensTest {};

TEST_F(IndexerScreenTest, LampsAndToolPositionFollowTheIndexer) {
  StartOn(1);
  // A zero status byte gives a known start: all four lamps dark, tool position 0 and four zero
  // bits.
  SetInput(kIndexerStatus, 0x00);
  Press(kKeyF1 + 2);
  ASSERT_STREQ(GetScreenRegistry().CurrentName(), "ServiceCode330Screen");
  EXPECT_EQ(ListText(1), "CODE 330 - Check Dorian Indexer Control IO");
  EXPECT_EQ(ListText(3), "1.  Air Pressure (if 70 psi or above, light will be on)");
  EXPECT_EQ(ListText(8), "Tool Position Equals:  0");
  EXPECT_EQ(ListText(9), "Bit Pattern (bit 4,3,2,1):  (0,0,0,0)");
  for (const int row : {3, 4, 5, 6, 8, 9}) ExpectReadable(row);
  for (const int row : {3, 4, 5, 6}) EXPECT_TRUE(Shows(row, -1)) << row;
  EXPECT_EQ(SeenState(8), 0);
  // 0x20 is air pressure and 0x40 the 24 V supply. The low four bits carry the tool position: 0x05
  // is 0101, shown as 5 and as (0,1,0,1).
  SetInput(kIndexerStatus, 0x20 | 0x40 | 0x05);
  EXPECT_TRUE(Shows(3, 1)) << "air pressure";
  EXPECT_TRUE(Shows(5, 1)) << "24 V";
  EXPECT_TRUE(Shows(4, -1));
  EXPECT_TRUE(PumpUntil([&] { return ListText(8) == "Tool Position Equals:  5"; }));
  // Read at once, so both text rows must already be up to date when row 8 shows the new position.
  EXPECT_EQ(ListText(9), "Bit Pattern (bit 4,3,2,1):  (0,1,0,1)");
  // 0x10 is the proximity bit, and the low bits 1111 give tool position 15.
  SetInput(kIndexerStatus, 0x1F);
  EXPECT_TRUE(Shows(4, 1)) << "proximity";
  EXPECT_TRUE(Shows(6, -1)) << "5 V is never lit";
  EXPECT_TRUE(PumpUntil([&] { return ListText(8) == "Tool Position Equals:  15"; }));
  Press(kKeyF8);
  EXPECT_STREQ(GetScreenRegistry().CurrentName(), "InitScreen");
  EXPECT_FALSE(indexerScreen.IsPolling());
}

}  // namespace
}  // namespace qen::test
