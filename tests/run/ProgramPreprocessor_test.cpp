/*
 * These tests drive CProgramPreprocessor through its two stages: WriteGCode turns the events of a
 * program into a G-code file, and MakeRunFile turns a G-code file into the binary run file the
 * tests read back. The fixture maps drives C: and D: to folders under a temporary root, so a path
 * such as C:\QEN\PART.GCD is read back as C/QEN/PART.GCD. Message boxes are recorded and answered
 * by a callback instead of a screen. Status, board block and program are shared beyond one call,
 * and a result flag of 1 stays until it is reset, so tests that loop over cases put the state back
 * before each pass.
 */
#include "run/ProgramPreprocessor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/basic/PosnEvent.h"
#include "framework/KeyCodes.h"
#include "framework/TempDrive.h"
#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"
#include "tests/events/EventModelFixture.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/run/RunFileSupport.h"

namespace {

using testevents::MoveEvent;

// A move whose G-code cannot be written, as a repeated group with a broken list reports it.
class FailingEvent : public CEventClass<FailingEvent, MoveEvent> {
public:
  // WriteGCode returns nothing, so the failure can be reported only through the stop flags. The
  // stream is left without text from this event.
  void WriteGCode(CModalState&, TString&) override { GetSysStat().SetStopFlags(2); }
};

// A mill line that leaves the continuation flag set, as a contour element that wrote the transition.
class ContourLineEvent : public CEventClass<ContourLineEvent, MoveEvent> {
public:
  EventKind Kind() const override { return EventKind::eMill; }
  // The base class writes its text first and the flag is set afterwards, so it is the event after
  // this one that finds the flag set.
  void WriteGCode(CModalState& modal, TString& stream) override {
    MoveEvent::WriteGCode(modal, stream);
    modal.continuation = 1;
  }
};

// An Ovu contour element, which is not OK until the chain is solved.
class ContourElementEvent : public CEventClass<ContourElementEvent, MoveEvent> {
public:
  bool IsContourElement() const override { return true; }
  // The test using this event does not call SetOk on it, so whether a warning appears depends on
  // solved alone.
  bool IsSolved() const override { return solved; }
  bool solved = false;
};

// One message box as the callback saw it. The field order is kind, id, number, while the callback
// receives id, number, kind, so the initialisers in the tables must follow this struct and not the
// callback. For event warnings the number is the event's one-based position; for the failed file
// creation it is 0.
struct Box {
  int kind;
  int id;
  int number;
  bool operator==(const Box&) const = default;
};

// Lets GoogleTest print a readable box when a comparison fails. It has to stand in the namespace
// of Box to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "{kind " << box.kind << ", id " << box.id << ", number " << box.number << "}";
}

