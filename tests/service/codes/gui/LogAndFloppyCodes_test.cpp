// The error log viewer and its copies to the floppy, the lathe tool table on the floppy and the
// software update from it, on the control's own screen graph: what the operator sees, what lands on
// drive A:, and the message each failure ends in.

#include "tests/service/codes/gui/CodeScreenTest.h"
#include "tests/support/AnsweredBoxes.h"

#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "platform/DrivePaths.h"
#include "screens/setup/LatheToolTableFile.h"
#include "service/codes/ErrorLogViewer.h"
#include "settings/CConfig.h"
#include "widgets/SoftkeyPrompt.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace qen::test;

// The tests put real files in the working directory and in the folder that serves as drive A:,
// work the screens by keys, and then compare the window texts, the files and the row the control
// ended on. Questions on the softkeys are answered by a KeyTyper and message boxes by
// AnswerErrorBoxes; both must be ready before the key is pressed, as the press waits for the
// answer. The base fixture supplies the files and the log viewer, and two fixtures built on it add
// the tool table and a program that can be started from the disk.
constexpr int Help = 328;
constexpr int ViewerRow = 343, CopyRow = 361;

using ShownBox = qen::test::AnsweredBox;

// SetUp empties drive A: and switches logging off but leaves Errors.txt as it is, so a test that
// compares a whole log has to write or remove that file itself.
class LogAndFloppyCodes : public CodeScreenTest {
 protected:
  void SetUp() override {
    CodeScreenTest::SetUp();
    // With logging on, the control could add entries of its own to a log that the tests compare
    // letter by letter.
    GetConfig().SetErrorLog(0);
    // A missing folder is how these tests present a drive without a disk; a test that wants a disk
    // creates the folder.
    std::filesystem::remove_all(DriveFolder('A'));
  }
  void TearDown() override {
    CodeScreenTest::TearDown();
    // Tests that switch logging on do not switch it off again, and a failed ASSERT can end one
    // early, so it is done here.
    GetConfig().SetErrorLog(0);
  }

  // The bytes are read unconverted, and a missing file gives an empty string, which WaitForMarker
  // relies on.
  static std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  static void WriteHost(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // control opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::filesystem::path Floppy(const char* name) {
    // Asking for a path puts a disk in the drive, since the folder is created on the way. Checks
    // that must also work without a disk build their path from DriveFolder instead.
    std::filesystem::create_directories(DriveFolder('A'));
    return std::filesystem::path(DriveFolder('A')) / name;
  }

  // A log as the control writes it: a stamp, then the entry.
  static std::string LogLines(int from, int to) {
    std::string text;
    // Both ends are included, and a range such as 1 to 0 gives an empty text, which the empty log
    // uses. Entry 60 is stamped 03:01:00, from 60 / 60 and 60 % 60.
    for (int n = from; n <= to; ++n) {
      char line[80];
      std::snprintf(line, sizeof line, "12/15 03:%02d:%02d Board command S%d sent\n", n / 60, n % 60, n);
      text += line;
    }
    return text;
  }

  static const TWin* Viewer() {
    // The result is null both when row 319 holds no viewer and when the viewer has no window, so
    // callers can test that the window has gone.
    const auto* viewer = dynamic_cast<const CErrorLogViewerScreen*>(ServiceCode319.Filled());
    return viewer ? viewer->Window() : nullptr;
  }
  static std::string ViewerText() {
    const TWin* window = Viewer();
    const char* text = window ? const_cast<TWin*>(window)->GetTextA() : nullptr;
    return text ? text : "";
  }
  static void OpenViewer(int model = Mill) {
    OpenServiceMenu(model);
    Press(F3);
    Press(F7);
    // A failed ASSERT here leaves only this helper, not the test that called it, so callers that
    // need the window check Viewer() again.
    ASSERT_EQ(MainScreenTable.GetCurrent(), ViewerRow);
  }

  // Presses the key and answers the boxes it brings up one after the other; what each box said. Keys
  // the screens post stay queued unless postedToo.
  static std::vector<ShownBox> PressAnsweringBoxes(int key, const std::vector<int>& answers, bool postedToo = true) {
    // Dispatch hands the key to the screens without working off the queue. The update tests need
    // that, as they count the exit keys left there and must not have them acted on.
    return qen::test::AnswerErrorBoxes(answers, [&] {
      if (postedToo) Press(key);
      else MainScreenTable.Dispatch(key, GetScreenTexts());
    });
  }

