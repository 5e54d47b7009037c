// The save screen's F7 on a browser in front of the main window: program text written and read back,
// G-code programs copied, exports through a stand-in launcher, and sends over the serial line.

#include "screens/progio/SaveProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DrivePaths.h"
#include "tests/screens/progio/gui/BrowserActionTest.h"

namespace {

namespace fs = std::filesystem;
using qen::test::BrowserActionTest;
using qen::test::DialogueRecorder;
using qen::test::ReadWholeFile;
using Said = std::vector<std::string>;

// Stands in the place of an event count. Real counts are 0 or more, so -1 cannot be mistaken for
// one, and MakeProgram tests for it before it looks at the count.
constexpr int kGCodeProgram = -1;

// Each test puts a program into document 0, then Save fills in the browser and runs SaveSelected
// as the F7 key would. The recorder gives the prepared answers and keeps what was said, so a case
// can check the return value, the messages, the file on disk and the state of the document against
// each other.
class SaveProgramTest : public BrowserActionTest {
 protected:
  // The current program: a number of events, or the G-code program MILL.GCD in C:\QEN\T.
  void MakeProgram(int events) {
    CProgramDoc& doc = GetProgramDoc(0);
    // The cases of a table share document 0, so each one starts from a reset document and not from
    // what the case before left in it.
    doc.Reset("0");
    if (events == kGCodeProgram) {
      // The G-code text exists only on disk; the document just points at it by folder, name and
      // extension. The file therefore has to be there before a save can copy it.
      Write("MILL.GCD", "G0 X1\r\nM30\r\n");
      doc.gcodeProgram = 1;
      doc.gcodeFolder = "C:\\QEN\\T";
      GetConfig().ProgramFolder.Assign("C:\\QEN\\T");
      doc.name = "MILL";
      doc.extension = ".GCD";
      return;
    }
    // With 0 events nothing is loaded and the document stays empty. The name is set after the
    // load, so it is P whatever the load brought along, and a case that expects P shows that the
    // save did not rename the document. The modified flag is raised so that a successful save can
    // be seen to clear it.
    if (events > 0) LoadProgram(events);
    doc.name = "P";
    doc.modified = 1;
  }
  // The browser must be shown first, because the name field and the type list belong to it. The
  // type is picked through a sample name: "0.QEN" selects the entry for .QEN. The result is
  // SaveSelected's own, and the path of the written file comes back in saved.
  bool Save(const char* name, const char* type, DialogueRecorder& recorder, std::string& saved) {
    Show();
    Enter(name);
    SelectFileTypeFor(Control(eTypeList), type);
    return SaveSelected(screen, saved, recorder.Dialogue());
  }
  // The program's text without its name and the serial numbers that a load gives the events.
  static std::string Comparable(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
      // The last line may have no newline; find then returns npos and min cuts it to the text's
      // length. For "A\nB" the ends are 1 and 3, start goes 0, 2, 4 and the loop stops.
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // prefix test. Each kept line gets a newline, which makes a missing newline at the end of
      // the text no difference.
      if (line.rfind("NAME\t", 0) != 0 && line.rfind("EVENT\t", 0) != 0) kept += line + "\n";
      start = end + 1;
    }
    return kept;
  }
};