// A machine root of the test's own with drives C: and D:, the mill of the event tests, and the
// preprocessor's boxes and free-space figures in the test's hands.
class Preprocess : public EventModelTest {
public:
  // The process id and the test name in the folder name keep tests running in parallel processes
  // out of each other's files.
  Preprocess()
      : root(std::filesystem::temp_directory_path() /
             ("qen-preprocess-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        environment("QEN_ROOT", root.string()) {
    // A run that ended early may have left a folder of the same name, and its files would upset
    // the tests that check for missing or replaced ones.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "C" / "QEN");
    std::filesystem::create_directories(root / "D");
    // The returned key stands for the operator's answer, so a test chooses between going on and
    // ending by setting closingKey before it writes.
    preprocessor.SetMessageBox([this](int id, int number, int kind) {
      boxes.push_back({kind, id, number});
      return closingKey;
    });
    // The parameter hides the member of the same name: here root is the drive path being asked
    // about, and its first letter picks the figure.
    preprocessor.SetFreeSpaceSource([this](const char* root) { return root[0] == 'C' ? freeC : freeD; });
    CSlave& board = GetSlave();
    // The board's shared block outlives a single test, and a restart can take its feed from there,
    // so the test must not begin with values left by another.
    board.GetSharedBlock()->FeedRate = 0;
    board.GetSharedBlock()->CurrProgRPM = 0;
    GetSysStat().SetTool(1);
  }
  // The stop request, the stop flags and the export mark live in the global status, so one left
  // set would reach the next test.
  ~Preprocess() override {
    GetSysStat().ClearStopRequest();
    GetSysStat().ClearStopFlags();
    GetSysStat().ncExport = 0;
    std::filesystem::remove_all(root);
  }

  // The defaults give an event that raises no warning. Passing a feed of 0 or ok as false makes it
  // raise one, which is how the warning tests build their cases.
  template <class Event = MoveEvent>
  void Add(double x, double y, double z, int tool = 1, double feed = 100.0, bool ok = true) {
    Event event;
    event.END.X.SetDouble(x);
    event.END.Y.SetDouble(y);
    event.END.Z.SetDouble(z);
    event.TOOL.SetInt(tool);
    event.FEED.SetDouble(feed);
    if (ok) event.SetOk();
    Program().events.Append(event);
  }

  // A file that cannot be opened reads as an empty string, so a caller that must tell missing from
  // empty needs Exists.
  std::string Read(const std::string& relative) const {
    std::ifstream in(root / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The temporary stream is closed at the end of the statement, so the whole content is on disk
  // before the preprocessor opens the file. Existing content is cut off first.
  void Write(const std::string& relative, const std::string& content) const {
    std::ofstream(root / relative, std::ios::binary) << content;
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(root / relative); }

  int WriteProgram(int startEvent = 1) { return preprocessor.WriteGCode(Program(), "C:\\QEN\\PART.GCD", startEvent); }
  std::string Written() const { return Read("C/QEN/PART.GCD"); }

  // The chosen path lands in runFilePath, also when the run file itself cannot be created, so
  // tests may look at it after a refusal.
  bool MakeRunFile(const char* gcodePath) {
    TString path(gcodePath);
    return preprocessor.MakeRunFile(&path, &runFilePath);
  }

  // Members are initialised in declaration order. The root must stay ahead of environment, which
  // is built from its text.
  std::filesystem::path root;
  ScopedEnvironment environment;
  CProgramPreprocessor preprocessor;
  std::vector<Box> boxes;
  int closingKey = KEY_F8;
  // With 1000 MB on C: and 10 MB on D:, the run file goes to C:, which is where the tests read
  // TEMP274.BIN unless they change these figures.
  unsigned long freeC = 1000;
  unsigned long freeD = 10;
  TString runFilePath;
};

const std::string MillPreamble = "G21\nG40\nM09\n";
const std::string FirstMove =
    "(Event 1)\nN1 (MOVE)\nT1 M06\nF100.000000\nG1 X10.000000 Y20.000000 Z-1.000000\nG64\n";
// The second move first rapids to Z 5 above the first move's end at X 10, Y 20, then feeds to its
// own end. The tool word is missing because tool 1 goes on, while the feed is written again
// although it is unchanged.
const std::string SecondMove =
    "(Event 2)\nN2 (MOVE)\nG61\nG0 X10.000000 Y20.000000 Z5.000000\nG64\n"
    "F100.000000\nG1 X30.000000 Y20.000000 Z-1.000000\nG64\n";
const std::string ProgramEnd = "M09\nM30\n";

TEST_F(Preprocess, ProgramOfTwoMovesByteForByte) {
  Add(10, 20, -1);
  Add(30, 20, -1);
  EXPECT_EQ(WriteProgram(), 0);
  EXPECT_EQ(Written(), MillPreamble + FirstMove + SecondMove + ProgramEnd);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(preprocessor.GetResultFlag(), 0);
}

TEST_F(Preprocess, PreambleByMachineUnitsAndFixture) {
  struct Case {
    const char* name;
    bool lathe;
    bool metric;
    int useFixture;
    std::string file;     // what the G-code file begins with
    std::string listing;  // what the listing begins with
  };
  // The file and the listing differ only on the lathe, where the listing lacks G97 and G98.
  // Fixtures add G54 on the mill but nothing on the lathe.
  const std::vector<Case> cases = {
      {"metric mill", false, true, 0, "G21\nG40\nM09\n(Event 1)", "G21\nG40\nM09\n(Event 1)"},
      {"inch mill", false, false, 0, "G20\nG40\nM09\n(Event 1)", "G20\nG40\nM09\n(Event 1)"},
      {"mill with fixtures", false, true, 1, "G21\nG40\nG54\nM09\n(Event 1)", "G21\nG40\nG54\nM09\n(Event 1)"},
      {"metric lathe", true, true, 0, "G21\nG40\nM08\nM07\nG97\nG98\n(Event 1)", "G21\nG40\nM08\nM07\n(Event 1)"},
      {"inch lathe with fixtures", true, false, 1, "G20\nG40\nM08\nM07\nG97\nG98\n(Event 1)",
       "G20\nG40\nM08\nM07\n(Event 1)"},
  };
  for (const Case& c : cases) {
    // Nothing in the loop switches back to the mill, so the lathe cases must stay at the end of
    // the table.
    if (c.lathe) UseLathe();
    if (c.metric) GetSysStat().SetMetric(); else GetSysStat().SetInch();
    Program().Reset("0");
    Program().USE_FIXTURE = c.useFixture;
    Add(10, 20, -1);
    EXPECT_EQ(WriteProgram(), 0) << c.name;
    // The expected text runs up to "(Event 1)", so an extra line at the end of the preamble fails
    // the comparison as well as a missing one.
    EXPECT_EQ(Written().substr(0, c.file.size()), c.file) << c.name;
    TString listing;
    preprocessor.ExportNcListing(listing, 0);
    EXPECT_EQ(std::string(listing.GetText()).substr(0, c.listing.size()), c.listing) << c.name;
  }
}

TEST_F(Preprocess, StartAtAnEventWritesFromThereWithAToolChange) {
  Add(10, 20, -1, 2);
  Add(30, 20, -1, 2);
  Add(30, 40, -2, 2);
  EXPECT_EQ(WriteProgram(1), 0);
  const std::string whole = Written();
  // Takes the rest of the file from event 3 on. Finding no M06 there shows that the tool change in
  // the second run comes from starting at that event and not from the event itself.
  const std::string thirdInWhole = whole.substr(whole.find("(Event 3)"));
  EXPECT_EQ(thirdInWhole.find("M06"), std::string::npos) << "the same tool goes on";

  EXPECT_EQ(WriteProgram(3), 0);
  EXPECT_EQ(Written(), MillPreamble +
                           "(Event 3)\nN3 (MOVE)\nT2 M06\nF100.000000\nG1 X30.000000 Y40.000000 Z-2.000000\nG64\n" +
                           ProgramEnd);
}

// A run from event 1 starts at the reference point: a first position whose Z rapid and X are given as
// "no change" (0 incremental) goes to the reference X and Z, and only its Y moves.
TEST_F(Preprocess, ARunFromTheFirstEventStartsAtTheReferencePoint) {
  SysStat& status = GetSysStat();
  // The three reference values differ from each other, so an axis taken from the wrong slot would
  // show in the expected line. The Y value of -7.5 must not appear, since the event gives its own
  // absolute Y of 40.
  status.ReferenceValue(SysStat::RefZ) = 50.8;
  status.ReferenceValue(SysStat::RefX) = 12.5;
  status.ReferenceValue(SysStat::RefY) = -7.5;
  status.SetReferenceSet(true);
  CPosnEvent position;
  position.END.X.SetDouble(0);
  position.END.X.SetMode(CEventField::eIncremental);
  position.END.Y.SetDouble(40);
  position.ZRAPID.SetDouble(0);
  position.ZRAPID.SetMode(CEventField::eIncremental);
  position.TOOL.SetInt(1);
  position.SetOk();
  Program().events.Append(position);
  EXPECT_EQ(WriteProgram(1), 0);
  EXPECT_EQ(Written(), MillPreamble + "(Event 1)\nN1 ()\nT1 M06\nS0\nG61\nG0 X12.500000 Y40.000000 Z50.800000\nG64\n" +
                           ProgramEnd);
}

TEST_F(Preprocess, WarningsOfEventsAskTheOperator) {
  struct Case {
    const char* name;
    bool ok;
    double feed;
    int key;
    int result;
    Box box;
    bool secondWritten;
  };
  const std::vector<Case> cases = {
      {"event not OK, F8 goes on", false, 100, KEY_F8, 0, {0, 9220, 1}, true},
      {"event not OK, Esc ends", false, 100, KEY_ESC, 1, {0, 9220, 1}, false},
      {"zero feed, F8 goes on", true, 0, KEY_F8, 0, {0, 9221, 1}, true},
      {"zero feed, Esc ends", true, 0, KEY_ESC, 1, {0, 9221, 1}, false},
  };
  for (const Case& c : cases) {
    // An earlier Esc leaves the result flag at 1, and the boxes and events of the previous case
    // would also be counted again without this reset.
    Program().Reset("0");
    boxes.clear();
    preprocessor.SetResultFlag(0);
    closingKey = c.key;
    Add(10, 20, -1, 1, c.feed, c.ok);
    // The second event is faultless, so the one expected box can only come from the first.
    Add(30, 20, -1);
    EXPECT_EQ(WriteProgram(), c.result) << c.name;
    EXPECT_EQ(preprocessor.GetResultFlag(), c.result) << c.name;
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0], c.box) << c.name;
    const std::string written = Written();
    EXPECT_NE(written.find("(Event 1)"), std::string::npos) << c.name << ": what was generated is written";
    EXPECT_EQ(written.find("(Event 2)") != std::string::npos, c.secondWritten) << c.name;
    // Ending with Esc still closes the file with the normal program end, although the call returns
    // 1 and the second event is missing.
    EXPECT_EQ(written.substr(written.size() - ProgramEnd.size()), ProgramEnd) << c.name;
  }
}

TEST_F(Preprocess, SolvedContourElementNeedsNoWarning) {
  struct Case {
    bool solved;
    size_t boxes;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
    Program().Reset("0");
    boxes.clear();
    ContourElementEvent element;
    element.solved = c.solved;
    Program().events.Append(element);
    // The result is 0 in both cases because the box, where one appears, is answered with the
    // default F8. Only the number of boxes tells the two apart.
    EXPECT_EQ(WriteProgram(), 0) << "solved " << c.solved;
    EXPECT_EQ(boxes.size(), c.boxes) << "solved " << c.solved;
  }
}

TEST_F(Preprocess, GenerationFailuresFailThePreparation) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and receive the
    // fixture as their argument.
    void (*prepare)(Preprocess&);
    int startEvent;
    int result;
    std::vector<Box> boxes;
  };
  // Number 9229 names the event at fault, also one ahead of the start: starting at 3 with a
  // failing event 1 reports 1. Starting at 3 in a program of one event reports 2, the first
  // position that does not exist.
  const std::vector<Case> cases = {
      {"the last event cannot write its G-code",
       [](Preprocess& t) {
         t.Add(10, 20, -1);
         t.Add<FailingEvent>(30, 20, -1);
       },
       1,
       1,
       {{2, 9229, 2}}},
      {"an event before the start cannot write its G-code",
       [](Preprocess& t) {
         t.Add<FailingEvent>(10, 20, -1);
         t.Add(30, 20, -1);
         t.Add(30, 40, -1);
       },
       3,
       1,
       {{2, 9229, 1}}},
      {"an event after the last",
       [](Preprocess& t) { t.Add(10, 20, -1); },
       3,
       1,
       {{2, 9229, 2}}},
      {"a stop flag of an earlier generation is cleared",
       [](Preprocess& t) {
         t.Add(10, 20, -1);
         GetSysStat().SetStopFlags(2);
         GetSysStat().SetStopFlags(1);
       },
       1,
       0,
       {}},
      {"a stop request writes nothing",
       [](Preprocess& t) {
         t.Add(10, 20, -1);
         GetSysStat().RequestStop();
       },
       1,
       1,
       {}},
      {"a program without events", [](Preprocess&) {}, 1, 8, {}},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    boxes.clear();
    GetSysStat().ClearStopRequest();
    GetSysStat().ClearStopFlags();
    preprocessor.SetResultFlag(0);
    // Must come after the clearing above, since some cases set stop flags or a stop request
    // themselves as part of what they test.
    c.prepare(*this);
    EXPECT_EQ(WriteProgram(c.startEvent), c.result) << c.name;
    // An empty program returns 8 and leaves the flag at 0. Only the result 1 goes with a raised
    // flag.
    EXPECT_EQ(preprocessor.GetResultFlag(), c.result == 1 ? 1 : 0) << c.name;
    EXPECT_EQ(boxes, c.boxes) << c.name;
  }
}

