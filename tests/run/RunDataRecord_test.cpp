/*
 * Checks run data records in three respects: their stored bytes, their texts and their estimated
 * times. A shared table of samples feeds the round trip, text and program-stop tests, each of
 * which builds fresh records from the factories. Stored bytes are a 4-byte prefix followed by the
 * record's image, and CreateRunDataRecord takes the image alone, hence the recurring offset of 4.
 * The time tests work through global estimate settings that modal records change and moves read,
 * so the fixture sets them anew before each test.
 */
#include "run/RunDataRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"

namespace {

// The length is passed explicitly because the bytes contain zeros, at which a plain C string
// conversion would stop.
std::string Stored(const CRunDataRecord& record) {
  TString stream;
  record.Serialize(stream);
  return std::string(stream.GetText(), static_cast<size_t>(stream.GetLength()));
}

// Copies the two bytes instead of casting the pointer, so odd offsets are fine. The caller must
// make sure that offset + 2 lies within the string, as nothing here checks it.
unsigned short WordAt(const std::string& bytes, size_t offset) {
  unsigned short value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Fills all four label fields in one expression, so that a table row can build a label inside its
// lambda.
CRDN LabelWith(int n, int repeat, const char* name, const char* comment) {
  CRDN label(n);
  label.SetValue(repeat);
  label.SetText(name);
  label.SetComment(comment);
  return label;
}

struct Sample {
  const char* name;
  std::function<std::unique_ptr<CRunDataRecord>()> make;
  // What FormatLine gives: coordinates with four decimals and a line end, often after a semicolon.
  const char* line;
  // What GetDisplayText gives: six decimals and no line end. It can differ from the line in more
  // than digits, as the G05 and G06 rows show.
  const char* display;
};

// Built on the first call and then shared. The rows hold factories, so a test that changes a
// record cannot affect the next one.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"G00", [] { return std::make_unique<CRDG00>(1.5, -2.25, 3); }, "G00 X1.5000 Y-2.2500 Z3.0000;\n",
       "G00 X1.500000 Y-2.250000 Z3.000000"},
      {"G01", [] { return std::make_unique<CRDG01>(10, 0, -1); }, "G01 X10.0000 Y0.0000 Z-1.0000;\n",
       "G01 X10.000000 Y0.000000 Z-1.000000"},
      {"G02", [] { return std::make_unique<CRDG02>(10, 0, 0, 5, 0, 0); },
       "G02 X10.0000 Y0.0000 Z0.0000 XC5.0000 YC0.0000 ZC0.0000;\n",
       "G02 X10.000000 Y0.000000 Z0.000000 XC5.000000 YC0.000000 ZC0.000000"},
      {"G03", [] { return std::make_unique<CRDG03>(1, 2, 3, 4, 5, 6); },
       "G03 X1.0000 Y2.0000 Z3.0000 XC4.0000 YC5.0000 ZC6.0000;\n",
       "G03 X1.000000 Y2.000000 Z3.000000 XC4.000000 YC5.000000 ZC6.000000"},
      {"G04", [] { return std::make_unique<CRDG04>(500); }, "G04 P500;\n", "G04 P500"},
      {"G05", [] { return std::make_unique<CRDG05>(1, 2, 0.5, 4); }, "G05 X1.0000 Y2.0000 P0.5000 J4.0000;\n",
       "G05 X1.000000 Y2.000000 P0.500000 YC4.000000"},
      {"G06", [] { return std::make_unique<CRDG06>(1, 2, 3, 4, 5, 6, 2.5, 7); },
       "G07 X1.0000 Y2.0000 Z3.0000 XC4.0000 YC5.0000 ZC6.0000 REVS2.5000;\n",
       "G7 X1.000000 Y2.000000 Z3.000000 XC4.000000 YC5.000000 ZC6.000000"},
      {"G08", [] { return std::make_unique<CRDG08>(1, 2, 1.5, 4, 5, 0x20001, 1); },
       "G08 X1.0000 Y2.0000 P1.5000 XC4.0000 YC5.0000 ST131073;\n",
       "G08 X1.000000 Y2.000000 P1.500000 XC4.000000 YC5.000000 ST131073 SI1"},
      {"G09", [] { return std::make_unique<CRDG09>(1, 2, 3, 4, 5, 6); },
       "G09 X1.0000 Y2.0000 Z3.0000 XC4.0000 YC5.0000 ZC6.0000;\n",
       "G09 X1.000000 Y2.000000 Z3.000000 XC4.000000 YC5.000000 ZC6.000000"},
      {"G16", [] { return std::make_unique<CRDG16>(30, 90); }, "G16 D30.000000\n", "G16 D30.000000 E90.000000"},
      {"G17", [] { return std::make_unique<CRDG17>(); }, "G17\n", "G17"},
      {"G19", [] { return std::make_unique<CRDG19>(); }, "G19\n", "G19"},
      {"G41", [] { return std::make_unique<CRDG41>(); }, "G41;\n", "G41"},
      {"G57", [] { return std::make_unique<CRDG57>(); }, "G57;\n", "G57"},
      {"G64", [] { return std::make_unique<CRDG64>(); }, "G64;\n", "G64"},
      {"G81", [] { return std::make_unique<CRDG81>(10, 20, -5, 1, 25, 2); },
       "G81 X10.0000 Y20.0000 Z-5.0000 R1.0000 ZR25.0000 L2;\n",
       "G81 X10.000000 Y20.000000 Z-5.000000 R1.000000 ZR25.000000 L2"},
      {"G82", [] { return std::make_unique<CRDG82>(1, 2, 3, 4, 5, 0, 250); },
       "G82 X1.0000 Y2.0000 Z3.0000 R4.0000 ZR5.0000 L0 P250;\n",
       "G82 X1.000000 Y2.000000 Z3.000000 R4.000000 ZR5.000000 L0 P250"},
      {"G83", [] { return std::make_unique<CRDG83>(1, 2, -5, 0, 5, 1, 2, 0.5, 0.25, 0.1); },
       "G83 X1.0000 Y2.0000 Z-5.0000 R0.0000 ZR5.0000 L1 Q2.0000 I0.5000 J0.2500 K0.1000;\n",
       "G83 X1.000000 Y2.000000 Z-5.000000 R0.000000 ZR5.000000 L1 Q2.000000 I0.500000 J0.250000 K0.100000"},
      {"G85", [] { return std::make_unique<CRDG85>(1, 2, 3, 4, 5, 6); },
       "G85 X1.0000 Y2.0000 Z3.0000 R4.0000 ZR5.0000 L6;\n",
       "G85 X1.000000 Y2.000000 Z3.000000 R4.000000 ZR5.000000 L6"},
      {"F", [] { return std::make_unique<CRDF>(125.5); }, "F125.500;\n", "F125.500000"},
      {"S", [] { return std::make_unique<CRDS>(1200); }, "S1200;\n", "S1200"},
      {"M00", [] { return std::make_unique<CRDM00>("CHECK Z"); }, "M00;\n", "M00"},
      {"M06", [] { return std::make_unique<CRDM06>(1, 3, 10); }, "M06;\n", "M06"},
      {"M30", [] { return std::make_unique<CRDM30>(); }, "M30;\n", "M30"},
      {"M79", [] { return std::make_unique<CRDM79>(21); }, "M79;\n", "M79"},
      {"M98", [] { return std::make_unique<CRDM98>(100, 3); }, "M98;\n", "M98"},
      {"N", [] { return std::make_unique<CRDN>(LabelWith(10, 2, "G1 X5", "FACE")); }, "N10;\n", "N10"},
  };
  return samples;
}

}  // namespace

