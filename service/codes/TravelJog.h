#pragma once
// The travel check's jog: a thread of its own moves one axis back and forth by the travel distance,
// one incremental move after the other, while the operator watches the indicator. The distance and
// the axis may change between moves; the thread reads them before each one.

#include <atomic>
#include <thread>

class CSlave;

class CTravelJog {
 public:
  CTravelJog() = default;
  CTravelJog(const CTravelJog&) = delete;
  CTravelJog& operator=(const CTravelJog&) = delete;
  ~CTravelJog() { Stop(); }

  // Starts the moves on the board at 10 inches per minute in the display unit; a jog still running is
  // stopped first.
  void Start(CSlave& board, bool metricDisplay);
  // Ends the jog on every way out: the thread is told to end, the axis is stopped and its queued moves
  // dropped, and the thread is joined, so no move of it reaches the board afterwards.
  void Stop();
  bool IsRunning() const { return worker.joinable(); }

  // The distance of the next move, in millimetres, and the axis letter ('X', 'Y', 'Z'; any other
  // letter keeps the axis of the move before).
  std::atomic<double> distance{0.0254};
  std::atomic<char> axis{0};
  // Moves sent so far by the running jog (the first is positive, then they alternate).
  std::atomic<int> movesSent{0};

 private:
  void Run(CSlave& board, bool metricDisplay);

  std::atomic<bool> stopRequested{false};
  CSlave* running = nullptr;
  std::thread worker;
};