  // Presses the key and answers the question it asks with F1 (yes) or F2 (no).
  static void PressAnswering(int key, int answer) {
    // The answer is held back until the prompt says it is waiting; sent earlier, F1 or F2 would be
    // taken as a key of the screen itself.
    KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, answer}});
    Press(key);
  }

  static std::string TitleOf(int boxId) {
    const std::string entry = Text(boxId);
    // The title stands between the first two '~' of the entry: "x~NOT SAVED~y" gives start 2 and
    // length 11 - 2 = 9. Without any '~', npos + 1 wraps to 0 and the whole entry is returned.
    const std::size_t start = entry.find('~') + 1;
    return entry.substr(start, entry.find('~', start) - start);
  }
};

TEST_F(LogAndFloppyCodes, TheViewerShowsTheLogAPageAtATime) {
  struct Case {
    const char* name;
    int lines;
    std::string firstPage;
  };
  const Case cases[] = {
      {"no log", -1, ""},
      {"empty log", 0, ""},
      {"a log of one line shows it", 1, LogLines(1, 1)},
      {"sixty lines", 60, LogLines(1, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass starts without a log, so that -1 really means no file while 0 writes an empty one.
    std::filesystem::remove("Errors.txt");
    if (c.lines >= 0) WriteHost("Errors.txt", LogLines(1, c.lines));
    OpenViewer();
    ASSERT_NE(Viewer(), nullptr);
    HWND window = Viewer()->GetHwnd();
    EXPECT_TRUE(IsWindowVisible(window));
    char caption[40] = {};
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "QEN Error Log");
    EXPECT_EQ(ViewerText(), c.firstPage);
    EXPECT_TRUE(TextFits(*const_cast<TWin*>(Viewer()))) << "the whole page can be read";
    EXPECT_EQ(Labels(), LabelsOf({86, 87, 68, 69, 745, 909, 907, 908}));
    // The paging keys work on any log; past its end nothing is shown.
    Press(F1);
    // A page holds 25 lines. F1 goes a page down, from 1-25 to 26-50, and F4 one line up, to
    // 25-49. The shorter logs stay where they are.
    Press(F4);
    EXPECT_EQ(ViewerText(), c.lines == 60 ? LogLines(25, 49) : c.firstPage);
    if (c.lines == 60) SavePicture("service-code-319.png");
  }
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), CopyRow);
  EXPECT_EQ(Viewer(), nullptr) << "the viewer's window goes with the screen";
}

TEST_F(LogAndFloppyCodes, TheLastKeyAlternatesBetweenTheEndAndTheStart) {
  WriteHost("Errors.txt", LogLines(1, 60));
  OpenViewer();
  struct Step {
    int key;
    std::string shown;
    int lastLabel;
  };
  // Starting from 1-25, F5 jumps to the end, F3 cannot go further down, and F2 goes 25 lines up to
  // 11-35. The second F5 goes to the start although the view has left the end: the key follows its
  // label, which only F5 changes here, and not the position. F4 then cannot go up, and F3 goes
  // down one line.
  const Step steps[] = {
      {F5, LogLines(36, 60), 906}, {F3, LogLines(36, 60), 906}, {F2, LogLines(11, 35), 906},
      {F5, LogLines(1, 25), 745},  {F4, LogLines(1, 25), 745},  {F3, LogLines(2, 26), 745},
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(ViewerText(), s.shown) << s.key;
    EXPECT_EQ(Label(4), Text(s.lastLabel)) << s.key;
  }
}

