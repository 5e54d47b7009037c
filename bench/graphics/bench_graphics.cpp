// Frames per second of the part view's redraw for programs of 5,000 to 20,000
// elements, and the time to build its display lists. Runs under its own Xvfb;
// without one it says so and skips. Goals: 30 frames/s or more at 5,000
// elements on one core of the software renderer, and a frame time that grows no
// faster than the element count.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/GoalReport.h"
#include "settings/CConfig.h"
#include "tests/support/OwnMachine.h"
#include "tests/support/XvfbServer.h"
#include "tests/widgets/graphics/DrawingEvents.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/GraphicsView.h"

namespace {

constexpr int kElements = 5000;
constexpr int kMostElements = 20000;

// The display and the view, made once for every benchmark.
struct Scene {
  std::unique_ptr<qen::test::XvfbServer> server;
  std::unique_ptr<CGraphicsView> view;
  std::string reason;
  int elements = 0;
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
      // The language module and the fonts come from the build's installation
      // folder, the settings from an empty machine folder of the benchmark's
      // own.
      setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
      qen::test::UsePrivateMachineFolder();
      GetConfig();
      scene->view = std::make_unique<CGraphicsView>(&GetMainWindow().InfoWindow, false);
      graphicstest::FillGridProgram(kElements);
      scene->elements = kElements;
      scene->view->ViewType = 3;
      if (!scene->view->OpenViewer()) scene->reason = "the viewer did not open";
    }
  }
  failure = scene->reason;
  return failure.empty() ? scene->view.get() : nullptr;
}

// The view showing a program of the given number of elements, its lists built
// and fitted.
CGraphicsView* ViewOf(int elements, std::string& failure) {
  CGraphicsView* view = View(failure);
  if (!view || TheScene()->elements == elements) return view;
  graphicstest::FillGridProgram(elements);
  TheScene()->elements = elements;
  if (!view->BuildDisplayLists()) {
    failure = "the display lists were not built";
    return nullptr;
  }
  view->FitView();
  return view;
}

void BM_RedrawPartView(benchmark::State& state) {
  std::string failure;
  CGraphicsView* view = ViewOf(static_cast<int>(state.range(0)), failure);
  if (!view) {
    state.SkipWithError(failure.c_str());
    return;
  }
  COpenGLWindow& window = *view->GetWindow();
  for (auto _ : state) {
    window.Draw();
    glFinish();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RedrawPartView)
    ->Arg(kElements)
    ->Arg(10000)
    ->Arg(kMostElements)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildDisplayLists(benchmark::State& state) {
  std::string failure;
  CGraphicsView* view = ViewOf(kElements, failure);
  if (!view) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(view->BuildDisplayLists());
}
BENCHMARK(BM_BuildDisplayLists)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The view's windows and GL context go while the display layer still stands;
// the X server, made before the layer's own objects, outlives them.
int main(int argc, char** argv) {
  const int result = qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const auto frame = [&report](int elements) {
      return report.Seconds(std::string("BM_RedrawPartView/").append(std::to_string(elements)).append("/real_time"));
    };
    const double few = frame(kElements);
    const double many = frame(kMostElements);
    qenbench::PrintGoal("part view, frames/s at 5,000 elements", few > 0 ? 1.0 / few : 0.0, false, 30.0);
    // Linear: the frame time per element at 20,000 no higher than at 5,000
    // (a fifth of slack for noise).
    const double growth = few > 0 && many > 0 ? (many / kMostElements) / (few / kElements) : 0.0;
    qenbench::PrintGoal("part view, frame time per element, 20,000 over 5,000", growth, true, 1.2);
  });
  if (TheScene()) TheScene()->view.reset();
  return result;
}
