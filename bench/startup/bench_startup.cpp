// Start-up as the operator sees it: the time from starting the program to its first window on the
// screen, QEN on the built-in board beside xlogo, each started afresh on one private X server, in
// turns so that both meet the same load; the medians of five rounds. Goal: QEN within 2 times xlogo.

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/GoalReport.h"
#include "bench/QenDisplay.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr auto kGiveUp = std::chrono::seconds(60);

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The title of a window, empty when it has none.
std::string TitleOf(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return "";
  std::string title(name);
  XFree(name);
  return title;
}

// Seconds from the start of the program to its first top-level window on the screen; a negative
// value when none came in time or the first one is not the window expected (a message box that says
// the program cannot start is not a start).
double SecondsToFirstWindow(const std::string& program, const std::string& expectedTitle) {
  std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
  if (!display) return -1.0;
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  XSync(display.get(), False);
  const auto start = std::chrono::steady_clock::now();
  qen::test::ChildProcess child(program, {});
  if (!child.Started()) return -1.0;
  while (std::chrono::steady_clock::now() - start < kGiveUp) {
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display.get())) continue;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return TitleOf(display.get(), event.xmap.window) == expectedTitle ? seconds : -1.0;
    }
    pollfd wait{ConnectionNumber(display.get()), POLLIN, 0};
    poll(&wait, 1, 10);
  }
  return -1.0;
}

constexpr int kRounds = 5;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Rounds of xlogo then QEN, each started afresh with a machine root of its own on one X server.
void BM_FirstWindow(benchmark::State& state) {
  const qenbench::QenDisplay display("qen_bench_startup");
  std::vector<double> qen;
  std::vector<double> xlogo;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      xlogo.push_back(SecondsToFirstWindow("/usr/bin/xlogo", "xlogo"));
      // The full-screen frame of a 640 x 480 display.
      qen.push_back(SecondsToFirstWindow(QEN_PROGRAM, "QEN Main Window"));
      if (xlogo.back() < 0 || qen.back() < 0) {
        state.SkipWithError("the program's window did not come up");
        break;
      }
    }
    state.SetIterationTime(Median(qen));
  }
  if (!qen.empty()) {
    state.counters["qen_s"] = Median(qen);
    state.counters["xlogo_s"] = Median(xlogo);
  }
}

BENCHMARK(BM_FirstWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const std::string run = "BM_FirstWindow/iterations:1/manual_time";
    const double qen = report.Counter(run, "qen_s");
    const double xlogo = report.Counter(run, "xlogo_s");
    std::printf("first window, median of %d rounds: QEN %.3f s, xlogo %.3f s\n", kRounds, qen, xlogo);
    qenbench::PrintGoal("QEN's first window over xlogo's", xlogo > 0 ? qen / xlogo : 0.0, true, 2.0);
  });
}