TEST_F(LogAndFloppyCodes, HelpFiltersTheLogDownToTheLoggedMessageBoxes) {
  const std::string box = "12/15 03:30:00 " + Text(9152) + "9137: NOT SAVED\n";
  const std::string boxText = "                 The file could not be written.\n";
  // The log has 14 lines, fewer than a page, so the viewer's text can be compared with all of it.
  const std::string log = LogLines(1, 10) + box + boxText + LogLines(11, 12);
  WriteHost("Errors.txt", log);
  OpenViewer();
  // F5 first turns the label to 906, so that the 745 after filtering shows that the key was set
  // back as well.
  Press(F5);
  PressAnswering(Help, F1);
  // The filter keeps the first four lines of the log, then the logged box with its continuation
  // line. Entries 5 to 10 before the box and 11 and 12 after it drop out.
  EXPECT_EQ(ViewerText(), LogLines(1, 4) + box + boxText);
  EXPECT_EQ(Label(4), Text(745));
  PressAnswering(Help, F2);
  EXPECT_EQ(ViewerText(), log);
}

TEST_F(LogAndFloppyCodes, LoggingIsSwitchedFromTheViewerAndSaysSo) {
  WriteHost("Errors.txt", LogLines(1, 3));
  OpenViewer();
  struct Step {
    int box;
    int isErrorLog;
    int label;
  };
  // The order matters: SetUp leaves logging off, so the first F6 switches it on and the second off
  // again.
  const Step steps[] = {{7021, 1, 910}, {7022, 0, 909}};
  for (const Step& s : steps) {
    const std::vector<ShownBox> boxes = PressAnsweringBoxes(F6, {VK_RETURN});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].caption.find(TitleOf(s.box)), std::string::npos) << boxes[0].caption;
    EXPECT_EQ(GetConfig().IsErrorLog, s.isErrorLog);
    // The saved setting and the log object are checked separately, since one could change without
    // the other.
    EXPECT_EQ(ErrorLog.IsEnabled(), s.isErrorLog != 0);
    EXPECT_EQ(Label(5), Text(s.label));
  }
}

TEST_F(LogAndFloppyCodes, RestartingTheLogKeepsTheOldOneAsTheBackup) {
  GetConfig().SetErrorLog(1);
  ErrorLog.Log("entry before the restart\n");
  OpenViewer();
  EXPECT_NE(ViewerText().find("entry before the restart"), std::string::npos);
  PressAnswering(F7, F2);
  EXPECT_NE(ViewerText().find("entry before the restart"), std::string::npos) << "NO keeps the log";
  // Yes moves the old entries to Errors2.txt, and the viewer shows the new log at once, which
  // already carries its start line.
  PressAnswering(F7, F1);
  EXPECT_EQ(ViewerText().find("entry before the restart"), std::string::npos) << ViewerText();
  EXPECT_NE(ViewerText().find("-- START"), std::string::npos) << ViewerText();
  EXPECT_NE(ReadHost("Errors2.txt").find("entry before the restart"), std::string::npos);
}

TEST_F(LogAndFloppyCodes, TheLogsAreCopiedToTheFloppyOrTheOperatorIsToldWhyNot) {
  WriteHost("Errors.txt", LogLines(1, 5));
  WriteHost("Errors2.txt", LogLines(6, 8));
  OpenViewer();
  Press(F8);
  ASSERT_EQ(MainScreenTable.GetCurrent(), CopyRow);
  EXPECT_NE(PanelText().find("Save Error Log File To Floppy Disk"), std::string::npos) << PanelText();
  EXPECT_NE(PanelText().find("B -    Save Backup Error Log File (Errors2.txt)"), std::string::npos);
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
  EXPECT_EQ(Labels(), LabelsOf({160, 161, 61, 61, 61, 61, 61, 11}));
  SavePicture("service-code-319-save.png");

  struct Case {
    const char* name;
    int key;
    int answer;
    bool disk;
    const char* floppyFile;
    std::string copied;  // empty: nothing lands on the disk
  };
  // F8 leads from the copy screen back to the viewer, and the next F8 returns to the copy screen,
  // where the cases below begin.
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), ViewerRow);
  Press(F8);
  // The failed copy comes last: its box leads out of the service area.
  const Case cases[] = {
      {"NO copies nothing", F1, F2, true, "ERRORS.TXT", ""},
      {"current log", F1, F1, true, "ERRORS.TXT", LogLines(1, 5)},
      {"backup log", F2, F1, true, "ERRORS2.TXT", LogLines(6, 8)},
      {"no disk", F1, F1, false, "ERRORS.TXT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy left by the case before would hide a copy that failed, so the disk is emptied each
    // time.
    std::filesystem::remove_all(DriveFolder('A'));
    if (c.disk) std::filesystem::create_directories(DriveFolder('A'));
    std::vector<ShownBox> boxes;
    {
      // Two answers are prepared: the typer replies to the question whether to copy, and the F8 in
      // the list closes the error box that follows when there is no disk.
      KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, c.answer}});
      boxes = PressAnsweringBoxes(c.key, c.disk ? std::vector<int>{} : std::vector<int>{F8});
    }
    const std::filesystem::path copy = std::filesystem::path(DriveFolder('A')) / c.floppyFile;
    if (!c.copied.empty()) EXPECT_EQ(ReadHost(copy), c.copied);
    else EXPECT_FALSE(std::filesystem::exists(copy));
    if (!c.disk) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].caption.find(TitleOf(9137)), std::string::npos) << boxes[0].caption;
      EXPECT_NE(boxes[0].text.find("could not be written to the floppy disk"), std::string::npos) << boxes[0].text;
      // The box escapes, as every box of its kind does.
      EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
    } else {
      EXPECT_EQ(MainScreenTable.GetCurrent(), CopyRow);
      EXPECT_FALSE(IsWindowVisible(GetMainWindow().Popup.GetHwnd())) << "the copying message is gone";
    }
  }
}

