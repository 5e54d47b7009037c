// Every event the control can make, on every kind of machine, shows its name in the editor's name cell
// and reads it whole: an empty or cut name leaves the operator guessing which event is on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "framework/LanguageText.h"
#include "screens/editor/EventSheets.h"
#include "tests/support/CellText.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"
#include "widgets/SpreadSheet.h"

namespace {

using qen::test::WidgetTest;

class EventNameTest : public WidgetTest {
 protected:
  void TearDown() override {
    MachineMode = 1;
    WidgetTest::TearDown();
  }
};

TEST_F(EventNameTest, EveryEventOfEveryMachineShowsItsWholeNameInTheEditor) {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  LayoutEventSheets();
  FormatEventSheet(sheet);
  CSpreadSheetCell* cell = sheet.GetCell(0, 1);
  ASSERT_NE(cell, nullptr);
  // 1 and 2 are mills, 3 and 4 lathes; each builds its own classes of some types.
  for (int mode : {1, 2, 3, 4}) {
    MachineMode = mode;
    for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
      std::unique_ptr<CEvent> event(NewEventOfType(type));
      if (!event) continue;
      const std::string name = GetLanguageText(event->GetNameTextId());
      EXPECT_FALSE(name.empty()) << "machine mode " << mode << ", type " << type << ": text "
                                 << event->GetNameTextId() << " is empty";
      sheet.SetCellText(0, 1, name.c_str(), 0);
      EXPECT_LE(qen::test::CellTextWidth(cell), cell->GetWidth())
          << "machine mode " << mode << ", type " << type << ": '" << name << "' is cut";
    }
  }
}

}  // namespace