// Length and type stand twice, in the prefix at bytes 0 and 2 and in the image at bytes 8 and 10
// of the stored form. A G01 has an image of 32 bytes, so 36 are stored.
TEST(RunDataRecord, StoredFormIsPrefixedImageThatRebuildsToTheSameBytes) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const auto record = sample.make();
    const std::string bytes = Stored(*record);
    // Must stop the test on failure, since the checks below read at fixed offsets and hand
    // GetLength() bytes to the factory.
    ASSERT_EQ(bytes.size(), record->GetLength() + 4u);
    EXPECT_EQ(WordAt(bytes, 0), record->GetLength());
    EXPECT_EQ(WordAt(bytes, 2), record->GetEventType());
    // The image opens with four zero bytes, ahead of its own length and type.
    EXPECT_EQ(std::string(bytes, 4, 4), std::string(4, '\0'));
    EXPECT_EQ(WordAt(bytes, 8), record->GetLength());
    EXPECT_EQ(WordAt(bytes, 10), record->GetEventType());
    EXPECT_EQ(record->GetLength() % 4, 0);
    // Skips the prefix: the factory gets the type and length as arguments and the image from byte
    // 4 on.
    const auto rebuilt = CreateRunDataRecord(record->GetEventType(),
                                             reinterpret_cast<const unsigned char*>(bytes.data()) + 4,
                                             record->GetLength());
    ASSERT_NE(rebuilt, nullptr);
    // Comparing the second storing with the first covers the fields without naming them; a field
    // lost on loading would change the bytes.
    EXPECT_EQ(Stored(*rebuilt), bytes);
  }
}