// The table pairs what is entered with the messages, the file and the document's name that must
// follow. A null in written stands for a save that fails: it returns false, gives no path and
// leaves the document named P.
TEST_F(SaveProgramTest, SaveWritesTheSelectedTypeOrSaysWhyNot) {
  struct Case {
    const char* name;
    int events;
    const char* entered;
    const char* type;  // a name whose extension selects the type
    const char* existing;
    std::vector<bool> answers;
    Said said;
    const char* written;  // below C:\QEN\T, null for no file written
    const char* docName;
  };
  // Answers are used up by the "ask" entries, so a case with one question has one answer. An empty
  // name in C:\QEN\T becomes T.QEN, after the folder. An empty program brings up message 673 but
  // is written all the same.
  const Case cases[] = {
      {"program text to a new file", 2, "P1", "0.QEN", nullptr, {}, {"show 740", "show 0"}, "P1.QEN", "P1"},
      {"existing file kept at the prompt", 2, "P1.QEN", "0.QEN", "P1.QEN", {false}, {"ask 670"}, nullptr, "P"},
      {"existing file replaced after yes", 2, "P1.QEN", "0.QEN", "P1.QEN", {true}, {"ask 670", "show 740", "show 0"},
       "P1.QEN", "P1"},
      {"missing folder", 2, "NONE\\P1", "0.QEN", nullptr, {}, {"tell 672"}, nullptr, "P"},
      {"empty program is still saved", 0, "E", "0.QEN", nullptr, {}, {"tell 673", "show 740", "show 0"}, "E.QEN",
       "E"},
      {"no name takes the folder's", 2, "", "0.QEN", nullptr, {}, {"tell 708", "show 740", "show 0"}, "T.QEN", "T"},
      {"G-code file from a program of events", 2, "X", "0.GCD", nullptr, {}, {"show 740", "tell 950", "show 0"},
       nullptr, "P"},
      {"G-code program copied", kGCodeProgram, "COPY", "0.GCD", nullptr, {}, {"show 740", "show 0"}, "COPY.GCD",
       "COPY"},
      {"G-code program onto its own file", kGCodeProgram, "MILL", "0.GCD", "MILL.GCD", {true},
       {"ask 670", "show 740", "show 0"}, "MILL.GCD", "MILL"},
      {"drawing is no save format", 2, "D", "0.DWG", nullptr, {}, {"show 740", "tell 1254", "show 0"}, nullptr, "P"},
      {"older mill name kept at the prompt", 2, "PART", "0.KWB", nullptr, {false},
       {"show 740", "ask 765", "show 0"}, nullptr, "P"},
      {"older mill blocks written", 2, "1234", "0.KWB", nullptr, {}, {"show 740", "show 0"}, "1234.KWB", "1234"},
      {"CAM export without the launcher", 2, "OUT", "0.NC", nullptr, {}, {"show 740", "show 0"}, nullptr, "P"},
  };
  // Appending keeps the types already listed and adds .DWG, so that the drawing case has an entry
  // to select.
  std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary | std::ios::app) << "DRAWING         .DWG 106\r\n";
  // The CAM export case needs the launcher to be absent; it then expects no file and an unchanged
  // name.
  installation.RemoveProgram("QENConvert");
  for (const Case& c : cases) {
    // The folder is emptied for each case. A P1.QEN left by the first case would otherwise bring
    // up the replace prompt or pass for the file of a later case.
    fs::remove_all(programs);
    fs::create_directories(programs);
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    MakeProgram(c.events);
    // Read before the save, because one case saves MILL.GCD onto itself: the text must be the same
    // afterwards and not cut to nothing.
    const std::string before = c.events == kGCodeProgram ? Read("MILL.GCD") : "";
    // For a G-code program the existing file is the source that MakeProgram wrote. Writing "old"
    // over it would destroy the text to be copied.
    if (c.existing && c.events != kGCodeProgram) Write(c.existing, "old");
    DialogueRecorder recorder;
    recorder.answers = c.answers;
    std::string saved;
    EXPECT_EQ(Save(c.entered, c.type, recorder, saved), c.written != nullptr) << c.name;
    EXPECT_EQ(recorder.said, c.said) << c.name;
    EXPECT_EQ(GetProgramDoc(0).name, c.docName) << c.name;
    if (c.written) {
      EXPECT_EQ(saved, std::string("C:\\QEN\\T\\") + c.written) << c.name;
      EXPECT_TRUE(Exists(c.written)) << c.name;
      EXPECT_EQ(GetProgramDoc(0).modified, 0) << c.name;
      EXPECT_EQ(Entered(), c.written) << c.name << ": the saved file is selected";
      if (c.events == kGCodeProgram) {
        EXPECT_EQ(Read(c.written), before) << c.name;
      }
    } else {
      EXPECT_EQ(saved, "") << c.name;
      // A refused replacement must leave the earlier file untouched, down to its content.
      if (c.existing) {
        EXPECT_EQ(Read(c.existing), "old") << c.name;
      }
    }
  }
}

// The program goes from document 0 to FIRST.QEN, from there into document 1, and from document 1
// to SECOND.QEN. Equal texts show that neither the writing nor the reading lost anything.
TEST_F(SaveProgramTest, ProgramTextReadsBackAsItWasSaved) {
  MakeProgram(3);
  DialogueRecorder recorder;
  std::string saved;
  ASSERT_TRUE(Save("FIRST", "0.QEN", recorder, saved));
  // SaveSelected is given no document, so the selected program decides what is saved. Program 1
  // stays selected for the load and the second save, and program 0 is selected again afterwards.
  GetSysStat().SelectProgram(1);
  CProgramStream load(1);
  ASSERT_TRUE(GetProgramDoc(1).SerializeProgram(load, saved.c_str()));
  EXPECT_EQ(GetProgramDoc(1).events.Count(), 3);
  ASSERT_TRUE(Save("SECOND", "0.QEN", recorder, saved));
  GetSysStat().SelectProgram(0);
  // A save names the document after its file, so the two NAME lines differ and have to be left
  // out.
  EXPECT_EQ(Comparable(Read("SECOND.QEN")), Comparable(Read("FIRST.QEN")));
}

