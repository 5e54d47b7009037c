// Frames per second of the part view's redraw for a program of 5000 elements, and the time to build
// its display lists. Runs under its own Xvfb; without one it says so and skips.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/CConfig.h"
#include "shell/graphics/GraphicsView.h"
#include "tests/shell/graphics/DrawingEvents.h"
#include "tests/support/XvfbServer.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kElements = 5000;

// The display and the view, made once for every benchmark; null with the reason when no X server starts.
CGraphicsView* View(std::string& failure) {
  static std::unique_ptr<qen::test::XvfbServer> server;
  static std::unique_ptr<CGraphicsView> view;
  static std::string reason;
  if (!view && reason.empty()) {
    try {
      server = std::make_unique<qen::test::XvfbServer>(640, 480);
    } catch (const std::runtime_error& error) {
      reason = std::string("no Xvfb could start: ") + error.what();
      failure = reason;
      return nullptr;
    }
    setenv("DISPLAY", server->DisplayName().c_str(), 1);
    GetConfig();
    view = std::make_unique<CGraphicsView>(&GetMainWindow().InfoWindow, false);
    graphicstest::FillGridProgram(kElements);
    view->ViewType = 3;
    if (!view->OpenViewer()) reason = "the viewer did not open";
  }
  failure = reason;
  return reason.empty() ? view.get() : nullptr;
}

void BM_RedrawPartView(benchmark::State& state) {
  std::string failure;
  CGraphicsView* view = View(failure);
  if (!view) {
    state.SkipWithError(failure.c_str());
    return;
  }
  COpenGLWindow& window = *view->GetWindow();
  for (auto _ : state) {
    window.Draw();
    glFinish();
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RedrawPartView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildDisplayLists(benchmark::State& state) {
  std::string failure;
  CGraphicsView* view = View(failure);
  if (!view) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(view->BuildDisplayLists());
}
BENCHMARK(BM_BuildDisplayLists)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
