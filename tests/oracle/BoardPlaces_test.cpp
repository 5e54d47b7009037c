// The board's calls on the check's run path are read to every digit: a place past 100 mm written to six
// significant digits stands up to half a micron off, half the distance the paths are held to, and an arc
// the converters held to the file within that distance then parts from the reference's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/oracle/OracleRoads.h"
#include "tests/oracle/PathMoves.h"

namespace {

using namespace qen::oracle;

class BoardPlaces : public OracleRoadsTest {
 protected:
  BoardPlaces() : OracleRoadsTest("board-places") {}
};

TEST_F(BoardPlaces, APlacePastAHundredMillimetresReachesThePathWhole) {
  std::filesystem::create_directories(machine.QenFolder());
  std::ofstream(machine.QenFolder() / "PLACES.GCD", std::ios::binary)
      << "G21 G17 G40 G80\nG0 X123.4567 Y-98.7654 Z5.1234\nF100\nG1 X234.5671\n"
         "G2 X345.6797 Y-98.7654 I55.5563 J0\nM30\n";
  const RunPathCalls run = RunOnBoard("PLACES.GCD", true);
  ASSERT_EQ(run.refusal, "");
  const double origin[3] = {0, 0, 0};
  const BoardRun board = BoardPath(run.calls, origin);
  ASSERT_EQ(board.unread, "");
  ASSERT_EQ(board.path.size(), 3u) << Listing(board.path);
  struct Place {
    const char* what;
    double got;
    double expected;
  };
  const PathMove& rapid = board.path[0];
  const PathMove& feed = board.path[1];
  const PathMove& arc = board.path[2];
  const std::vector<Place> places = {
      {"the rapid's X", rapid.end[0], 123.4567}, {"the rapid's Y", rapid.end[1], -98.7654},
      {"the rapid's Z", rapid.end[2], 5.1234},   {"the feed's X", feed.end[0], 234.5671},
      {"the arc's X", arc.end[0], 345.6797},     {"the arc's centre X", arc.centre[0], 290.1234},
      {"the arc's centre Y", arc.centre[1], -98.7654},
  };
  for (const Place& p : places) EXPECT_NEAR(p.got, p.expected, 1e-6) << p.what << "\n" << Listing(board.path);
}

}  // namespace
