// The lathe tool table's file: written byte for byte as the golden file holds it, read back whole, and
// a missing, non-text or unwritable file changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/SysStat.h"
#include "platform/LastError.h"
#include "screens/setup/LatheToolTableFile.h"
#include "tests/support/TestFolder.h"

namespace {

using qen::test::TestFolder;

// The tables below fill this struct by position, so the order of the fields must not change
// without them. The number n is also the index of the record in the tool table.
struct Tool {
  int n, type;
  double xOffset, zOffset, radius, xMod, zMod, xAbs, zAbs, width;
};

// Tools 1, 2 and 5 of three kinds, a grooving tool with its width, a drill given by its diameter and a
// thread tool without a nose radius.
const Tool kTools[] = {
    {1, 1, 4.0, -2.0, 0.4, -0.1, -0.5, 50.0, 0.0, 0.0},
    {2, 13, 6.5, -7.25, 0.2, 0.0, -0.25, 48.0, -3.0, 3.0},
    {5, 5, 1.0, 1.5, 6.0, 0.0, 0.3, 12.0, 0.0, 0.0},
    {7, 7, -1.0, 3.0, 0.0, -0.05, 0.0, 30.0, 1.0, 0.0},
};

// The tool table belongs to the global SysStat, so it is cleared before and after each test. A
// test defines tools in memory, saves or loads through a file in its own folder, and compares the
// records.
class LatheToolTableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Product model and machine mode are global as well; setting them here keeps the tests
    // independent of what ran before.
    ProductModel model;
    model.productId = 4;
    model.edition = 3;
    model.machineKind = 2;
    GetSysStat().SetProductModel(model);
    MachineMode = 3;
    Tools().ClearAll();
    // Lowered so that a test can see the load raise it.
    GetSysStat().SetToolTableLoaded(false);
  }
  void TearDown() override { Tools().ClearAll(); }

  static CToolTable& Tools() { return GetSysStat().GetToolTable(); }

  // The width is set last and so ends as the table gives it: tool 5 has a radius of 6.0 and still
  // a width of 0.0.
  static void Define(const Tool& t) {
    CToolRecord& record = Tools().GetRecord(t.n);
    record.SetNumber(t.n);
    record.SetType(t.type);
    record.SetXOffset(t.xOffset);
    record.SetZOffset(t.zOffset);
    record.SetRadius(t.radius);
    record.SetXMod(t.xMod);
    record.SetZMod(t.zMod);
    record.SetXAbs(t.xAbs);
    record.SetZAbs(t.zAbs);
    record.SetWidth(t.width);
  }

  // Read in binary so that line ends are compared as they stand in the file. A file that cannot be
  // opened gives an empty string.
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void Write(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // on disk before a load opens it.
    std::ofstream(path, std::ios::binary) << text;
  }
};

// The golden file pins the written format, and the load back checks the reader against the same
// file. A change to the format needs a new golden file.
TEST_F(LatheToolTableFileTest, SavedTableMatchesTheGoldenFileAndLoadsBackWhole) {
  for (const Tool& t : kTools) Define(t);
  TestFolder folder("tooltable");
  const std::string path = (folder / "TOOLTABLE.qen").string();
  ASSERT_TRUE(SaveLatheToolTableFile(path.c_str()));
  const std::filesystem::path golden = std::filesystem::path(QEN_SOURCE_DIR) / "tests/screens/setup/golden/TOOLTABLE.qen";
  EXPECT_EQ(Contents(path), Contents(golden));

  // Without clearing, the values still in memory would pass for values read from the file.
  Tools().ClearAll();
  ASSERT_TRUE(LoadLatheToolTableFile(path.c_str()));
  EXPECT_TRUE(GetSysStat().IsToolTableLoaded());
  for (const Tool& t : kTools) {
    const CToolRecord& record = Tools().GetRecord(t.n);
    SCOPED_TRACE("tool " + std::to_string(t.n));
    EXPECT_EQ(record.GetNumber(), t.n);
    EXPECT_EQ(record.GetType(), t.type);
    // Offsets come back relative to tool 1's.
    EXPECT_DOUBLE_EQ(record.GetXOffset(), t.xOffset - kTools[0].xOffset);
    // For tool 2 this gives X 6.5 - 4.0 = 2.5 and Z -7.25 - (-2.0) = -5.25; tool 1 itself comes
    // back with 0 and 0. The other values are not shifted.
    EXPECT_DOUBLE_EQ(record.GetZOffset(), t.zOffset - kTools[0].zOffset);
    EXPECT_DOUBLE_EQ(record.GetRadius(), t.radius);
    EXPECT_DOUBLE_EQ(record.GetXMod(), t.xMod);
    EXPECT_DOUBLE_EQ(record.GetZMod(), t.zMod);
    EXPECT_DOUBLE_EQ(record.GetXAbs(), t.xAbs);
    EXPECT_DOUBLE_EQ(record.GetZAbs(), t.zAbs);
    EXPECT_DOUBLE_EQ(record.GetWidth(), t.width);
  }
  // Number 3 is a gap in the saved tools, and loading must not fill it.
  EXPECT_FALSE(Tools().IsToolDefined(3));
}