TEST(RunDataRecord, LinesAndDisplayTexts) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const auto record = sample.make();
    char buffer[CRunDataRecord::LineBufferSize];
    // Compares characters, not pointers, so it does not matter that FormatLine works in the
    // caller's buffer.
    EXPECT_STREQ(record->FormatLine(buffer), sample.line);
    EXPECT_STREQ(record->GetDisplayText(), sample.display);
  }
}

// A G00 image is 32 bytes, an 8-byte header and three doubles, so 8 and 200 are refused. The last
// call succeeds although the length word inside the zeroed image is 0: the factory judges by its
// arguments.
TEST(RunDataRecord, ImagesOfUnknownTypesOrWrongLengthsAreRefused) {
  const unsigned char image[RecordImage::MaxLength] = {};
  EXPECT_EQ(CreateRunDataRecord(7, image, 8), nullptr);
  EXPECT_EQ(CreateRunDataRecord(51, image, 8), nullptr);
  EXPECT_EQ(CreateRunDataRecord(eN + 1, image, 8), nullptr);
  EXPECT_EQ(CreateRunDataRecord(eG00, image, 8), nullptr);
  EXPECT_EQ(CreateRunDataRecord(eG00, image, 200), nullptr);
  EXPECT_NE(CreateRunDataRecord(eG00, image, 32), nullptr);
}

