#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/input/ConverterRun.h"
#include "tools/input/CamLatheInput.h"
#include "tools/input/CamMillInput.h"
#include "tools/input/FadalInput.h"
#include "tools/input/GCodeInput.h"
#include "tools/input/HaasInput.h"

namespace {

using qen::test::ConverterMachine;
using qen::test::Unix;

// Cuts from one point to the next, each a MILL record of its own.
std::string ManyMoves(int count) {
  std::string text = "G21 G1 F100\n";
  for (int i = 1; i <= count; ++i) text += "X" + std::to_string(i) + " Y" + std::to_string(i % 7) + "\n";
  return text;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Every fault stops the conversion with its status, at its line, and leaves no program behind.
TEST(ConversionFaults, EachFaultEndsWithItsStatusAndNoOutput) {
  struct Case {
    const char* name;
    int sourceCode;
    std::string input;
    int status;
    int unknownGCode;
    int faultLine;
  };
  const Case cases[] = {
      {"CAM mill refuses G92", 103, "G20 G0 X1\nG92 X0 Y0\nG0 X2\n", 11, 92, 2},
      {"FADAL refuses G15", 107, "%\nG15\n", 11, 15, 2},
      {"CAM mill refuses G8", 103, "G8\n", 11, 8, 1},
      {"CAM mill refuses G70", 103, "G70\n", 11, 70, 1},
      {"a negative G code", 107, "G-1\n", 11, -1, 1},
      {"HAAS refuses G8", 104, "O1\nG8\n", 11, 8, 2},
      {"CAM lathe refuses G90", 602, "G90\n", 11, 90, 1},
      {"a NUL byte in a CAM mill file", 103, std::string("G20 G0 X1\nG1\0X2\n", 16), 14, -1, 2},
      {"a 0xFF byte in a FADAL file", 107, "%\nG20 G0 X1\n\xFF\n", 14, -1, 3},
      {"a NUL byte in a HAAS file", 104, std::string("O1\n\0", 4), 14, -1, 2},
      {"a 0xFF byte in a CAM lathe file", 602, "G20 G0 X1 Z1\nG1\xFFZ0\n", 14, -1, 2},
      {"a fault after megabytes of records were written out", 103, ManyMoves(20000) + "G92 X0\n", 11, 92, 20002},
      // An arc in the Y-Z plane names no centre in X and Y: the plane is the fault, not the centre.
      {"CAM mill refuses G19 before its arc", 103, "%\nG21\nG0 X0 Y0 Z0\nG19 G3 Y10 Z10 J0 K10 F100\n", 11, 19, 4},
      {"FADAL refuses G19 before its arc", 107, "%\nG21\nG0 X0 Y0 Z0\nG19 G2 Y10 Z10 K10 F100\n", 11, 19, 4},
      {"CAM mill: a length before G20 or G21", 103, "%\nT1 M6\nG0 X1\nG21\n", 12, -1, 3},
      {"FADAL: a length before G20 or G21", 107, "%\nT1 M6\nG0 X1\nG21\n", 12, -1, 3},
      {"HAAS: a feed before G20 or G21", 104, "O1\nT1 M6\nG1 F100\nG20\n", 12, -1, 3},
      {"CAM lathe: a length before G20 or G21", 602, "%A\nT0101\nG0 X10 Z2\nG21\n", 12, -1, 3},
      {"CAM lathe: a cycle line before G20 or G21", 602, "%A\nG130 ZR.1 ZE-1. T1 S500 NP2\nG20\n", 12, -1, 2},
      {"HAAS refuses G19 before its arc", 104, "O1\nG21\nG1 X0 Y0 Z0 F100\nG19 G3 Y10 Z10 K10\n", 11, 19, 4},
      // A code that sets an offset or goes home moves no event's way; skipped, its X and Y ran as a move.
      {"CAM mill refuses G10", 103, "G21\nG0 X0 Y0 Z5\nG10 L2 P1 X5 Y5\n", 11, 10, 3},
      {"FADAL refuses G10", 107, "%\nG21\nG0 X0 Y0 Z5\nG10 L2 P1 X5 Y5\n", 11, 10, 4},
      {"HAAS refuses G10", 104, "O1\nG21\nG0 X0 Y0 Z5\nG10 L2 P1 X5 Y5\n", 11, 10, 4},
      {"CAM mill refuses G28", 103, "G21\nG0 X0 Y0 Z5\nG28 Z5\n", 11, 28, 3},
      {"FADAL refuses G28", 107, "%\nG21\nG0 X0 Y0 Z5\nG28\n", 11, 28, 4},
      {"FADAL refuses G29", 107, "%\nG21\nG0 X0 Y0 Z5\nG29 X10 Y10\n", 11, 29, 4},
      {"HAAS refuses G28", 104, "O1\nG21\nG0 X0 Y0 Z5\nG91 G28 Z0\n", 11, 28, 4},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.unknownGCode, c.unknownGCode) << c.name;
    EXPECT_EQ(run.faultLine, c.faultLine) << c.name;
    EXPECT_FALSE(run.outputExists) << c.name;
    EXPECT_EQ(FileNames(machine.machine.QenFolder()), std::vector<std::string>{"IN.NC"}) << c.name;
  }
}

// A program far larger than what is held in memory: the header's flags are set in the part already
// written, and every record is there once.
TEST(ConversionFaults, ALargeProgramIsWrittenWhole) {
  ConverterMachine machine;
  const auto run = machine.Run("%BIG\n(FIRST)\n" + ManyMoves(20000) + "M30\n", 103);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("NAME\t\tBIG.QEN\r\n"), std::string::npos);
  EXPECT_LT(run.output.find("USE_COMMENTS\t1\r\n"), run.output.find("SECTION\t\tEVENTS"));
  std::size_t records = 0;
  for (std::size_t at = run.output.find("BEGREC"); at != std::string::npos; at = run.output.find("BEGREC", at + 1))
    ++records;
  EXPECT_EQ(records, 20001u);
  EXPECT_EQ(run.output.substr(run.output.size() - 34), "--------------------------\r\nENDS\r\n");
  EXPECT_EQ(FileNames(machine.machine.QenFolder()), (std::vector<std::string>{"IN.NC", "OUT.QEN"}));
}

