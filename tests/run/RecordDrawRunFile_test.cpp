#include "run/ReplayRunFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "board/OffsetTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"
#include "run/StepTimes.h"
#include "tests/run/RecordDrawGl.h"
#include "tests/run/RunFileSupport.h"

namespace {

std::string StepTimesText() {
  const TString& list = GetStepTimes();
  return std::string(list.GetText(), static_cast<size_t>(list.GetLength()));
}

class DrawRunFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording = &StartGlRecording();
    savedMaxFeed = GetSlave().GetMaxFeed();
    GetSlave().SetMaxFeed(1000);
    GetSysStat().ClearRunActive();
    EstimateFeed = 0;
    EstimateSpindle = 0;
  }
  void TearDown() override {
    GetSlave().SetMaxFeed(savedMaxFeed);
    GetSysStat().ClearRunActive();
    GetStepTimes().Seek(0);
    GetStepTimes().SetLength(0);
  }

  // Writes the records and notes the file position after each.
  void Write(std::initializer_list<const CRunDataRecord*> records) {
    for (const CRunDataRecord* record : records) {
      const std::string bytes = StoredForm(*record);
      std::fwrite(bytes.data(), 1, bytes.size(), file.get());
      ends.push_back(std::ftell(file.get()));
    }
    std::fflush(file.get());
  }

  std::optional<double> Draw(long endPosition) {
    current.SetXYZ(0, 0, 0);
    return ReplayRunFile(file.get(), endPosition, nullptr, current, maxCorner, minCorner, offset);
  }

  GlRecording* recording = nullptr;
  FilePtr file{std::tmpfile()};
  std::vector<long> ends;
  CGeoPosition current, maxCorner, minCorner, offset;
  int savedMaxFeed = 0;
};

// The replay stops at the record whose end passes the end position, and the file stays where it was.
TEST_F(DrawRunFileTest, DrawsUpToTheEndPositionAndKeepsTheFilePosition) {
  const CRDG01 first(10, 0, 0), second(10, 20, 0), third(-5, 20, 0);
  Write({&first, &second, &third});
  struct Case {
    const char* name;
    long end;
    size_t strips;
    double penX, penY;
    double minX, maxY;
  };
  const Case cases[] = {
      {"nothing", ends[0] - 1, 0, 0, 0, 0, 0},
      {"first", ends[0], 1, 10, 0, 0, 0},
      {"two", ends[1], 2, 10, 20, 0, 20},
      {"inside the third", ends[2] - 1, 2, 10, 20, 0, 20},
      {"all", ends[2], 3, -5, 20, -5, 20},
      {"past the end", ends[2] + 1000, 3, -5, 20, -5, 20},
  };
  for (const Case& c : cases) {
    recording = &StartGlRecording();
    std::fseek(file.get(), 17, SEEK_SET);
    Draw(c.end);
    EXPECT_EQ(recording->strips.size(), c.strips) << c.name;
    EXPECT_EQ(current.x, c.penX) << c.name;
    EXPECT_EQ(current.y, c.penY) << c.name;
    EXPECT_EQ(minCorner.x, c.minX) << c.name;
    EXPECT_EQ(maxCorner.y, c.maxY) << c.name;
    EXPECT_EQ(std::ftell(file.get()), 17) << c.name;
  }
}

// The stretches between program stops: 1 minute to the M00, then 0.5 minute and a rapid to the end.
TEST_F(DrawRunFileTest, StepTimesHoldTheStretchesBetweenStops) {
  const CRDF feed(100);
  const CRDG01 toStop(100, 0, 0), afterStop(100, 50, 0);
  const CRDG00 rapid(100, 50, 10);
  const CRDM00 stop;
  Write({&feed, &toStop, &stop, &afterStop, &rapid});
  GetStepTimes().Assign("99 0 ");
  const std::optional<double> minutes = Draw(ends.back());
  // 0.5 + 10 / 1000 minutes after the stop.
  EXPECT_EQ(StepTimesText(), "6000 0 3060 0 ");
  ASSERT_TRUE(minutes.has_value()) << "the run time the screens show";
  EXPECT_NEAR(*minutes, 1.51, 1e-9);
  int seconds = 0;
  EXPECT_TRUE(ReadTimeToNextStop(seconds));
  EXPECT_EQ(seconds, 60);
  EXPECT_EQ(EstimateRapid, 1000);
}

// During a run the count-down's list stays as it is; the path is still drawn.
TEST_F(DrawRunFileTest, RunActiveLeavesTheStepTimes) {
  const CRDF feed(100);
  const CRDG01 move(100, 0, 0);
  const CRDM30 end;
  Write({&feed, &move, &end});
  GetStepTimes().Assign("1234 0 ");
  GetSysStat().SetRunActive();
  EXPECT_FALSE(Draw(ends.back()).has_value()) << "no estimate during a run";
  EXPECT_EQ(StepTimesText(), "1234 0 ");
  EXPECT_EQ(recording->strips.size(), 2u);
}

// A program without stops gets one entry at its end; a program whose last record is a stop gets none more.
TEST_F(DrawRunFileTest, TheLastStretchIsCountedOnce) {
  const CRDF feed(100);
  const CRDG01 move(100, 0, 0);
  const CRDM00 stop;
  struct Case {
    const char* name;
    std::initializer_list<const CRunDataRecord*> records;
    const char* expected;
  };
  const Case cases[] = {
      {"no stop", {&feed, &move}, "6000 0 "},
      {"ends on a stop", {&feed, &move, &stop}, "6000 0 "},
      {"nothing timed", {&feed}, ""},
  };
  for (const Case& c : cases) {
    file.reset(std::tmpfile());
    ends.clear();
    Write(c.records);
    Draw(ends.back());
    EXPECT_EQ(StepTimesText(), c.expected) << c.name;
  }
}