TEST_F(Preprocess, GCodeFileThatCannotBeCreatedLeavesNothingToRun) {
  Add(10, 20, -1);
  EXPECT_EQ(preprocessor.WriteGCode(Program(), "C:\\NOFOLDER\\PART.GCD", 1), 1);
  EXPECT_EQ(boxes, (std::vector<Box>{{2, 9230, 0}}));
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);

  // The failed write has already raised the flag. Clearing it lets the check below prove that
  // MakeRunFile raises it on its own.
  preprocessor.SetResultFlag(0);
  EXPECT_FALSE(MakeRunFile("C:\\NOFOLDER\\PART.GCD"));
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);
}

TEST_F(Preprocess, OldGCodeFileIsReplacedWhole) {
  // The old content is far longer than the new program, so a file overwritten without being cut
  // would keep a tail of X characters.
  Write("C/QEN/PART.GCD", std::string(5000, 'X'));
  Add(10, 20, -1);
  EXPECT_EQ(WriteProgram(), 0);
  EXPECT_EQ(Written(), MillPreamble + FirstMove + ProgramEnd);
}

TEST_F(Preprocess, RunFileDriveByFreeSpace) {
  struct Case {
    unsigned long c, d;
    const char* drive;
  };
  // D: is taken only when it has more than half the free space of C:. With 1000 MB on C:, 500 on
  // D: is not enough and 501 is; with 3 and 1, 1 is less than half of 3 and C: stays. Equal zeros
  // also give C:.
  const Case cases[] = {{1000, 500, "C:\\"}, {1000, 501, "D:\\"}, {0, 0, "C:\\"}, {1, 0, "C:\\"},
                        {1, 1, "D:\\"},      {0, 1, "D:\\"},      {3, 1, "C:\\"}};
  for (const Case& c : cases) {
    const std::string name = "C " + std::to_string(c.c) + " MB, D " + std::to_string(c.d) + " MB";
    EXPECT_STREQ(TempDriveFor(c.c, c.d), c.drive) << name;
    freeC = c.c;
    freeD = c.d;
    EXPECT_EQ(preprocessor.ChooseRunFilePath(), std::string(c.drive) + "TEMP274.BIN") << name;
  }
}

