/*
 * Saves and loads whole programs through CProgramStream and checks the bytes in the file and the
 * state that comes back. The tests work on shared state: the one Program(), the system status with
 * its tool and fixture tables, MachineMode and the updateEventOk service. They therefore reset or
 * overwrite that state between a save and a load, so that what they check can be told apart from
 * what was there before. Loading calls updateEventOk for the events it reads, and several tests
 * use that call as a hook to cut or rewrite the file in the middle of a load.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/ProgramText.h"
#include "events/RecordReader.h"
#include "tests/events/EventModelFixture.h"

namespace {

namespace fs = std::filesystem;
using testevents::MoveEvent;
using testevents::RangeEvent;

// Closes with its newline, so sections and records can be joined by plain concatenation.
const std::string kSeparator = "--------------------------\n";

// Gives each test a folder of its own and wraps saving and loading of the shared program. The
// expected file text is put together by Section and HeaderStart, independently of the code that
// saves.
class ProgramFiles : public EventModelTest {
protected:
  ProgramFiles() {
    // Process id and test name keep tests that run at the same time in separate processes out of
    // each other's folder; the removal below clears what an earlier run with the same id may have
    // left.
    folder = fs::temp_directory_path() /
             ("qen_program_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The operator screens confirm every loaded event whose entry is complete; these all are.
    GetProgramDocServices().updateEventOk = [](CEvent& event) { event.SetOk(); };
  }
  ~ProgramFiles() override {
    // Tests install lambdas that capture their locals by reference; those locals are gone by now,
    // so the hook must not outlive the test.
    GetProgramDocServices().updateEventOk = nullptr;
    fs::remove_all(folder);
  }

  std::string PathOf(const std::string& name) const { return (folder / name).string(); }
  static std::string Contents(const std::string& path) {
    // Binary mode keeps line ends as they are in the file, which the check for '\r' and the byte
    // comparisons rely on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  static bool Save(const std::string& path) {
    // A stream made with 0 saves and one made with 1 loads; SerializeProgram serves both
    // directions.
    CProgramStream stream(0);
    return Program().SerializeProgram(stream, path.c_str());
  }
  static bool Load(const std::string& path) {
    CProgramStream stream(1);
    return Program().SerializeProgram(stream, path.c_str());
  }
  static std::string Section(const std::string& name, const std::string& body) {
    return kSeparator + "SECTION\t\t" + name + "\n" + kSeparator + body + "ENDS\n";
  }
  // Stops inside the header record, so the caller either adds option lines or closes it with
  // ENDREC. NAME holds the whole path given to the save, so files saved under different paths
  // differ in their bytes.
  static std::string HeaderStart(const std::string& fileName) {
    return kSeparator + "SECTION\t\tHEADER\n" + kSeparator + "BEGREC\t\t1\nNAME\t\t" + fileName + "\nVERSION\t\t" +
           GetSysStat().GetVersionText() + "\nFIRMWARE\t\nPRODUCT\t\t" +
           std::to_string(GetSysStat().GetProductModel().productId) + "\t" + GetSysStat().GetProductName() + "\n";
  }
  // Running ids are given anew to every event object, so they differ between a saved and a reloaded program.
  static std::string WithoutEventIds(const std::string& text) {
    std::string masked;
    std::istringstream lines(text);
    // Only lines that begin with EVENT and two tabs are masked, so EVENT_GROUP still counts in the
    // comparison. Each line gets a newline back, so a missing one at the very end does not show.
    for (std::string line; std::getline(lines, line);)
      masked += (line.rfind("EVENT\t\t", 0) == 0 ? std::string("EVENT\t\t#") : line) + "\n";
    return masked;
  }
  static MoveEvent Move(double x, double y, double z) {
    MoveEvent move;
    move.END.X.SetDouble(x);
    move.END.Y.SetDouble(y);
    move.END.Z.SetDouble(z);
    move.SetOk();
    return move;
  }
  // Puts something into each part of the file: options, four events, two reference values, a tool
  // and three fixtures. It appends its events, so a second call needs an emptied list first.
  void FillProgram() {
    CProgramDoc& program = Program();
    program.SCALE = 1.5;
    program.USE_AUX = 1;
    program.USE_COMMENTS = 1;
    program.USE_FIXTURE = 1;
    program.IS_SPINDLEOFF = 0;
    MoveEvent first = Move(10, 20, -1);
    first.COMMENT.SetText("FIRST (SLOT)");
    first.AUXBEG.SetInt(12);
    first.SetFixture(2);
    MoveEvent second = Move(5, -2.5, -3);
    // The incremental mode shows in the file as a letter after the value: "5.000000 I".
    second.END.X.SetMode(CEventField::eIncremental);
    second.TOOL.SetInt(4);
    program.events.Append(first);
    program.events.Append(second);
    RangeEvent range;
    range.FIRSTEVENT.SetInt(1);
    range.LASTEVENT.SetInt(2);
    range.SetOk();
    program.events.Append(range);
    program.events.Append(Move(0, 0, 25.4));
    SysStat& status = GetSysStat();
    // References 1 and 2 are saved as X_HOME and Y_HOME.
    status.ReferenceValue(1) = 101.5;
    status.ReferenceValue(2) = -7.25;
    CToolRecord& tool = status.GetToolTable().GetRecord(3);
    tool.SetNumber(3);
    tool.SetType(2);
    tool.SetDiameter(6.0);
    tool.SetZOffset(-12.5);
    COffsetTable& fixtures = status.GetFixtureTable();
    // The gap between 2 and 7 shows that only fixtures with a number set are saved, with offsets
    // 10, 20 and 70.
    for (int n : {1, 2, 7}) {
      fixtures.GetRecord(n).SetNumber(n);
      fixtures.GetRecord(n).SetXOffset(n * 10.0);
    }
  }

  fs::path folder;
};

TEST_F(ProgramFiles, EmptyMillProgramBytes) {
  const std::string path = PathOf("EMPTY.QEN");
  ASSERT_TRUE(Save(path));
  // With nothing in the program the header record ends right after PRODUCT, without option lines,
  // but the sections for tools, fixtures and events are still written.
  const std::string expected = HeaderStart(path) + "ENDREC\t\t\nENDS\n" + Section("TOOLTABLE", "") +
                               Section("FIXTURETABLE", "") + Section("EVENTS", "");
  EXPECT_EQ(Contents(path), expected);
}

TEST_F(ProgramFiles, EmptyLatheProgramBytes) {
  UseLathe();
  const std::string path = PathOf("LATHE.QEN");
  ASSERT_TRUE(Save(path));
  // The empty lathe program, unlike the mill's, has no tool or fixture section at all.
  EXPECT_EQ(Contents(path), HeaderStart(path) + "ENDREC\t\t\nENDS\n" + Section("EVENTS", ""));
}

TEST_F(ProgramFiles, ProgramWithEventsToolsAndFixtures) {
  FillProgram();
  const std::string path = PathOf("FULL.QEN");
  ASSERT_TRUE(Save(path));
  const std::string text = Contents(path);
  const std::string options =
      "SCALE\t\t1.500000\nMETRIC_DISPLAY\t1\nUSE_DWELL\t0\nUSE_AUX\t\t1\nUSE_COMMENTS\t1\nIS_TOOLPATH\t0\n"
      "IS_SPINDLEOFF\t0\nEVENT_GROUP\t1\nX_HOME\t\t101.500000\nY_HOME\t\t-7.250000\nUSE_FIXTURE\t\t1\n";
  // Comparing the start of the file as one piece fixes the order and the tabs of the option lines,
  // not just their presence.
  EXPECT_EQ(text.substr(0, HeaderStart(path).size() + options.size()), HeaderStart(path) + options);
  // Record numbers run on through the whole file: header 1, tool 2, fixtures 3 to 5, first event
  // 6. The tool section has a separator after its last record, the fixture section only between
  // records.
  const std::string tools = Section("TOOLTABLE",
                                    "BEGREC\t\t2\nTOOL\t\t3\nTYPE\t\t2\nDIAMETER\t6.000000\nZOFFSET\t\t-12.500000\n"
                                    "ZMOD\t\t0.000000\nENDREC\t\t\n" + kSeparator);
  EXPECT_NE(text.find(tools), std::string::npos) << text;
  const std::string fixtures = Section(
      "FIXTURETABLE",
      "BEGREC\t\t3\nFIXTURE\t\t1\nXOFFSET\t\t10.000000\nYOFFSET\t\t0.000000\nZOFFSET\t\t0.000000\nENDREC\t\t\n" +
          kSeparator +
          "BEGREC\t\t4\nFIXTURE\t\t2\nXOFFSET\t\t20.000000\nYOFFSET\t\t0.000000\nZOFFSET\t\t0.000000\nENDREC\t\t\n" +
          kSeparator +
          "BEGREC\t\t5\nFIXTURE\t\t7\nXOFFSET\t\t70.000000\nYOFFSET\t\t0.000000\nZOFFSET\t\t0.000000\nENDREC\t\t\n");
  EXPECT_NE(text.find(fixtures), std::string::npos) << text;
  EXPECT_NE(text.find("BEGREC\t\t6\nEVENT\t\t"), std::string::npos);
  EXPECT_NE(text.find("XEND\t\t5.000000 I\n"), std::string::npos);
  EXPECT_NE(text.find("ZEND\t\t25.400000\n"), std::string::npos);
  EXPECT_NE(text.find("COMMENT\t\tFIRST (SLOT)\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "ENDS\n");
  // Lines end in a bare newline on every platform.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(Program().modified, 0);
}

TEST_F(ProgramFiles, SaveLoadSaveGivesTheSameBytes) {
  FillProgram();
  for (bool lathe : {false, true}) {
    if (lathe) {
      UseLathe();
      // FillProgram appends, so without this the lathe round would save eight events instead of
      // four.
      Program().events.RemoveAll();
      FillProgram();
    }
    const std::string first = PathOf(lathe ? "L1.QEN" : "M1.QEN");
    ASSERT_TRUE(Save(first));
    const std::string saved = Contents(first);
    // Everything the file is to bring back is wiped first, so a value that matches afterwards must
    // come from the load.
    Program().Reset("0");
    GetSysStat().GetToolTable().ClearAll();
    GetSysStat().GetFixtureTable().ClearAll();
    GetSysStat().ReferenceValue(1) = GetSysStat().ReferenceValue(2) = 0.0;
    // The program was saved as metric; switching to inch makes the check below depend on
    // METRIC_DISPLAY in the file.
    GetSysStat().SetInch();
    ASSERT_TRUE(Load(first));
    EXPECT_EQ(Program().events.Count(), 4);
    EXPECT_TRUE(GetSysStat().IsMetric());
    // Saved to the same path again because the header contains it; another name would change the
    // bytes.
    ASSERT_TRUE(Save(first));
    EXPECT_EQ(WithoutEventIds(Contents(first)), WithoutEventIds(saved)) << (lathe ? "lathe" : "mill");
  }
  // The program still holds what the last, lathe round loaded.
  Program().events.SeekTo(0);
  auto* first = Program().events.Current<MoveEvent>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->COMMENT.Text(), "FIRST (SLOT)");
  EXPECT_EQ(first->AUXBEG.GetInt(), 12);
  EXPECT_TRUE(first->IsOk());
  Program().events.SeekTo(1);
  EXPECT_TRUE(Program().events.Current<MoveEvent>()->END.X.IsIncremental());
}

// Inserts and removals in front of subprograms, and a range typed in place, save the same file as a
// program written directly with the numbers counted by hand; loading that file and saving it again,
// also after an insert and a removal that cancel out, gives the same bytes.
TEST_F(ProgramFiles, EditedSubprogramRangesSaveAsCounted) {
  const auto range = [](int first, int last) {
    RangeEvent event;
    event.FIRSTEVENT.SetInt(first);
    event.LASTEVENT.SetInt(last);
    event.SetOk();
    return event;
  };
  // A program written as its events: {0, x} a move to x, x, {first, last} a subprogram range
  // (one with a first of 0 is written {-1, last}).
  const auto write = [&range](std::initializer_list<std::pair<int, int>> program) {
    for (const auto& [a, b] : program) {
      if (a == 0)
        Program().events.Append(Move(b, b, -1));
      else
        Program().events.Append(range(a < 0 ? 0 : a, b));
    }
  };
  // Event numbers in ranges count from 1 and SeekTo counts from 0, hence n - 1. The ranges are
  // renumbered while the list still has its old length, before the event goes in at n.
  const auto insert = [](int n, const CEvent& event) {
    EventList& events = Program().events;
    ASSERT_TRUE(RenumberSubEventRanges(events, n));
    ASSERT_TRUE(events.SeekTo(n - 1));
    ASSERT_TRUE(events.InsertBeforeCurrent(event));
  };
  // Nothing renumbers the ranges explicitly here, unlike in insert; they have to come out right
  // from the removal itself.
  const auto remove = [](int n) {
    EventList& events = Program().events;
    events.ClearErrors();
    ASSERT_TRUE(events.SeekTo(n - 1));
    events.RemoveCurrent();
    events.ClearErrors();
  };
  EventList& events = Program().events;
  // One range beyond its subprogram, one written backwards, one from 0.
  write({{0, 1}, {0, 2}, {1, 2}, {0, 4}, {2, 4}, {4, 9}, {0, 7}, {7, 3}, {-1, 1}});
  insert(2, Move(50, 50, -1));
  remove(3);
  remove(1);
  events.ClearErrors();
  // Index 3 is event 4, by now the range first written as 2 to 4. Its numbers are typed over as 1
  // to 3, and the insert at 4 that follows lies behind both, so they must stay.
  ASSERT_TRUE(events.SeekTo(3));
  RangeEvent* typed = events.Current<RangeEvent>();
  ASSERT_NE(typed, nullptr);
  typed->FIRSTEVENT.SetInt(1);
  typed->LASTEVENT.SetInt(3);
  insert(4, Move(60, 60, -1));
  // One file name for every save: the header names it.
  const std::string path = PathOf("P.QEN");
  ASSERT_TRUE(Save(path));
  const std::string edited = Contents(path);

  Program().Reset("0");
  // Counted by hand: the range 4 to 9 has its first number go 5, 4, 3 and stay there for the
  // insert at 4, while its last goes 10, 9, 8, 9, so it ends as 3 to 9. The backwards 7 to 3
  // becomes 6 to 2 after the removals and is left alone by the insert at 4, which lies past its
  // last number.
  write({{0, 50}, {1, 1}, {0, 4}, {0, 60}, {1, 3}, {3, 9}, {0, 7}, {6, 2}, {-1, 0}});
  ASSERT_TRUE(Save(path));
  const std::string counted = Contents(path);
  EXPECT_EQ(WithoutEventIds(edited), WithoutEventIds(counted));

  Program().Reset("0");
  ASSERT_TRUE(Load(path));
  // An insert in front of everything shifts the ranges and the removal must shift them back,
  // including the backwards one and the one from 0.
  insert(1, Move(70, 70, -1));
  remove(1);
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(WithoutEventIds(Contents(path)), WithoutEventIds(counted));
}

// A program far longer than one piece of the save comes back whole, its last event included.
TEST_F(ProgramFiles, ALongProgramIsSavedWholeInPieces) {
  constexpr int kEvents = 3000;
  for (int i = 0; i < kEvents; ++i) Program().events.Append(Move(i * 0.5, -i * 0.25, -1));
  const std::string path = PathOf("LONG.QEN");
  ASSERT_TRUE(Save(path));
  const std::string saved = Contents(path);
  // Makes sure the text really is longer than four pieces of 65536 bytes, so that joins between
  // pieces occur inside it.
  ASSERT_GT(saved.size(), 4 * 65536u);
  Program().Reset("0");
  ASSERT_TRUE(Load(path));
  ASSERT_EQ(Program().events.Count(), kEvents);
  Program().events.SeekTo(kEvents - 1);
  // Event 3000 ends at X 2999 * 0.5 = 1499.5, a value six decimals hold exactly.
  EXPECT_DOUBLE_EQ(Program().events.Current<MoveEvent>()->END.X.GetDouble(), (kEvents - 1) * 0.5);
  ASSERT_TRUE(Save(path));
  // Compared as a plain condition, so a failure does not print two texts of more than 256 KB each.
  EXPECT_TRUE(WithoutEventIds(Contents(path)) == WithoutEventIds(saved));
}

TEST_F(ProgramFiles, LoadingAProgramWithoutOptionsKeepsTheMachineState) {
  const std::string path = PathOf("EMPTY.QEN");
  ASSERT_TRUE(Save(path));
  // Set after the save, so the file knows nothing of these values; its header has no option lines,
  // and the load must leave them all alone.
  Program().SCALE = 2.0;
  Program().USE_AUX = 1;
  GetSysStat().ReferenceValue(1) = 33.0;
  MachineMode = 2;
  ASSERT_TRUE(Load(path));
  EXPECT_DOUBLE_EQ(Program().SCALE, 2.0);
  EXPECT_EQ(Program().USE_AUX, 1);
  EXPECT_DOUBLE_EQ(GetSysStat().ReferenceValue(1), 33.0);
  EXPECT_TRUE(GetSysStat().IsMetric());
  EXPECT_EQ(MachineMode, 2);
}

TEST_F(ProgramFiles, HeaderMachineModeIsAppliedOnMillAndLathe) {
  const std::string text = Section("HEADER", "BEGREC\t\t1\nEVENT_GROUP\t3\nENDREC\t\t\n");
  // A file with nothing but a header section is enough for a load to succeed.
  Write("MODE.QEN", text);
  ASSERT_TRUE(Load(PathOf("MODE.QEN")));
  EXPECT_EQ(MachineMode, 3);
  Write("BAD.QEN", Section("HEADER", "BEGREC\t\t1\nEVENT_GROUP\t9\nENDREC\t\t\n"));
  // Set to a valid mode first: the 9 in the file must be passed over without failing the load, and
  // this 1 must remain.
  MachineMode = 1;
  ASSERT_TRUE(Load(PathOf("BAD.QEN")));
  EXPECT_EQ(MachineMode, 1) << "no such machine mode";
}

TEST_F(ProgramFiles, TableRecordsTakeOnlyTheirOwnKeys) {
  const std::string text =
      Section("HEADER", "BEGREC\t\t1\nNAME\t\tX\nENDREC\t\t\n") +
      Section("TOOLTABLE",
              "BEGREC\t\t2\nTOOL\t\t5\nDIAMETER\t10.0\nZOFFSET\t\t1.0\nENDREC\t\t\nBEGREC\t\t3\nTOOL\t\t6\nENDREC\t\t\n"
              "BEGREC\t\t4\nTOOL\t\t500\nDIAMETER\t4.0\nENDREC\t\t\n") +
      Section("EVENTS", "");
  Write("TOOLS.QEN", text);
  CToolTable& tools = GetSysStat().GetToolTable();
  // Tool 4 is not named in the file and tool 6 is named without a ZOFFSET, so both presets have to
  // survive the load.
  tools.GetRecord(4).SetZOffset(9.0);
  tools.GetRecord(6).SetZOffset(2.0);
  ASSERT_TRUE(Load(PathOf("TOOLS.QEN")));
  // The file gives the diameter, 10, and the record answers with the radius, 5.
  EXPECT_DOUBLE_EQ(tools.GetRecord(5).GetRadius(), 5.0);
  EXPECT_TRUE(tools.IsToolDefined(5));
  EXPECT_DOUBLE_EQ(tools.GetRecord(4).GetZOffset(), 9.0) << "entries the file does not name keep their values";
  EXPECT_TRUE(tools.IsToolDefined(6));
  EXPECT_DOUBLE_EQ(tools.GetRecord(6).GetRadius(), 0.0) << "no value taken over from tool 5";
  EXPECT_DOUBLE_EQ(tools.GetRecord(6).GetZOffset(), 2.0);
  EXPECT_EQ(tools.GetRecord(0).GetNumber(), 0) << "a number outside the table writes nothing";
}

// Writes a lathe tool table into a stream in memory and reads it back. The offsets are written as
// stored and become relative to tool 1 on reading; which fields a tool keeps depends on its type.
TEST_F(ProgramFiles, LatheToolTableFileOffsetsRelativeToToolOne) {
  UseLathe();
  CToolTable& tools = GetSysStat().GetToolTable();
  struct Tool {
    int n, type;
    double x, z, radius, width;
  } table[] = {{1, 3, 2.0, 3.0, 0.4, 0}, {2, 13, 5.0, 1.0, 0.8, 3.0}, {4, 5, 1.0, 1.0, 6.0, 0}, {7, 7, 0, 0, 1.0, 0}};
  for (const Tool& t : table) {
    CToolRecord& record = tools.GetRecord(t.n);
    record.SetNumber(t.n);
    record.SetType(t.type);
    record.SetXOffset(t.x);
    record.SetZOffset(t.z);
    record.SetRadius(t.radius);
    record.SetWidth(t.width);
    record.SetXMod(0.5);
  }
  CProgramStream out(0);
  WriteLatheToolTable(out);
  const std::string& text = out.GetText();
  EXPECT_NE(text.find("TYPE\t\t13\nXOFFSET\t\t5.000000\nZOFFSET\t\t1.000000\nRADIUS\t\t0.800000\nXMOD\t\t\t0.500000\n"),
            std::string::npos);
  // Type 5 is written with a diameter, twice the radius of 6, and with ZMOD in place of XMOD.
  EXPECT_NE(text.find("TYPE\t\t5\nXOFFSET\t\t1.000000\nZOFFSET\t\t1.000000\nDIAMETER\t\t12.000000\nZMOD\t\t\t"),
            std::string::npos);
  // Type 7 is written without any radius line, so its radius of 1 cannot come back.
  EXPECT_NE(text.find("TYPE\t\t7\nXOFFSET\t\t0.000000\nZOFFSET\t\t0.000000\nXMOD\t\t\t0.500000\n"), std::string::npos);
  tools.ClearAll();
  CProgramStream in(1);
  in.Append(text);
  CRecordReader reader(&in);
  // The reader has to stand in the tool section before ReadLatheToolTable takes over.
  ASSERT_TRUE(reader.FindSection("SECTION TOOLTABLE"));
  ReadLatheToolTable(reader);
  EXPECT_DOUBLE_EQ(tools.GetRecord(1).GetXOffset(), 0.0);
  // Tool 1 is the zero point: X gives 5 - 2 = 3 and Z gives 1 - 3 = -2 for tool 2, and tool 1
  // itself reads as 0.
  EXPECT_DOUBLE_EQ(tools.GetRecord(2).GetXOffset(), 3.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(2).GetZOffset(), -2.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(2).GetWidth(), 3.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(4).GetDiameter(), 12.0);
  // The 0.5 set before was never written for type 5, so the cleared value stays.
  EXPECT_DOUBLE_EQ(tools.GetRecord(4).GetXMod(), 0.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(7).GetRadius(), 0.0);
}

TEST_F(ProgramFiles, EventRecordsWithoutAKnownTypeAreCountedAndSkipped) {
  const std::string text = Section("HEADER", "BEGREC\t\t1\nNAME\t\tX\nENDREC\t\t\n") +
                           Section("EVENTS",
                                   "BEGREC\t\t2\nTYPE\t\t1\tMOVE\nXEND\t\t1.0\nENDREC\t\t\n" + kSeparator +
                                       "BEGREC\t\t3\nXEND\t\t2.0\nENDREC\t\t\n" + kSeparator +
                                       "BEGREC\t\t4\nTYPE\t\t34\tNONE\nENDREC\t\t\n" + kSeparator +
                                       "BEGREC\t\t5\nTYPE\t\t1\tMOVE\nXEND\t\t3.0\nENDREC\t\t\n" + kSeparator);
  Write("SKIP.QEN", text);
  ASSERT_TRUE(Load(PathOf("SKIP.QEN")));
  ASSERT_EQ(Program().events.Count(), 2);
  Program().events.SeekTo(1);
  EXPECT_DOUBLE_EQ(Program().events.Current<MoveEvent>()->END.X.GetDouble(), 3.0);
}

TEST_F(ProgramFiles, BadFilesAreRefusedAndChangeNothing) {
  FillProgram();
  const std::string good = PathOf("GOOD.QEN");
  ASSERT_TRUE(Save(good));
  const std::string saved = Contents(good);
  std::string junk;
  // 131 is odd, so the sequence runs through all 256 byte values, zero bytes included, and
  // repeats; the junk is the same in each run.
  for (int i = 0; i < 9000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated in an event", saved.substr(0, saved.size() * 2 / 3)},
      {"truncated header", saved.substr(0, 60)},
      {"binary junk", junk},
      {"empty", ""},
      {"text without keywords", "hello\nworld\nENDS\n"},
      {"wrong keywords", "SECTION\t\tNOTHING\nBEGREC\t\t1\nFOO\t\t1\nENDREC\t\t\nENDS\n"},
  };
  for (const Case& c : cases) {
    // Starts each case from no events, so the count of 0 below means that nothing of the bad file
    // got in.
    Program().Reset("0");
    Write("BAD.QEN", c.text);
    EXPECT_FALSE(Load(PathOf("BAD.QEN"))) << c.name;
    EXPECT_EQ(Program().events.Count(), 0) << c.name;
  }
  EXPECT_FALSE(Load(PathOf("MISSING.QEN")));
}

// The events are read from the file once more, piece by piece: a file that is cut short meanwhile is
// refused as a file that cannot be read, and no event of it stays in the program.
TEST_F(ProgramFiles, AFileCutShortWhileItsEventsAreReadIsRefusedWhole) {
  constexpr int kEvents = 3000;
  for (int i = 0; i < kEvents; ++i) Program().events.Append(Move(i * 0.5, -i * 0.25, -1));
  const std::string path = PathOf("CUT.QEN");
  ASSERT_TRUE(Save(path));
  const auto size = fs::file_size(path);
  ASSERT_GT(size, 4 * 65536u);
  Program().Reset("0");
  bool cut = false;
  // The first confirmed event proves that the header has been read and the events are under way.
  // Half of the file is still more than two pieces, so the reading goes on for a while before it
  // meets the early end.
  GetProgramDocServices().updateEventOk = [&](CEvent& event) {
    event.SetOk();
    if (!cut) fs::resize_file(path, size / 2);
    cut = true;
  };
  EXPECT_FALSE(Load(path));
  // Shows that the refusal came after the hook ran and not from something earlier in the load.
  EXPECT_TRUE(cut);
  EXPECT_EQ(Program().events.Count(), 0);
  // The file is let go: saved whole again, it loads as ever.
  GetProgramDocServices().updateEventOk = [](CEvent& event) { event.SetOk(); };
  Program().events.RemoveAll();
  for (int i = 0; i < kEvents; ++i) Program().events.Append(Move(i * 0.5, -i * 0.25, -1));
  ASSERT_TRUE(Save(path));
  Program().Reset("0");
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(Program().events.Count(), kEvents);
}

// Two programs of one name, as a copy onto the file brings them: each its moves from its own first X
// and its own tool 3.
class RewrittenPrograms : public ProgramFiles {
protected:
  // A few numbers from which the whole program can be worked out again: event i ends at X firstX +
  // i * 0.5. BytesOf builds a program from them and HoldsWhole checks one against them.
  struct Version {
    int events;
    double firstX;
    double toolDiameter;
    double scale;
  };
  // Differs from the diameters 6 and 8 of the versions, so a tool left alone can be told from one
  // that was loaded.
  static constexpr double kDiameterBefore = 1.0;

  // The base constructor has already made the folder that PathOf builds on.
  RewrittenPrograms() : path(PathOf("REWRITE.QEN")) {}

  // Leaves the version both in the shared program and in the file, so callers must put the wanted
  // file back and call Empty before they load. Since it returns a value, it can use EXPECT but not
  // ASSERT, which needs a void function.
  std::string BytesOf(const Version& version) {
    Program().Reset("0");
    for (int i = 0; i < version.events; ++i) Program().events.Append(Move(version.firstX + i * 0.5, -i * 0.25, -1));
    Program().SCALE = version.scale;
    CToolRecord& tool = GetSysStat().GetToolTable().GetRecord(3);
    tool.SetNumber(3);
    tool.SetDiameter(version.toolDiameter);
    EXPECT_TRUE(Save(path));
    return Contents(path);
  }
  // The state a load starts from, unlike either program.
  static void Empty() {
    Program().Reset("0");
    Program().SCALE = 1.0;
    GetSysStat().GetToolTable().ClearAll();
    GetSysStat().GetToolTable().GetRecord(3).SetDiameter(kDiameterBefore);
  }
  // Written over in place, as a copy or an editor that ignores the lock writes: the same file cut to
  // nothing and written again, piece by piece.
  void WriteInPlace(const std::string& bytes, std::size_t piece) const {
    // Truncating empties the file at once; from then on a reader can meet any length up to the
    // full one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      // The last piece is whatever remains: 1000 bytes in pieces of 512 go out as 512 and 488. The
      // flush hands each piece to the system, where another open stream can see it.
      out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
      out.flush();
    }
  }
  // Whether the program, its header and its tool table are the version's, every event of it.
  static bool HoldsWhole(const Version& version) {
    // Exact comparison of doubles works because the starts are whole numbers and the steps are
    // 0.5, which the six decimals of the file lose nothing of.
    CProgramDoc& program = Program();
    if (program.events.Count() != version.events || program.SCALE != version.scale ||
        GetSysStat().GetToolTable().GetRecord(3).GetDiameter() != version.toolDiameter)
      return false;
    for (int i = 0; i < version.events; ++i) {
      program.events.SeekTo(i);
      const auto* move = program.events.Current<MoveEvent>();
      if (move == nullptr || move->END.X.GetDouble() != version.firstX + i * 0.5) return false;
    }
    return true;
  }
  // A refused load leaves the program as it was before it: nothing in it, the header and tools kept.
  static bool LeftAsBefore() {
    return Program().events.Count() == 0 && Program().SCALE == 1.0 &&
           GetSysStat().GetToolTable().GetRecord(3).GetDiameter() == kDiameterBefore;
  }

  std::string path;
};

// The header and the tools are read first and the events after them, from the file once more: a file
// written over meanwhile is refused, and the load takes back its header and tools with its events.
TEST_F(RewrittenPrograms, AProgramWrittenOverWhileItsEventsAreReadIsRefusedAndTakenBackWhole) {
  // In the first case only the X values differ, so neither the event count, the scale nor the tool
  // gives the change away; in the second all of them differ.
  const struct Case {
    const char* name;
    Version before;
    Version after;
  } cases[] = {
      {"other events", {3000, 100, 6, 1.5}, {3000, 300, 6, 1.5}},
      {"more events under other tools", {3000, 100, 6, 1.5}, {3500, 100, 8, 2.0}},
  };
  for (const Case& c : cases) {
    const std::string before = BytesOf(c.before);
    const std::string after = BytesOf(c.after);
    ASSERT_GT(before.size(), 4 * 65536u);
    // Building the second version left its bytes in the file, so the first is put back before the
    // load.
    WriteInPlace(before, before.size());
    Empty();
    bool written = false;
    GetProgramDocServices().updateEventOk = [&](CEvent& event) {
      event.SetOk();
      // The whole file is replaced during the first event's confirmation, after the header and
      // tools of the old one were taken.
      if (!written) WriteInPlace(after, after.size());
      written = true;
    };
    EXPECT_FALSE(Load(path)) << c.name;
    EXPECT_TRUE(written) << c.name;
    EXPECT_TRUE(LeftAsBefore()) << c.name;
    // Read again, the file now written loads whole.
    GetProgramDocServices().updateEventOk = [](CEvent& event) { event.SetOk(); };
    // Wipes the state again, so HoldsWhole can only succeed through the second load.
    Empty();
    EXPECT_TRUE(Load(path)) << c.name;
    EXPECT_TRUE(HoldsWhole(c.after)) << c.name;
  }
}

// A writer that ignores the lock starts at a random moment of the load, also before it: every load
// gives the whole old program, the whole new one, or is refused and leaves the program as it was.
TEST_F(RewrittenPrograms, EveryLoadDuringARewriteInPlaceIsWholeOldWholeNewOrRefused) {
  constexpr int kRounds = 40;
  const Version old{3000, 100, 6, 1.5};
  const Version rewritten{3200, 700, 8, 2.0};
  const std::string oldBytes = BytesOf(old);
  const std::string newBytes = BytesOf(rewritten);
  std::mt19937 random(63);
  // -1 lets the writer go before the load begins; 0 to 2999 is the event whose confirmation sets
  // it off.
  std::uniform_int_distribution<int> moments(-1, old.events - 1);
  std::uniform_int_distribution<std::size_t> pieces(512, 65536);
  int wholeOld = 0, wholeNew = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    WriteInPlace(oldBytes, oldBytes.size());
    Empty();
    const int moment = moments(random);
    const std::size_t piece = pieces(random);
    std::mutex mutex;
    std::condition_variable wake;
    bool go = false;
    // May run twice in a round, at the moment and again after the load; the flag just stays set,
    // so the second call changes nothing.
    const auto start = [&] {
      const std::lock_guard<std::mutex> lock(mutex);
      go = true;
      wake.notify_one();
    };
    std::thread writer([&] {
      std::unique_lock<std::mutex> lock(mutex);
      // Waiting on the flag and not on the bare signal means a start given before this thread gets
      // here is not missed.
      wake.wait(lock, [&] { return go; });
      // Released before the writing, or a later start() in the loading thread would block until
      // the whole file was written.
      lock.unlock();
      WriteInPlace(newBytes, piece);
    });
    int seen = 0;
    GetProgramDocServices().updateEventOk = [&](CEvent& event) {
      event.SetOk();
      // The count goes up with each event, so this matches at one event at most, and at none when
      // moment is -1.
      if (seen++ == moment) start();
    };
    if (moment < 0) start();
    const bool loaded = Load(path);
    // A load refused early never reaches the moment.
    start();
    // The writer uses the mutex, the flag and the piece size of this round by reference, and the
    // next round writes the same file, so it must have finished first.
    writer.join();
    const std::string where = "round " + std::to_string(round) + ", moment " + std::to_string(moment) +
                              ", pieces of " + std::to_string(piece);
    if (!loaded) {
      ++refused;
      EXPECT_TRUE(LeftAsBefore()) << where;
    } else if (HoldsWhole(old)) {
      ++wholeOld;
    } else {
      // Whatever loaded and is not wholly old has to be wholly new; a mix of the two fails here.
      ++wholeNew;
      EXPECT_TRUE(HoldsWhole(rewritten)) << "half of each: " << where << ", " << Program().events.Count() << " events";
    }
  }
  // How the loads divide depends on thread timing even with a fixed seed, so the counts are
  // printed and not checked.
  std::printf("%d loads whole old, %d whole new, %d refused\n", wholeOld, wholeNew, refused);
}

TEST_F(ProgramFiles, StopRequestEndsTheEventReading) {
  FillProgram();
  const std::string path = PathOf("STOP.QEN");
  ASSERT_TRUE(Save(path));
  Program().Reset("0");
  // Requested before the load: the header is still read and the load counts as a success, but no
  // event is taken.
  GetSysStat().RequestStop();
  EXPECT_TRUE(Load(path)) << "the header was read";
  EXPECT_EQ(Program().events.Count(), 0);
  // The request lives in the shared system status and would otherwise still stand after this test.
  GetSysStat().ClearStopRequest();
}

TEST_F(ProgramFiles, FailedSaveLeavesTheProgramModified) {
  Program().modified = 1;
  // The folder does not exist, so the file cannot be created; modified must stay 1, as the changes
  // are not yet on disk.
  EXPECT_FALSE(Save(PathOf("no/such/folder/P.QEN")));
  EXPECT_EQ(Program().modified, 1);
}

}  // namespace
