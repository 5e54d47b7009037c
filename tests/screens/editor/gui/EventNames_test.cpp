// Every event the control can make, on every kind of machine, shows its name in the editor's name cell
// and reads it whole: an empty or cut name leaves the operator guessing which event is on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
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

  // The editor's event sheet, laid out and formatted as the editor shows it.
  static CSpreadSheet& EventSheet() {
    CSpreadSheet& sheet = GetMainWindow().Sheet2;
    LayoutEventSheets();
    FormatEventSheet(sheet);
    return sheet;
  }
};

TEST_F(EventNameTest, EveryEventOfEveryMachineShowsItsWholeNameInTheEditor) {
  CSpreadSheet& sheet = EventSheet();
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
      EXPECT_TRUE(qen::test::CellTextReadsWhole(cell))
          << "machine mode " << mode << ", type " << type << ": '" << name << "' is " << qen::test::CellTextWidth(cell)
          << " wide, drawn 5 in, in a cell " << cell->GetWidth() << " wide";
    }
  }
}

// The title row: the event's number, three digits at most, beside its name, both whole.
TEST_F(EventNameTest, TheNumberOfTheEventReadsWholeBesideItsName) {
  CSpreadSheet& sheet = EventSheet();
  CSpreadSheetCell* number = sheet.GetCell(0, 0);
  ASSERT_NE(number, nullptr);
  for (int event : {1, 13, 999}) {
    const std::string title = GetLanguageText(194) + std::string(" ") + std::to_string(event);
    sheet.SetCellText(0, 0, title.c_str(), 1);
    EXPECT_TRUE(qen::test::CellTextReadsWhole(number)) << "'" << title << "' is cut";
  }
}

// The single operation of the DRO names its program in the event sheet's header; the name reads whole.
TEST_F(EventNameTest, TheSingleOperationsProgramNameReadsWholeInTheHeader) {
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  LayoutEventSheets();
  FormatEventSheet(sheet);
  CProgramDoc doc;
  doc.name = GetLanguageText(1264);
  doc.named = 1;
  FillHeaderValues(sheet, doc);
  EXPECT_EQ(qen::test::Narrow(sheet.GetCell(1, 1)->GetTextW()), doc.name);
  EXPECT_TRUE(qen::test::CellTextReadsWhole(sheet.GetCell(1, 1)))
      << "'" << doc.name << "' is " << qen::test::CellTextWidth(sheet.GetCell(1, 1)) << " wide in "
      << sheet.GetCell(1, 1)->GetWidth();
}

}  // namespace
