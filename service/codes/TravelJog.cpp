#include "service/codes/TravelJog.h"

#include "board/Slave.h"

namespace {

constexpr int kIncrementalMove = 11;
constexpr int kAllAxes = 7;
constexpr double kMetricFeed = 254.0;
constexpr double kInchFeed = 10.0;

}  // namespace

void CTravelJog::Start(CSlave& board, bool metricDisplay) {
  Stop();
  stopRequested = false;
  movesSent = 0;
  running = &board;
  worker = std::thread([this, &board, metricDisplay] { Run(board, metricDisplay); });
}

void CTravelJog::Stop() {
  if (!worker.joinable()) return;
  stopRequested = true;
  // The abort frees a thread that waits for the board to take its move.
  running->ServoStop();
  running->ServoAbort();
  worker.join();
  // The move the thread sent while the first abort was on its way is dropped too.
  running->ServoAbort();
  running = nullptr;
}

void CTravelJog::Run(CSlave& board, bool metricDisplay) {
  board.ExactStopOn();
  board.SetFeedRate(metricDisplay ? kMetricFeed : kInchFeed);
  double move[3] = {distance, distance, distance};
  double sign = -1;
  while (!stopRequested) {
    const double length = distance;
    switch (axis.load()) {
      case 'X': move[0] = length, move[1] = 0, move[2] = 0; break;
      case 'Y': move[0] = 0, move[1] = length, move[2] = 0; break;
      case 'Z': move[0] = 0, move[1] = 0, move[2] = length; break;
      default: break;
    }
    sign = -sign;
    board.MoveLinear(kIncrementalMove, sign * move[0], sign * move[1], sign * move[2], kAllAxes);
    ++movesSent;
  }
}
