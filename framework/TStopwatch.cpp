/*
 * Measures elapsed seconds as the difference of two performance counter readings: Start takes the
 * first, and GetSeconds takes a fresh second one while running, but after Stop repeats the value
 * Stop computed.
 */
#include "framework/TStopwatch.h"

#include "platform/Time.h"

#include <cstdio>

namespace {
std::int64_t ReadCounter() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}
}  // namespace

int TStopwatch::Start() {
  LARGE_INTEGER count{};
  counterAvailable = QueryPerformanceCounter(&count);
  startCount = stopCount = count.QuadPart;
  LARGE_INTEGER countsPerSecond{};
  QueryPerformanceFrequency(&countsPerSecond);
  // A zero frequency would divide by zero; the counter is then as good as missing.
  frequency = countsPerSecond.QuadPart > 0 ? countsPerSecond.QuadPart : 1;
  elapsed = 0;
  running = 1;
  return 0;
}

void TStopwatch::Stop() {
  running = 0;
  stopCount = ReadCounter();
  ComputeSeconds(stopCount);
}

double TStopwatch::GetSeconds() {
  if (running) ComputeSeconds(ReadCounter());
  return elapsed;
}

double TStopwatch::ComputeSeconds(std::int64_t count) {
  const std::int64_t ticks = count - startCount;
  // Whole seconds and the remainder are divided apart, so a long run keeps a precise fraction: at
  // 10,000,000 counts a second, 25,000,000 ticks give 2 + 0.5 = 2.5.
  elapsed = static_cast<double>(ticks / frequency) + static_cast<double>(ticks % frequency) / frequency;
  return elapsed;
}

const char* TStopwatch::FormatSeconds(int precision) {
  thread_local char text[64];
  std::snprintf(text, sizeof text, "%.*f", precision, GetSeconds());
  return text;
}
