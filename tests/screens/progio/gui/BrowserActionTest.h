/*
 * Gives the browser tests a fixture that prepares a fresh program folder, a type table and an
 * empty document, and cleans them up again. A test writes its files with Write, calls Show so that
 * the list picks them up, then sets the name field or the selection, runs an action and reads back
 * controls, files and the browse folder. Paths are given relative to C:\QEN\T and mapped to the
 * host by Host.
 */
#pragma once
// A browser screen of the test's own in front of the main window, over a folder of programs, with the
// dialogue of the actions recorded and the outside programs stood in for.

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileBrowserScreen.h"
#include "screens/progio/FileTypeTable.h"
#include "settings/CConfig.h"
#include "tests/events/TestEvents.h"
#include "tests/screens/progio/gui/OutsidePrograms.h"
#include "tests/support/LoggedBoxTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qen::test {

class TestBrowserScreen final : public CFileBrowserScreen {
 public:
  // Sets the inherited renameMode directly, so a test needs no key presses to reach that mode.
  void SetRenameMode(bool on) { renameMode = on ? 1 : 0; }
};

class BrowserActionTest : public LoggedBoxTest {
 protected:
  // The base runs first because folder, used below for the type table, comes from it.
  void SetUp() override {
    LoggedBoxTest::SetUp();
    testevents::RegisterTestEvents();
    drive = std::filesystem::path(std::getenv("QEN_ROOT")) / "C";
    programs = drive / "QEN" / "T";
    // Clears what an aborted earlier run may have left in the folder.
    std::filesystem::remove_all(programs);
    std::filesystem::create_directories(programs);
    std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary)
        << "G-CODE          .GCD 100\r\nCAM MILL        .NC  103\r\nKWB MILL        .KWB 102\r\n";
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    GetSysStat().SelectProgram(0);
    GetProgramDoc(0).Reset("0");
  }
  // Undoes SetUp backwards: the screen leaves before its folder is deleted, and the base goes
  // last.
  void TearDown() override {
    screen.Leave();
    GetProgramDoc(0).Reset("0");
    GetProgramDoc(1).Reset("0");
    std::filesystem::remove_all(programs);
    testevents::UnregisterTestEvents();
    LoggedBoxTest::TearDown();
  }

  // A path below C:\QEN\T, written with backslashes.
  std::filesystem::path Host(std::string relative) const {
    // Works on its own copy of the text: "SUB\A.QEN" becomes SUB/A.QEN below programs.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return programs / relative;
  }
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << text;
  }
  std::string Read(const std::string& relative) const { return ReadWholeFile(Host(relative)); }
  bool Exists(const std::string& relative) const {
    // Looks at the entry itself, so a link whose target is gone still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(Host(relative)));
  }

  // The browser shown afresh on the browse folder.
  void Show() {
    // Tests call this once per case on the same screen object, so a browser still open is closed
    // first.
    screen.Leave();
    screen.ShowBrowser();
    screen.RefreshFromBrowseDir();
  }
  HWND Control(int id) const { return GetDlgItem(screen.GetDialog(), id); }
  void Enter(const char* name) const { SetDlgItemText(screen.GetDialog(), eNameField, name); }
  std::string Entered() const {
    char name[MAX_PATH] = {};
    GetDlgItemText(screen.GetDialog(), eNameField, name, sizeof name);
    return name;
  }
  void Select(const char* item) { screen.SelectListItem(item); }
  std::vector<std::string> Items(int id) const {
    std::vector<std::string> texts;
    for (int i = 0; i < ListView_GetItemCount(Control(id)); ++i) {
      std::string text;
      int image = -1;
      GetListItem(Control(id), i, text, image);
      texts.push_back(text);
    }
    return texts;
  }
  std::string BrowseFolder() const { return GetConfig().ProgIoCurrentDir.GetText(); }

  // A program of count events in the current document.
  void LoadProgram(int count) {
    // Record 1 is the header, so event i gets record i + 1: a count of 2 gives records 2 and 3,
    // ending at X 1.0 and 2.0.
    std::string text = "SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tP\nENDREC\t\t\nENDS\nSECTION\t\tEVENTS\n";
    // Complete events: the loader marks an event OK only when every field it asks for is given.
    for (int i = 1; i <= count; ++i)
      text += "BEGREC\t\t" + std::to_string(i + 1) + "\nTYPE\t\t1\tMOVE\nXEND\t\t" + std::to_string(i) +
              ".0\nYEND\t\t0.0\nENDREC\t\t\n";
    Write("LOADED.QEN", text + "ENDS\n");
    CProgramStream stream(1);
    ASSERT_TRUE(CurrentProgramDoc().SerializeProgram(stream, "C:\\QEN\\T\\LOADED.QEN"));
    // The file was only a vehicle for the loader and would otherwise show up in the file lists.
    std::filesystem::remove(programs / "LOADED.QEN");
  }

  TestBrowserScreen screen;
  OwnInstallation installation;
  std::filesystem::path drive;
  std::filesystem::path programs;
};

}  // namespace qen::test
