/*
 * Checks how a convert request reaches the right converter program: the pair of type numbers picks
 * the program, the command line is split and written anew, and the converter's exit status comes
 * back. The first tests call the routing and the launcher directly, with a lambda in place of the
 * process start, so they see the program name and request without running anything. The last test
 * starts the real programs on files of its own and reads what they leave behind.
 */
#include "tools/convert/ConvertLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestFolder.h"
#include "tests/tools/input/ConverterRun.h"

namespace {

TEST(ConvertLauncher, RoutesEachPairToItsConverter) {
  struct Case {
    int source;
    int target;
    const char* program;
  };
  // The direction counts as well as the pair: 103 to 100 is read by QENInput, while 100 to 103 is
  // written by QENQEL. An empty name means that no converter serves the pair, as for 100 to 104.
  const Case cases[] = {
      {101, 100, "QENQEL"}, {102, 100, "QENQEL"}, {601, 100, "QENQEL"}, {103, 100, "QENInput"},
      {104, 100, "QENInput"}, {107, 100, "QENInput"}, {602, 100, "QENInput"}, {105, 100, "QENInput"},
      {102, 101, "QENQEL"}, {100, 102, "QENQEL"}, {100, 103, "QENQEL"}, {100, 108, "QENQEL"},
      {100, 601, "QENQEL"}, {100, 605, "QENQEL"}, {100, 104, ""}, {100, 107, ""}, {100, 602, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConverterProgramFor(c.source, c.target), c.program) << c.source << " to " << c.target;
}

TEST(ConvertLauncher, StartsTheConverterWithTheRequestRewritten) {
  struct Case {
    const char* commandLine;
    int status;
    const char* program;
    const char* request;
  };
  // A request needs exactly six fields, which are trimmed and joined again with a comma and a
  // blank; blanks inside a path stay. Five fields, or a seventh made by a trailing comma, give
  // status 2, and so does a pair without a converter. The starter is then not called, which leaves
  // both strings empty.
  const Case cases[] = {
      {"QENConvert in.kwb,102,out.qen,100,77,0", 9, "QENQEL", "in.kwb, 102, out.qen, 100, 77, 0"},
      {"QENConvert C:\\MY PARTS\\a.nc, 103, C:\\QEN\\o.qen, 100, 5, 1", 9, "QENInput",
       "C:\\MY PARTS\\a.nc, 103, C:\\QEN\\o.qen, 100, 5, 1"},
      {"QENConvert in.nc, out.qen, 100, 77, 0", 2, "", ""},
      {"QENConvert in.nc, 103, out.qen, 100, 77, 0,", 2, "", ""},
      {"QENConvert in.nc, 100, out.nc, 104, 77, 0", 2, "", ""},
  };
  for (const Case& c : cases) {
    std::string program;
    std::string request;
    const int status = RunConvertLauncher(c.commandLine, [&](const std::string& name, const std::string& line) {
      program = name;
      request = line;
      // 9 is a value the launcher does not produce itself in these cases, so finding it again
      // proves that the converter's status is passed through.
      return 9;
    });
    EXPECT_EQ(status, c.status) << c.commandLine;
    EXPECT_EQ(program, c.program) << c.commandLine;
    EXPECT_EQ(request, c.request) << c.commandLine;
  }
}

TEST(ConvertLauncher, AConverterThatDoesNotStartIsStatusTwo) {
  EXPECT_EQ(RunConvertLauncher("QENConvert in.kwb, 102, out.qen, 100, 0, 0",
                               [](const std::string&, const std::string&) { return -1; }),
            2);
  // The real starter reports a missing program as -1, the value the launcher turned into 2 above.
  EXPECT_EQ(StartConverterAndWait("QENNoSuchConverter", "a, 1, b, 100, 0, 0"), -1);
}

// The launcher and QENInput as the import starts them: real programs, a real file.
TEST(ConvertLauncher, TheLauncherRunsQenInputAndPassesItsStatusOn) {
  qen::test::ConverterMachine machine;
  // G20 selects inches, so X1. must come out as 25.4 in the converted file.
  std::ofstream(machine.InputFile(), std::ios::binary) << "%\r\nN10 G90 G20\r\nN20 G0 X1. Y1.\r\nN30 M30\r\n";
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.NC, 107, C:\\QEN\\OUT.QEN, 100, 0, 0"), 0);
  EXPECT_NE(qen::test::FileBytes(machine.OutputFile()).find("XEND\t\t25.400000A\r\n"), std::string::npos);

  std::ofstream(machine.InputFile(), std::ios::binary) << "G92 X0\n";
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.NC, 103, C:\\QEN\\OUT.QEN, 100, 0, 0"), 11);
  // The first run left an output file under this name, so a failed conversion must also leave no
  // old result behind.
  EXPECT_FALSE(std::filesystem::exists(machine.OutputFile()));
  EXPECT_EQ(StartConverterAndWait("QENConvert", "C:\\QEN\\IN.NC, 105, C:\\QEN\\OUT.QEN, 100, 0, 0"), 2);
  EXPECT_EQ(StartConverterAndWait("QENInput", "C:\\QEN\\IN.NC, 103, C:\\QEN\\OUT.QEN, 100, 0"), 2);
}

}  // namespace
