// The open road from a chosen path to the current program, with the questions it asks answered and
// the message boxes it shows read back from the error log.

#include "screens/progio/OpenProgram.h"

#include "screens/progio/ImportFile.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "settings/CConfig.h"
#include "tests/events/TestEvents.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/screens/progio/gui/OutsidePrograms.h"
#include "tests/support/LoggedBoxTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::Answerer;
using qen::test::LoggedBoxTest;

// Writes small program, G-code and other files into the folder that the tests address as C:\QEN\T,
// opens or imports them, and compares the returned code with the document, settings, prompts and
// error log left behind. Events and Program build the text, the fixture puts it on disk, and
// tables of cases run OpenProgramFile or ImportFile on it. Program slot 0, the machine mode and
// the configuration outlive a single open, so the tables that open files call Restore before each
// row. An Answerer must be in place before an open that may ask something, because it supplies the
// yes or no.
std::string Events(int count) {
  std::string text = "SECTION\t\tEVENTS\n";
  // Record numbers run one ahead of the count because the header that Program puts in front is
  // record 1. With a count of 2 the moves are records 2 and 3, and their XEND values are 1.0 and
  // 2.0.
  for (int i = 1; i <= count; ++i)
    text += "BEGREC\t\t" + std::to_string(i + 1) + "\nTYPE\t\t1\tMOVE\nXEND\t\t" + std::to_string(i) + ".0\nENDREC\t\t\n";
  return text + "ENDS\n";
}

// The extra header lines land inside the header record, between NAME and ENDREC, so each must
// bring its own line end; an empty string leaves just the name. NAME is P in every file, while the
// cases expect PART or THREE, which shows that the document is named after the file and not after
// its header.
std::string Program(const char* headerLines, int events) {
  return std::string("SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tP\n") + headerLines + "ENDREC\t\t\nENDS\n" + Events(events);
}

class OpenProgramTest : public LoggedBoxTest {
 protected:
  void SetUp() override {
    LoggedBoxTest::SetUp();
    // Registered before any program is read, so that the MOVE records written by Events have a
    // factory to make their events; the event counts checked by the tests rest on it.
    RegisterEventFactory(testevents::kMoveType, &testevents::Make<testevents::MoveEvent>);
    // QEN_ROOT must be set. Its folder C plays drive C:, so files written here are the ones the
    // tests open as C:\QEN\T.
    programs = fs::path(std::getenv("QEN_ROOT")) / "C" / "QEN" / "T";
    // Files left by a run that ended early would otherwise still be here, for example a kept 0.GCD
    // that a later check would take for a new one.
    fs::remove_all(programs);
    fs::create_directories(programs / "SUB");
    Write("PART.QEN", Program("", 2));
    // EVENT_GROUP is what tells these two from PART.QEN. In mode 1 the value 3 is refused with
    // warning 9147, while the value 1 opens; in mode 2 the value 1 first raises a question.
    Write("LATHE.QEN", Program("EVENT_GROUP\t\t3\n", 1));
    Write("THREE.QEN", Program("EVENT_GROUP\t\t1\n", 1));
    Write("BAD.QEN", "no program here\n");
    Write("MILL.GCD", "G0 X1.0\nM30\n");
    Write("PART.NC", "G0 X1.0\nM30\n");
    Write("PART.XYZ", "G0 X1.0\nM30\n");
    Write("A,B.NC", "G0 X1.0\nM30\n");
    // The table lists .NC and .DXF but not .XYZ, so the cases cover both a listed type that has no
    // converter and a type that is not listed. Binary mode keeps the \r\n line ends exactly as
    // written.
    std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary) << "CAM MILL        .NC  101\r\n"
                                                                    << "DXF DRAWING     .DXF 106\r\n";
    Restore();
  }
  void TearDown() override {
    Restore();
    fs::remove_all(programs);
    LoggedBoxTest::TearDown();
  }
  void Write(const char* name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test opens it.
    std::ofstream(programs / name, std::ios::binary) << text;
  }
  // Brings the shared state to one known start: slot 0, an empty document named 0, mode 1 and
  // two-axis setting -1. The browse folder becomes the drive's root, which differs from C:\QEN\T,
  // so a later check can tell that an open has moved it.
  static void Restore() {
    SysStat& status = GetSysStat();
    status.SelectProgram(0);
    GetProgramDoc(0).Reset("0");
    status.SetMachineMode(1);
    GetConfig().SetUse2AxisMode(-1);
    GetConfig().ProgIoCurrentDir.Assign("C:\\");
  }

  fs::path programs;
};