TEST_F(Preprocess, MissingDriveHasNoFreeSpace) {
  std::filesystem::remove_all(root / "D");
  EXPECT_EQ(GetFreeDiskSpaceMB("D:\\"), 0u);
  EXPECT_GT(GetFreeDiskSpaceMB("C:\\"), 0u);
  // Room for the letter, the colon, the backslash and the closing zero.
  char drive[4] = {};
  PickTempDrive(drive);
  EXPECT_STREQ(drive, "C:\\");
}

TEST_F(Preprocess, RunFileThatCannotBeCreated) {
  Write("C/QEN/PART.GCD", "G21\nG0 X1\n");
  std::filesystem::remove_all(root / "D");
  // 5000 MB is more than half of the 1000 on C:, so D: is chosen although its folder has just been
  // removed, and creating the file there must fail.
  freeD = 5000;
  EXPECT_FALSE(MakeRunFile("C:\\QEN\\PART.GCD"));
  EXPECT_STREQ(runFilePath.GetText(), "D:\\TEMP274.BIN");
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);
}

TEST_F(Preprocess, RunFileRefusedForAMissingFileAndAStopRequest) {
  EXPECT_FALSE(MakeRunFile("C:\\QEN\\MISSING.GCD"));
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);
  Write("C/QEN/PART.GCD", "G21\nG0 X1\n");
  // The G-code file now exists and is readable, so the request is what makes the second call
  // refuse.
  GetSysStat().RequestStop();
  EXPECT_FALSE(MakeRunFile("C:\\QEN\\PART.GCD"));
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);
}