// A fixture record shifts the records after it by the fixture's offset.
TEST_F(DrawRunFileTest, FixtureOffsetCarriesToTheFollowingRecords) {
  SysStat& status = GetSysStat();
  CurrentProgramDoc().USE_FIXTURE = 1;
  status.GetFixtureTable().GetRecord(2).SetXOffset(100);
  status.GetFixtureTable().GetRecord(2).SetZOffset(-3);
  const CRDG01 before(10, 0, 0), after(10, 0, 0);
  const CRDG55 fixture;
  Write({&before, &fixture, &after});
  Draw(ends.back());
  CurrentProgramDoc().USE_FIXTURE = 0;
  status.GetFixtureTable().ClearAll();
  ASSERT_EQ(recording->strips.size(), 2u);
  EXPECT_EQ(recording->strips[0].points.back().x, 10);
  EXPECT_EQ(recording->strips[1].points.back().x, 110);
  EXPECT_EQ(recording->strips[1].points.back().z, -3);
  EXPECT_EQ(offset.x, 100);
  EXPECT_EQ(maxCorner.x, 110);
  EXPECT_EQ(minCorner.z, -3);
}

// A run file cut inside its last record draws the whole records and stops there.
TEST_F(DrawRunFileTest, CutRecordEndsTheReplay) {
  const CRDG01 first(10, 0, 0), second(10, 20, 0);
  Write({&first, &second});
  std::string bytes = ContentsOf(file.get());
  bytes.resize(bytes.size() - 5);
  file = FileWith(bytes);
  Draw(1 << 20);
  EXPECT_EQ(recording->strips.size(), 1u);
  EXPECT_EQ(current.x, 10);
  EXPECT_EQ(current.y, 0);
}

TEST_F(DrawRunFileTest, NoFileGivesTheStartAsExtents) {
  current.SetXYZ(1, 2, 3);
  EXPECT_FALSE(ReplayRunFile(nullptr, 100, nullptr, current, maxCorner, minCorner, offset).has_value());
  EXPECT_EQ(maxCorner.x, 1);
  EXPECT_EQ(minCorner.z, 3);
  EXPECT_TRUE(recording->strips.empty());
}

}  // namespace

namespace {

// A program whose section stands after its M30: the replay draws it where the call runs it, and during
// a run only as far as the run has come.
class DrawCalledSectionTest : public DrawRunFileTest {
 protected:
  // The pen after each move the replay draws.
  std::vector<std::string> Points(long endPosition) {
    std::vector<std::string> points;
    current.SetXYZ(0, 0, 0);
    ReplayRunFile(file.get(), endPosition, nullptr, current, maxCorner, minCorner, offset,
                  [&](const CRunDataRecord& record, const CGeoPosition& pen) {
                    if (record.GetEventType() == eG01) {
                      points.push_back(std::to_string(static_cast<int>(pen.x)) + " " +
                                       std::to_string(static_cast<int>(pen.y)));
                    }
                  });
    return points;
  }
};

}  // namespace

TEST_F(DrawCalledSectionTest, ASectionIsDrawnWhereItsCallRunsIt) {
  const CRDG01 start(0, 10, 0), back(30, 20, 0), first(30, 0, 0), second(40, 0, 0);
  const CRDM98 call(10, 1);
  const CRDM30 end;
  const CRDN label(10);
  Write({&start, &call, &back, &end, &label, &first, &second, &end});
  struct Case {
    const char* name;
    long end;
    std::vector<std::string> points;
  };
  const Case cases[] = {
      {"the whole program", ends.back(), {"0 10", "30 0", "40 0", "30 20"}},
      {"the run before the call", ends[0], {"0 10"}},
      {"the run in the section's first move", ends[5], {"0 10", "30 0"}},
      {"the run back after the call", ends[2], {"0 10", "30 0", "40 0", "30 20"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Points(c.end), c.points) << c.name;
  }
}

// The part view's time for a program that calls a section is the time of the same moves written out in
// the order they run: the caller's feed after the call and the section's own feed count where they cut.
TEST_F(DrawRunFileTest, ACalledSectionTakesTheTimeOfItsMovesWrittenOut) {
  auto minutesOf = [&](const std::string& gcode) -> std::optional<double> {
    FilePtr source = FileWith(gcode);
    file.reset(std::tmpfile());
    CInterpreterState start;
    TString preamble;
    SetRunRecordCount(1);
    if (!ParseProgramStream(preamble, source.get(), file.get(), 0, start, MachineToolRadii())) return std::nullopt;
    return Draw(std::numeric_limits<long>::max());
  };
  const std::optional<double> writtenOut =
      minutesOf("G21\nG1 X10 Y0 Z0 F500\nG1 X30 Y0 Z0 F100\nG1 Y20 F500\nG1 X40 Y0 Z0 F100\nG1 X0\nM30\n");
  const std::optional<double> called = minutesOf(
      "G21\nG1 X10 Y0 Z0 F500\nM98 P10\nG1 Y20 F500\nM98 P20\nG1 X0\nM30\n"
      "N10 G1 X30 Y0 Z0 F100\nM30\nN20 G1 X40 Y0 Z0 F100\nM30\n");
  ASSERT_TRUE(writtenOut.has_value());
  ASSERT_TRUE(called.has_value());
  EXPECT_NEAR(*called, *writtenOut, 1e-9);
}
