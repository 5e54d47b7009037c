// Start-up as the operator sees it: the time from starting the program to its first window on the
// screen, QEN on the built-in board beside xlogo, each started afresh on one private X server, in
// turns so that both meet the same load; the medians of five rounds. QEN is timed twice: on a machine
// whose front-panel driver already runs (as it does once the control has started on it) and with no
// driver (the "NONE" default), where the link finds no driver's event and starts one at once. Goal: the
// first window within 0.1 s in both cases.

// The test support's headers come before Xlib's, whose macros (Bool, None) they would not survive.
#include "bench/GoalReport.h"
#include "bench/QenDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/tools/keydeck/gui/DriverClient.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Rounds {
  std::vector<double> qen;
  std::vector<double> xlogo;
};

// One round: xlogo, then QEN; false when a window did not come up.
bool RunRound(Rounds& rounds) {
  rounds.xlogo.push_back(SecondsToFirstWindow("/usr/bin/xlogo", "xlogo"));
  // The full-screen frame of a 640 x 480 display.
  rounds.qen.push_back(SecondsToFirstWindow(QEN_PROGRAM, "QEN Main Window"));
  return rounds.xlogo.back() >= 0 && rounds.qen.back() >= 0;
}

// A machine root of its own whose settings start the front-panel driver, so that a control that missed
// the running driver's answer starts a second one, which the bench then sees.
std::filesystem::path DriverMachine() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qen_bench_startup_driver_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "C" / "QEN");
  std::ofstream(root / "C" / "QEN" / "QENConfig.ini", std::ios::binary) << "[CONTROL]\r\nPanelDriver=QENKeydeck\r\n";
  return root;
}

// The top-level windows of that title on the display, shown or not. A control that missed the running
// driver's answer starts a second driver, whose window stays after the control is gone.
int WindowsTitled(const std::string& title) {
  std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
  if (!display) return -1;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count) == 0) return -1;
  int titled = 0;
  for (unsigned int i = 0; i < count; ++i) titled += TitleOf(display.get(), children[i]) == title;
  if (children) XFree(children);
  return titled;
}

// Rounds with no driver, then rounds with one driver started before them on the same display.
void BM_FirstWindow(benchmark::State& state) {
  // Lives to the process's exit: the window layer of the driver probe reads from this display until
  // then, and its reader stops before the server does.
  static const qenbench::QenDisplay display("qen_bench_startup");
  Rounds none;
  Rounds driven;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      if (!RunRound(none)) {
        state.SkipWithError("the program's window did not come up");
        return;
      }
    }
    const std::filesystem::path machine = DriverMachine();
    setenv("QEN_ROOT", machine.c_str(), 1);
    {
      qen::test::ChildProcess driver(QEN_KEYDECK_PROGRAM, {});
      DriverClient probe;
      // A search made before the driver has its window would reach nobody.
      if (!probe.PumpUntil([] { return FindWindow(nullptr, "QENKeydeck") != nullptr; }))
        state.SkipWithError("the front-panel driver did not start");
      for (int round = 0; round < kRounds && !state.error_occurred(); ++round) {
        // A driver still blinking for the last control's connect would not answer the next one in time.
        if (!probe.WaitForWholeCycle()) {
          state.SkipWithError("the front-panel driver does not answer");
          break;
        }
        if (!RunRound(driven)) {
          state.SkipWithError("the program's window did not come up");
          break;
        }
        if (WindowsTitled("QENKeydeck") != 1) {
          state.SkipWithError("a control missed the driver's answer and started another driver");
          break;
        }
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(machine, ignored);
    state.SetIterationTime(Median(driven.qen));
  }
  state.counters["qen_none_s"] = Median(none.qen);
  state.counters["xlogo_none_s"] = Median(none.xlogo);
  if (driven.qen.size() == kRounds && driven.xlogo.size() == kRounds) {
    state.counters["qen_driver_s"] = Median(driven.qen);
    state.counters["xlogo_driver_s"] = Median(driven.xlogo);
  }
}

BENCHMARK(BM_FirstWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The bench's own window layer (the driver probe) runs a reader thread on the display; Xlib must know
  // before its first call.
  XInitThreads();
  constexpr double kFirstWindowGoalSeconds = 0.1;
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const std::string run = "BM_FirstWindow/iterations:1/manual_time";
    const double driven = report.Counter(run, "qen_driver_s");
    const double xlogoDriven = report.Counter(run, "xlogo_driver_s");
    const double none = report.Counter(run, "qen_none_s");
    const double xlogoNone = report.Counter(run, "xlogo_none_s");
    std::printf("first window, median of %d rounds, driver running: QEN %.3f s, xlogo %.3f s\n", kRounds, driven,
                xlogoDriven);
    std::printf("first window, median of %d rounds, no driver:      QEN %.3f s, xlogo %.3f s\n", kRounds, none,
                xlogoNone);
    qenbench::PrintGoal("QEN's first window in s, driver running", driven, true, kFirstWindowGoalSeconds);
    qenbench::PrintGoal("QEN's first window in s, no driver", none, true, kFirstWindowGoalSeconds);
  });
}
