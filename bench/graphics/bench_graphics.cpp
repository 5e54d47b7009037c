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
#include "tests/widgets/gui/PrivateMachineFolder.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kElements = 5000;

// The display and the view, made once for every benchmark.
struct Scene {
  std::unique_ptr<qen::test::XvfbServer> server;
  std::unique_ptr<CGraphicsView> view;
  std::string reason;
};

std::unique_ptr<Scene>& TheScene() {
  static std::unique_ptr<Scene> scene;
  return scene;
}

// Null with the reason when no X server starts or the viewer does not open.
CGraphicsView* View(std::string& failure) {
  std::unique_ptr<Scene>& scene = TheScene();
  if (!scene) {
    scene = std::make_unique<Scene>();
    try {
      scene->server = std::make_unique<qen::test::XvfbServer>(640, 480);
    } catch (const std::runtime_error& error) {
      scene->reason = std::string("no Xvfb could start: ") + error.what();
    }
    if (scene->server) {
      setenv("DISPLAY", scene->server->DisplayName().c_str(), 1);
      // The language module and the fonts come from the build's installation folder, the settings from
      // an empty machine folder of the benchmark's own.
      setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
      qen::test::UsePrivateMachineFolder();
      GetConfig();
      scene->view = std::make_unique<CGraphicsView>(&GetMainWindow().InfoWindow, false);
      graphicstest::FillGridProgram(kElements);
      scene->view->ViewType = 3;
      if (!scene->view->OpenViewer()) scene->reason = "the viewer did not open";
    }
  }
  failure = scene->reason;
  return failure.empty() ? scene->view.get() : nullptr;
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

// The view's windows and GL context go while the display layer still stands; the X server, made before
// the layer's own objects, outlives them.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (TheScene()) TheScene()->view.reset();
  return 0;
}
