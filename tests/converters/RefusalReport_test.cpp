// The converters' refusal report, as the requester finds it beside the output it asked for: the reason
// of a failed conversion whole up to its bound, nothing for a conversion done, a command line without a
// request or no reason, and an earlier report replaced.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "converters/RefusalReport.h"
#include "tests/support/TestFolder.h"

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RefusalReport, TheReasonLiesBesideTheOutputWholeUpToItsBound) {
  qen::test::TestFolder folder("refusal-report");
  const std::string output = (folder.Path() / "out.qen").string();
  const std::filesystem::path report = RefusalReportPath(output);
  const std::string longest(kRefusalReportLongest, 'x');
  struct Case {
    const char* name;
    std::string commandLine;
    int status;
    std::string reason;
    bool written;
    std::string read;
  };
  const Case cases[] = {
      {"a reason", "QENInput in.nc, 103, " + output + ", 100, 0, 0", 12, "line 3: G2 or G3 without a centre", true,
       "line 3: G2 or G3 without a centre"},
      {"a later reason replaces it", "QENInput in.nc, 103, " + output + ", 100, 0, 0", 1, "line 9: cut", true,
       "line 9: cut"},
      {"a reason past the bound", "QENQEL in.kwb, 102, " + output + ", 100, 0, 0", 14, longest + "more", true, longest},
      {"five fields", "QENInput in.nc, " + output + ", 100, 0, 0", 2, "line 1: refused", false, ""},
      {"no reason", "QENInput in.nc, 103, " + output + ", 100, 0, 0", 12, "", false, ""},
      // A conversion done may carry a notice; it is no refusal.
      {"a notice of a conversion done", "QENInput in.nc, 103, " + output + ", 100, 0, 0", 0, "line 4: note", false,
       ""},
  };
  for (const Case& c : cases) {
    if (!c.written) std::filesystem::remove(report);
    WriteRefusalReport(c.commandLine, c.status, c.reason);
    EXPECT_EQ(std::filesystem::exists(report), c.written) << c.name;
    if (c.written) {
      EXPECT_EQ(Read(report), c.read) << c.name;
    }
  }
}

}  // namespace
