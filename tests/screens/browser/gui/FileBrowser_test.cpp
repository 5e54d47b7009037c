/*
 * Drives the file browser dialog through its screen class on a small folder tree and reads the
 * results back from the real controls. The browse folder in the configuration is what the file
 * list shows. A move in the tree first reaches only the Look In field, and accepting it sets the
 * browse folder and refills the list. What Accept and the step keys do depends on the focused
 * control or, without a focus, on the last focused one kept in the browser state. That state
 * outlives the dialog, as the configuration does, so SetUp resets what the tests rely on. A
 * message waits for a key, which must be queued before the call that shows it.
 */
#include "screens/progio/FileBrowserScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "platform/ComboBox.h"
#include "platform/CommonControls.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/ProgIoScreens.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"

namespace {

using qen::test::Narrow;

// A browser screen of the test's own, with the screens' access to the dialog.
class TestBrowser final : public CFileBrowserScreen {
 public:
  ~TestBrowser() = default;
  using CFileBrowserScreen::Control;
  using CFileBrowserScreen::FocusControl;
  using CFileBrowserScreen::FocusedControl;
  // With this on, SyncNameFromSelection puts a selected folder's name in the name field; with it
  // off, the field is emptied.
  void SetRenameMode(bool on) { renameMode = on ? 1 : 0; }
};

class FileBrowser : public qen::test::WidgetTest {
 protected:
  // The files, the type table, the browse folder and the browser state come before ShowBrowser,
  // because the dialog is filled from them when it is built.
  void SetUp() override {
    // The program works in C:\QEN, where the type table lies; the programs lie in C:\PROGS.
    const std::filesystem::path programs = std::filesystem::current_path().parent_path() / "PROGS";
    // The names mix upper and lower case and types with and without a table row, which the order
    // and filter checks depend on. INNER.QEN lies a level deeper and must not appear in the list
    // of PROGS.
    for (const char* name : {"PART1.QEN", "part2.qen", "NOTES.TXT", "MILL.NC", "SUB/INNER.QEN"}) Touch(programs / name);
    std::filesystem::create_directories(programs / "Alpha");
    std::filesystem::create_directories(programs / "Windows");
    std::ofstream("QENCONVERTER.INI") << "CAM mill        .NC  101\n";
    GetConfig().ProgIoCurrentDir.Assign("C:\\PROGS");
    GetConfig().RS232COMPort = 2;  // the default port; a test may choose another
    // A type chosen in an earlier test would otherwise be the one the new dialog starts on.
    GetBrowserState().chosenType.clear();
    ProgIo.OnTrigger(VK_F1);
    GetMainWindow().LayoutProgIoOpen();
    browser.ShowBrowser();
    ASSERT_NE(browser.GetDialog(), nullptr);
    qen::test::PumpPending();
  }
  // The dialog is closed while the main window's test setup still stands. Keys that no message
  // used are dropped, so that they cannot end a message in a later test.
  void TearDown() override {
    browser.Leave();
    DropKeys();
    WidgetTest::TearDown();
  }

