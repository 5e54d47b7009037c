// Copy, delete, rename, backup and new folders on a browser in front of the main window, the
// questions answered and the messages recorded.

#include "screens/progio/FileManagement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "tests/screens/progio/gui/BrowserActionTest.h"
#include "tests/support/BoxKeys.h"

namespace {

namespace fs = std::filesystem;
using qen::test::BrowserActionTest;
using qen::test::DialogueRecorder;
using Said = std::vector<std::string>;

// Adds no state of its own; the name groups these tests into one suite.
class FileManagementTest : public BrowserActionTest {};

// Each case enters a name, pastes, and compares the dialogue, the file contents, the name field
// and the browse folder. A recorded entry such as "ask 714" is the kind of dialogue followed by
// its text number, so the order of questions and messages is checked too.
TEST_F(FileManagementTest, PasteCopiesTheSourceButNeverOntoItself) {
  struct Case {
    const char* name;
    const char* source;   // below C:\QEN\T; null: no source taken
    const char* entered;  // the name field
    std::vector<bool> answers;
    Said said;
    const char* copy;  // the file that must then hold the source's text, null for none
    // A file that must still hold its first text afterwards, null for none.
    const char* untouched;
    const char* browseFolder;
  };
  const Case cases[] = {
      {"new name", "A.QEN", "B.QEN", {}, {}, "B.QEN", nullptr, "C:\\QEN\\T"},
      {"name without extension gets one", "A.QEN", "C", {}, {}, "C.QEN", nullptr, "C:\\QEN\\T"},
      {"empty name copies under the source's name", "SUB\\A.QEN", "", {true}, {"tell 701", "ask 714"}, "A.QEN", nullptr,
       "C:\\QEN\\T"},
      {"onto itself refused", "A.QEN", "A.QEN", {}, {"tell 716"}, nullptr, "A.QEN", "C:\\QEN\\T"},
      {"onto itself in other letters refused", "A.QEN", "a", {}, {"tell 716"}, nullptr, "A.QEN", "C:\\QEN\\T"},
      {"existing file kept at the prompt", "A.QEN", "OTHER.QEN", {false}, {"ask 714"}, nullptr, "OTHER.QEN",
       "C:\\QEN\\T"},
      {"existing file replaced after yes", "A.QEN", "OTHER.QEN", {true}, {"ask 714"}, "OTHER.QEN", nullptr,
       "C:\\QEN\\T"},
      {"folder name enters the folder", "A.QEN", "SUB", {}, {}, nullptr, "SUB\\A.QEN", "C:\\QEN\\T\\SUB"},
      {"missing folder", "A.QEN", "NONE\\X.QEN", {}, {"tell 715"}, nullptr, nullptr, "C:\\QEN\\T"},
      {"no source taken", nullptr, "B.QEN", {}, {"tell 713"}, nullptr, nullptr, "C:\\QEN\\T"},
  };
  for (const Case& c : cases) {
    // Pastes change both files and the browse folder, so all of them are set up again for each
    // case.
    fs::remove_all(programs);
    // The sources and OTHER.QEN differ in content, which lets the text alone tell whether a file
    // was replaced.
    Write("A.QEN", "source");
    Write("SUB\\A.QEN", "source");
    Write("OTHER.QEN", "other");
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    Show();
    Enter(c.entered);
    DialogueRecorder recorder;
    recorder.answers = c.answers;
    // A null source is passed as an empty path, which is how Paste sees that nothing was taken.
    FileActions::Paste(screen, c.source ? std::string("C:\\QEN\\T\\") + c.source : "", recorder.Dialogue());
    EXPECT_EQ(recorder.said, c.said) << c.name;
    if (c.copy) {
      EXPECT_EQ(Read(c.copy), "source") << c.name;
      EXPECT_EQ(Entered(), c.copy) << c.name << ": the copy is selected";
    }
    if (c.untouched) {
      // OTHER.QEN started as "other", the remaining files as "source". For a paste onto itself
      // this also catches a file emptied by opening it for writing.
      EXPECT_EQ(Read(c.untouched), std::string(c.untouched) == "OTHER.QEN" ? "other" : "source") << c.name;
    }
    EXPECT_EQ(BrowseFolder(), c.browseFolder) << c.name;
  }
}

// An empty name leaves the source empty and gives message 700, while "A" is completed to the full
// path with .QEN. Both calls share one recorder, so the single entry at the end also proves the
// second call silent.
TEST_F(FileManagementTest, TakeSourceTakesTheEnteredPathWithType) {
  Write("A.QEN", "source");
  Show();
  std::string source;
  DialogueRecorder recorder;
  Enter("");
  FileActions::TakeSource(screen, source, recorder.Dialogue());
  EXPECT_EQ(source, "");
  Enter("A");
  FileActions::TakeSource(screen, source, recorder.Dialogue());
  EXPECT_EQ(source, "C:\\QEN\\T\\A.QEN");
  EXPECT_EQ(recorder.said, Said{"tell 700"});
}

// A folder that holds subfolders needs two yes answers, 709 and then 744. The parent entry, a file
// and the system folder are turned down before any question, so those cases need no answers.
TEST_F(FileManagementTest, DeleteFolderAsksAndKeepsProtectedFiles) {
  struct Case {
    const char* name;
    const char* selected;
    bool hiddenInside;
    std::vector<bool> answers;
    Said said;
    bool gone;
  };
  const Case cases[] = {
      {"folder with subfolders after two yes", "DEL", false, {true, true}, {"ask 709", "ask 744"}, true},
      {"declined at the first prompt", "DEL", false, {false}, {"ask 709"}, false},
      {"declined at the subfolder prompt", "DEL", false, {true, false}, {"ask 709", "ask 744"}, false},
      {"hidden file inside", "DEL", true, {true, true}, {"ask 709", "ask 744", "tell 705"}, false},
      {"parent entry", "..", false, {}, {"tell 710"}, false},
      {"a file", "KEEP.QEN", false, {}, {"tell 711"}, false},
      {"system folder", "Windows", false, {}, {"tell 9079"}, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(programs);
    // Two levels below DEL make sure the subfolder question comes up and the deletion has to go
    // deep.
    Write("DEL\\A\\B\\P.QEN", "p");
    Write("DEL\\Q.QEN", "q");
    Write("KEEP.QEN", "k");
    fs::create_directories(programs / "Windows");
    if (c.hiddenInside) Write("DEL\\A\\.HIDDEN", "h");
    Show();
    Select(c.selected);
    DialogueRecorder recorder;
    recorder.answers = c.answers;
    FileActions::DeleteFolder(screen, recorder.Dialogue());
    EXPECT_EQ(recorder.said, c.said) << c.name;
    // DEL is checked in every case, also where something else was selected, and must then still be
    // there.
    EXPECT_EQ(Exists("DEL"), !c.gone) << c.name;
    const std::vector<std::string> items = Items(eFileList);
    // The list has to agree with the disk: DEL disappears from it exactly when the folder is gone.
    EXPECT_EQ(std::find(items.begin(), items.end(), "DEL") == items.end(), c.gone) << c.name;
    EXPECT_TRUE(Exists("KEEP.QEN")) << c.name;
    // Only the hidden file is required to survive; what else went from DEL before message 705 is
    // not checked here.
    if (c.hiddenInside) {
      EXPECT_TRUE(Exists("DEL\\A\\.HIDDEN")) << c.name;
    }
  }
}

// The question comes before the file is examined: a missing or hidden file is refused with 9079
// only after the yes. An empty name stops at once with 9190.
TEST_F(FileManagementTest, DeleteFileRemovesOnlyAnOrdinaryNamedFile) {
  struct Case {
    const char* name;
    const char* entered;
    std::vector<bool> answers;
    Said said;
    // B.QEN is the only file a case may delete; null means it stays.
    const char* gone;
  };
  const Case cases[] = {
      {"deleted after yes", "B.QEN", {true}, {"ask 739", "show 740", "show 0"}, "B.QEN"},
      {"name without extension", "B", {true}, {"ask 739", "show 740", "show 0"}, "B.QEN"},
      {"kept at the prompt", "B.QEN", {false}, {"ask 739"}, nullptr},
      {"missing file", "NONE.QEN", {true}, {"ask 739", "show 740", "show 0", "tell 9079"}, nullptr},
      {"hidden file", ".H.QEN", {true}, {"ask 739", "show 740", "show 0", "tell 9079"}, nullptr},
      {"empty name", "", {}, {"tell 9190"}, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove_all(programs);
    Write("A.QEN", "a");
    Write("B.QEN", "b");
    Write("C.QEN", "c");
    Write(".H.QEN", "h");
    Show();
    // B.QEN is selected in every case and then overwritten in the name field. With NONE.QEN
    // entered B.QEN has to stay, so the entered name decides and not the selection.
    Select("B.QEN");
    Enter(c.entered);
    DialogueRecorder recorder;
    recorder.answers = c.answers;
    FileActions::DeleteFile(screen, recorder.Dialogue());
    EXPECT_EQ(recorder.said, c.said) << c.name;
    EXPECT_TRUE(Exists("A.QEN") && Exists("C.QEN") && Exists(".H.QEN")) << c.name;
    EXPECT_EQ(Exists("B.QEN"), c.gone == nullptr) << c.name;
    if (c.gone) {
      // Compares the whole list in order, so the deleted file has left it and nothing else has.
      // The hidden file is listed although it cannot be deleted.
      EXPECT_EQ(Items(eFileList), (std::vector<std::string>{"..", ".H.QEN", "A.QEN", "C.QEN"})) << c.name;
    }
  }
}

// The key must fit the kind of the selected item, and the new name must stay in the same folder
// and be free. A file name without extension takes the old type, so "NEW" gives NEW.QEN, while a
// folder name is used as entered.
TEST_F(FileManagementTest, RenameGivesTheSelectedItemTheEnteredName) {
  struct Case {
    const char* name;
    // True runs the folder action, false the file action, whatever kind of item is selected.
    bool folder;
    const char* selected;
    const char* entered;
    Said said;
    const char* renamed;  // the new name below C:\QEN\T, null when nothing moved
  };
  const Case cases[] = {
      {"file", false, "A.QEN", "B.QEN", {}, "B.QEN"},
      {"file name without extension takes the type", false, "A.QEN", "NEW", {}, "NEW.QEN"},
      {"folder", true, "SUB", "DIR", {}, "DIR"},
      {"folder name keeps no type", true, "SUB", "DIR2", {}, "DIR2"},
      {"file key on a folder", false, "SUB", "X.QEN", {"tell 725"}, nullptr},
      {"folder key on a file", true, "A.QEN", "X", {"tell 724"}, nullptr},
      {"empty name", false, "A.QEN", "", {"tell 726"}, nullptr},
      {"name into another folder", false, "A.QEN", "SUB\\B.QEN", {"tell 727"}, nullptr},
      {"name onto an existing file", false, "A.QEN", "OTHER.QEN", {"tell 727"}, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove_all(programs);
    Write("A.QEN", "a");
    Write("OTHER.QEN", "o");
    Write("SUB\\IN.QEN", "i");
    Show();
    screen.SetRenameMode(true);
    Select(c.selected);
    Enter(c.entered);
    DialogueRecorder recorder;
    if (c.folder) FileActions::RenameFolder(screen, recorder.Dialogue());
    else FileActions::RenameFile(screen, recorder.Dialogue());
    EXPECT_EQ(recorder.said, c.said) << c.name;
    // The old name is checked by the action used, SUB for folders and A.QEN for files, and is gone
    // exactly when a new name is expected.
    EXPECT_EQ(Exists(c.folder ? "SUB" : "A.QEN"), c.renamed == nullptr) << c.name;
    if (c.renamed) {
      EXPECT_TRUE(Exists(c.renamed)) << c.name;
      EXPECT_EQ(Entered(), c.renamed) << c.name;
    }
    // A rename onto this name must not replace the file, so its content is compared and not just
    // its presence.
    EXPECT_EQ(Read("OTHER.QEN"), "o") << c.name;
  }
}

// With 1 and 3 in use the lowest free number is 2, not 4. The prefix is read from the text table,
// so the test holds whatever that text is.
TEST_F(FileManagementTest, NewFolderNamesSkipTheNumbersInUse) {
  fs::create_directories(programs / (Text(1063) + "1"));
  fs::create_directories(programs / (Text(1063) + "3"));
  EXPECT_EQ(FreeFolderName("C:\\QEN\\T"), Text(1063) + "2");
  // Takes no folder and returns nothing: the proposal lands in the input line of the main window,
  // where it is read back.
  ProposeFolderName();
  TString value;
  GetMainWindow().InputLine.GetValue(value);
  EXPECT_EQ(std::string(value.GetText()), Text(1063) + "2");
}

// A name with a backslash or a colon, the parent entry and an empty name are refused with 707. The
// name comes from the main window's input line, so no browser has to be shown.
TEST_F(FileManagementTest, FolderIsCreatedOnlyFromAPlainName) {
  struct Case {
    const char* value;
    bool created;
  };
  const Case cases[] = {{"NEWF", true}, {"SUB\\X", false}, {"..", false}, {"C:X", false}, {"", false}};
  for (const Case& c : cases) {
    GetMainWindow().InputLine.SetValueText(c.value);
    DialogueRecorder recorder;
    EXPECT_EQ(CreateFolderFromInput(recorder.Dialogue()), c.created) << c.value;
    EXPECT_EQ(recorder.said, c.created ? Said{} : Said{"tell 707"}) << c.value;
    // Success leaves an F8 in the key queue; a refused name must leave none, which reads as 0.
    EXPECT_EQ(qen::test::NextQueuedKey(), c.created ? KEY_F8 : 0) << c.value;
  }
  EXPECT_TRUE(fs::is_directory(programs / "NEWF"));
  // The refused "SUB\X" must not have created its first part either.
  EXPECT_FALSE(fs::exists(programs / "SUB"));
}

// Fills the backup list from one folder, then runs the backup into another drive. The source path
// without its drive is rebuilt below the target, so C:\QEN\T\PROGS\A.QEN arrives as
// D:\SAVE\QEN\T\PROGS\A.QEN.
TEST_F(FileManagementTest, BackupCopiesFoldersAndFilesWithTheirFolders) {
  Write("PROGS\\A.QEN", "a");
  Write("PROGS\\DEEP\\B.QEN", "b");
  Write("ONE.QEN", "one");
  fs::create_directories(fs::path(std::getenv("QEN_ROOT")) / "D" / "SAVE");
  Show();
  FileActions::ResetBackupList(screen);
  // An empty list is never blank: it shows text 159 as its one row.
  EXPECT_EQ(Items(eBackupList), std::vector<std::string>{Text(159)});
  DialogueRecorder recorder;
  // PROGS comes twice, and the three calls must give two rows and two messages.
  for (const char* item : {"PROGS", "ONE.QEN", "PROGS"}) {
    Select(item);
    FileActions::AddToBackupList(screen, recorder.Dialogue());
  }
  EXPECT_EQ(Items(eBackupList), (std::vector<std::string>{"C:\\QEN\\T\\PROGS", "C:\\QEN\\T\\ONE.QEN"}));
  EXPECT_EQ(recorder.said, (Said{"tell 719", "tell 719"})) << "an item is listed once";

  // The target is the browse folder at the time of the run. The rows hold full paths, so moving
  // the browser does not change what is copied.
  GetConfig().ProgIoCurrentDir.Assign("D:\\SAVE");
  // Drops the messages from filling the list, leaving only those of the run to compare.
  recorder.said.clear();
  FileActions::RunBackup(screen, recorder.Dialogue());
  EXPECT_EQ(recorder.said, (Said{"show 720", "pause 500", "show 722", "pause 1000"}));
  const fs::path saved = fs::path(std::getenv("QEN_ROOT")) / "D" / "SAVE" / "QEN" / "T";
  EXPECT_EQ(qen::test::ReadWholeFile(saved / "PROGS" / "A.QEN"), "a");
  EXPECT_EQ(qen::test::ReadWholeFile(saved / "PROGS" / "DEEP" / "B.QEN"), "b");
  EXPECT_EQ(qen::test::ReadWholeFile(saved / "ONE.QEN"), "one");
  // A finished run empties the list back to its placeholder.
  EXPECT_EQ(Items(eBackupList), std::vector<std::string>{Text(159)});
}

// The target lies inside the listed folder, so a copy would keep finding its own output. The run
// has to end with 704 in place of 722.
TEST_F(FileManagementTest, BackupIntoWhatIsBackedUpStopsAtOnce) {
  Write("PROGS\\A.QEN", "a");
  fs::create_directories(programs / "PROGS" / "INSIDE");
  Show();
  FileActions::ResetBackupList(screen);
  DialogueRecorder recorder;
  Select("PROGS");
  FileActions::AddToBackupList(screen, recorder.Dialogue());
  GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T\\PROGS\\INSIDE");
  recorder.said.clear();
  FileActions::RunBackup(screen, recorder.Dialogue());
  EXPECT_EQ(recorder.said, (Said{"show 720", "pause 500", "show 704", "pause 500"}));
  // QEN would be the first folder made below the target, so its absence shows that nothing was
  // copied.
  EXPECT_FALSE(fs::exists(programs / "PROGS" / "INSIDE" / "QEN"));
}

TEST_F(FileManagementTest, RemovingTheLastBackupItemBringsThePlaceholderBack) {
  Write("ONE.QEN", "one");
  Show();
  FileActions::ResetBackupList(screen);
  DialogueRecorder recorder;
  Select("ONE.QEN");
  FileActions::AddToBackupList(screen, recorder.Dialogue());
  // Removal goes by the selected row, so the row is selected by hand first.
  ListView_SetItemState(Control(eBackupList), 0, LVIS_SELECTED, LVIS_SELECTED);
  FileActions::RemoveFromBackupList(screen);
  EXPECT_EQ(Items(eBackupList), std::vector<std::string>{Text(159)});
  // With only the placeholder left, another removal must change nothing.
  FileActions::RemoveFromBackupList(screen);
  EXPECT_EQ(Items(eBackupList), std::vector<std::string>{Text(159)});
}

}  // namespace

namespace {

// Each call moves the focus one step on: file list, backup list, folder tree and back to the file
// list. The folder tree is visible only while it has the focus.
TEST_F(FileManagementTest, BackupFocusCycleSwapsTheListKeys) {
  Write("ONE.QEN", "one");
  Show();
  // The steps count from the control that has the focus, so the cycle needs this fixed start.
  SetFocus(Control(eFileList));
  CMainWindow& main = GetMainWindow();
  struct Step {
    int focused;
    bool treeShown;
    // Enabled state for mask 16, on only at the backup list; f6 stands for the masks 32, 64 and 8
    // together, which are on at the other two controls.
    bool f5;
    bool f6;
  };
  const Step steps[] = {
      {eBackupList, false, true, false},
      {eFolderTree, true, false, true},
      {eFileList, false, false, true},
  };
  for (const Step& s : steps) {
    FileActions::BackupNextControl(screen);
    EXPECT_EQ(GetFocus(), Control(s.focused)) << s.focused;
    // IsWindowVisible returns an int-sized BOOL and is nonzero only if the parent windows are
    // visible too, so the browser must have been shown.
    EXPECT_EQ(IsWindowVisible(Control(eFolderTree)) != FALSE, s.treeShown) << s.focused;
    EXPECT_EQ(main.IsSoftkeyEnabled(16), s.f5) << s.focused;
    EXPECT_EQ(main.IsSoftkeyEnabled(32 | 64 | 8), s.f6) << s.focused;
  }
}

// The entered name may lead into a subfolder. After the deletion the browser moves to SUB, and its
// list shows what is left there, Y.QEN next to the parent entry.
TEST_F(FileManagementTest, DeletedFileOutsideTheBrowseFolderTakesTheBrowserThere) {
  Write("A.QEN", "a");
  Write("SUB\\X.QEN", "x");
  Write("SUB\\Y.QEN", "y");
  Show();
  Enter("SUB\\X.QEN");
  DialogueRecorder recorder;
  recorder.answers = {true};
  FileActions::DeleteFile(screen, recorder.Dialogue());
  EXPECT_FALSE(Exists("SUB\\X.QEN"));
  EXPECT_EQ(BrowseFolder(), "C:\\QEN\\T\\SUB");
  EXPECT_EQ(Items(eFileList), (std::vector<std::string>{"..", "Y.QEN"}));
}

}  // namespace