// The tool table belongs to the global system state and outlives a test, so it is cleared before
// and after each one, and the loaded flag is reset at the start.
class FloppyToolTable : public LogAndFloppyCodes {
 protected:
  void SetUp() override {
    LogAndFloppyCodes::SetUp();
    Tools().ClearAll();
    GetSysStat().SetToolTableLoaded(false);
  }
  void TearDown() override {
    LogAndFloppyCodes::TearDown();
    Tools().ClearAll();
  }
  static CToolTable& Tools() { return GetSysStat().GetToolTable(); }
  static void DefineTool(int n, double radius) {
    CToolRecord& record = Tools().GetRecord(n);
    // The record at index n also carries the number n, which is how the loaded table is checked
    // below.
    record.SetNumber(n);
    record.SetType(1);
    record.SetRadius(radius);
  }
  static std::string Golden() {
    return ReadHost(std::filesystem::path(QEN_SOURCE_DIR) / "tests/screens/setup/golden/TOOLTABLE.qen");
  }
};

TEST_F(FloppyToolTable, TheScreenExplainsItsKeys) {
  OpenCode(Lathe, "332");
  EXPECT_EQ(PanelText(), "\n" + Text(1295) + "\n\n" + Text(1296) + "\n" + Text(1297) + "\n");
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
  EXPECT_EQ(Labels(), LabelsOf({160, 161, 61, 61, 61, 61, 61, 11}));
  SavePicture("service-code-332.png");
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(FloppyToolTable, LoadingTakesTheToolsOfTheDiskOnlyWhenItReads) {
  struct Case {
    const char* name;
    int answer;
    const char* file;  // null: no file on the disk
    std::string content;
    bool loaded;
    int box;  // 0: none
  };
  // The binary content is given with its length because it contains a zero byte, where a plain C
  // string would end after two bytes. The 12 is the 11 characters written plus the closing zero.
  const Case cases[] = {
      {"NO reads nothing", F2, "TOOLTABLE.qen", Golden(), false, 0},
      {"no file on the disk", F1, nullptr, "", false, 9215},
      {"not a text file", F1, "TOOLTABLE.qen", std::string("\x01\x02\x00\xff binary", 12), false, 9215},
      {"a saved table", F1, "TOOLTABLE.qen", Golden(), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(DriveFolder('A'));
    if (c.file) WriteHost(Floppy(c.file), c.content);
    OpenCode(Lathe, "332");
    // The row of the open code is noted because answering no must leave the control on it.
    const int codeRow = MainScreenTable.GetCurrent();
    Tools().ClearAll();
    // Tool 3 with radius 0.8 marks the old table. It is set after the screen has opened and must
    // survive a load that was refused or failed.
    DefineTool(3, 0.8);
    GetSysStat().SetToolTableLoaded(false);
    std::vector<ShownBox> boxes;
    {
      KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, c.answer}});
      boxes = PressAnsweringBoxes(F1, c.box ? std::vector<int>{F8} : std::vector<int>{});
    }
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].caption.find(TitleOf(c.box)), std::string::npos) << boxes[0].caption;
      EXPECT_NE(boxes[0].text.find("could not be read from the floppy disk"), std::string::npos) << boxes[0].text;
    }
    EXPECT_EQ(GetSysStat().IsToolTableLoaded(), c.loaded) << "the run screens warn until a table was entered";
    if (c.loaded) {
      EXPECT_EQ(Tools().GetRecord(5).GetNumber(), 5);
      EXPECT_DOUBLE_EQ(Tools().GetRecord(5).GetRadius(), 6.0);
      EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow) << "a loaded table leads back";
    } else {
      EXPECT_DOUBLE_EQ(Tools().GetRecord(3).GetRadius(), 0.8) << "the table is unchanged";
      // NO stays on the screen; the box of a failed load escapes, as every box of its kind does.
      EXPECT_EQ(MainScreenTable.GetCurrent(), c.box ? SelectModeRow : codeRow);
    }
  }
}

