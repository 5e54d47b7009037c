/*
 * Converts each golden sample through a ConverterMachine and compares the raw output bytes with
 * the stored program, so even a changed line end fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/input/ConverterRun.h"

namespace {

using qen::test::ConverterMachine;
using qen::test::FileBytes;

// Each dialect's sample program and the program text it must give, byte for byte.
TEST(GoldenPrograms, EachDialectGivesItsProgramTextByteForByte) {
  struct Case {
    const char* input;
    int sourceCode;
    const char* expected;
  };
  const Case cases[] = {
      {"cam_mill.nc", 103, "cam_mill.qen"},
      {"fadal.fad", 107, "fadal.qen"},
      {"haas.has", 104, "haas.qen"},
      {"cam_lathe.lnc", 602, "cam_lathe.qen"},
  };
  const std::filesystem::path folder = std::filesystem::path(QEN_SOURCE_DIR) / "tests/tools/input/golden";
  for (const Case& c : cases) {
    ConverterMachine machine;
    const auto run = machine.Run(FileBytes(folder / c.input), c.sourceCode);
    EXPECT_EQ(run.status, 0) << c.input;
    const std::string expected = FileBytes(folder / c.expected);
    // FileBytes gives an empty string for a file it can't open, and run.output stays empty when
    // nothing was written, so the comparison below could pass on two missing files. A failure here
    // ends the test, skipping the remaining dialects.
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(run.output, expected) << c.input;
  }
}

}  // namespace