  static void Touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "BEGREC\n";
  }
  static void DropKeys() {
    MSG msg{};
    // PeekMessage does the removing, so the body is empty. The limit of 100 ends the loop even if
    // keys keep arriving.
    for (int n = 0; n < 100 && PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); ++n) {
    }
  }
  // The key that ends a message shown until a key.
  static void QueueKey(int key) { PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

  // The items of a list control as "text/image" joined by "|".
  std::string Items(int id) const {
    // In the expected texts, image 1 marks a file, 3 a folder and 5 the parent entry. In the Look
    // In field, 2 marks a folder path, 4 a drive and 6 the serial pseudo drive.
    HWND list = browser.Control(id);
    std::string all;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
      std::string text;
      int image = -1;
      GetListItem(list, i, text, image);
      all += (i ? "|" : "") + text + "/" + std::to_string(image);
    }
    return all;
  }
  std::string Selected() const {
    std::string text;
    int image = -1;
    GetListItem(browser.Control(eFileList), GetSelectedItem(browser.Control(eFileList)), text, image);
    return text;
  }
  std::string Name() const {
    char text[MAX_PATH] = {};
    GetDlgItemText(browser.GetDialog(), eNameField, text, sizeof text);
    return text;
  }
  void SetName(const char* text) { SetDlgItemText(browser.GetDialog(), eNameField, text); }
  // The Look In field is itself a list control, and the folder it shows is its item 0.
  std::string LookIn() const {
    std::string text;
    int image = -1;
    GetListItem(browser.Control(eLookInField), 0, text, image);
    return text + "/" + std::to_string(image);
  }
  // SelectListItem gives a negative index when the name is not listed. A failed assertion here
  // ends only this helper, not the test that called it.
  void Select(const char* name) {
    ASSERT_GE(browser.SelectListItem(name), 0);
    ASSERT_EQ(Selected(), name);
  }
  static std::string Folder() { return GetConfig().ProgIoCurrentDir.GetText(); }
  static std::string LastMessage() { return Narrow(GetMainWindow().GetMessageText()); }

  TestBrowser browser;
};

// The parent entry comes first, then files and folders together by name without regard to case, so
// part2.qen stands between PART1.QEN and SUB. F2 turns the filter off, which adds NOTES.TXT, a
// type without a table row. A fresh fill selects the first item.
TEST_F(FileBrowser, ListsTheParentFoldersAndFilesInTheListOrder) {
  struct Case {
    const char* name;
    int filterKey;
    const char* items;
  };
  const Case cases[] = {
      {"filter on", VK_F1, "../5|Alpha/3|MILL.NC/1|PART1.QEN/1|part2.qen/1|SUB/3|Windows/3"},
      {"filter off", VK_F2, "../5|Alpha/3|MILL.NC/1|NOTES.TXT/1|PART1.QEN/1|part2.qen/1|SUB/3|Windows/3"},
  };
  for (const Case& c : cases) {
    ProgIo.OnTrigger(c.filterKey);
    EXPECT_GT(FillFileList(browser.Control(eFileList), "C:\\PROGS"), 0) << c.name;
    EXPECT_EQ(Items(eFileList), c.items) << c.name;
    EXPECT_EQ(Selected(), "..") << c.name;
  }
  EXPECT_EQ(LookIn(), "C:\\PROGS/2");
}

// The tree is filled and has a selection while still hidden, so TakeTreeSelection can already
// write the selected folder's path to the Look In field.
TEST_F(FileBrowser, TheTreeHoldsTheDrivesAndTheFolderPathWithTheFolderSelected) {
  HWND tree = browser.Control(eFolderTree);
  EXPECT_FALSE(IsWindowVisible(tree));
  HTREEITEM selected = TreeView_GetSelection(tree);
  ASSERT_NE(selected, nullptr);
  browser.TakeTreeSelection();
  EXPECT_EQ(LookIn(), "C:\\PROGS/2");
  std::vector<std::string> roots;
  // The limit on the count ends the walk even if the siblings never run out.
  for (HTREEITEM item = TreeView_GetRoot(tree); item && roots.size() < 30; item = TreeView_GetNextSibling(tree, item))
    roots.push_back(GetTreeItemText(tree, item));
  EXPECT_EQ(roots, (std::vector<std::string>{"A:", "C:"}));

  // The serial pseudo drive joins the tree once the caption is set, named after the port in the
  // configuration. The four items are A:, C:, PROGS and COM1-RS232. A rebuild does not count as a
  // move by the operator, so the tree stays unchanged.
  SetDlgItemText(browser.GetDialog(), eModeCaption, GetLanguageText(101));
  GetConfig().RS232COMPort = 1;
  browser.RebuildTree("C:\\PROGS");
  EXPECT_EQ(TreeView_GetCount(tree), 4u);
  EXPECT_EQ(GetBrowserState().pseudoDrive, "COM1-RS232");
  EXPECT_FALSE(browser.IsTreeChanged());
}