// The widths are twice the radius, such as 2 x 0.8 = 1.6, on tools of types 1, 3 and 5; tool 6 has
// neither radius nor width and must keep both at 0.
TEST_F(LatheToolTableFileTest, WidenedWidthOfAnyToolComesBack) {
  // A nose radius entered above half the width widens it, whatever the tool's type.
  const Tool widened[] = {
      {1, 1, 0.0, 0.0, 0.8, 0.0, 0.0, 0.0, 0.0, 1.6},
      {3, 3, 2.0, 1.0, 1.2, 0.0, 0.0, 0.0, 0.0, 2.4},
      {4, 5, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 6.0},
      {6, 7, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Tool& t : widened) Define(t);
  TestFolder folder("tooltable");
  const std::string path = (folder / "TOOLTABLE.qen").string();
  ASSERT_TRUE(SaveLatheToolTableFile(path.c_str()));
  // Looks at the file itself, which must carry the width with six decimals, so that the value does
  // not merely reappear in the loaded record.
  EXPECT_NE(Contents(path).find("WIDTH\t\t1.600000\n"), std::string::npos);
  Tools().ClearAll();
  ASSERT_TRUE(LoadLatheToolTableFile(path.c_str()));
  for (const Tool& t : widened) {
    SCOPED_TRACE("tool " + std::to_string(t.n) + " of type " + std::to_string(t.type));
    EXPECT_DOUBLE_EQ(Tools().GetRecord(t.n).GetWidth(), t.width);
    EXPECT_DOUBLE_EQ(Tools().GetRecord(t.n).GetRadius(), t.radius);
  }
}

// Text without any tool counts as loaded, the other two cases as failed, but tool 2 has to survive
// all three.
TEST_F(LatheToolTableFileTest, UnreadableFilesLeaveTheTableAsItWas) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file
    bool loads;
  };
  // The second case opens with a proper BEGREC line before its control bytes, so a reader that
  // changed the table before noticing them would be caught.
  const Case cases[] = {
      {"no file", nullptr, false},
      {"not text", "BEGREC\t\t1\n\x01\x02\x03TOOL\t\t1\n", false},
      {"text without tools", "nothing of a tool table\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools().ClearAll();
    Define(kTools[1]);
    // Lowered again for each case, because the first load raises it and it would then prove
    // nothing about the later ones.
    GetSysStat().SetToolTableLoaded(false);
    TestFolder folder("tooltable");
    const std::filesystem::path path = folder / "TOOLTABLE.qen";
    if (c.contents != nullptr) Write(path, c.contents);
    EXPECT_EQ(LoadLatheToolTableFile(path.string().c_str()), c.loads);
    EXPECT_TRUE(GetSysStat().IsToolTableLoaded()) << "a load attempt counts as entered";
    EXPECT_EQ(Tools().GetRecord(2).GetType(), 13);
    EXPECT_DOUBLE_EQ(Tools().GetRecord(2).GetWidth(), 3.0);
  }
}

// The first line is already a BEGREC, with no section heading before it, and must not be skipped.
// The offsets 10 and 12 become 0 and 2 relative to tool 1, while the radius stays 0.8.
TEST_F(LatheToolTableFileTest, FileWithoutHeadingIsReadFromItsStart) {
  TestFolder folder("tooltable");
  const std::filesystem::path path = folder / "TOOLTABLE.qen";
  Write(path, "BEGREC\t\t1\nTOOL\t\t1\nTYPE\t\t3\nXOFFSET\t\t10.000000\nRADIUS\t\t0.800000\nENDREC\t\t\n"
              "BEGREC\t\t2\nTOOL\t\t2\nTYPE\t\t3\nXOFFSET\t\t12.000000\nENDREC\t\t\nENDS\n");
  ASSERT_TRUE(LoadLatheToolTableFile(path.string().c_str()));
  EXPECT_DOUBLE_EQ(Tools().GetRecord(1).GetXOffset(), 0.0);
  EXPECT_DOUBLE_EQ(Tools().GetRecord(2).GetXOffset(), 2.0);
  EXPECT_DOUBLE_EQ(Tools().GetRecord(1).GetRadius(), 0.8);
}

TEST_F(LatheToolTableFileTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
  Define(kTools[0]);
  TestFolder folder("tooltable");
  // A folder in the file's place cannot be replaced by a file.
  const std::filesystem::path blocked = folder / "TOOLTABLE.qen";
  // The subfolder keeps the blocking folder from being empty, so it cannot simply be removed to
  // make room, and its survival shows that the failed save deleted nothing.
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_FALSE(SaveLatheToolTableFile(blocked.string().c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  // The save reports only false; the reason is taken from the last error it leaves, which is why
  // it is read before any further file work.
  EXPECT_EQ(LatheToolTableSaveFailureText(GetLastError()), 4460);

  struct Case {
    unsigned long error;
    int text;
  };
  // A full disk and a write-protected one have texts of their own, 4461 and 4462. Denied access
  // gives 4460, the same text as for the blocked path above.
  for (const Case& c : {Case{ERROR_DISK_FULL, 4461}, Case{ERROR_WRITE_PROTECT, 4462}, Case{ERROR_ACCESS_DENIED, 4460}})
    EXPECT_EQ(LatheToolTableSaveFailureText(c.error), c.text) << c.error;
}

}  // namespace