// What follows M2 or M30 (a section, another program) is no part of the file's path: its move is not
// converted, in each dialect.
TEST(ConversionFaults, NothingAfterTheProgramsEndIsConverted) {
  struct Case {
    const char* name;
    int sourceCode;
    const char* program;
  };
  const Case cases[] = {
      {"CAM mill, M30 on its own line", 103, "G20 G0 X1\nM30\nG0 X2\n"},
      {"CAM mill, M2 on a line with a move", 103, "G20 G0 X1 M2\nG0 X2\n"},
      {"FADAL, M30 on a line with a move", 107, "%\nG20 G0 X1 Y1 M30\nG0 X2\n"},
      {"HAAS, M30 on a line with a move", 104, "O1\nG20 G0 X1 Y1 M30\nG0 X2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterMachine machine;
    const auto run = machine.Run(c.program, c.sourceCode);
    EXPECT_EQ(run.status, 0) << run.notice;
    EXPECT_NE(run.output.find("XEND\t\t25.400000A"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("50.800000"), std::string::npos) << run.output;
  }
}

TEST(ConversionFaults, GCodesTheCamMillDialectAcceptsWithoutEffect) {
  for (const char* code : {"G4", "G7", "G22", "G23", "G94", "G49"}) {
    ConverterMachine machine;
    const auto run = machine.Run(std::string(code) + " G20\nG0 X1\n", 103);
    EXPECT_EQ(run.status, 0) << code;
  }
  for (const char* code : {"G29", "G45", "G48", "G71"}) {
    ConverterMachine machine;
    EXPECT_EQ(machine.Run(std::string(code) + "\n", 103).status, 11) << code;
  }
}

TEST(ConversionFaults, CodesAndFilesTheConverterRefuses) {
  ConverterMachine machine;
  std::filesystem::create_directories(machine.machine.QenFolder());
  std::ofstream(machine.InputFile(), std::ios::binary) << "G0 X1\n";
  struct Case {
    const char* name;
    int sourceCode;
    int targetCode;
    const char* input;
    const char* output;
    int status;
  };
  const Case cases[] = {
      {"another dialect's source code", 104, 100, "C:\\QEN\\IN.NC", "C:\\QEN\\OUT.QEN", 1},
      {"a target other than program text", 103, 101, "C:\\QEN\\IN.NC", "C:\\QEN\\OUT.QEN", 5},
      {"no input file", 103, 100, "C:\\QEN\\MISSING.NC", "C:\\QEN\\OUT.QEN", 2},
      {"no folder for the output", 103, 100, "C:\\QEN\\IN.NC", "C:\\NOWHERE\\OUT.QEN", 6},
  };
  for (const Case& c : cases) {
    ConvertRequest request = machine.Request(c.sourceCode);
    request.targetCode = c.targetCode;
    request.inputPath = c.input;
    request.outputPath = c.output;
    CCamMillInput converter(request);
    EXPECT_EQ(converter.RunConversion(nullptr), c.status) << c.name;
    EXPECT_FALSE(std::filesystem::exists(machine.OutputFile())) << c.name;
  }
}

// An earlier output, longer than the new program, leaves nothing of itself behind.
TEST(ConversionFaults, AnEarlierLongerOutputIsReplacedWhole) {
  const std::string program = "%\nG20 G0 X1\nG1 X2 F10\n";
  const auto expected = ConverterMachine().Run(program, 103);
  ASSERT_EQ(expected.status, 0);
  ConverterMachine machine;
  std::ofstream(machine.OutputFile(), std::ios::binary) << std::string(3u << 20, 'Q');
  const auto run = machine.Run(program, 103);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output == expected.output) << run.output.size() << " bytes, not " << expected.output.size();
}

// The output is emptied before the first line is read: a request whose output is its input converts an
// empty program, however long the file was.
TEST(ConversionFaults, AnOutputThatIsTheInputGivesTheProgramOfAnEmptyInput) {
  ConverterMachine machine;
  std::ofstream(machine.OutputFile(), std::ios::binary) << "%\n" << ManyMoves(200000);
  ConvertRequest request = machine.Request(103);
  request.inputPath = request.outputPath;
  CCamMillInput converter(request);
  EXPECT_EQ(converter.RunConversion(nullptr), 0);
  const std::string output = qen::test::FileBytes(machine.OutputFile());
  EXPECT_TRUE(output == "--------------------------\r\nENDS\r\n") << output.size() << " bytes: " << output.substr(0, 60);
}

// A display whose operator presses the abort key at once.
class AbortingDisplay : public ConversionDisplay {
 public:
  void ShowLine(int, const std::string&, int, int, const std::string&) override {}
  void HoldError() override {}
  bool AbortPressed() override { return true; }
};

TEST(ConversionFaults, AnAbortStopsAtOnceAndWritesNothing) {
  ConverterMachine machine;
  std::ofstream(machine.InputFile(), std::ios::binary) << "%\nG0 X1\nG1 X2\n";
  CCamMillInput converter(machine.Request(103));
  AbortingDisplay display;
  EXPECT_EQ(converter.RunConversion(&display), 13);
  EXPECT_FALSE(std::filesystem::exists(machine.OutputFile()));
}

TEST(ConversionFaults, AReturnWithoutACallEndsTheProgramThere) {
  struct Case {
    const char* name;
    const char* input;
    int mills;
  };
  const Case cases[] = {
      {"M99 without any M97", "O1\nG20 G1 X1 F10\nM99\nG1 X2\n", 1},
      {"falling into the subprogram after its call returned",
       "O1\nG20 M97 P100 L1\nG1 X1 F10\nN100\nG1 X2\nM99\nG1 X3\n", 3},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, 104);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.notice, kUncalledReturnNotice) << c.name;
    std::size_t mills = 0;
    for (std::size_t at = run.output.find("MILL"); at != std::string::npos; at = run.output.find("MILL", at + 1))
      ++mills;
    EXPECT_EQ(mills, static_cast<std::size_t>(c.mills)) << c.name;
  }
}