TEST_F(OpenProgramTest, ChosenFileBecomesTheCurrentProgram) {
  struct Case {
    const char* name;
    const char* entered;  // below C:\QEN\T; null for an empty name field
    const char* type;
    bool serial;
    bool programBefore;  // the current program has events
    std::vector<bool> answers;
    int modeBefore;
    int result;
    const char* message;  // the box shown, null for none
    int prompts;
    int events;
    const char* docName;
    const char* fullPath;  // of the document after the open; null when not opened
    int gcode;
    // Accepting the three-axis program takes the machine from mode 2 to mode 1; refusing it leaves
    // mode 2. The other rows start and end in mode 1.
    int modeAfter;
    // Stays at the -1 set by Restore except where the three-axis question is answered no, which
    // leaves 1.
    int use2AxisAfter;
  };
  // In the row that replaces a program, PART.QEN is loaded first with 2 events, the one prompt is
  // answered yes, and THREE.QEN leaves 1 event. Answered no, the same start keeps its 2 events.
  // MILL.GCD opens with 0 events because G-code is only named, not read.
  const Case cases[] = {
      {"program text is read", "PART.QEN", ".QEN", false, false, {}, 1, eOpened, nullptr, 0, 2, "PART",
       "C:\\QEN\\T\\PART.QEN", 0, 1, -1},
      {"G-code file is not read", "MILL.GCD", ".GCD", false, false, {}, 1, eOpened, nullptr, 0, 0, "MILL",
       "C:\\QEN\\T\\MILL.GCD", 1, 1, -1},
      {"name without extension takes the type's", "PART", ".QEN", false, false, {}, 1, eOpened, nullptr, 0, 2,
       "PART", "C:\\QEN\\T\\PART.QEN", 0, 1, -1},
      {"missing file", "NONE", ".QEN", false, false, {}, 1, eNotFound, "WARNING 680:", 0, 0, "0", nullptr, 0, 1, -1},
      {"folder entered", "SUB", ".QEN", false, false, {}, 1, eNothingOpened, nullptr, 0, 0, "0", nullptr, 0, 1, -1},
      {"empty name", nullptr, ".QEN", false, false, {}, 1, eNothingOpened, nullptr, 0, 0, "0", nullptr, 0, 1, -1},
      {"program kept at the prompt", "PART.QEN", ".QEN", false, true, {false}, 1, eProgramKept, nullptr, 1, 2,
       "0", nullptr, 0, 1, -1},
      {"program replaced after yes", "THREE.QEN", ".QEN", false, true, {true}, 1, eOpened, nullptr, 1, 1, "THREE",
       "C:\\QEN\\T\\THREE.QEN", 0, 1, -1},
      {"unreadable program", "BAD.QEN", ".QEN", false, false, {}, 1, eNotReadable, "WARNING 679:", 0, 0, "0",
       nullptr, 0, 1, -1},
      {"lathe program on a mill", "LATHE.QEN", ".QEN", false, false, {}, 1, eNotReadable, "WARNING 9147:", 0, 0,
       "0", nullptr, 0, 1, -1},
      {"three-axis program refused in two-axis mode", "THREE.QEN", ".QEN", false, false, {false}, 2, eNotReadable,
       nullptr, 1, 0, "0", nullptr, 0, 2, 1},
      {"three-axis program accepted in two-axis mode", "THREE.QEN", ".QEN", false, false, {true}, 2, eOpened,
       nullptr, 1, 1, "THREE", "C:\\QEN\\T\\THREE.QEN", 0, 1, -1},
      {"listed type without its converter", "PART.NC", ".NC", false, false, {}, 1, eNotConverted, "WARNING 679:", 0,
       0, "0", nullptr, 0, 1, -1},
      {"type missing from the table", "PART.XYZ", ".XYZ", false, false, {}, 1, eNotConverted, "WARNING 679:", 0, 0,
       "0", nullptr, 0, 1, -1},
      {"comma in the path is not requested", "A,B.NC", ".NC", false, false, {}, 1, eNotConverted, "WARNING 679:",
       0, 0, "0", nullptr, 0, 1, -1},
      {"nothing received over the serial line", "PART.QEN", ".QEN", true, false, {}, 1, eNotReadable, "WARNING 9191:",
       0, 0, "0", nullptr, 0, 1, -1},
  };
  for (const Case& c : cases) {
    Restore();
    CProgramDoc& doc = GetProgramDoc(0);
    // Loading straight into the document brings in 2 events without going through the open and its
    // prompt. The name is then put back to 0, the name that the row keeping its program expects.
    if (c.programBefore) {
      CProgramStream stream(1);
      ASSERT_TRUE(doc.SerializeProgram(stream, "C:\\QEN\\T\\PART.QEN")) << c.name;
      doc.name = "0";
    }
    // Set only after the earlier program is loaded, so that load runs in mode 1 whatever mode the
    // row asks for.
    GetSysStat().SetMachineMode(c.modeBefore);
    // The log keeps the text of earlier rows. Remembering its length here lets the checks look at
    // what this open added and not at an older warning.
    const std::string before = Log();
    OpenChoice choice;
    choice.nameEntered = c.entered != nullptr;
    choice.path = c.entered ? std::string("C:\\QEN\\T\\") + c.entered : "C:\\QEN\\T\\";
    choice.type = c.type;
    choice.serial = c.serial;
    OpenOutcome outcome;
    int result = -1;
    int prompts = 0;
    {
      // The block limits the answers to this one open, and the prompt count has to be read before
      // the Answerer is destroyed.
      Answerer answerer(c.answers);
      result = OpenProgramFile(choice, outcome);
      prompts = answerer.Prompts();
    }
    const std::string added = Log().substr(before.size());
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(prompts, c.prompts) << c.name;
    if (c.message) {
      EXPECT_NE(added.find(c.message), std::string::npos) << c.name << ": " << added;
    } else {
      // A row without a message may still have asked a question, so the check rules out warnings
      // and not every kind of added text.
      EXPECT_EQ(added.find("WARNING"), std::string::npos) << c.name << ": " << added;
    }
    EXPECT_EQ(doc.events.Count(), c.events) << c.name;
    EXPECT_EQ(doc.name, c.docName) << c.name;
    EXPECT_EQ(SysStat::GetMachineMode(), c.modeAfter) << c.name;
    EXPECT_EQ(GetConfig().GetUse2AxisMode(), c.use2AxisAfter) << c.name;
    if (c.fullPath) {
      std::string full;
      doc.GetFullPath(full);
      EXPECT_EQ(full, c.fullPath) << c.name;
      EXPECT_EQ(outcome.path, c.fullPath) << c.name;
      EXPECT_EQ(doc.gcodeProgram, c.gcode) << c.name;
      EXPECT_EQ(doc.named, 1) << c.name;
      EXPECT_STREQ(GetConfig().ProgIoCurrentDir.GetText(), "C:\\QEN\\T") << c.name;
      if (c.gcode) {
        EXPECT_EQ(doc.USE_FIXTURE.load(), 1) << c.name;
        EXPECT_EQ(doc.gcodeFolder, "C:\\QEN\\T") << c.name;
      }
    }
  }
}