TEST_F(FileBrowser, OpensAFolderAndComesBackWithTheParentEntry) {
  Select("SUB");
  browser.OpenListItem();
  EXPECT_EQ(Folder(), "C:\\PROGS\\SUB");
  EXPECT_EQ(LookIn(), "C:\\PROGS\\SUB/2");
  EXPECT_EQ(Items(eFileList), "../5|INNER.QEN/1");

  Select("..");
  browser.OpenListItem();
  EXPECT_EQ(Folder(), "C:\\PROGS");
  EXPECT_EQ(LookIn(), "C:\\PROGS/2");

  Select("..");
  browser.OpenListItem();
  EXPECT_EQ(Folder(), "C:\\");
  EXPECT_EQ(LookIn(), "C:/4");
  EXPECT_EQ(Items(eFileList), "PROGS/3|QEN/3");
}

TEST_F(FileBrowser, RefusesTheSystemFolderAndAMissingOne) {
  Select("Windows");
  // Queued beforehand because OpenListItem returns only after the message has had its key; without
  // one the test would wait here.
  QueueKey(VK_ESCAPE);
  browser.OpenListItem();
  EXPECT_EQ(LastMessage(), GetLanguageText(9079));
  EXPECT_EQ(Folder(), "C:\\PROGS");

  Select("Alpha");
  // Removed after the list was filled, so the entry still stands there with no folder behind it.
  // The browse folder must survive the failed change.
  std::filesystem::remove(std::filesystem::current_path().parent_path() / "PROGS" / "Alpha");
  QueueKey(VK_ESCAPE);
  browser.OpenListItem();
  EXPECT_EQ(LastMessage(), GetLanguageText(703));
  EXPECT_EQ(Folder(), "C:\\PROGS");
}

// The rows build on each other: MILL.NC moves the type list to .NC, PART1.QEN moves it back, and
// the folder rows expect the .QEN left there. The parent entry gives no name even in rename mode.
TEST_F(FileBrowser, ASelectedFileNamesItselfAndItsTypeAFolderOnlyInRenameMode) {
  struct Case {
    const char* item;
    bool rename;
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"MILL.NC", false, "MILL.NC", ".NC"},   {"PART1.QEN", false, "PART1.QEN", ".QEN"},
      {"SUB", false, "", ".QEN"},             {"SUB", true, "SUB", ".QEN"},
      {"..", true, "", ".QEN"},
  };
  for (const Case& c : cases) {
    browser.SetRenameMode(c.rename);
    Select(c.item);
    browser.SyncNameFromSelection();
    EXPECT_EQ(Name(), c.name) << c.item;
    std::string type;
    GetSelectedFileType(browser.Control(eTypeList), type);
    EXPECT_EQ(type, c.type) << c.item;
  }
}

// The type is added only on request and only to a name without an extension. A name with its own
// drive ignores the browse folder. An empty name is reported as not entered, yet the path still
// holds the folder and its backslash.
TEST_F(FileBrowser, TheEnteredPathTakesTheBrowseFolderAndTheSelectedType) {
  struct Case {
    const char* name;
    bool addType;
    bool entered;
    const char* path;
  };
  const Case cases[] = {
      {"", true, false, "C:\\PROGS\\"},
      {"NEW", false, true, "C:\\PROGS\\NEW"},
      {"NEW", true, true, "C:\\PROGS\\NEW.QEN"},
      {"NEW.TXT", true, true, "C:\\PROGS\\NEW.TXT"},
      {"D:\\OTHER", true, true, "D:\\OTHER.QEN"},
  };
  for (const Case& c : cases) {
    SetName(c.name);
    std::string path;
    EXPECT_EQ(browser.GetEnteredPath(path, c.addType), c.entered) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
  SetName(std::string(400, 'X').c_str());
  std::string path;
  browser.GetEnteredPath(path, false);
  EXPECT_EQ(path.size(), std::string("C:\\PROGS\\").size() + MAX_PATH - 1);
}

// A typed folder is entered and its first item selected, which is PROGS at the root because no
// parent entry stands there. For a typed file, the browser goes to the file's folder and selects
// the file. A missing name leaves the folder alone.
TEST_F(FileBrowser, GoesToATypedFolderFileOrParent) {
  struct Case {
    const char* start;
    const char* typed;
    const char* folder;
    const char* selected;
  };
  const Case cases[] = {
      {"C:\\PROGS", "SUB", "C:\\PROGS\\SUB", ".."},
      {"C:\\PROGS", "SUB\\INNER.QEN", "C:\\PROGS\\SUB", "INNER.QEN"},
      {"C:\\PROGS\\SUB", "..", "C:\\PROGS", ".."},
      {"C:\\", "..", "C:\\", "PROGS"},
      {"C:\\PROGS", "MISSING", "C:\\PROGS", ".."},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetBrowseDir(c.start));
    // SetBrowseDir changes the configuration; this brings the dialog's controls in line with it
    // before the name is typed.
    browser.RefreshFromBrowseDir();
    SetName(c.typed);
    browser.GoToTypedName();
    EXPECT_EQ(Folder(), c.folder) << c.start << " + " << c.typed;
    EXPECT_EQ(Selected(), c.selected) << c.start << " + " << c.typed;
  }
}