// An arc that names no centre has no path: the conversion stops at its line with the notice, and no
// program is left to cut a straight line or half a circle in its place.
TEST(ConversionFaults, AnArcWithoutACentreIsRefusedAtItsLine) {
  struct Case {
    const char* name;
    int sourceCode;
    const char* input;
    int faultLine;
  };
  const Case cases[] = {
      {"CAM lathe G2 with no I, K or R", 602, "%A\nG20 G0 X10 Z0\nG2 X20 Z-5 F.2\nG1 X30\n", 3},
      {"CAM lathe G3 with I and K of 0", 602, "%A\nG20 G0 X10 Z0\nG3 X20 Z-5 I0 K0 F.2\n", 3},
      {"CAM mill G2 with no I, J or R", 103, "%\nG21 G0 X0 Y0\nG1 Z-1 F100\nG2 X10 Y0\n", 4},
      {"FADAL G3 with I and J of 0", 107, "%\nG20 G0 X0 Y0\nG1 Z-1 F100\nG3 X10 Y0 I0 J0\n", 4},
      {"HAAS G2 with no I, J or R", 104, "O1\nG20 G0 X0 Y0\nG1 Z-1 F100\nG2 X10 Y0\n", 4},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode);
    EXPECT_EQ(run.status, 12) << c.name;
    EXPECT_EQ(run.faultLine, c.faultLine) << c.name;
    EXPECT_EQ(run.notice, kArcWithoutCentreNotice) << c.name;
    EXPECT_FALSE(run.outputExists) << c.name;
  }
}

}  // namespace

