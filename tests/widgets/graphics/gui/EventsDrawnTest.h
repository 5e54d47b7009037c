#pragma once
// The base of the tests that draw real event families in the part view: the families' own factories
// in place, an empty program without fixtures, and the view that draws it.

#include <initializer_list>
#include <vector>

#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "widgets/graphics/GraphicsView.h"
#include "tests/widgets/graphics/DrawingEvents.h"
#include "tests/widgets/graphics/gui/GraphicsTest.h"

namespace graphicstest {

class EventsDrawnTest : public GraphicsTest {
 protected:
  explicit EventsDrawnTest(std::initializer_list<int> types) : types(types) {}
  void SetUp() override {
    GraphicsTest::SetUp();
    for (int type : types) RegisterEventFactory(type, nullptr);
    ClearProgram();
    CurrentProgramDoc().USE_FIXTURE = 0;
  }
  void TearDown() override {
    view.CloseViewer();
    ClearProgram();
    GraphicsTest::TearDown();
  }
  static void Append(CEvent* event) {
    CurrentProgramDoc().events.Append(*event);
    CEvent::DeleteIfValid(event);
  }
  CGraphicsView view{&GetMainWindow().InfoWindow, false};

 private:
  std::vector<int> types;
};

}  // namespace graphicstest
