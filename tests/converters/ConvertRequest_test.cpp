/*
 * Checks the one-line request handed to a converter. ParseConvertRequest turns a command line into
 * six fields or returns nothing, FormatConvertRequest writes the fields back as text, and
 * RequestPathFault gives the reason a path cannot go into such a line. The comma separates fields
 * and cannot be part of one. The formatter writes no program name although the parser expects one
 * in front, so a round trip has to add it.
 */
#include "converters/ConvertRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One command line and what it should give. With read false the remaining members are not
// compared.
struct ReadCase {
  const char* name;
  const char* commandLine;
  bool read;
  const char* inputPath;
  int sourceCode;
  const char* outputPath;
  int targetCode;
  std::uintptr_t window;
  int flag;
};

TEST(ConvertRequest, ReadsSixFieldsOrRefusesTheLine) {
  // Exactly five commas make a request, so a trailing comma is refused as a seventh field while
  // five bare commas give empty paths and zeros. One blank after the program name is dropped and a
  // second one belongs to the path; the blank after a comma may be missing.
  const ReadCase cases[] = {
      {"plain", "QENConvert in.kwb, 102, out.qen, 100, 77, 0", true, "in.kwb", 102, "out.qen", 100, 77, 0},
      {"without blanks", "QENInput in.nc,103,out.qen,100,1234,1", true, "in.nc", 103, "out.qen", 100, 1234, 1},
      {"blank inside a path", "QENInput C:\\MY PARTS\\a.nc, 103, C:\\QEN\\out.qen, 100, 5, 0", true,
       "C:\\MY PARTS\\a.nc", 103, "C:\\QEN\\out.qen", 100, 5, 0},
      {"two blanks after the name", "QENInput  in.nc, 103, out.qen, 100, 5, 0", true, " in.nc", 103, "out.qen", 100,
       5, 0},
      {"large window handle", "QENInput a, 602, b, 100, 4194305, 0", true, "a", 602, "b", 100, 4194305, 0},
      {"five fields", "QENConvert in.nc, out.qen, 100, 77, 0", false, "", 0, "", 0, 0, 0},
      {"trailing comma", "QENConvert in.nc, 103, out.qen, 100, 77, 0,", false, "", 0, "", 0, 0, 0},
      {"name only", "QENConvert", false, "", 0, "", 0, 0, 0},
      {"a comma inside the input path", "QENConvert in,x.nc, 103, out.qen, 100, 77, 0", false, "", 0, "", 0, 0, 0},
      {"empty fields count", "QENConvert ,,,,,", true, "", 0, "", 0, 0, 0},
  };
  for (const ReadCase& c : cases) {
    const auto request = ParseConvertRequest(c.commandLine);
    ASSERT_EQ(request.has_value(), c.read) << c.name;
    if (!request) continue;
    EXPECT_EQ(request->inputPath, c.inputPath) << c.name;
    EXPECT_EQ(request->sourceCode, c.sourceCode) << c.name;
    EXPECT_EQ(request->outputPath, c.outputPath) << c.name;
    EXPECT_EQ(request->targetCode, c.targetCode) << c.name;
    EXPECT_EQ(request->window, c.window) << c.name;
    EXPECT_EQ(request->flag, c.flag) << c.name;
  }
}

TEST(ConvertRequest, AFieldLongerThanARequestHoldsIsRefused) {
  // The limit itself still fits and one character more is refused, which pins the boundary from
  // both sides.
  const std::string longPath(kRequestFieldMaximum + 1, 'a');
  EXPECT_FALSE(ParseConvertRequest("QENInput " + longPath + ", 103, out.qen, 100, 0, 0"));
  const std::string fitting(kRequestFieldMaximum, 'a');
  const auto request = ParseConvertRequest("QENInput " + fitting + ", 103, out.qen, 100, 0, 0");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->inputPath, fitting);
}

TEST(ConvertRequest, WritesTheFieldsWithACommaAndABlankBetweenThem) {
  ConvertRequest request;
  request.inputPath = "C:\\MY PARTS\\in.kwb";
  request.sourceCode = 102;
  request.outputPath = "out.qen";
  request.targetCode = 100;
  request.window = 77;
  request.flag = 1;
  const std::string line = FormatConvertRequest(request);
  EXPECT_EQ(line, "C:\\MY PARTS\\in.kwb, 102, out.qen, 100, 77, 1");
  const auto back = ParseConvertRequest("QENQEL " + line);
  ASSERT_TRUE(back);
  EXPECT_EQ(FormatConvertRequest(*back), line);
}

TEST(ConvertRequest, APathWithACommaCannotTravel) {
  EXPECT_EQ(RequestPathFault("C:\\PARTS\\A,B.NC"), "A path with a comma cannot be converted: C:\\PARTS\\A,B.NC");
  // rfind with position 0 tests for a prefix, so the long path after the message is not compared.
  // An empty result means the path can travel.
  EXPECT_EQ(RequestPathFault(std::string(300, 'x')).rfind("The path is too long to be converted: ", 0), 0u);
  EXPECT_EQ(RequestPathFault("C:\\MY PARTS\\A.NC"), "");
}

}  // namespace