TEST_F(FloppyToolTable, SavingWritesTheTableToTheDiskOrSaysWhyNot) {
  struct Case {
    const char* name;
    int answer;
    bool disk;
    bool saved;
  };
  // The saved case must stay last: each pass empties the disk first, and the check after the loop
  // loads the file that the last pass wrote.
  const Case cases[] = {{"NO writes nothing", F2, true, false}, {"no disk", F1, false, false}, {"saved", F1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(DriveFolder('A'));
    if (c.disk) std::filesystem::create_directories(DriveFolder('A'));
    OpenCode(Lathe, "332");
    const int codeRow = MainScreenTable.GetCurrent();
    DefineTool(4, 1.2);
    std::vector<ShownBox> boxes;
    {
      KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, c.answer}});
      boxes = PressAnsweringBoxes(F2, c.disk ? std::vector<int>{} : std::vector<int>{F8});
    }
    const std::filesystem::path file = std::filesystem::path(DriveFolder('A')) / "TOOLTABLE.qen";
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    if (!c.disk) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].caption.find(TitleOf(9137)), std::string::npos) << boxes[0].caption;
    }
    // There are three ways out: a saved table leads back to the code entry, a no stays on the
    // screen, and the box for the missing disk escapes to the mode selection.
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.saved ? EnterCodeRow : c.disk ? codeRow : SelectModeRow);
  }
  // What was saved loads back.
  Tools().ClearAll();
  // The table was cleared just before, so the radius 1.2 can come only from the file. The loader
  // is called directly, without the screen.
  ASSERT_TRUE(LoadLatheToolTableFile("A:TOOLTABLE.qen"));
  EXPECT_DOUBLE_EQ(Tools().GetRecord(4).GetRadius(), 1.2);
}