// Unsaved work is asked for before an open replaces it, on a mill and on a lathe alike, even while
// the event list itself is still empty.
TEST_F(OpenProgramTest, UnsavedProgramIsAskedForBeforeItIsReplaced) {
  for (const int mode : {1, 3}) {
    Restore();
    CProgramDoc& doc = GetProgramDoc(0);
    // Restore has left no events, so the prompt expected below can come only from this flag and
    // not from the event count.
    doc.modified = 1;
    GetSysStat().SetMachineMode(mode);
    OpenChoice choice;
    choice.nameEntered = true;
    choice.path = "C:\\QEN\\T\\PART.QEN";
    choice.type = ".QEN";
    OpenOutcome outcome;
    Answerer answerer({false});
    EXPECT_EQ(OpenProgramFile(choice, outcome), eProgramKept) << "mode " << mode;
    EXPECT_EQ(answerer.Prompts(), 1) << "mode " << mode;
    EXPECT_EQ(doc.modified, 1) << "mode " << mode;
    EXPECT_EQ(doc.name, "0") << "mode " << mode;
  }
}

// The top strip names the program that is loaded: after an open that emptied the program for a file
// it then refused, nothing; after one that replaced nothing, the program as before.
TEST_F(OpenProgramTest, TheTopStripNamesWhatIsLoadedAfterARefusedOpen) {
  struct Case {
    const char* name;
    const char* entered;  // below C:\QEN\T
    const char* type;
    std::vector<bool> answers;
    int result;
    const char* shown;  // in the strip afterwards
  };
  const Case cases[] = {
      {"unreadable program after the old one was emptied", "BAD.QEN", ".QEN", {true}, eNotReadable, " "},
      {"lathe program refused on a mill", "LATHE.QEN", ".QEN", {true}, eNotReadable, " "},
      {"conversion failed", "PART.NC", ".NC", {true}, eNotConverted, " "},
      {"old program kept at the prompt", "BAD.QEN", ".QEN", {false}, eProgramKept, "P/N PART"},
      {"missing file replaces nothing", "NONE", ".QEN", {}, eNotFound, "P/N PART"},
  };
  // Bound once as a reference, so each read below gives the field's current text, before and after
  // the second open.
  CLockedField& strip = GetMainWindow().TopStrip.GetField(CTopStatusStrip::eProgramName);
  for (const Case& c : cases) {
    Restore();
    OpenChoice choice;
    choice.nameEntered = true;
    choice.type = ".QEN";
    choice.path = "C:\\QEN\\T\\PART.QEN";
    OpenOutcome outcome;
    {
      Answerer answerer({});
      // A successful first open gives the strip a name to lose or keep. Without it, a blank strip
      // after the refusal would prove nothing.
      ASSERT_EQ(OpenProgramFile(choice, outcome), eOpened) << c.name;
    }
    ASSERT_EQ(qen::test::Narrow(strip.GetTextW()), "P/N PART") << c.name;
    choice.path = std::string("C:\\QEN\\T\\") + c.entered;
    choice.type = c.type;
    int result = -1;
    {
      Answerer answerer(c.answers);
      result = OpenProgramFile(choice, outcome);
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(qen::test::Narrow(strip.GetTextW()), c.shown) << c.name;
  }
}

// Without the transfer program a receive counts as done; a transfer file already there stands for
// what was received.
TEST_F(OpenProgramTest, ReceivedFileIsOpenedFromItsTransferFile) {
  struct Case {
    const char* name;
    const char* transferFile;  // on drive C:
    std::string received;
    const char* entered;  // null for an empty name field
    const char* type;
    int events;
    const char* docName;
    const char* docExtension;
    const char* keptAs;  // below C:\QEN\T, null when nothing is kept there
  };
  const Case cases[] = {
      {"program text named as entered", "22448067.QEN", Program("", 2), "SER.QEN", ".QEN", 2, "SER", ".QEN", nullptr},
      {"G-code without a name kept as 0.GCD", "TempRS232.GCD", "G0 X1.0\n", nullptr, ".GCD", 0, "0", ".GCD",
       "0.GCD"},
      {"G-code kept under the entered name", "TempRS232.GCD", "G0 X1.0\n", "RECV.GCD", ".GCD", 0, "RECV", ".GCD",
       "RECV.GCD"},
  };
  const fs::path driveC = fs::path(std::getenv("QEN_ROOT")) / "C";
  for (const Case& c : cases) {
    Restore();
    // Restore has just set the browse folder to the root. With both this setting and the chosen
    // path in the test's folder, a file received without a name is also looked for there.
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    std::ofstream(driveC / c.transferFile, std::ios::binary) << c.received;
    OpenChoice choice;
    choice.nameEntered = c.entered != nullptr;
    choice.path = std::string("C:\\QEN\\T\\") + (c.entered ? c.entered : "");
    choice.type = c.type;
    choice.serial = true;
    OpenOutcome outcome;
    int result = -1;
    {
      Answerer answerer({});
      result = OpenProgramFile(choice, outcome);
    }
    const CProgramDoc& doc = GetProgramDoc(0);
    EXPECT_EQ(result, eOpened) << c.name;
    EXPECT_EQ(doc.events.Count(), c.events) << c.name;
    EXPECT_EQ(doc.name, c.docName) << c.name;
    EXPECT_EQ(doc.extension, c.docExtension) << c.name;
    // A leftover transfer file would be taken for the data of the next receive.
    EXPECT_FALSE(fs::exists(driveC / c.transferFile)) << c.name << ": the transfer file stays behind";
    if (c.keptAs) {
      EXPECT_TRUE(fs::exists(programs / c.keptAs)) << c.name;
      std::string full;
      doc.GetFullPath(full);
      EXPECT_EQ(full, std::string("C:\\QEN\\T\\") + c.keptAs) << c.name;
    }
  }
}

// Neither the launcher nor the DXF program is installed: a conversion reads no output.
TEST_F(OpenProgramTest, ImportAnswersByTypeAndViewerSlot) {
  qen::test::OwnInstallation installation;
  // Only the link in the test's own folder is removed, so the real launcher stays. This has to
  // precede the imports, which would otherwise find it.
  installation.RemoveProgram("QENConvert");
  struct Case {
    const char* name;
    const char* type;
    int slot;
    int result;
  };
  const Case cases[] = {
      {"program text needs no conversion", ".QEN", 0, eNothingToImport},
      {"G-code is run as it is", ".GCD", 0, eImported},
      {"the viewer cannot show G-code", ".GCD", 4, eNothingToImport},
      {"the viewer does not draw DXF", ".DXF", 4, eNothingToImport},
      {"no launcher, no converted program", ".NC", 0, eConvertedUnread},
      {"no DXF program, no converted program", ".DXF", 0, eConvertedUnread},
  };
  SysStat& status = GetSysStat();
  for (const Case& c : cases) {
    status.SelectProgram(c.slot);
    // Both states are switched on beforehand so that the checks have something to detect: the
    // screensaver must be on again after every import, and the stop request must be gone after a
    // conversion was tried.
    status.SetScreensaverEnabled(true);
    status.RequestStop();
    EXPECT_EQ(ImportFile("C:\\QEN\\T\\PART.NC", c.type), c.result) << c.name;
    EXPECT_TRUE(status.IsScreensaverEnabled()) << c.name << ": the screensaver is back";
    if (c.result == eConvertedUnread) {
      EXPECT_FALSE(status.IsStopRequested()) << c.name;
    }
  }
  // Rows that convert nothing are not checked for clearing the request, so it is cleared here, and
  // slot 0 is selected again, before other tests run.
  status.ClearStopRequest();
  status.SelectProgram(0);
}

// MILL.GCD is already on disk when the receive brings nothing. The open must neither delete it nor
// pass it off as received, so warning 9191 appears, the file stays and the document is not marked
// as G-code.
TEST_F(OpenProgramTest, NothingReceivedKeepsTheNamedGCodeFile) {
  OpenChoice choice;
  choice.path = "C:\\QEN\\T\\MILL.GCD";
  choice.type = ".GCD";
  choice.serial = true;
  OpenOutcome outcome;
  const std::string before = Log();
  int result = -1;
  {
    Answerer answerer({});
    result = OpenProgramFile(choice, outcome);
  }
  EXPECT_EQ(result, eNotFound);
  EXPECT_NE(Log().substr(before.size()).find("WARNING 9191:"), std::string::npos);
  EXPECT_TRUE(fs::exists(programs / "MILL.GCD"));
  EXPECT_EQ(GetProgramDoc(0).gcodeProgram, 0);
}

// An entered folder opens nothing but still moves the browse folder, here from the root set by
// Restore to SUB itself.
TEST_F(OpenProgramTest, FolderEnteredBecomesTheBrowseFolder) {
  OpenChoice choice;
  choice.path = "C:\\QEN\\T\\SUB";
  choice.type = ".QEN";
  OpenOutcome outcome;
  EXPECT_EQ(OpenProgramFile(choice, outcome), eNothingOpened);
  EXPECT_TRUE(outcome.folderEntered);
  EXPECT_STREQ(GetConfig().ProgIoCurrentDir.GetText(), "C:\\QEN\\T\\SUB");
}

TEST_F(OpenProgramTest, ImportLeavesNoConvertedFileBehind) {
  // The planted file is a valid program with one event. Were it read as the conversion's output,
  // the open would succeed and the count below would be 1 instead of 0.
  std::ofstream(*folder / "ConvertedTemp.QEN", std::ios::binary) << Program("", 1);
  OpenChoice choice;
  choice.path = "C:\\QEN\\T\\PART.NC";
  choice.type = ".NC";
  OpenOutcome outcome;
  int result = -1;
  {
    Answerer answerer({});
    result = OpenProgramFile(choice, outcome);
  }
  EXPECT_EQ(result, eNotConverted) << "an old converted file must not pass for the new one";
  EXPECT_FALSE(fs::exists(*folder / "ConvertedTemp.QEN"));
  EXPECT_EQ(GetProgramDoc(0).events.Count(), 0);
}

}  // namespace