// The same Accept does different things by focus. In the name field it goes to the typed folder.
// In the list, on a file, it copies the file's name to the field and leaves the folder and focus
// alone.
TEST_F(FileBrowser, AcceptInTheNameFieldGoesWhereTheNameSays) {
  browser.FocusControl(eNameField);
  SetName("SUB");
  browser.Accept();
  EXPECT_EQ(Folder(), "C:\\PROGS\\SUB");
  EXPECT_EQ(LookIn(), "C:\\PROGS\\SUB/2");
  EXPECT_EQ(GetBrowserState().lastFocused, eNameField);

  browser.FocusControl(eFileList);
  Select("INNER.QEN");
  browser.Accept();
  EXPECT_EQ(Folder(), "C:\\PROGS\\SUB");
  EXPECT_EQ(Name(), "INNER.QEN");
  EXPECT_EQ(browser.FocusedControl(), eFileList);
}

TEST_F(FileBrowser, TypedDigitsAndPeriodReplaceTheSelectedName) {
  browser.FocusControl(eFileList);
  Select("PART1.QEN");
  browser.NextControl();
  ASSERT_EQ(browser.FocusedControl(), eNameField);
  struct Step {
    int key;
    const char* name;
  };
  const Step steps[] = {{'4', "4"}, {'2', "42"}, {VK_OEM_PERIOD, "42."}, {'A', "42."}, {264, "PART1.QEN"}, {'7', "7"}};
  for (const Step& step : steps) {
    browser.TypeNameKey(step.key);
    EXPECT_EQ(Name(), step.name) << "key " << step.key;
  }
  // With the focus in the list, the key must not reach the name field, so the 7 from the last step
  // stays.
  browser.FocusControl(eFileList);
  browser.TypeNameKey('9');
  EXPECT_EQ(Name(), "7");
}