// A text that fills its field is stored without a closing zero, so reading has to stop at the
// field size. M00 keeps 50 characters and a label name 20; longer input is cut.
TEST(RunDataRecord, FullTextFieldsKeepNoTerminatorAndReadBackAtTheirSize) {
  const std::string sixty(60, 'A');
  CRDM00 stop(sixty.c_str());
  EXPECT_EQ(std::string(stop.GetText()), std::string(50, 'A'));
  const std::string bytes = Stored(stop);
  // The text starts at image byte 12, behind the 4-byte prefix, and runs to byte 62. The two bytes
  // after it pad the image to 64 and must be zero, not characters 51 and 52 of the input.
  EXPECT_EQ(bytes.substr(4 + 12, 50), std::string(50, 'A'));
  EXPECT_EQ(bytes.substr(4 + 62, 2), std::string(2, '\0'));

  const CRDN label = LabelWith(7, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "short");
  // The temporary string lives until this statement ends, which covers the factory call. 60 is the
  // label image: 20 bytes of header and numbers, then two texts of 20.
  const auto rebuilt = CreateRunDataRecord(eN, reinterpret_cast<const unsigned char*>(Stored(label).data()) + 4, 60);
  ASSERT_NE(rebuilt, nullptr);
  // Of the 26 letters only A to T fit. The comment field follows directly, so reading past the
  // name would run on into "short".
  EXPECT_STREQ(rebuilt->GetText(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(static_cast<const CRDN&>(*rebuilt).GetComment(), "short");
  EXPECT_EQ(static_cast<const CRDN&>(*rebuilt).labelType, 54);
}

TEST(RunDataRecord, ProgramStopsAreTheStopToolChangeAndEnd) {
  for (const Sample& sample : Samples()) {
    const auto record = sample.make();
    const unsigned short type = record->GetEventType();
    EXPECT_EQ(record->IsProgramStop(), type == eM00 || type == eM06 || type == eM30) << sample.name;
    // A newly built record carries no step mark.
    EXPECT_EQ(record->GetStepMark(), 0) << sample.name;
  }
}

// Estimates start from a feed of 100 and a rapid of 1000 per minute, with the spindle stopped.
// Tests change start, offset or the globals and then ask TimeOf.
class RecordTime : public ::testing::Test {
 protected:
  // Runs before each test, which matters because the settings are globals that the tests and the
  // modal records overwrite.
  void SetUp() override {
    EstimateFeed = 100;
    EstimateRapid = 1000;
    EstimateSpindle = 0;
    EstimateCss = false;
    EstimateFeedPerRev = false;
  }
  // Starts from -1 so that a record that leaves the result untouched is not mistaken for one that
  // takes no time. Start and offset are const in here, so they stay the same from one estimate to
  // the next.
  double TimeOf(const CRunDataRecord& record) const {
    double minutes = -1;
    record.GetTime(start, offset, minutes);
    return minutes;
  }
  CGeoPosition start{0, 0, 0, 0};
  CGeoPosition offset{0, 0, 0, 0};
};

// A rapid costs its travel at the rapid rate and nothing more: a program of many short moves is
// estimated at the time its moves take, not at a fixed settle for each.
TEST_F(RecordTime, RapidsCostTheirTravelAtTheRapidRate) {
  EXPECT_NEAR(TimeOf(CRDG00(0, 0, -50)), 0.05, 1e-12);
  EXPECT_EQ(TimeOf(CRDG00(0, 0, 0)), 0);
  // The plane and the height are costed one after the other: 50 across at 1000 is 0.05 and 10 up
  // is 0.01. A straight line in space would come out shorter.
  EXPECT_NEAR(TimeOf(CRDG00(30, 40, 10)), 0.05 + 0.01, 1e-12);
  // The offset is added to the target but not to the start, so a move to zero now travels 50.
  offset = CGeoPosition(30, 40, 0, 0);
  EXPECT_NEAR(TimeOf(CRDG00(0, 0, 0)), 0.05, 1e-12);
  // A rate of 0 must give no time instead of a division by zero.
  EstimateRapid = 0;
  EXPECT_EQ(TimeOf(CRDG00(0, 0, -50)), 0);
}

// The same moves are timed in three modes. Per minute, a path of 50 at feed 100 takes 0.5. Per
// revolution, the feed is multiplied by the spindle speed. Constant surface speed brings in x as
// well.
TEST_F(RecordTime, FeedMovesFollowTheFeedMode) {
  EXPECT_NEAR(TimeOf(CRDG01(30, 40, 0)), 0.5, 1e-12);
  EstimateFeedPerRev = true;
  EstimateFeed = 0.1;
  EXPECT_NEAR(TimeOf(CRDG01(0, 10, 0)), 100, 1e-9);  // a stopped spindle counts as one turn
  // With 500 turns a minute at 0.1 a turn the feed is 50 a minute, so a path of 10 takes 0.2.
  EstimateSpindle = 500;
  EXPECT_NEAR(TimeOf(CRDG01(0, 10, 0)), 0.2, 1e-12);
  EstimateCss = true;
  // Moves the start to x 20, the same x as the target, so that the path stays 10 long and x is
  // constant along it. The expected time is then 1.2566 / 50, about 0.025.
  start = CGeoPosition(20, 0, 0, 0);
  EXPECT_NEAR(TimeOf(CRDG01(20, 10, 0)), std::fabs(10 * 20 * 0.006283 / (500 * 0.1)), 1e-12);
  EstimateFeed = 0;
  EXPECT_EQ(TimeOf(CRDG01(30, 40, 0)), 0);
}

// The order matters: each call changes a global that the next check reads, and the on and off
// records come in pairs so that both directions are seen.
TEST_F(RecordTime, ModalRecordsSetTheEstimateStateAndTakeNoTime) {
  // A feed of 0 is taken over as it is, not ignored in favour of the 100 set before.
  EXPECT_EQ(TimeOf(CRDF(0)), 0);
  EXPECT_EQ(EstimateFeed, 0);
  EXPECT_EQ(TimeOf(CRDS(800)), 0);
  EXPECT_EQ(EstimateSpindle, 800);
  TimeOf(CRDG96());
  EXPECT_TRUE(EstimateCss);
  TimeOf(CRDG97());
  EXPECT_FALSE(EstimateCss);
  TimeOf(CRDG99());
  EXPECT_TRUE(EstimateFeedPerRev);
  TimeOf(CRDG98());
  EXPECT_FALSE(EstimateFeedPerRev);
  // A dwell is given in milliseconds: 1500 / 60000 is 0.025 minutes.
  EXPECT_NEAR(TimeOf(CRDG04(1500)), 0.025, 1e-12);
}

// A cycle costs every move of every repeat, as the board makes them: from the pen, the rapid over the
// hole and down to R; the feed to the bottom; the dwell; the pecks (out to R, back in to 0.508 above the
// depth reached); the feed out of a bore; the rapid up to the return height. Rapid 1000, feed 100.
TEST_F(RecordTime, DrillingCyclesCostEveryMoveOfEveryRepeat) {
  // Two separate rapids, across and then down, about 0.0224 + 0.001.
  const double approach = std::hypot(10, 20) / 1000 + 1.0 / 1000;  // from (0, 0, 0) over (10, 20) to R 1
  const double drill = 6.0 / 100;                                   // R 1 to Z -5
  const double up = 30.0 / 1000;                                    // Z -5 to the return height 25
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CRunDataRecord>()> make;
    // Copied into the fixture before the record is timed; the pen stays at zero for all rows.
    CGeoPosition offset;
    double minutes;
  };
  // An L of 2 means three holes: the later two start at height 25, so each adds a rapid of 24 down
  // to R, the drilling and the way up. Feeding out, as G84 and G85 do, ends at R 1 and leaves a
  // rapid of 24. In the offset row R 1 less 2 is -1, still 1 away from the pen, so only the
  // distance across changes.
  const Case cases[] = {
      {"G81", [] { return std::make_unique<CRDG81>(10, 20, -5, 1, 25, 0); }, {0, 0, 0, 0}, approach + drill + up},
      {"G82 dwelling 1.5 s", [] { return std::make_unique<CRDG82>(10, 20, -5, 1, 25, 0, 1500); }, {0, 0, 0, 0},
       approach + drill + 0.025 + up},
      {"G85 feeding out to R", [] { return std::make_unique<CRDG85>(10, 20, -5, 1, 25, 0); }, {0, 0, 0, 0},
       approach + 2 * drill + 24.0 / 1000},
      {"G84 tapping out to R", [] { return std::make_unique<CRDG84>(10, 20, -5, 1, 25, 0); }, {0, 0, 0, 0},
       approach + 2 * drill + 24.0 / 1000},
      {"G81 three times, each again from the return height",
       [] { return std::make_unique<CRDG81>(10, 20, -5, 1, 25, 2); }, {0, 0, 0, 0},
       approach + drill + up + 2 * (24.0 / 1000 + drill + up)},
      // Pecks to -1 and -3, each back out to R; in again to -0.492, and to -2.492 for the last stroke.
      {"G83 pecking by 2", [] { return std::make_unique<CRDG83>(10, 20, -5, 1, 25, 0, 2); }, {0, 0, 0, 0},
       approach + 2.0 / 100 + 2.0 / 1000 + 1.492 / 1000 + 2.508 / 100 + 4.0 / 1000 + 3.492 / 1000 + 2.508 / 100 +
           up},
      {"G81 under an offset", [] { return std::make_unique<CRDG81>(10, 20, -5, 1, 25, 0); }, {5, 5, -2, 0},
       std::hypot(15, 25) / 1000 + 1.0 / 1000 + drill + up},
  };
  for (const Case& c : cases) {
    offset = c.offset;
    EXPECT_NEAR(TimeOf(*c.make()), c.minutes, 1e-12) << c.name;
  }
}

// The helix ends 10 from its centre, while the pen stands on the centre, so the radius has to come
// from the end point. One turn unrolls to the square root of (2 pi 10) squared plus the drop of 2
// squared, about 62.9 at feed 100.
TEST_F(RecordTime, HelixAndThreadTimes) {
  EXPECT_NEAR(TimeOf(CRDG06(10, 0, -2, 0, 0, 0, 1, 6)), std::sqrt(4 * std::numbers::pi * std::numbers::pi * 100 + 4) / 100, 1e-12);
  // Without revolutions the helix costs nothing, even though its end point lies elsewhere.
  EXPECT_EQ(TimeOf(CRDG06(10, 0, -2, 0, 0, 0, 0, 6)), 0);
  // A thread pass is paced by the spindle, so a stopped one gives 0. At 100 turns and a P of 2 it
  // covers 200 a minute, and a path of 10 takes 0.05.
  EXPECT_EQ(TimeOf(CRDG08(0, 10, 2, 0, 0, 0, 0)), 0);
  EstimateSpindle = 100;
  EXPECT_NEAR(TimeOf(CRDG08(0, 10, 2, 0, 0, 0, 0)), 0.05, 1e-12);
  // The retract runs at the rapid rate: 5 / 1000.
  EXPECT_NEAR(TimeOf(CRDG09(3, 4, 0, 0, 0, 0)), 0.005, 1e-12);
}

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  // Unsigned on purpose: a byte of 0x80 or more in a signed char would be negative and index
  // outside the digits.
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

}  // namespace