// The program on the disk is a small shell script that writes the file update-ran in the working
// directory, so the presence of that marker tells whether the control started it.
class FloppyUpdate : public LogAndFloppyCodes {
 protected:
  static std::filesystem::path Marker() { return std::filesystem::current_path() / "update-ran"; }
  // A program on the disk that notes how it was started.
  static void PutProgram(const char* name) {
    const std::filesystem::path path = Floppy(name);
    // The script notes its own path, its first argument and the number of arguments, separated by
    // bars. The execute permission set on the next line is needed for it to start at all.
    WriteHost(path, "#!/bin/sh\necho \"$0|$1|$#\" > '" + Marker().string() + "'\nexit 3\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  static void WaitForMarker() {
    // The program is a process of its own and may still be running when the key press returns. The
    // wait is for content and not just for the file, because the shell creates the file before
    // echo fills it. After about ten seconds it gives up and the caller's comparison fails.
    for (int waited = 0; waited < 10000 && ReadHost(Marker()).empty(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
};

TEST_F(FloppyUpdate, NoReturnsAtOnceWithoutTouchingTheDisk) {
  // A program that could run is on the disk, so only the answer no can be what keeps it from
  // starting.
  PutProgram("QENInstall.exe");
  // The marker lies outside drive A:, so SetUp does not remove it and one from an earlier test
  // would count as a start.
  std::filesystem::remove(Marker());
  OpenCode(Mill, "400");
  EXPECT_EQ(Narrow(GetMainWindow().GetMessageText()), Text(1312));
  EXPECT_EQ(PanelText(), Text(1311));
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
  EXPECT_EQ(Labels(), LabelsOf({107, 108, 61, 61, 61, 61, 61, 11}));
  SavePicture("service-code-400.png");
  Press(F2);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  EXPECT_EQ(QueuedExitKeys(), 0);
  EXPECT_FALSE(std::filesystem::exists(Marker()));
}

TEST_F(FloppyUpdate, WithoutAnUpdateProgramTheOperatorIsToldAndTheControlGoesOn) {
  struct Case {
    const char* name;
    const char* file;  // null: an empty disk
  };
  // A batch file is never handed to a shell.
  const Case cases[] = {{"empty disk", nullptr}, {"only a batch file", "QENUpdate.bat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(DriveFolder('A'));
    std::filesystem::remove(Marker());
    // The batch file gets the same script and the same permission, so it would leave its marker if
    // anything ran it.
    if (c.file) PutProgram(c.file);
    GetConfig().SetErrorLog(1);
    OpenCode(Mill, "400");
    // F8 accepts the warning about unsaved work, and the second F8 closes the message that no
    // program was found. Posted keys stay queued so that an exit key could be counted.
    const std::vector<ShownBox> boxes = PressAnsweringBoxes(F1, {F8, F8}, false);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("erase everything you have not saved"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("The Update Software was not found on Drive A."), std::string::npos)
        << boxes[1].text;
    EXPECT_EQ(QueuedExitKeys(), 0) << "the control keeps running";
    EXPECT_FALSE(std::filesystem::exists(Marker()));
    EXPECT_NE(ReadHost("Errors.txt").find("no update program on drive A:"), std::string::npos);
  }
}

TEST_F(FloppyUpdate, ModeGivesUpBeforeAnythingStarts) {
  PutProgram("QENInstall.exe");
  std::filesystem::remove(Marker());
  OpenCode(Mill, "400");
  // Mode answers the same warning that F8 accepts in the tests around this one, and here nothing
  // may follow: no exit key and no marker.
  PressAnsweringBoxes(F1, {Mode}, false);
  EXPECT_EQ(QueuedExitKeys(), 0);
  EXPECT_FALSE(std::filesystem::exists(Marker()));
}

TEST_F(FloppyUpdate, TheDisksProgramRunsByItsPathWithItsArgumentAndIsLogged) {
  struct Case {
    const char* name;
    const char* program;
  };
  const Case cases[] = {{"install program", "QENInstall.exe"}, {"older update program", "QENUpdate.exe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(DriveFolder('A'));
    std::filesystem::remove(Marker());
    PutProgram(c.program);
    GetConfig().SetErrorLog(1);
    OpenCode(Mill, "400");
    PressAnsweringBoxes(F1, {F8}, false);
    // The exit key is still in the queue because the press did not work it off; otherwise the
    // control would act on it in the middle of the test.
    EXPECT_EQ(QueuedExitKeys(), 1) << "the control is told to end";
    WaitForMarker();
    // The path is made absolute because the script reports as its own name the full path it was
    // started with.
    const std::string program = std::filesystem::absolute(Floppy(c.program)).string();
    // MASTER is the only argument, hence the 1 after the second bar, and echo adds the line end.
    EXPECT_EQ(ReadHost(Marker()), program + "|MASTER|1\n");
    EXPECT_NE(ReadHost("Errors.txt").find("Software update: started " + program + " MASTER"), std::string::npos)
        << ReadHost("Errors.txt");
  }
}

TEST_F(LogAndFloppyCodes, EveryServiceTitleIsSeenWholeInTheTopStrip) {
  for (int title : {1205, 1206, 1207, 1208, 1209, 1210}) {
    // The titles are put up directly, without opening a code for each, so that every one is
    // measured in the real strip. The picture after the loop comes through the service menu
    // itself.
    ServiceCodePanel.ShowFrame(title, {61, 61, 61, 61, 61, 61, 61, 11});
    CLockedField& field = GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle);
    EXPECT_EQ(Narrow(field.GetTextW()), Text(title));
    EXPECT_TRUE(TextFits(field)) << Text(title);
  }
  OpenServiceMenu(Mill);
  Press(F1);
  SavePicture("service-software-title.png");
}

}  // namespace