TEST_F(FileBrowser, AKeyTypedByTheScreenIsNotTypedAgainByTheField) {
  browser.FocusControl(eFileList);
  Select("PART1.QEN");
  browser.NextControl();
  HWND field = browser.Control(eNameField);
  // What the message loop leaves behind a digit key: its character, then the key's release.
  PostMessage(field, WM_CHAR, '4', 0);
  PostMessage(field, WM_KEYUP, '4', 0);
  // TypeNameKey enters the digit itself and takes the waiting character out of the queue;
  // otherwise the field would add it again and show 44. The release stays queued, as it is not
  // text.
  browser.TypeNameKey('4');
  MSG msg{};
  // PM_NOREMOVE only looks, so the queue is still as TypeNameKey left it when the messages are
  // pumped below.
  EXPECT_FALSE(PeekMessage(&msg, field, WM_CHAR, WM_CHAR, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&msg, field, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
  qen::test::PumpPending();
  EXPECT_EQ(Name(), "4");
}

// The order is file list, name, type, tree and back to the list. The tree is visible only while it
// has the focus, and each step also records the control as the last focused one.
TEST_F(FileBrowser, NextControlCyclesThroughTheFieldsAndTheTree) {
  browser.FocusControl(eFileList);
  const int expected[] = {eNameField, eTypeList, eFolderTree, eFileList};
  for (int id : expected) {
    browser.NextControl();
    EXPECT_EQ(browser.FocusedControl(), id);
    EXPECT_EQ(GetBrowserState().lastFocused, id);
    EXPECT_EQ(IsWindowVisible(browser.Control(eFolderTree)) != FALSE, id == eFolderTree) << id;
  }
  // The focus is back in the file list here. The first step goes to the name field, and the second
  // passes over the hidden type list to the tree.
  ShowWindow(browser.Control(eTypeList), SW_HIDE);
  browser.NextControl();
  browser.NextControl();
  EXPECT_EQ(browser.FocusedControl(), eFolderTree);
}

// StepUp moves from PROGS to C:, and Look In follows at once, but the browse folder stays C:\PROGS
// until Accept. Accept then sets C:\, hides the tree, refills the list and gives it the focus.
TEST_F(FileBrowser, AMoveInTheTreeIsAppliedWhenTheTreeIsLeft) {
  browser.FocusControl(eFolderTree);
  ShowWindow(browser.Control(eFolderTree), SW_SHOW);
  browser.StepUp();
  EXPECT_TRUE(browser.IsTreeChanged());
  EXPECT_EQ(LookIn(), "C:/4");
  EXPECT_EQ(Folder(), "C:\\PROGS");
  browser.Accept();
  EXPECT_FALSE(browser.IsTreeChanged());
  EXPECT_EQ(Folder(), "C:\\");
  EXPECT_FALSE(IsWindowVisible(browser.Control(eFolderTree)));
  EXPECT_EQ(browser.FocusedControl(), eFileList);
  EXPECT_EQ(Items(eFileList), "PROGS/3|QEN/3");
}

TEST_F(FileBrowser, WithoutAFocusTheLastFocusedControlIsActedOn) {
  ShowWindow(browser.Control(eFolderTree), SW_SHOW);
  browser.FocusControl(eFolderTree);
  // The frame lies outside the dialog, so no browser control has the focus, but the tree is still
  // remembered as the last one. Accept therefore closes the tree as if it were focused.
  SetFocus(GetMainWindow().Frame.GetHwnd());
  EXPECT_EQ(browser.FocusedControl(), 0);
  EXPECT_EQ(GetBrowserState().lastFocused, eFolderTree);
  browser.Accept();
  EXPECT_FALSE(IsWindowVisible(browser.Control(eFolderTree)));
  EXPECT_EQ(browser.FocusedControl(), eFileList);

  SetFocus(GetMainWindow().Frame.GetHwnd());
  EXPECT_EQ(GetBrowserState().lastFocused, eFileList);
  // The release is queued before the repeat starts, which keeps it to a single line. RepeatDown
  // acts on the remembered list and gives it the focus again.
  PostMessage(browser.Control(eFileList), WM_KEYUP, VK_F2, 0);
  browser.RepeatDown();
  EXPECT_EQ(browser.FocusedControl(), eFileList);
  EXPECT_EQ(Selected(), "Alpha");
}

// The release already waits in the queue when RepeatDown looks for it, so the selection goes from
// the parent entry to Alpha and no further.
TEST_F(FileBrowser, AHeldStepKeyAlreadyReleasedMovesOneLine) {
  browser.FocusControl(eFileList);
  PostMessage(browser.Control(eFileList), WM_KEYUP, VK_F2, 0);
  browser.RepeatDown();
  EXPECT_EQ(Selected(), "Alpha");
  browser.RepeatUp();
  EXPECT_EQ(Selected(), "..");
}

// Captions 101 and 92 tell opening from saving; saving puts the document's name in the name field.
// The serial pseudo drive counts as applied, but the browse folder stays and the file list is
// emptied. A missing folder is refused, and Look In returns to the folder in use.
TEST_F(FileBrowser, TheLookInFieldIsAppliedOrRefused) {
  struct Case {
    const char* name;
    int caption;
    const char* lookIn;  // null: the serial pseudo drive
    bool applied;
    const char* folder;
    const char* shownLookIn;
    int message;  // 0: none
    const char* nameField;
  };
  CurrentProgramDoc().name = "DOC7";
  const Case cases[] = {
      {"open, a folder", 101, "C:\\PROGS\\SUB", true, "C:\\PROGS\\SUB", "C:\\PROGS\\SUB/2", 0, ""},
      {"open, a drive", 101, "C:", true, "C:\\", "C:/4", 0, ""},
      {"open, missing", 101, "C:\\NONE", false, "C:\\PROGS", "C:\\PROGS/2", 702, ""},
      {"open, serial", 101, nullptr, true, "C:\\PROGS", "COM2-RS232/6", 823, ""},
      {"save, serial", 92, nullptr, true, "C:\\PROGS", "COM2-RS232/6", 825, "DOC7"},
      {"save, a folder", 92, "C:\\PROGS\\SUB", true, "C:\\PROGS\\SUB", "C:\\PROGS\\SUB/2", 0, "DOC7"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetBrowseDir("C:\\PROGS"));
    SetDlgItemText(browser.GetDialog(), eModeCaption, GetLanguageText(c.caption));
    // Run after the caption is set, so that the dialog is refreshed for opening or saving before
    // the Look In item is replaced.
    browser.RefreshFromBrowseDir();
    SetLookInItem(browser.Control(eLookInField), c.lookIn ? c.lookIn : GetBrowserState().pseudoDrive.c_str());
    // Blanks the message text, so that a case expecting no message cannot find the one from the
    // case before.
    GetMainWindow().ShowMessageW(u"", 0, 0);
    if (c.message) QueueKey(VK_ESCAPE);
    EXPECT_EQ(browser.ApplyLookIn(), c.applied) << c.name;
    EXPECT_EQ(Folder(), c.folder) << c.name;
    EXPECT_EQ(LookIn(), c.shownLookIn) << c.name;
    EXPECT_EQ(LastMessage(), c.message ? GetLanguageText(c.message) : "") << c.name;
    EXPECT_EQ(Name(), c.nameField) << c.name;
    if (!c.lookIn) {
      EXPECT_EQ(ListView_GetItemCount(browser.Control(eFileList)), 0) << c.name;
    }
    GetMainWindow().HideMessage();
    DropKeys();
  }
}

// This is the notification a list control sends to its dialog on a double click. SendMessage
// returns only after the dialog has handled it, so the folder can be checked at once.
TEST_F(FileBrowser, ADoubleClickOnAFolderEntersIt) {
  Select("SUB");
  NMHDR click{browser.Control(eFileList), eFileList, NM_DBLCLK};
  SendMessage(browser.GetDialog(), WM_NOTIFY, eFileList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Folder(), "C:\\PROGS\\SUB");
  EXPECT_EQ(Items(eFileList), "../5|INNER.QEN/1");
}

// The type list and its label go together. The rows switch from shown to hidden and back, so a
// call that only hides or only shows would fail.
TEST_F(FileBrowser, TheTypeListIsShownOnlyForAFile) {
  struct Case {
    const char* item;
    bool shown;
  };
  const Case cases[] = {{"MILL.NC", true}, {"SUB", false}, {"..", false}, {"PART1.QEN", true}};
  for (const Case& c : cases) {
    Select(c.item);
    browser.ShowTypeForSelection();
    EXPECT_EQ(IsWindowVisible(browser.Control(eTypeList)) != FALSE, c.shown) << c.item;
    EXPECT_EQ(IsWindowVisible(browser.Control(eTypeLabel)) != FALSE, c.shown) << c.item;
  }
}

TEST_F(FileBrowser, LeavingClosesTheDialogAndTheNextVisitBuildsItAgain) {
  // Kept because GetDialog gives null after leaving, while the test still has to see that this
  // window is gone.
  const HWND first = browser.GetDialog();
  EXPECT_EQ(GetMainWindow().FileDialogWindow.HostedDialog, first);
  browser.Leave();
  EXPECT_EQ(browser.GetDialog(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(GetMainWindow().FileDialogWindow.HostedDialog, nullptr);
  // Changed while no dialog exists: the next visit must take its list and Look In from the
  // configuration, not from what the first dialog showed.
  ASSERT_TRUE(SetBrowseDir("C:\\PROGS\\SUB"));
  browser.ShowBrowser();
  ASSERT_NE(browser.GetDialog(), nullptr);
  EXPECT_EQ(GetBrowserState().current, &browser);
  EXPECT_EQ(browser.FocusedControl(), eFileList);
  EXPECT_EQ(Items(eFileList), "../5|INNER.QEN/1");
  EXPECT_EQ(LookIn(), "C:\\PROGS\\SUB/2");
}

// The .QEN entry comes first and has no row in the table. Mode 3 with a SAVE handshake hides code
// 602, so .LEX is missing from the list.
TEST_F(FileBrowser, TheTypeListOffersTheTableAndFollowsTheName) {
  std::ofstream("QENCONVERTER.INI") << "CAM mill        .NC  101\n"
                                    << "G-code          .GCD 100\n"
                                    << "Lathe export    .LEX 602\n";
  MachineMode = 3;
  WriteHandshake("SAVE");
  HWND types = browser.Control(eTypeList);
  // The table was rewritten after the dialog had been built, so the list has to be filled again to
  // show it.
  FillFileTypeList(types);
  DeleteHandshake();
  MachineMode = 1;
  std::vector<std::string> entries;
  for (int i = 0; i < SendMessage(types, CB_GETCOUNT, 0, 0) && i < 10; ++i) {
    char text[64] = {};
    SendMessage(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"ZUL            .QEN", "CAM mill        .NC ", "G-code          .GCD"}));
  EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);

  struct Case {
    const char* name;
    int selected;
  };
  // The order of the rows matters. PART.nc selects entry 1 without regard to case, and PART and
  // PART. have no type to look for, so they leave it there. The unknown .ZZZ falls back to entry
  // 0.
  const Case cases[] = {{"0.GCD", 2}, {"PART.nc", 1}, {"PART", 1}, {"PART.", 1}, {"PART.ZZZ", 0}, {"0.QEN", 0}};
  for (const Case& c : cases) {
    SelectFileTypeFor(types, c.name);
    EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), c.selected) << c.name;
  }
}