namespace {

// Forms whose path the file does not give: an arc by its radius that ends where it starts (or names no
// end at all), and a D word with no G41 or G42 to take it. Each stops the conversion at its line with its
// notice; a D beside G41 or G42 and an arc by its radius to another point convert.
TEST(ConversionFaults, FormsWithoutAPathAreRefusedAtTheirLine) {
  struct Case {
    const char* name;
    int sourceCode;
    const char* input;
    int faultLine;
    const char* notice;
  };
  const Case cases[] = {
      {"CAM mill G3 with R and no end", 103, "%\nG21 G0 X0 Y0\nG1 Z-1 F100\nG3 R14.585\n", 4,
       kRadiusArcWithoutEndNotice},
      {"CAM mill G2 with R ending on its start", 103, "%\nG21 G0 X5 Y5\nG1 Z-1 F100\nG2 X5 Y5 R10\n", 4,
       kRadiusArcWithoutEndNotice},
      {"FADAL G2 with R and only a Z", 107, "%\nG21 G0 X5 Y5\nG1 Z-1 F100\nG2 Z-2 R10\n", 4,
       kRadiusArcWithoutEndNotice},
      {"HAAS G91 G3 with R and no way", 104, "O1\nG21 G0 X5 Y5\nG1 Z-1 F100\nG91 G3 X0 Y0 R10\n", 4,
       kRadiusArcWithoutEndNotice},
      {"CAM lathe G2 with R ending on its start", 602, "%A\nG21 G0 X10 Z0\nG1 X20 F.2\nG2 X20 Z0 R5\n", 4,
       kRadiusArcWithoutEndNotice},
      {"CAM mill D on a line of its own", 103, "%\nG21 G0 X0 Y0\nD1\nG1 X10 F100\n", 3,
       kOffsetWithoutCompensationNotice},
      {"CAM mill D with G40", 103, "%\nG21 G0 X0 Y0\nG41 D1 G1 X10 F100\nG40 D2 X20\n", 4,
       kOffsetWithoutCompensationNotice},
      {"FADAL D with a move", 107, "%\nG21 G0 X0 Y0\nG1 X10 D3 F100\n", 3, kOffsetWithoutCompensationNotice},
      {"HAAS D under G41 in force", 104, "O1\nG21 G0 X0 Y0\nG41 D1 G1 X10 F100\nX20 D2\n", 4,
       kOffsetWithoutCompensationNotice},
      {"CAM mill D before G42 on its line", 103, "%\nG21 G0 X0 Y0\nD1 G42 G1 X10 F100\nG40 G1 X20\n", 0, ""},
      {"HAAS G2 with R to another point", 104, "O1\nG21 G0 X0 Y0\nG1 Z-1 F100\nG2 X10 Y0 R5\n", 0, ""},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode);
    EXPECT_EQ(run.status, c.faultLine == 0 ? 0 : 12) << c.name;
    EXPECT_EQ(run.faultLine, c.faultLine) << c.name;
    EXPECT_EQ(run.notice, c.notice) << c.name;
    EXPECT_EQ(run.outputExists, c.faultLine == 0) << c.name;
  }
}

}  // namespace

namespace {

// A G98 cycle that begins before the file sets a Z sends the file's tool back up to where the run
// starts, a height no record can name: the events would go on from the R level. A move from there that
// does not set its own Z is refused at its line; one that does, or none at all, converts.
TEST(ConversionFaults, AMoveFromTheHeightOfAnUnknownStartAfterG98IsRefusedAtItsLine) {
  struct Case {
    const char* name;
    int sourceCode;
    int flag;
    const char* input;
    int status;
    int faultLine;
  };
  const Case cases[] = {
      {"a rapid across after G98 on the last hole of a G99 group", 103, 0,
       "%\nG21\nG99 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG98 X20.\nG80\nG0 X40.\nM30\n", 12, 7},
      {"the second hole of a G98 group", 107, 0, "%\nG21\nG98 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG80\n", 12, 4},
      {"a HAAS bolt circle after a G98 hole", 104, 0, "O1\nG21\nG81 X0 Y0 Z-5. R2. F100.\nG70 I10. J0 L4\n", 12, 4},
      {"a rapid that sets its Z first", 103, 0, "%\nG21\nG98 G81 X0 Y0 Z-5. R2. F100.\nG80\nG0 Z30.\nX40.\nM30\n", 0, 0},
      {"a G99 group", 103, 0, "%\nG21\nG99 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG80\nG0 X40.\nM30\n", 0, 0},
      {"a two-axis mill, whose Z is set by hand", 103, 1, "%\nG21\nG98 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG80\nG0 X40.\n",
       0, 0},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(c.input, c.sourceCode, c.flag);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.faultLine, c.faultLine) << c.name;
    EXPECT_EQ(run.notice, c.status == 0 ? "" : kReturnToUnknownHeightNotice) << c.name;
    EXPECT_EQ(run.outputExists, c.status == 0) << c.name;
  }
}

}  // namespace

