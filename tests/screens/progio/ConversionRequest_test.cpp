/*
 * Checks the text ConversionRequest builds from a path, a file type, a window handle, the type
 * table and MachineMode. The fixture puts a two-line QENCONVERTER.INI into the QEN folder of its
 * own machine root, so the codes 101 and 103 come from the test's table. One test runs a list of
 * cases against that file, the other removes it first.
 */
#include "screens/progio/ImportFile.h"

#include "board/SysStat.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace {

using qen::test::MachineRoot;
using qen::test::WorkingFolder;

class ConversionRequestTest : public ::testing::Test {
 protected:
  ConversionRequestTest() : working(machine.QenFolder()) {
    std::ofstream(machine.QenFolder() / "QENCONVERTER.INI", std::ios::binary)
        << "CAM MILL        .NC  101\r\n"
        << "HAAS            .HAS 103\r\n";
  }
  // MachineMode outlives the fixture, so a case that set 2 or 3 must not carry over into later
  // tests.
  ~ConversionRequestTest() override { MachineMode = 1; }

  MachineRoot machine;
  WorkingFolder working;
};

TEST_F(ConversionRequestTest, FieldsFollowTheTypeTableAndTheMachine) {
  struct Case {
    const char* name;
    const char* path;
    const char* type;
    int machineMode;
    const char* expected;  // "%W" stands for the window handle
  };
  const Case cases[] = {
      {"listed type gives its code", "C:\\CAM\\PART.NC", ".NC", 1, "C:\\CAM\\PART.NC, 101, ConvertedTemp.QEN, 100, %W, 0"},
      {"type matched without regard to case", "C:\\P.has", ".has", 1, "C:\\P.has, 103, ConvertedTemp.QEN, 100, %W, 0"},
      {"two-axis mill sets the last field", "C:\\P.NC", ".NC", 2, "C:\\P.NC, 101, ConvertedTemp.QEN, 100, %W, 1"},
      {"a lathe is no two-axis mill", "C:\\P.NC", ".NC", 3, "C:\\P.NC, 101, ConvertedTemp.QEN, 100, %W, 0"},
      {"unlisted type leaves five fields", "C:\\A B\\P.XYZ", ".XYZ", 1, "C:\\A B\\P.XYZ, ConvertedTemp.QEN, 100, %W, 0"},
      {"a comma in the path is refused", "C:\\A,B\\P.NC", ".NC", 1, ""},
  };
  // No window is behind this handle: the request carries it only as decimal text.
  HWND window = reinterpret_cast<HWND>(std::uintptr_t{4194311});
  for (const Case& c : cases) {
    MachineMode = c.machineMode;
    std::string expected = c.expected;
    // The refused case expects an empty text without %W, and replace at npos would throw.
    if (const auto at = expected.find("%W"); at != std::string::npos) expected.replace(at, 2, "4194311");
    EXPECT_EQ(ConversionRequest(c.path, c.type, window), expected) << c.name;
  }
}

TEST_F(ConversionRequestTest, WithoutTheTableNoTypeHasACode) {
  std::filesystem::remove(machine.QenFolder() / "QENCONVERTER.INI");
  // Without a code the field goes together with its comma, and a null handle is written as 0.
  EXPECT_EQ(ConversionRequest("C:\\P.NC", ".NC", nullptr), "C:\\P.NC, ConvertedTemp.QEN, 100, 0, 0");
}

}  // namespace