// The operator's pick in the type list is where the list starts on the next visit, as long as no
// file chosen in the list names another type.
TEST_F(FileBrowser, TheTypeChosenLastIsKeptForTheNextVisit) {
  // The control is looked up on each call because leaving destroys the dialog; a handle from the
  // first visit would be dead on the second.
  const auto shownType = [this] {
    HWND types = browser.Control(eTypeList);
    char text[64] = {};
    SendMessage(types, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(types, CB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  ASSERT_EQ(Selected(), "..") << "the folder's first item is no file";
  ASSERT_EQ(shownType(), "ZUL            .QEN");
  browser.FocusControl(eTypeList);
  // Stepping in the type list counts as the operator's choice and is remembered in the browser
  // state, from which the next dialog takes its start.
  browser.StepDown();
  EXPECT_EQ(shownType(), "CAM mill        .NC ");
  browser.Leave();
  browser.ShowBrowser();
  qen::test::PumpPending();
  EXPECT_EQ(Selected(), "..");
  EXPECT_EQ(shownType(), "CAM mill        .NC ") << "the next visit starts on the type chosen last";
  std::string path;
  SetName("PART7");
  ASSERT_TRUE(browser.GetEnteredPath(path, true));
  EXPECT_EQ(path, "C:\\PROGS\\PART7.NC") << "a name without extension takes the kept type's";
  GetBrowserState().chosenType.clear();
}

// The folder tree drops down from the Look In field over the file list: where the two meet, a person
// sees the tree, and none of the list's file pictures shows through it.
TEST_F(FileBrowser, TheFolderTreeOpensOverTheFileList) {
  const std::filesystem::path programs = std::filesystem::current_path().parent_path() / "PROGS";
  // Fifty more files, P10 to P59, make the list long enough to have lines where the tree will
  // open.
  for (int i = 10; i < 60; ++i) Touch(programs / ("P" + std::to_string(i) + ".QEN"));
  browser.RefreshFromBrowseDir();
  ShowWindow(browser.Control(eBackupList), SW_HIDE);
  browser.FocusControl(eFileList);
  qen::test::PumpPending();
  RECT tree{};
  RECT list{};
  RECT both{};
  GetWindowRect(browser.Control(eFolderTree), &tree);
  GetWindowRect(browser.Control(eFileList), &list);
  ASSERT_TRUE(IntersectRect(&both, &tree, &list)) << "the tree reaches into the list";
  const COLORREF fileLines = RGB(32, 64, 160);
  // Without file lines in the overlap beforehand, finding none after the tree opens would prove
  // nothing.
  ASSERT_GT(qen::test::Screenshot().Count(both, fileLines), 20) << "the list's files lie where the tree will be";

  // In the Look In field, Accept opens the tree; the second Accept, at the end, closes it.
  browser.FocusControl(eLookInField);
  browser.Accept();
  ASSERT_TRUE(IsWindowVisible(browser.Control(eFolderTree)));
  // Pending messages are handled first, so that the tree has been painted before the picture is
  // taken.
  qen::test::PumpPending();
  const qen::test::Screenshot shot;
  EXPECT_EQ(shot.Count(both, fileLines), 0) << "the file list shows through the tree";
  EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("FileBrowser_tree.png")));
  browser.Accept();
  EXPECT_FALSE(IsWindowVisible(browser.Control(eFolderTree)));
}

TEST_F(FileBrowser, AFolderOnAMissingDriveStillHasItsPathInTheTree) {
  HWND tree = browser.Control(eFolderTree);
  // Emptied so that the counts below belong to these fills alone. An empty folder is refused and
  // adds no items.
  TreeView_DeleteAllItems(tree);
  EXPECT_FALSE(FillDriveTree(tree, "", false));
  EXPECT_EQ(TreeView_GetCount(tree), 0u);
  ASSERT_TRUE(FillDriveTree(tree, "Q:\\X\\Y", false));
  // The five items are A:, C: and the path's own Q:, X and Y. Drive Q: is added for the path
  // although it does not exist.
  EXPECT_EQ(TreeView_GetCount(tree), 5u);
  HTREEITEM selected = TreeView_GetSelection(tree);
  ASSERT_NE(selected, nullptr);
  browser.TakeTreeSelection();
  EXPECT_EQ(LookIn(), "Q:\\X\\Y/2");
  // The selected item is Y, so two steps up lead past X to Q:. The checks below expect the folder
  // pictures on it, not the drive's.
  HTREEITEM drive = TreeView_GetParent(tree, TreeView_GetParent(tree, selected));
  ASSERT_NE(drive, nullptr);
  TVITEMA item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = drive;
  TreeView_GetItem(tree, &item);
  EXPECT_EQ(item.iImage, eFolderImage);
  EXPECT_EQ(item.iSelectedImage, eFolderPathImage);
}

TEST_F(FileBrowser, TheFileListShowsItsPicturesAndAScreenshotIsKept) {
  // As the open screen shows it: the backup list is the backup screen's only.
  ShowWindow(browser.Control(eBackupList), SW_HIDE);
  browser.FocusControl(eFileList);
  Select("PART1.QEN");
  // The list must have been painted before the screenshot, or the folder pictures of Alpha, SUB
  // and Windows could not be counted.
  qen::test::PumpPending();
  RECT list{};
  GetWindowRect(browser.Control(eFileList), &list);
  const qen::test::Screenshot shot;
  // The folder picture's yellow appears once a folder's picture is drawn.
  EXPECT_GT(shot.Count(list, RGB(248, 208, 64)), 20);
  EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("FileBrowser_open.png")));
}

}  // namespace