// Run files written before stay readable only while every field keeps its place in the image.
TEST(RunDataRecord, StoredBytesOfEachLayoutStayAsWritten) {
  struct Golden {
    const char* name;
    std::function<std::unique_ptr<CRunDataRecord>()> make;
    // The stored form with its prefix, two digits a byte, low byte first. The G04 row ends in
    // f4010000, which is 0x1f4, the dwell of 500.
    const char* hex;
  };
  const Golden cases[] = {
      {"G01", [] { return std::make_unique<CRDG01>(1.5, -2, 0.25); },
       "200001000000000020000100000000000000f83f00000000000000c0000000000000d03f"},
      {"G06", [] { return std::make_unique<CRDG06>(1, 2, 3, 4, 5, 6, 2.5, 7); },
       "480006000000000048000600000000000000f03f0000000000000040000000000000084000000000000010400000000000001440000000000000184000000000000004400700000000000000"},
      {"G08", [] { return std::make_unique<CRDG08>(1, 2, 1.5, 4, 5, 0x20001, 1); },
       "380008000000000038000800000000000000f03f0000000000000040000000000000f83f000000000000104000000000000014400100020001000000"},
      {"G83", [] { return std::make_unique<CRDG83>(1, 2, -5, 0, 5, 3, 2, 0.5, 0.25, 0.1); },
       "58001e000000000058001e00000000000000f03f000000000000004000000000000014c00000000000000000000000000000144003000000000000000000000000000040000000000000e03f000000000000d03f9a9999999999b93f"},
      {"G04", [] { return std::make_unique<CRDG04>(500); },
       "0c000400000000000c000400f4010000"},
      {"F", [] { return std::make_unique<CRDF>(125.5); },
       "1000340000000000100034000000000000605f40"},
      {"M00", [] { return std::make_unique<CRDM00>("CHECK Z"); },
       "40002500000000004000250000000000434845434b205a000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
      {"M06", [] { return std::make_unique<CRDM06>(1, 3, 10); },
       "14002b000000000014002b0001000000030000000a000000"},
      {"N", [] { return std::make_unique<CRDN>(LabelWith(10, 2, "G1 X5", "FACE")); },
       "3c003600000000003c0036000a000000360000000200000047312058350000000000000000000000000000004641434500000000000000000000000000000000"},
  };
  for (const Golden& c : cases) EXPECT_EQ(Hex(Stored(*c.make())), c.hex) << c.name;
}

// An image filled with letters loads into the record and stores back to the same bytes: every byte is
// some field's, read and written at one offset, except the padding, which is stored as zeros.
TEST(RunDataRecord, EveryRecordKindStoresEachImageByteItLoads) {
  // A half-open range of image bytes that belong to no field: from is included, to is not.
  struct Padding {
    unsigned short type;
    int from, to;
  };
  // G06, G81, G84 and G85 end in a 4-byte number after doubles and are filled up to a multiple of
  // 8; in G83 the gap lies before the next double. G82 is absent because its dwell occupies bytes
  // 52 to 56.
  const Padding paddings[] = {{eG06, 68, 72}, {eM00, 8, 12}, {eM00, 62, 64}, {eG81, 52, 56},
                              {eG83, 52, 56}, {eG84, 52, 56}, {eG85, 52, 56}};
  const auto isPadding = [&](unsigned short type, int i) {
    for (const Padding& p : paddings)
      if (p.type == type && i >= p.from && i < p.to) return true;
    return false;
  };
  for (unsigned short type = 0; type < RunEventTypeCount; ++type) {
    const int length = RunRecordLength(type);
    // A length of 0 marks a number that has no record kind.
    if (length == 0) continue;
    SCOPED_TRACE(type);
    RecordImage image;
    unsigned char* bytes = image.Bytes();
    // Only the low bytes of the length and type words are set, which suffices while both stay
    // below 256.
    bytes[4] = static_cast<unsigned char>(length);
    bytes[6] = static_cast<unsigned char>(type);
    // Since 7 and 26 share no factor, 26 neighbouring bytes all differ: byte 8 gets E, byte 9 gets
    // L. A field read a few bytes off therefore shows. There are no zeros to end a text early, and
    // letters as the top bytes of a double give an ordinary finite number.
    for (int i = 8; i < length; ++i) bytes[i] = static_cast<unsigned char>('A' + (i * 7) % 26);
    const auto record = CreateRunDataRecord(type, bytes, length);
    ASSERT_NE(record, nullptr);
    const RecordImage stored = record->MakeImage();
    // Starts behind the 8-byte header, since only the fields are in question here.
    for (int i = 8; i < length; ++i) {
      EXPECT_EQ(stored.Bytes()[i], isPadding(type, i) ? 0 : bytes[i]) << "byte " << i;
    }
  }
}
