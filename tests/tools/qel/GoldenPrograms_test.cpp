#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/qel/QelRun.h"

namespace {

using qen::test::FileBytes;
using qen::test::QelMachine;

// Each sample of the older formats and of the G-code listing gives its file, byte for byte.
TEST(QelGoldenPrograms, EachConversionGivesItsFileByteForByte) {
  struct Case {
    const char* input;
    int sourceCode;
    const char* outputName;
    int targetCode;
    const char* expected;
  };
  const Case cases[] = {
      // Polygon and general pockets, subprograms and the tool table, in inches.
      {"mill.kwb", 102, "OUT.QEN", 100, "mill.qen"},
      // The same program as the two-axis control takes it, named after the output file.
      {"mill.kwb", 102, "12345.kwa", 101, "mill.kwa"},
      {"mill.kwa", 101, "OUT.QEN", 100, "mill_kwa.qen"},
      // A lathe program with a roughing cycle and threads, in inches.
      {"lathe.kwt", 601, "OUT.QEN", 100, "lathe.qen"},
      {"listing_mill.nc", 100, "OUT.NC", 103, "cam_mill.nc"},
      {"listing_mill.nc", 100, "OUT.NC", 108, "cam_mill.nc"},
      {"listing_lathe.nc", 100, "OUT.NC", 605, "cam_lathe.nc"},
  };
  const std::filesystem::path folder = std::filesystem::path(QEN_SOURCE_DIR) / "tests/tools/qel/golden";
  for (const Case& c : cases) {
    QelMachine machine;
    const auto run = machine.Run(FileBytes(folder / c.input), QelMachine::Request(c.sourceCode, c.targetCode, c.outputName));
    EXPECT_EQ(run.status, 0) << c.input << " to " << c.targetCode;
    const std::string expected = FileBytes(folder / c.expected);
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(run.output, expected) << c.input << " to " << c.targetCode;
  }
}

}  // namespace
