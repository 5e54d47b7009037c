#pragma once
// A stopwatch on the high-resolution counter.

#include <cstdint>

class TStopwatch {
 public:
  int Start();
  void Stop();
  double GetSeconds();
  // "%.*f" of the elapsed seconds, in a buffer of the calling thread that the next call overwrites.
  const char* FormatSeconds(int precision);
  double ComputeSeconds(std::int64_t count);
  bool IsRunning() const { return running != 0; }

 private:
  std::int64_t frequency = 1;
  std::int64_t startCount = 0;
  std::int64_t stopCount = 0;
  double elapsed = 0;
  int counterAvailable = 0;
  int running = 0;
};