// The run file of a G-code file as the interpreter makes it from the state of a board at rest.
std::string ParsedRunFile(const std::string& gcode) {
  FilePtr source = FileWith(gcode);
  FilePtr run(std::tmpfile());
  CInterpreterState start;
  // Tool 1 is entered in both the previous and the current state, matching the tool the fixture
  // sets in the status. The comparison is byte for byte, so both sides have to start from the same
  // state.
  start.previous.T.Set(1);
  start.current.T.value = 1;
  start.previous.spindleTool.Set(1);
  start.current.spindleTool.value = 1;
  TString preamble;
  SetRunRecordCount(1);
  // An ASSERT macro returns from the function without a value and would not compile here, hence
  // EXPECT.
  EXPECT_TRUE(ParseProgramStream(preamble, source.get(), run.get(), 0, start, MachineToolRadii()));
  return ContentsOf(run.get());
}

const std::string LoadedProgram =
    "G21\nN10 G0 X1 Y2 Z3\nN11 G1 Z-1 F100 S1000\nN12 G1 X20 Y5\nN13 G2 X30 Y15 I10 J0\nN14 G0 Z10\nM30\n";

TEST_F(Preprocess, LoadedGCodeFileGivesTheInterpretersRunFile) {
  Write("C/QEN/PART.GCD", LoadedProgram);
  EXPECT_TRUE(MakeRunFile("C:\\QEN\\PART.GCD"));
  EXPECT_STREQ(runFilePath.GetText(), "C:\\TEMP274.BIN");
  EXPECT_EQ(preprocessor.GetResultFlag(), 0);
  const std::string runFile = Read("C/TEMP274.BIN");
  // Without this check two empty results would compare as equal.
  EXPECT_FALSE(runFile.empty());
  EXPECT_EQ(runFile, ParsedRunFile(LoadedProgram));
}