namespace {

// What QENInput writes for the operator when a conversion fails: the notice of the line, or the G code
// the dialect does not know, each with the line's number.
TEST(ConversionFaults, TheErrorTextNamesTheLinesFault) {
  struct Case {
    const char* name;
    int sourceCode;
    const char* input;
    std::string text;
  };
  const Case cases[] = {
      {"an arc without a centre", 103, "%\nG21\nG0 X0 Y0\nG2 X10 Y0\n", std::string("line 4: ") + kArcWithoutCentreNotice},
      {"a lathe arc without a centre", 602, "%A\nG21\nG0 X10 Z0\nG3 X20 Z-5 F.2\n",
       std::string("line 4: ") + kArcWithoutCentreNotice},
      {"an arc in the Y-Z plane", 103, "%\nG21\nG0 X0 Y0 Z0\nG19 G3 Y10 Z10 J0 K10 F100\n", "G19 is not recognized at line 4"},
      // Taken as inches, the X10 of a millimetre file would become 254 mm.
      {"a move before G21", 103, "%\nT1 M6\nS1000 M3\nG0 X10. Y10.\nG21\n",
       std::string("line 4: ") + kUnitsNotNamedNotice},
      {"a feed before G20", 103, "%\nG1 F100\nG20\nG1 X1\n", std::string("line 2: ") + kUnitsNotNamedNotice},
      {"an arc's centre before G21", 103, "%\nG2 I5. J0\nG21\n", std::string("line 2: ") + kUnitsNotNamedNotice},
      {"a length before G21 on its line", 103, "%\nG0 X10. G21\n", std::string("line 2: ") + kUnitsNotNamedNotice},
      {"a length in a comment before G21 is no word", 103, "%\n(X10. Y10.)\nG21\nG0 X10. Y10.\n", ""},
      {"G20 and G21 on the first line of moves", 103, "G20 G0 X1\nG21 G1 X2 F100\n", ""},
      // FADAL, HAAS and CAM lathe files name their units as CAM mill files do.
      {"a FADAL move before G21", 107, "%\nS1000 M3\nG0 X10. Y10.\nG21\n", std::string("line 3: ") + kFadalUnitsNotNamedNotice},
      {"a FADAL G92 shift before G20", 107, "%\nG92 X0 Y0\nG20\n", std::string("line 2: ") + kFadalUnitsNotNamedNotice},
      {"a HAAS move before G21", 104, "O1 (PART)\nT1 M6\nG0 X10. Y10.\nG21\n",
       std::string("line 3: ") + kUnitsNotNamedNotice},
      {"a HAAS length in its name or a comment before G20 is no word", 104, "O1 (X10.)\n(Z5.)\nG20\nG0 X1.\n", ""},
      {"a CAM lathe feed before G21", 602, "%A\nG99 F.2\nG21\n", std::string("line 2: ") + kUnitsNotNamedNotice},
      {"a CAM lathe thread cycle line before G20", 602,
       "%A\nG137 XB1.0A ZB0.1 XE1.0 ZE-1.5 PI0.0625 SI0 A29.5 SP2 ST1 NP6 T1 S800\nG20\n",
       std::string("line 2: ") + kUnitsNotNamedNotice},
      {"a CAM lathe file that names its units first", 602, "%A\nN10 G21 G97 G99\nN20 G0 X20. Z2.\n", ""},
      {"a FADAL file in G71", 107, "%\nG71\nG0 X10. Y10.\n", ""},
      {"a FADAL file in G70", 107, "%\nG70 G0 X1. Y1.\n", ""},
      // A word is one letter and one number, as an interpreter reads it; what is not is refused, never
      // cut short or skipped.
      {"a comma in a number", 103, "G21\nG1 X1,5 Y2 F100\n", std::string("line 2: X") + kNotOneNumberNotice},
      {"a sign inside a number", 104, "O1\nG21\nG1 X1-2 F100\n", std::string("line 3: X") + kNotOneNumberNotice},
      {"two points in a number", 107, "%\nG21\nG0 X1.2.3\n", std::string("line 3: X") + kNotOneNumberNotice},
      {"two signs", 602, "%A\nG21\nG0 X--5 Z2\n", std::string("line 3: X") + kNotOneNumberNotice},
      {"a letter without a number", 107, "%\nG21\nG0 GX1.0\n", std::string("line 3: G") + kWordWithoutNumberNotice},
      {"a letter before a comment", 103, "G21\nX(1) G0 Y1\n", std::string("line 2: X") + kWordWithoutNumberNotice},
      {"an axis the machine has not", 103, "G21\nG1 X10 A90 F100\n", std::string("line 2: A") + kNotAWordNotice},
      {"a HAAS B axis", 104, "O1\nG21\nG0 B45.\n", std::string("line 3: B") + kNotAWordNotice},
      {"a lathe U", 602, "%A\nG21\nG0 X10 Z2\nG1 U-10 F.2\n", std::string("line 4: U") + kNotAWordNotice},
      {"a lathe W", 602, "%A\nG21\nG0 X10 Z2\nG1 W-20 F.2\n", std::string("line 4: W") + kNotAWordNotice},
      {"a lathe Y", 602, "%A\nG21\nG0 X10 Y5 Z2\n", std::string("line 3: Y") + kNotAWordNotice},
      {"a variable", 104, "O1\nG21\n#1=5\n", std::string("line 3: \"#\"") + kNotACharacterNotice},
      {"an assignment", 107, "%\nG21\nG81 X1 Y1 Z-1 R1=-3\n", std::string("line 3: \"=\"") + kNotACharacterNotice},
      {"a checksum", 103, "G21\nG0 X1 *56\n", std::string("line 2: \"*\"") + kNotACharacterNotice},
      {"offsets and a program number are read past", 103, "O1000\nG21 G0 G43 H1 Z5\nG41 D1 G1 X1 F100\n", ""},
      // A code with a fraction is a code of its own: G91.1 is no G91, G90.1 no G90.
      {"an unknown fractional G code", 103, "G21\nG90.2 G0 X1\n", std::string("line 2: G90.2") + kFractionalCodeNotice},
      {"a HAAS G91.2", 104, "O1\nG21\nG91.2\n", std::string("line 3: G91.2") + kFractionalCodeNotice},
      {"a FADAL G64.1", 107, "%\nG21 G64.1\n", std::string("line 2: G64.1") + kFractionalCodeNotice},
      {"a lathe G90.1", 602, "%A\nG21\nG90.1\n", std::string("line 3: G90.1") + kFractionalCodeNotice},
      {"a lathe G91.1", 602, "%A\nG21 G91.1\nG0 X10 Z2\n", ""},
      {"a fractional M code", 103, "G21\nM3.5\n", std::string("line 2: M3.5") + kFractionalCodeNotice},
      {"a fractional tool", 602, "%A\nG21\nT1.5\n", std::string("line 3: T1.5") + kFractionalCodeNotice},
      {"a comma in a cycle line's number", 602, "%A\nG20\nG130 ZR0.1A ZE-1,5A T5 F5. NP3\n",
       std::string("line 3: ZE") + kNotOneNumberNotice},
      // X, Y and Z that no code of their block uses are refused, never dropped or moved in another way.
      {"a dwell's X", 103, "G21\nG0 X5 Y0\nG4 X1.\n", std::string("line 3: ") + kDwellWithAxisNotice},
      {"a HAAS dwell's X", 104, "O1\nG21\nG1 X5 Y0 F100\nG4 P1 X1.\n", std::string("line 4: ") + kDwellWithAxisNotice},
      {"a FADAL dwell's X", 107, "%\nG21\nG4 X1.\n", std::string("line 3: ") + kDwellWithAxisNotice},
      {"a lathe dwell's X", 602, "%A\nG21\nG0 X10 Z2\nG4 X1.\n", std::string("line 4: ") + kDwellWithAxisNotice},
      // I, J and K belong to the arc (or a HAAS circle) of their block.
      {"FADAL I and J after G80 under G1", 107, "%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG81 X5 Y5 Z-2 R1\nG80\nI1 J-4\n",
       std::string("line 7: ") + kCentreWithoutArcNotice},
      {"CAM mill I beside a line", 103, "G21\nG0 X0 Y0 Z5\nG1 X10 I5 F100\n", std::string("line 3: ") + kCentreWithoutArcNotice},
      {"HAAS J beside a rapid", 104, "O1\nG21\nG0 X0 Y0 Z5 J3\n", std::string("line 3: ") + kCentreWithoutArcNotice},
      {"CAM mill K beside a line", 103, "G21\nG0 X0 Y0 Z5\nG1 X10 K5 F100\n", std::string("line 3: ") + kCentreWithoutArcNotice},
      {"I and J alone under G2: a whole circle", 107, "%\nG21\nG0 X0 Y0 Z5\nG2 X10 Y0 I5 J0 F100\nI5 J0\n", ""},
      {"a full circle from I and J on a G2 line", 107, "%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG2 I5 J0\n", ""},
      {"a HAAS G70 circle's I and J", 104, "O1\nG21\nG0 X10 Y10 Z5\nG81 Z-1 R1 F100 L0\nG70 I5 J0 L4\nG80\n", ""},
      {"a HAAS G12 pocket's I and K", 104, "O1\nG21\nG0 X10 Y10 Z5\nG12 I2 K5 Z-1 F100\n", ""},
      {"FADAL R after G80", 107, "%\nG21\nG0 X0 Y0 Z5\nG81 X5 Y5 Z-2 R1 F100\nG80\nR8.57\n",
       std::string("line 6: ") + kRadiusWithoutUseNotice},
      {"CAM mill R beside a line", 103, "G21\nG0 X0 Y0 Z5\nG1 X10 R5 F100\n", std::string("line 3: ") + kRadiusWithoutUseNotice},
      {"an R arc and a cycle's R on a hole line of its own", 107,
       "%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG2 X10 Y0 R5\nG0 Z5\nG81 X5 Y5 Z-2 R1\nX8 R2\nG80\n", ""},
      {"a FADAL G92 without an axis", 107, "%\nG21\nG0 X5 Y5\nG92\nG0 X10\n", std::string("line 4: ") + kShiftNotAloneNotice},
      {"a HAAS G92 beside a move", 104, "O1\nG21\nG0 X5 Y5\nG0 G92 X0 Y0\n", std::string("line 4: ") + kShiftNotAloneNotice},
      {"a FADAL G92 beside a cycle", 107, "%\nG21\nG0 X5 Y5 Z5\nG81 G92 X0 Y0 Z-1 R1 F100\n",
       std::string("line 4: ") + kShiftNotAloneNotice},
      {"a HAAS G92 beside a cycle's end", 104, "O1\nG21\nG0 X5 Y5 Z5\nG81 X0 Y0 Z-1 R1 F100\nG80 G92 X0 Y0\n", ""},
      {"a move before any motion code", 103, "G21\nX10 Y10\n", std::string("line 2: ") + kAxisWithoutMotionNotice},
      {"a FADAL move before any motion code", 107, "%\nG21\nZ5.\n", std::string("line 3: ") + kAxisWithoutMotionNotice},
      {"a CAM mill move after G80", 103, "G21\nG0 X0 Y0 Z5\nG81 X1 Y1 Z-1 R1 F100\nG80\nX10\n",
       std::string("line 5: ") + kAxisWithoutMotionNotice},
      {"a CAM mill move after G80 that names its kind", 103, "G21\nG0 X0 Y0 Z5\nG81 X1 Y1 Z-1 R1 F100\nG80\nG0 X10\n", ""},
      // A program of events has no wait between moves: a dwell on its own line changes no path and is read
      // past, in every dialect.
      {"a dwell on its own", 107, "%\nG21\nG0 X1\nG4 P500\nG1 X2 F100\n", ""},
      {"a CAM mill dwell", 103, "G21\nG0 X1\nP2000 G4\nG1 X2 F100\n", ""},
      {"a HAAS dwell", 104, "O1\nG21\nG0 X1\nG04 P1.\nG1 X2 F100\n", ""},
      {"a lathe dwell", 602, "%A\nG21\nG0 X10 Z2\nG4 P1\nG1 Z0 F100\n", ""},
      {"a P without G4 is no dwell", 103, "G21\nG0 X1\nP500\nG1 X2 F100\n", ""},
      // The program ends at M2 or M30, also on a line with a move: what follows (a section, another
      // program) is not read, where a call would be refused.
      {"lines after M30", 103, "G21\nG0 X0 Y0 Z5\nM30\nN9000 G0 X50\nM98 P9000\n", ""},
      {"lines after M2 on a line with a move", 103, "G21\nG0 X0 Y0 Z5\nG1 X10 F100 M2\nM98 P9000\n", ""},
      {"FADAL lines after M30 on a line with a move", 107, "%\nG21\nG0 X0 Y0 Z5 M30\nM98 P9000\n", ""},
      {"HAAS lines after M30 on a line with a move", 104, "O1\nG21\nG0 X0 Y0 Z5 M30\nM98 P9000\n", ""},
      {"lathe lines after M30", 602, "%A\nG21\nG0 X10 Z2\nM30\nM98 P9000\n", ""},
      // The control offsets by the radius and length of the tool in the spindle.
      {"a D of another tool", 103, "G21\nT1 M6\nG0 X0 Y0 Z5\nG41 D7 G1 X10 F100\n",
       std::string("line 4: ") + kOffsetOfAnotherToolNotice},
      {"a D of the tool in the spindle", 103, "G21\nT2 M6\nG0 X0 Y0 Z5\nG41 D2 G1 X10 F100\n", ""},
      {"an H of another tool", 107, "%\nG21\nT3 M6\nG43 H1 Z5\n", std::string("line 4: ") + kOffsetOfAnotherToolNotice},
      {"a HAAS D of another tool", 104, "O1\nG21\nT1 M6\nG0 X0 Y0 Z5\nG42 D02 G1 X10 F100\n",
       std::string("line 5: ") + kOffsetOfAnotherToolNotice},
      {"an H without a T word names tool 1", 104, "O1\nG21\nG43 H01 G0 Z5\n", ""},
      // An arc is cut about a centre as far from its end as from its start: one that is not is refused.
      {"an arc whose end is off its circle", 103, "G21\nG0 X0 Y0 Z5\nG3 X0 Y10.03 I-10 J0 F100\nG0 X0 Y0\n",
       "line 3: " + std::string(kArcEndOffCircleNotice)},
      // Half a micron off its circle: a short arc's cut moves a millionth of a millimetre with its centre,
      // a nearly whole turn's far side as far as its centre.
      {"a short arc whose centre moves, not its cut", 107, "%\nG21\nG0 X10 Y0 Z5\nG3 X9.9808 Y0.6279 I-10 J0 F100\n", ""},
      {"a short arc of a post's last digit", 103, "G21\nG0 X30.017 Y-54.006 Z5\nG3 X30.519 Y-54.407 I6.679 J7.853 F266\n", ""},
      {"a nearly whole turn whose far side would move", 103,
       "G21\nG0 X-47.901 Y-55.739 Z5\nG2 X-48.058 Y-55.74 I0 J-20.411 F266\n", "line 3: " + std::string(kArcEndOffCircleNotice)},
      {"a HAAS arc whose end is off its circle", 104, "O1\nG20\nG1 X1 Y0 Z.2 F10\nG2 X0 Y-1.002 I-1 J0\n",
       "line 4: " + std::string(kArcEndOffCircleNotice)},
      {"an R shorter than half the way", 103, "G21\nG0 X0 Y0 Z5\nG2 X10 Y0 R4.9 F100\n",
       "line 3: " + std::string(kArcEndOffCircleNotice)},
      {"a helix whose end is off its circle", 103, "G21\nG0 X10 Y0 Z5\nG3 X-10.01 Y0 Z2 I-10 J0 F100\n",
       "line 3: " + std::string(kArcEndOffCircleNotice)},
      {"an arc within a micron of its circle", 103, "G21\nG0 X10 Y0 Z5\nG3 X0 Y10.0005 I-10 J0 F100\n", ""},
      {"an R of half the way", 103, "G21\nG0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\n", ""},
      // A subprogram call the dialect does not follow is refused, never skipped with its moves.
      {"a CAM mill M98", 103, "G21\nG0 X0 Y0 Z5\nM98 P9000\nG1 X20 F100\n", std::string("line 3: ") + kSubprogramNotFollowedNotice},
      {"a FADAL M99", 107, "%\nG21\nG0 X1\nM99\n", std::string("line 4: ") + kSubprogramNotFollowedNotice},
      {"a HAAS M98", 104, "O1\nG21\nM98 P100\n", std::string("line 3: ") + kSubprogramNotFollowedNotice},
      {"a lathe M98", 602, "%A\nG21\nM98 P100\n", std::string("line 3: ") + kSubprogramNotFollowedNotice},
      {"a G90.1 arc with half a centre", 103, "G21 G90.1\nG0 X10 Y0\nG2 X0 Y0 I5 R5 F100\n",
       std::string("line 3: ") + kArcWithoutCentreNotice},
      // FADAL's E names a fixture, as G54 to G59 do: E1 the first; E0 (none) and one the converter does not
      // write are refused by name.
      {"a FADAL E1", 107, "%\nG21\nE1\nG0 X1\n", ""},
      {"a FADAL E6 beside a move", 107, "%\nG21\nG0 X1 E6\n", ""},
      {"a FADAL E0", 107, "%\nG21\nE0\nG0 X1\n", std::string("line 3: E0") + kNoFixtureNotice},
      {"a FADAL E7", 107, "%\nG21\nG0 X1\nE7\n", std::string("line 4: E7") + kFixtureNotWrittenNotice},
      {"a FADAL E with a fraction", 107, "%\nG21\nE1.5\n", std::string("line 3: E1.5") + kFractionalCodeNotice},
      {"an E in a CAM mill file", 103, "G21\nE1\n", std::string("line 2: E") + kNotAWordNotice},
  };
  for (const Case& c : cases) {
    ConverterMachine machine;
    std::ofstream(machine.InputFile(), std::ios::binary) << c.input;
    auto converter = MakeConverter(machine.Request(c.sourceCode));
    ASSERT_NE(converter, nullptr);
    const int status = converter->RunConversion(nullptr);
    EXPECT_EQ(ConversionErrorText(status, *converter), c.text) << c.name;
  }
}

}  // namespace
