// Where a call finds its section: at the first label record of its number, in the run and in the
// preview alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/ReplayRunFile.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileFixture.h"
#include "tests/support/RecordingBoard.h"

namespace {

class CalledSection : public RunFileTest {};

// A record of the label's type that has not the label's length (a run file damaged on the disk) is no
// label: the call passes over it to the section's own label.
TEST_F(CalledSection, ARecordOfTheLabelsTypeWithAnotherLengthIsPassedOver) {
  const std::string label = StoredForm(CRDN(7));
  unsigned short prefix[2];
  std::memcpy(prefix, label.data(), sizeof prefix);
  prefix[0] = 4;
  const std::string notALabel = std::string(reinterpret_cast<const char*>(prefix), sizeof prefix) + label.substr(4, 4);
  FilePtr run = FileWith(StoredForm(CRDM98(7, 1)) + StoredForm(CRDM30()) + notALabel + label +
                         StoredForm(CRDG01(5, 0, 0)) + StoredForm(CRDM30()));
  SetRunRecordCount(6);
  SetPreprocessingDone(true);

  RecordingBoard board;
  CGeoPosition position;
  EXPECT_EQ(ExecuteRunData(run.get(), nullptr, board, position), 0);
  const std::vector<std::string> calls = board.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LinearMove 5 0 0"), 1) << "the section ran once";

  std::vector<double> drawnX;
  CGeoPosition pen, maxCorner, minCorner, offset;
  ReplayRunFile(run.get(), std::numeric_limits<long>::max(), nullptr, pen, maxCorner, minCorner, offset,
                [&](const CRunDataRecord& record, const CGeoPosition& at) {
                  if (record.GetEventType() == eG01) drawnX.push_back(at.x);
                });
  EXPECT_EQ(drawnX, std::vector<double>{5}) << "the preview draws the section where the call runs it";
}

}  // namespace