// MILL.GCD begins with G0 X1 and the editor's copy with G1 X2, so the saved text tells which of
// the two was the source. The save also ends the editing: the flag is cleared and the temporary
// copy is gone.
TEST_F(SaveProgramTest, EditedGCodeProgramIsSavedFromTheEditorsCopy) {
  MakeProgram(kGCodeProgram);
  const std::string editorCopy = TranslatePath(SysStat::GetEditorTempPath());
  std::ofstream(editorCopy, std::ios::binary) << "G1 X2\r\nM30\r\n";
  GetProgramDoc(0).inEditor = 1;
  DialogueRecorder recorder;
  std::string saved;
  EXPECT_TRUE(Save("EDITED", "0.GCD", recorder, saved));
  EXPECT_EQ(Read("EDITED.GCD"), "G1 X2\r\nM30\r\n");
  EXPECT_EQ(GetProgramDoc(0).inEditor, 0);
  EXPECT_FALSE(fs::exists(editorCopy));
}

// The launcher's exit code decides the outcome: 0 makes the save succeed and renames the document
// to OUT, 2 makes it fail and leaves the name P.
TEST_F(SaveProgramTest, CamExportHandsTheListingToTheLauncher) {
  struct Case {
    const char* name;
    int exitCode;
    bool written;
  };
  const Case cases[] = {{"launcher converts", 0, true}, {"launcher fails", 2, false}};
  for (const Case& c : cases) {
    MakeProgram(2);
    installation.AddProgram("QENConvert", c.exitCode);
    DialogueRecorder recorder;
    std::string saved;
    EXPECT_EQ(Save("OUT", "0.NC", recorder, saved), c.written) << c.name;
    EXPECT_EQ(GetProgramDoc(0).name, c.written ? "OUT" : "P") << c.name;
    const std::string command = ReadWholeFile(*folder / "command.txt");
    // The command names the listing first and the target second, each followed by a number. Only
    // this beginning and the closing ", 0" are compared; what stands between them is left open.
    const std::string start = "QENConvert " + SysStat::GetRunFilePath() + ", 100, C:\\QEN\\T\\OUT.NC, 103, ";
    EXPECT_EQ(command.substr(0, start.size()), start) << c.name;
    EXPECT_EQ(command.substr(command.size() - 3), ", 0") << c.name;
    EXPECT_TRUE(fs::exists(TranslatePath(SysStat::GetRunFilePath()))) << c.name << ": the listing is handed on";
  }
}

// No name is entered, since choosing the pseudo drive in Look In turns the save into a send.
// SaveSelected returns false even after sending, because no file was saved for the user, and the
// document keeps its name.
TEST_F(SaveProgramTest, SerialSaveSendsATemporaryFileAndDropsIt) {
  struct Case {
    const char* name;
    int events;
    std::vector<bool> answers;
    Said said;
  };
  // An empty program is refused here with 9183 before anything else is said, unlike a save to a
  // folder. In the sent case "show 1048" and the first "show 0" are the transfer's own messages,
  // and the last "show 0" is the save's.
  const Case cases[] = {
      {"nothing to send", 0, {}, {"tell 9183"}},
      {"sent without the transfer program", 2, {true}, {"show 740", "ask 826", "show 1048", "show 0", "show 0"}},
      {"kept from sending", 2, {false}, {"show 740", "ask 826", "show 0"}},
  };
  for (const Case& c : cases) {
    MakeProgram(c.events);
    Show();
    SetLookInItem(Control(eLookInField), GetBrowserState().pseudoDrive.c_str());
    SelectFileTypeFor(Control(eTypeList), "0.QEN");
    DialogueRecorder recorder;
    recorder.answers = c.answers;
    std::string saved;
    EXPECT_FALSE(SaveSelected(screen, saved, recorder.Dialogue())) << c.name;
    EXPECT_EQ(recorder.said, c.said) << c.name;
    // The temporary file must be gone whether it was sent or the operator said no.
    EXPECT_FALSE(fs::exists(drive / "22448067.QEN")) << c.name;
    EXPECT_EQ(GetProgramDoc(0).name, "P") << c.name;
  }
}

}  // namespace