TEST_F(Preprocess, RestartAtABlockBeginsWithThePreamble) {
  // The programs are in inches and the expected records in millimetres: X1 becomes 25.4, F10
  // becomes 254 and Z-0.1 becomes -2.54.
  const char* millProgram = "G20\nN10 T3 M06\nN11 S1200\nN12 G0 X1 Y2 Z0.5\nN13 G1 Z-0.1 F10\nN14 X2 Y3\nN15 G0 Z1\nM30\n";
  // A lathe moves along X and Y.
  const char* latheProgram = "G20\nN10 T3 M06\nN11 S1200\nN12 G0 X1 Y2.1\nN13 G1 Y2 F10\nN14 X2 Y3\nN15 G0 X3\nM30\n";
  // Block 14 starts where block 13 ended: (1, 2) inches at Z -0.1 on the mill.
  const std::string toBlock = "G00 X25.400000 Y50.800000 Z50.800000";
  struct Case {
    const char* name;
    int machineMode;
    const char* program;
    std::vector<std::string> records;  // from the tool change to the block after 14
  };
  // The restart rapids to the start of block 14 at the reference height of 50.8. The three-axis
  // mill then feeds down to Z -2.54 before the block's own move. The two-axis mill gets an M00
  // instead, and its Z stays at 50.8 until block 15.
  const std::vector<Case> cases = {
      {"three-axis mill feeds to the block's Z, then cuts the block's own move",
       1,
       millProgram,
       {"M06", "S1200", toBlock, "F254.000000", "G01 X25.400000 Y50.800000 Z-2.540000",
        "G01 X50.800000 Y76.200000 Z-2.540000", "N15", "G00 X50.800000 Y76.200000 Z25.400000"}},
      {"two-axis mill stops for Z by hand",
       2,
       millProgram,
       {"M06", "S1200", toBlock, "F254.000000", "M00", "G01 X50.800000 Y76.200000 Z50.800000", "N15",
        "G00 X50.800000 Y76.200000 Z25.400000"}},
      {"lathe sets the speed and feed kinds",
       3,
       latheProgram,
       {"M06", "G97", "S1200", toBlock, "G98", "F254.000000", "G01 X50.800000 Y76.200000 Z50.800000", "N15",
        "G00 X76.200000 Y76.200000 Z50.800000"}},
  };
  for (const Case& c : cases) {
    Write("C/QEN/PART.GCD", c.program);
    // The lathe is not switched back within the loop, so its case has to come last.
    if (c.machineMode == 3) UseLathe();
    MachineMode = c.machineMode;
    GetSysStat().ReferenceValue(0) = 50.8;
    GetSysStat().ReferenceValue(1) = 0;
    GetSysStat().SetReferenceSet(true);
    preprocessor.SetStartBlock(14);
    EXPECT_TRUE(MakeRunFile("C:\\QEN\\PART.GCD")) << c.name;
    EXPECT_EQ(preprocessor.GetResultFlag(), 0) << c.name;
    const std::string runFile = Read("C/TEMP274.BIN");
    std::vector<std::string> expected = {"N14", "G64"};
    expected.insert(expected.end(), c.records.begin(), c.records.end());
    expected.push_back("M30");
    EXPECT_EQ(TextsOf(runFile), expected) << c.name;
    const auto records = RecordsOf(runFile);
    ASSERT_GT(records.size(), 2u) << c.name;
    // The text "M06" does not show which tool is meant, so the record itself is checked. It
    // follows N14 and G64, hence index 2, and must carry tool 3 from block 10, which lies before
    // the restart.
    const auto* toolChange = dynamic_cast<const CRDM06*>(records[2].get());
    ASSERT_NE(toolChange, nullptr) << c.name;
    EXPECT_EQ(toolChange->tool, 3) << c.name;
  }
}

