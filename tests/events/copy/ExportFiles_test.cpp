// The files a program is exported to: the older block formats and the curve file of the DXF option,
// byte by byte.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "events/CurveFile.h"
#include "events/CurveFileWalk.h"
#include "events/basic/OvuMillEvent.h"
#include "events/pockets/IrregProfileEvent.h"
#include "events/subprogram/SubprogramEvents.h"
#include "geometry/GeoPoint.h"
#include "platform/DrivePaths.h"
#include "tests/events/copy/CopyFixture.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that carriage returns and record bytes arrive unchanged. A file that cannot
// be opened gives an empty string, so a missing export shows up as a failed comparison rather than
// an error here.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every line end as the block files hold it.
std::string BlockBytes(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    // The newline is already appended when this runs, so each one grows to three bytes: "%\n"
    // becomes the percent sign followed by LF, CR, LF. Expected texts can therefore be written
    // with plain newlines.
    if (c == '\n') bytes += "\r\n";
  }
  return bytes;
}

// Little-endian record pieces.
struct Bytes {
  std::string data;
  // Appends the value's bytes as they lie in memory, which is little-endian only on a
  // little-endian host. Returning the object lets a record be chained in file order.
  Bytes& Int(std::int32_t v) {
    data.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Bytes& Double(double v) {
    data.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  // A point takes 32 bytes: two zero ints, then three doubles. The sizes and offsets checked in
  // the tests below are built on this.
  Bytes& Point(double x, double y, double z) { return Int(0).Int(0).Double(x).Double(y).Double(z); }
  Bytes& Colour(int r, int g, int b) { return Int(r).Int(g).Int(b); }
};

// What the record writers put into a file.
template <class Write>
std::string Written(Write write) {
  // The memory stream sets the buffer and size reliably only after a flush or close, so both are
  // read after fclose. The buffer is allocated by the stream and has to be freed by the caller.
  // Building the string with the size keeps the zero bytes that fill most records.
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  write(file);
  std::fclose(file);
  std::string bytes(data, size);
  std::free(data);
  return bytes;
}

class ExportFiles : public CopyTest {
protected:
  // Process id and test name together keep tests that run at the same time out of each other's
  // folder. Leftovers of an earlier run with the same name are removed before the folder is made.
  ExportFiles()
      : folder(fs::temp_directory_path() / ("qen_export_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~ExportFiles() override { fs::remove_all(folder); }
  std::string Export(int mode) {
    const std::string path = (folder / "PART1.KWB").string();
    CProgramStream stream(0);
    stream.SetMode(mode);
    // A failed export is recorded without ending the test, and the contents are still returned, so
    // the caller's comparison also shows what was written.
    EXPECT_TRUE(Program().SerializeProgram(stream, path.c_str()));
    return Contents(path);
  }
  fs::path folder;
};

// The reference values go in as millimetres in both units: 25.4 and -12.7 come out as +25.40 and
// -12.70 with two decimals under G21, and as +1.0000 and -0.5000 with four decimals under G20. The
// G131 line stays the same in all cases.
TEST_F(ExportFiles, MillBlocksOfAnEmptyProgramInBothUnits) {
  struct Case {
    bool metric;
    double x, y;
    const char* text;
  } cases[] = {
      {true, 0, 0,
       "PNPART1 G21;\nG130 X+0.00 Y+0.00;\nG131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n%\n"},
      {false, 0, 0,
       "PNPART1 G20;\nG130 X+0.0000 Y+0.0000;\nG131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n%\n"},
      {true, 25.4, -12.7,
       "PNPART1 G21;\nG130 X+25.40 Y-12.70;\nG131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n%\n"},
      {false, 25.4, -12.7,
       "PNPART1 G20;\nG130 X+1.0000 Y-0.5000;\nG131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n%\n"},
  };
  for (const Case& c : cases) {
    if (c.metric) GetSysStat().SetMetric();
    else GetSysStat().SetInch();
    // The call returns a reference into the status, so the assignment changes the value the export
    // reads. Index 1 is X and index 2 is Y.
    GetSysStat().ReferenceValue(1) = c.x;
    GetSysStat().ReferenceValue(2) = c.y;
    EXPECT_EQ(Export(CProgramStream::eMillBlocks), BlockBytes(c.text)) << c.metric << " " << c.x;
  }
}

TEST_F(ExportFiles, EveryEventIsABlockNumberedInOrder) {
  EventPtr first = Drill(10, 20);
  EventPtr second = Position(1, 2);
  Add(*first);
  Add(*second);
  std::string secondLine = BlockLine(*second, 1);
  // A line made on its own is numbered N1, while the second event must come out as N2. Replacing
  // exactly two characters works for single-digit numbers only.
  secondLine.replace(0, 2, "N2");
  const std::string expected = "PNPART1 G21;\nG130 X+0.00 Y+0.00;\n"
                               "G131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n" +
                               BlockLine(*first, 1) + secondLine + "%\n";
  EXPECT_EQ(Export(CProgramStream::eMillBlocks), BlockBytes(expected));
  // The document's own events are not touched by the export.
  EXPECT_EQ(Program().events.Count(), 2);
}

TEST_F(ExportFiles, LatheBlocksHaveNoReferenceLines) {
  UseMachineMode(3);
  EventPtr position = Make(1);
  Set(*position, 12, 20);
  Set(*position, 13, -5);
  Add(*position);
  const std::string bytes = Export(CProgramStream::eLatheBlocks);
  const std::string line = BlockLine(*position, 2);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. It
  // makes sure the line made alone has the number the first block of the export must carry.
  ASSERT_EQ(line.rfind("N1", 0), 0u);
  EXPECT_EQ(bytes, BlockBytes("PNPART1 G21;\n" + line + "%\n"));
}

TEST_F(ExportFiles, CurveRecordsByteForByte) {
  const CGeoPoint origin(0, 0, 0);
  const CGeoPoint east(10, 0, 0);
  // The red part is in the low byte and green in the next: 255 + 256 * 255 = 65535 is red 255,
  // green 255, blue 0. The records hold the three parts as separate ints.
  const int yellow = 255 + 256 * 255;
  // For the lathe one line gives two records. The end at X 10 moves to the second coordinate and
  // is doubled to 20, then the whole line is repeated mirrored at -20.
  struct Case {
    const char* name;
    std::string written;
    std::string expected;
  } cases[] = {
      {"mill line", Written([&](std::FILE* f) { CurveFile(true).WriteLine(origin, east, yellow, f); }),
       Bytes().Int(1).Point(0, 0, 0).Point(10, 0, 0).Colour(255, 255, 0).data},
      {"lathe line", Written([&](std::FILE* f) { CurveFile(false).WriteLine(origin, east, yellow, f); }),
       Bytes().Int(1).Point(0, 0, 0).Point(0, 20, 0).Colour(255, 255, 0)
           .Int(1).Point(0, -0.0, 0).Point(0, -20, 0).Colour(255, 255, 0).data},
      {"hole", Written([&](std::FILE* f) { CurveFile::WriteHole(east, 2.5, 255, f); }),
       Bytes().Int(4).Point(10, 0, 0).Double(2.5).Colour(255, 0, 0).data},
      {"point", Written([&](std::FILE* f) { CurveFile::WritePoint(east, 0, f); }),
       Bytes().Int(3).Point(10, 0, 0).Colour(0, 0, 0).data},
  };
  // The comparison is on bytes, not numbers, so the sign of a zero counts: the mirrored lathe
  // start needs -0.0 where 0.0 would be numerically equal but differ in its sign bit.
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
  // Type 4, two points of 32 and a colour of 12 make 80 bytes. The hole below is 4 + 32 + 8 for
  // its double + 12 = 56.
  EXPECT_EQ(cases[0].written.size(), 80u);
  EXPECT_EQ(cases[2].written.size(), 56u);
}

TEST_F(ExportFiles, ArcsKeepTheirDirectionAndRefuseACentreOnTheirEnds) {
  const CGeoPoint start(10, 0, 0), end(0, 10, 0), centre(0, 0, 0);
  std::string mill = Written([&](std::FILE* f) { EXPECT_TRUE(CurveFile(true).WriteArc(start, end, centre, true, 0, f)); });
  // An arc is 4 bytes of type, 4 of direction, three points of 32 and 12 of colour, 116 in all.
  // The size is asserted first because the direction is then copied from a fixed offset.
  ASSERT_EQ(mill.size(), 116u);
  std::int32_t direction = -1;
  std::memcpy(&direction, mill.data() + 4, 4);
  EXPECT_EQ(direction, 0);
  std::string lathe = Written([&](std::FILE* f) { CurveFile(false).WriteArc(start, end, centre, true, 0, f); });
  ASSERT_EQ(lathe.size(), 232u);
  std::int32_t first = -1, second = -1;
  std::memcpy(&first, lathe.data() + 4, 4);
  // The second lathe record begins at byte 116 and its direction follows the type. The two
  // directions differ because mirroring an arc reverses its sense of turn.
  std::memcpy(&second, lathe.data() + 116 + 4, 4);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  std::string refused =
      Written([&](std::FILE* f) { EXPECT_FALSE(CurveFile(true).WriteArc(start, end, start, false, 0, f)); });
  // A refused arc must leave no bytes at all, since a partial record would shift everything read
  // after it.
  EXPECT_EQ(refused, "");
}

TEST_F(ExportFiles, TheCurveFileOfAProgram) {
  const std::string path = TranslatePath(kCurveFilePath);
  ASSERT_TRUE(Program().WriteCurveFile());
  // With no events the file is just two ints, 1 in metric and the closing 100. After the switch to
  // inch the first int is 0.
  EXPECT_EQ(Contents(path), Bytes().Int(1).Int(100).data);
  GetSysStat().SetInch();
  Add(*Drill(10, 20));
  ASSERT_TRUE(Program().WriteCurveFile());
  const std::string bytes = Contents(path);
  ASSERT_EQ(bytes.size(), 4u + 56u + 4u);
  EXPECT_EQ(bytes.substr(0, 4), Bytes().Int(0).data);
  // The colour is the last part of the hole record: 4 bytes of file header, then 4 + 32 + 8 = 44
  // bytes of type, point and double come before it.
  EXPECT_EQ(bytes.substr(4 + 44, 12), Bytes().Colour(255, 255, 0).data);
}

// An event whose records cannot be written.
class UnwritableEvent : public CEventClass<UnwritableEvent, testevents::MoveEvent> {
public:
  // A nonzero result reports the failure, which WriteCurveFile passes on by returning false.
  int WriteCurveElement(const EventDrawStyle&, double[4], std::FILE*) override { return 1; }
};

TEST_F(ExportFiles, AFailedRecordKeepsTheCurveFileThatWasThere) {
  const std::string path = TranslatePath(kCurveFilePath);
  // Writes a good file of the empty program first, so that there is something the failing attempt
  // could destroy.
  ASSERT_TRUE(Program().WriteCurveFile());
  UnwritableEvent event;
  event.MarkValid();
  Add(event);
  EXPECT_FALSE(Program().WriteCurveFile());
  EXPECT_EQ(Contents(path), Bytes().Int(1).Int(100).data);
}

// An irregular profile writes one block per element and none of its own, so the blocks after it run
// one number behind their events: the range of a subprogram after it names the blocks, not the events,
// also behind a second profile.
TEST_F(ExportFiles, SubprogramRangesBehindProfilesNameTheirBlocks) {
  RegisterEventFactory(14, nullptr);
  RegisterEventFactory(15, nullptr);
  SetTool(2, 6, 1);
  const auto enter = [](CEventField& field, double value) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(CEventField::eAbsolute);
  };
  // Adds one profile event and then one line event per end point, so a call with three ends takes
  // four event numbers.
  const auto profile = [&](double x, double y, const std::vector<std::array<double, 2>>& ends) {
    EventPtr event = Make(14);
    auto& p = dynamic_cast<CIrregProfileEvent&>(*event);
    enter(p.XBEG, x);
    enter(p.YBEG, y);
    enter(p.ZRAPID, 2);
    enter(p.ZEND, -3);
    p.TOOL_OFFSET.SetInt(1);
    p.TOOL.SetInt(2);
    enter(p.FEEDRATE, 300);
    enter(p.ZFEEDRATE, 100);
    enter(p.RPM, 1000);
    Add(*event);
    // Holds the running point: each line starts where the one before it ended, which keeps the
    // contour connected.
    double at[2] = {x, y};
    for (const auto& end : ends) {
      EventPtr line = Make(15);
      auto& l = dynamic_cast<COvuMillEvent&>(*line);
      enter(l.START.X, at[0]);
      enter(l.START.Y, at[1]);
      enter(l.END.X, end[0]);
      enter(l.END.Y, end[1]);
      enter(l.START.Z, -3);
      enter(l.END.Z, -3);
      Add(*line);
      at[0] = end[0];
      at[1] = end[1];
    }
  };
  const auto repeat = [](int first, int last) {
    EventPtr event = Make(20);
    auto& r = dynamic_cast<CSubRepeatEvent&>(*event);
    r.FIRSTEVENT.SetInt(first);
    r.LASTEVENT.SetInt(last);
    r.NUMREPEATS.SetInt(2);
    r.TOOL.SetInt(2);
    r.XOFFSET.SetDouble(50);
    Add(*event);
  };
  Add(*Position(0, 0));                         // 1
  profile(0, 0, {{20, 0}, {20, 10}, {0, 0}});  // 2 to 5
  // Event 2 is the profile and writes no block, so its first line, event 3, becomes block N2 and
  // event 5 becomes N4. The range 2 to 5 is therefore written as FE0002 LE0004.
  repeat(2, 5);                                 // 6
  profile(0, 0, {{0, 10}, {0, 0}});             // 7 to 9
  // Two profiles now lie before the end of the range, so event 9 is block 9 - 2 = 7, while event 1
  // lies before both and stays 1.
  repeat(1, 9);                                 // 10
  const std::string header = "PNPART1 G21;\nG130 X+0.00 Y+0.00;\n"
                             "G131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\n";
  const std::string segment = " TC1 F300.0 FZ100.0 D6.00 CR0.00 S1000 T02;\n";
  const std::string expected =
      header + "N1 G100 X+0.00A Y+0.00A ZR+5.00A D6.00 S0 T01;\n" +
      "N2 G101 XB+0.00A YB+0.00A ZR+2.00A ZB-3.00A XE+20.00A YE+0.00A ZE-3.00A" + segment +
      "N3 G101 XB+20.00A YB+0.00A ZR+2.00A ZB-3.00A XE+20.00A YE+10.00A ZE-3.00A" + segment +
      "N4 G101 XB+20.00A YB+10.00A ZR+2.00A ZB-3.00A XE+0.00A YE+0.00A ZE-3.00A" + segment +
      "N5 G105 FE0002 LE0004 XO+50.00A YO+0.00A ZO+0.00A ZF+0.00A RE002 D6.00 T02;\n" +
      "N6 G101 XB+0.00A YB+0.00A ZR+2.00A ZB-3.00A XE+0.00A YE+10.00A ZE-3.00A" + segment +
      "N7 G101 XB+0.00A YB+10.00A ZR+2.00A ZB-3.00A XE+0.00A YE+0.00A ZE-3.00A" + segment +
      "N8 G105 FE0001 LE0007 XO+50.00A YO+0.00A ZO+0.00A ZF+0.00A RE002 D6.00 T02;\n" + "%\n";
  EXPECT_EQ(Export(CProgramStream::eMillBlocks), BlockBytes(expected));
  // The program itself keeps its event numbers.
  Program().events.SeekTo(9);
  // The list position counts from zero, so 9 is event 10, the second repeat. Its fields must still
  // hold 1 and 9, not the block numbers 1 and 7 used in the file.
  auto& kept = dynamic_cast<CSubRepeatEvent&>(*Program().events.Current<CEvent>());
  EXPECT_EQ(kept.FIRSTEVENT.GetInt(), 1);
  EXPECT_EQ(kept.LASTEVENT.GetInt(), 9);
}

}  // namespace