TEST_F(Preprocess, LatheRestartWritesTheBoardsFeedKindAsItsGCode) {
  UseLathe();
  GetSysStat().SetReferenceSet(true);
  SlaveSharedBlock& block = *GetSlave().GetSharedBlock();
  block.FeedRateType = 1;
  block.SpindleSpeedType = 0;
  // Per revolution the board holds 1/4096 mm: 1000 is 0.244 mm a revolution, written as the feed it is.
  block.FeedRate = 1000;
  Write("C/QEN/PART.GCD", "G21\nN10 T3 M06\nN11 G0 X1 Y2\nN12 X2 Y3\nM30\n");
  preprocessor.SetStartBlock(12);
  EXPECT_TRUE(MakeRunFile("C:\\QEN\\PART.GCD"));
  // The block is put back before the first ASSERT, which could leave the test early and hand these
  // values to later tests.
  block.FeedRateType = 0;
  block.FeedRate = 0;
  const std::vector<std::string> texts = TextsOf(Read("C/TEMP274.BIN"));
  ASSERT_GE(texts.size(), 2u);
  const auto perRevolution = std::find(texts.begin(), texts.end(), "G99");
  ASSERT_NE(perRevolution, texts.end()) << "feed per revolution";
  // The search starts at G99, so the feed only counts if it comes after the record that says how
  // to read it: 1000 / 4096 = 0.244140625, written with six decimals.
  EXPECT_NE(std::find(perRevolution, texts.end(), "F0.244141"), texts.end()) << "the feed a revolution";
  // The last record is M30, so the block's own move is the one before it. Block 12 has no G word
  // and keeps the G0 of block 11.
  EXPECT_EQ(texts[texts.size() - 2], "G00 X2.000000 Y3.000000 Z0.000000") << "a rapid block stays a rapid";
}

TEST_F(Preprocess, RestartAtABlockTheProgramLacksIsRefused) {
  Write("C/QEN/PART.GCD", "G21\nN10 G0 X1\nN11 G0 X2\n");
  preprocessor.SetStartBlock(99);
  EXPECT_FALSE(MakeRunFile("C:\\QEN\\PART.GCD"));
  EXPECT_EQ(preprocessor.GetResultFlag(), 1);
  // The refused restart leaves no records behind in the run file.
  EXPECT_EQ(TextsOf(Read("C/TEMP274.BIN")), std::vector<std::string>{});
}

TEST_F(Preprocess, ModalFlagAtAMillLine) {
  Add<ContourLineEvent>(10, 20, -1);
  Add<ContourLineEvent>(30, 20, -1);
  Add(30, 40, -1);
  Add<ContourLineEvent>(50, 40, -1);
  struct Case {
    int event;
    int flag;
  };
  // The plain move at 3 leaves the flag as event 2 set it.
  const Case cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 1}, {9, 0}};
  // Event 1 has nothing before it, event 2 sees the flag from event 1, and event 4 sees it carried
  // through the plain move. Event 3 gives 0 because it is not a mill line, and 9 lies past the
  // end, which gives 0 without a box.
  for (const Case& c : cases) EXPECT_EQ(preprocessor.ModalFlagAt(Program(), c.event), c.flag) << "event " << c.event;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Preprocess, NcListingOfAMill) {
  // One event is not OK and the other has a zero feed. Both would raise a box in WriteGCode, so
  // they show that the listing goes through without asking.
  Add(10, 20, -1, 1, 100, false);
  Add(30, 20, -1, 1, 0);
  TString listing;
  // Text already in the target must be replaced, not added to.
  listing.Assign("old text");
  preprocessor.ExportNcListing(listing, 2);
  EXPECT_EQ(std::string(listing.GetText()),
            MillPreamble + "(Event 1)\nN1 (MOVE)\nG40\nT1 M06\nF100.000000\nG1 X10.000000 Y20.000000 Z-1.000000\nG64\n" +
                "(Event 2)\nN2 (MOVE)\nG40\nG61\nG0 X10.000000 Y20.000000 Z5.000000\nG64\n"
                "F0.000000\nG1 X30.000000 Y20.000000 Z-1.000000\nG64\nG00 Z5.000000\n" +
                ProgramEnd);
  EXPECT_TRUE(boxes.empty()) << "the listing asks nothing";
  // The export mark is global, so one left set would carry over into later G-code generation.
  EXPECT_EQ(GetSysStat().ncExport, 0);
  EXPECT_FALSE(Exists("C/QEN/TEMPBUF.DAT"));
}

}  // namespace
