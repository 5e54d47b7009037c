// Programming at the machine through the control's own key loop: a program written from nothing on the
// Prog screen, the event menus and the editor, paged back and forth, changed, saved and reopened; the
// insert screens of every type; and what a person sees on the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <thread>
#include <atomic>
#include <chrono>
#include <functional>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "platform/DrivePaths.h"
#include "platform/WinUser.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgScreen.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SelectEventScreens.h"
#include "screens/insert/InsertScreens.h"
#include "events/basic/MillEvent.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpController.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "screens/progio/OpenProgram.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/CellText.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::Narrow;
using qen::test::WidgetTest;

constexpr int PocketMenuRow = 60;
constexpr int kOpenStatus = 492, kSolvedStatus = 357, kBackspaceLabel = 473;

class ProgrammingTest : public WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
    // Math Help keeps the row it closed on until it opens again and drains the queue; a helper waiting
    // for its menu must not take that row for the menu and type into the drain.
    GetMathHelpController().Table().SetCurrent(0);
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    WidgetTest::TearDown();
  }

  static CProgramDoc& Doc() { return GetProgramDoc(0); }

  // The machine of the model, its screen graph, and the mode menu current.
  static void Use(int model) {
    GetConfig().ApplyModel(model);
    // As the control sets the mode for a model: the top strip names the mode, and a lathe's tool mode
    // does not stay on a mill.
    GetSysStat().SetMachineMode(GetConfig().IsLathe() ? 3 : 1);
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = SelectModeRow;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    Press(135);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  }

  // The key through the control's key loop, then every key the screens post in answer.
  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }

  static void Type(const std::string& text, int end = Enter) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(end);
  }

  static std::string Cell(CSpreadSheet& sheet, int row, int column) {
    TString text;
    sheet.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }
  static std::string Prompt() { return Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
  static std::string Popup() { return Narrow(GetMainWindow().GetMessageText()); }
  static int Row() { return MainScreenTable.GetCurrent(); }

  // The width of the cell's text in its font, and "text width / cell width" for a failure message.
  static int TextWidth(CSpreadSheet& sheet, int row, int column) {
    return qen::test::CellTextWidth(sheet.GetCell(row, column));
  }
  static std::string Widths(CSpreadSheet& sheet, int row, int column) {
    CSpreadSheetCell* cell = sheet.GetCell(row, column);
    return std::to_string(TextWidth(sheet, row, column)) + " / " + std::to_string(cell ? cell->GetWidth() : 0);
  }
  // Whether the cell's text, in its font, fits its width.
  static bool Fits(CSpreadSheet& sheet, int row, int column) {
    CSpreadSheetCell* cell = sheet.GetCell(row, column);
    return cell != nullptr && TextWidth(sheet, row, column) <= cell->GetWidth();
  }

  // Whether every line of the window's text, in its font, fits its width, and the lines its height.
  static bool LinesFit(TWin& window) {
    HDC dc = window.GetDC();
    HGDIOBJ old = SelectObject(dc, window.GetFont());
    const WCHAR* text = window.GetTextW();
    bool fits = true;
    int height = 0;
    for (const WCHAR* line = text; line != nullptr;) {
      int length = 0;
      while (line[length] && line[length] != '\n') ++length;
      SIZE size{};
      GetTextExtentPoint32W(dc, line, length, &size);
      fits = fits && size.cx <= window.GetWidth();
      height += size.cy;
      line = line[length] ? line + length + 1 : nullptr;
    }
    SelectObject(dc, old);
    window.ReleaseDC(dc);
    return fits && height <= window.GetHeight();
  }

  // Every field of the event in the editor gets its value: the given one by prompt text, else 1 (text
  // fields a word); the last entry stores the event and leads on.
  static void FillEvent(std::initializer_list<std::pair<int, const char*>> values) {
    const int event = Doc().currentEventNumber;
    for (int guard = 0; guard < 40 && Row() == EditorRow && Doc().currentEventNumber == event; ++guard) {
      CEventField* field = ProgEditor.CurrentField();
      ASSERT_NE(field, nullptr);
      std::string value = field->IsNumeric() ? "1" : "NOTE";
      for (const auto& [prompt, text] : values)
        if (field->GetPromptTextId() == prompt) value = text;
      const int row = ProgEditor.SelectedRow();
      Type(value);
      // An accepted entry shows in the edit sheet at once.
      if (Row() == EditorRow && Doc().currentEventNumber == event) {
        ASSERT_NE(ProgEditor.SelectedRow(), row) << "entry " << value << " for prompt " << Text(field->GetPromptTextId());
      }
    }
  }

  // Event n's field i as the program holds it.
  static std::string ProgramField(int n, int i) {
    Doc().events.SeekTo(n - 1);
    CEvent* event = Doc().events.Current<CEvent>();
    Doc().events.ClearErrors();
    if (event == nullptr) return "";
    EditFieldList list;
    event->GetEditFields(list);
    return i <= list.lastIndex && list.fields[i] ? list.fields[i]->GetText() : "";
  }
  static double ProgramX(int n) { return std::stod(ProgramField(n, 0)); }
  // Every field of every event with its entry state.
  static std::string ProgramText() {
    std::string text;
    for (int n = 1; n <= Doc().events.Count(); ++n) {
      Doc().events.SeekTo(n - 1);
      CEvent* event = Doc().events.Current<CEvent>();
      EditFieldList list;
      event->GetEditFields(list);
      for (int i = 0; i <= list.lastIndex; ++i)
        text += list.fields[i]->GetText() + (list.fields[i]->IsEntered() ? "+" : "-") + "|";
      text += "\n";
    }
    Doc().events.ClearErrors();
    return text;
  }

  static std::string SaveTo(const char* name) {
    std::string path = std::string("C:\\QEN\\") + name;
    CProgramStream stream(0);
    EXPECT_TRUE(Doc().SerializeProgram(stream, path.c_str()));
    return path;
  }

  // Program I/O's open road, with yes to replacing the program in memory.
  static int Reopen(const char* path) {
    qen::test::Answerer yes({true});
    OpenOutcome outcome;
    return OpenProgramFile(OpenChoice{path, true, ".QEN", false}, outcome);
  }

  // Each EVENT line carries the identity the event object got when it was made in this run, so a
  // program read back writes new ones; every other byte stays. The lines themselves must stand.
  static std::string WithoutSerials(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      kept += (line.rfind("EVENT\t", 0) == 0 ? std::string("EVENT\t\t#") : line) + "\n";
    return kept;
  }

  // The program saved, reopened through Program I/O, and saved again.
  static void ExpectSavedReopenedAndSavedAlike(const char* file, const char* opened) {
    const int events = Doc().events.Count();
    const std::string first = HostText(SaveTo(file));
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(Reopen(opened), eOpened);
    EXPECT_EQ(Doc().events.Count(), events);
    EXPECT_EQ(HostText(std::string("C:\\QEN\\") + file), first) << "opening leaves the file as it was";
    EXPECT_EQ(WithoutSerials(HostText(SaveTo(file))), WithoutSerials(first))
        << "the reopened program saves to the same bytes";
  }

  static std::string HostText(const std::string& path) {
    std::ifstream in(TranslatePath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ProgrammingTest, MillProgramWrittenFromNothingIsSavedAndReopenedByteForByte) {
  Use(Mill);
  Press(F2);
  ASSERT_EQ(Row(), ProgRow);
  CMainWindow& main = GetMainWindow();
  EXPECT_EQ(Cell(main.Sheet1, 1, 0), Text(147));
  EXPECT_EQ(Prompt(), Text(147) + ":");
  Type("PART7");
  EXPECT_EQ(Cell(main.Sheet1, 1, 1), "PART7");
  EXPECT_EQ(Prog.SelectedRow(), 2) << "the entry moves to the next header line";
  for (int row = 1; row <= Prog.LastRow(); ++row) EXPECT_TRUE(Fits(main.Sheet1, row, 0)) << Text(Prog.RowLabel(row));

  Press(F5);
  ASSERT_EQ(Row(), SelectEventRow) << "an empty program goes to the event menu";
  EXPECT_EQ(Labels(), LabelsOf({180, 181, 182, 183, 184, 185, 186, 187}));
  EXPECT_EQ(Doc().name, "PART7");
  EXPECT_EQ(Cell(main.Sheet2, 0, 0), Text(194) + " 1");

  Press(F1);
  ASSERT_EQ(Row(), EditorRow);
  EXPECT_EQ(Cell(main.Sheet2, 0, 0), Text(194) + " 1");
  EXPECT_EQ(Cell(main.Sheet2, 0, 1), Text(ProgEditor.GetEvent()->GetNameTextId()));
  EXPECT_EQ(Cell(main.Sheet1, 1, 1), "PART7") << "the header stands in front of event 1";
  FillEvent({});
  ASSERT_EQ(Doc().events.Count(), 1);
  ASSERT_EQ(Row(), SelectEventRow) << "after the last event the menu offers the next";

  // A rectangle pocket from the pocket menu, then a bolt hole.
  Press(F6);
  ASSERT_EQ(Row(), PocketMenuRow);
  Press(F2);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 7);
  FillEvent({{407, "10"}, {408, "10"}, {409, "50"}, {410, "40"}});
  ASSERT_EQ(Row(), SelectEventRow);
  Press(F3);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 3);
  FillEvent({});
  ASSERT_EQ(Row(), SelectEventRow);
  ASSERT_EQ(Doc().events.Count(), 3);

  // Three lines, each from where the one before ended.
  const char* ends[] = {"40", "40", "0"};
  for (const char* end : ends) {
    Press(F4);
    ASSERT_EQ(Row(), EditorRow);
    FillEvent({{ProgEditor.Fields().fields[4]->GetPromptTextId(), end}});
  }
  ASSERT_EQ(Doc().events.Count(), 6);
  for (int n = 1; n <= 6; ++n) {
    Doc().events.SeekTo(n - 1);
    EXPECT_TRUE(Doc().events.Current<CEvent>()->IsOk()) << "event " << n;
  }
  qen::test::Screenshot shot;
  EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("editor-mill-menu.png")));

  // BACK from the menu opens the last event; F2 and F1 page through the program.
  Press(322);
  ASSERT_EQ(Row(), EditorRow);
  EXPECT_EQ(Doc().currentEventNumber, 6);
  for (int n = 5; n >= 2; --n) {
    Press(F2);
    EXPECT_EQ(Doc().currentEventNumber, n);
  }
  // The pocket's fields as the operator sees them, each readable in its cell.
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 7);
  EXPECT_EQ(Cell(main.Sheet2, 0, 1), Text(ProgEditor.GetEvent()->GetNameTextId()));
  for (int row = 1; row <= ProgEditor.Fields().lastIndex + 1 && row <= 14; ++row) {
    EXPECT_FALSE(Cell(main.Sheet2, row, 0).empty()) << "row " << row;
    EXPECT_FALSE(Cell(main.Sheet2, row, 1).empty()) << Cell(main.Sheet2, row, 0);
    EXPECT_TRUE(Fits(main.Sheet2, row, 0)) << Cell(main.Sheet2, row, 0);
    EXPECT_TRUE(Fits(main.Sheet2, row, 1)) << Cell(main.Sheet2, row, 0);
  }
  EXPECT_EQ(std::stod(Cell(main.Sheet2, 3, 1)), 50);
  qen::test::Screenshot pocket;
  EXPECT_TRUE(pocket.SavePng(qen::test::PicturePath("editor-rect-pocket.png")));
  Press(F1);
  Press(F1);
  ASSERT_EQ(Doc().currentEventNumber, 4);
  EXPECT_EQ(Cell(main.Sheet2, 0, 0), Text(194) + " 4");
  EXPECT_EQ(Cell(main.Sheet1, 0, 0), Text(194) + " 3") << "the event in front stands on the left";
  // One field changed: the line's first value, typed incremental.
  Type("2.5", 329);
  EXPECT_EQ(Cell(main.Sheet2, 1, 1), ProgEditor.Fields().fields[0]->GetText());
  EXPECT_EQ(Cell(main.Sheet2, 1, 2), Text(217));
  for (int row = 1; row <= ProgEditor.Fields().lastIndex + 1; ++row)
    EXPECT_TRUE(Fits(main.Sheet2, row, 0)) << Cell(main.Sheet2, row, 0);
  qen::test::Screenshot editor;
  EXPECT_TRUE(editor.SavePng(qen::test::PicturePath("editor-mill-line.png")));
  const std::string changed = Cell(main.Sheet2, 1, 1);
  Press(F1);
  EXPECT_EQ(Doc().currentEventNumber, 5);
  EXPECT_EQ(ProgramField(4, 0), changed) << "the change is stored when the editor moves on";
  EXPECT_EQ(Doc().events.Count(), 6) << "paging stores, it adds nothing";
  Press(Esc);
  ASSERT_EQ(Row(), SelectModeRow);

  ExpectSavedReopenedAndSavedAlike("EDIT1.QEN", "C:\\QEN\\EDIT1");
}

// The header's last-line message tells where F5 and F6 lead; their labels say the same, and F7
// reads as the event-number entry it opens.
TEST_F(ProgrammingTest, TheHeaderKeysReadWhatTheLastLineMessageSaysTheyDo) {
  Use(Mill);
  Press(F2);
  ASSERT_EQ(Row(), ProgRow);
  Type("PART7");
  for (int guard = 0; guard < 12 && Popup() != Text(403); ++guard) Press(Enter);
  ASSERT_EQ(Popup(), Text(403));
  EXPECT_NE(Popup().find("F5 starts at event 1"), std::string::npos) << Popup();
  EXPECT_NE(Popup().find("F6 at the first"), std::string::npos) << Popup();
  CMainWindow& main = GetMainWindow();
  const struct {
    int key;
    const char* label;
  } keys[] = {{4, "EVENT 1"}, {5, "TO\nFINISH"}, {6, "GO TO\nEVENT"}};
  for (const auto& k : keys) {
    EXPECT_EQ(Label(k.key), k.label) << "F" << k.key + 1;
    EXPECT_TRUE(LinesFit(main.Softkeys.GetButton(k.key))) << "F" << k.key + 1 << " '" << Label(k.key) << "'";
  }
  Press(F7);
  EXPECT_EQ(Prompt(), Text(179) + ":");
}

TEST_F(ProgrammingTest, LatheProgramIsWrittenWithTheLatheMenus) {
  Use(Lathe);
  Press(F2);
  ASSERT_EQ(Row(), ProgRow);
  EXPECT_EQ(Prog.LastRow(), 2) << "a lathe's header has the name and the comment option";
  EXPECT_EQ(Prog.RowLabel(2), 312);
  Type("SHAFT");
  Press(F5);
  ASSERT_EQ(Row(), SelectEventRow);
  EXPECT_EQ(Labels(), LabelsOf({180, 181, 224, 223, 184, 537, 635, 187}));
  // A position, a turn and a thread, each from the lathe's own menu.
  struct Step {
    int key;
    int type;
  };
  for (const Step step : {Step{F1, 1}, Step{F4, 4}, Step{F7, 30}}) {
    SCOPED_TRACE("type " + std::to_string(step.type));
    Press(step.key);
    ASSERT_EQ(Row(), EditorRow);
    ASSERT_NE(ProgEditor.GetEvent(), nullptr);
    EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), step.type);
    for (int row = 1; row <= ProgEditor.Fields().lastIndex + 1 && row <= 14; ++row)
      EXPECT_TRUE(Fits(GetMainWindow().Sheet2, row, 0)) << Cell(GetMainWindow().Sheet2, row, 0);
    FillEvent({});
    ASSERT_EQ(Row(), SelectEventRow);
  }
  ASSERT_EQ(Doc().events.Count(), 3);
  for (int n = 1; n <= 3; ++n) {
    Doc().events.SeekTo(n - 1);
    EXPECT_TRUE(Doc().events.Current<CEvent>()->IsOk()) << "event " << n;
  }
  Doc().events.ClearErrors();
  Press(Esc);
  ExpectSavedReopenedAndSavedAlike("LATHE1.QEN", "C:\\QEN\\LATHE1");
}

// The roughing cycle from the lathe's event menu: its fields in the editor, readable in their cells,
// then its profile and closing positions from the cycle menu, closed into one group with F7. F7 asks
// for a closing position only when the chain does not already end on the cycle's start.
TEST_F(ProgrammingTest, LatheRoughingCycleIsEnteredWithItsProfileAndChain) {
  struct Case {
    const char* lastX;
    const char* lastZ;
    int questions;
    std::vector<int> types;
  };
  const Case cases[] = {
      {"20", "0", 0, {28, 31, 31, 29, 29}},
      {"25", "0", 1, {28, 31, 31, 29, 29, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("chain ending at X") + c.lastX + " Z" + c.lastZ);
    Doc().Reset("0");
    Use(Lathe);
    Press(F2);
    Type("BUSH");
    Press(F5);
    ASSERT_EQ(Row(), SelectEventRow);
    CMainWindow& main = GetMainWindow();
    Press(F6);
    ASSERT_EQ(Row(), EditorRow);
    ASSERT_NE(ProgEditor.GetEvent(), nullptr);
    EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 28);
    EXPECT_EQ(Cell(main.Sheet2, 0, 1), Text(537));
    for (int row = 1; row <= ProgEditor.Fields().lastIndex + 1; ++row) {
      EXPECT_FALSE(Cell(main.Sheet2, row, 0).empty()) << "row " << row;
      EXPECT_TRUE(Fits(main.Sheet2, row, 0)) << Cell(main.Sheet2, row, 0);
    }
    qen::test::Screenshot editor;
    EXPECT_TRUE(editor.SavePng(qen::test::PicturePath("editor-lathe-cycle.png")));
    FillEvent({{197, "20"}, {200, "0"}, {411, "3"}, {786, "Z"}, {412, "0.2"}});
    ASSERT_EQ(Row(), CycleMenuRow) << "the cycle menu asks for the profile";
    EXPECT_EQ(Labels(), LabelsOf({959, 960, 61, 921, 61, 61, 922, 923}));
    // The profile: down the diameter to Z -30, then up the shoulder to diameter 30.
    for (const auto& [x, z] : {std::pair{"20", "-30"}, std::pair{"30", "-30"}}) {
      Press(F1);
      ASSERT_EQ(Row(), EditorRow);
      EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 31);
      FillEvent({{201, x}, {203, z}, {219, "0"}});
      ASSERT_EQ(Row(), CycleMenuRow);
    }
    // The closing chain: out along the shoulder's face to the stock, then back towards the start.
    for (const auto& [x, z] : {std::pair{"30", "0"}, std::pair{c.lastX, c.lastZ}}) {
      Press(F4);
      ASSERT_EQ(Row(), EditorRow);
      EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 29);
      FillEvent({{201, x}, {203, z}});
      ASSERT_EQ(Row(), CycleMenuRow);
    }
    {
      qen::test::Answerer yes({true});
      Press(F7);
      EXPECT_EQ(yes.Prompts(), c.questions) << "the closing position is asked for only when one is missing";
    }
    ASSERT_EQ(Doc().events.Count(), static_cast<int>(c.types.size()));
    std::vector<int> types;
    for (int n = 1; n <= Doc().events.Count(); ++n) {
      Doc().events.SeekTo(n - 1);
      types.push_back(Doc().events.Current<CEvent>()->GetTypeCode());
    }
    Doc().events.ClearErrors();
    EXPECT_EQ(types, c.types);
    Doc().events.SeekTo(0);
    const auto* cycle = Doc().events.Current<CEvent>();
    Doc().events.ClearErrors();
    ASSERT_NE(cycle, nullptr);
    EXPECT_TRUE(cycle->IsOk());
    // An added closing position ends on the cycle's start.
    if (c.questions == 1) {
      EXPECT_DOUBLE_EQ(ProgramX(Doc().events.Count()), 20);
      EXPECT_DOUBLE_EQ(std::stod(ProgramField(Doc().events.Count(), 1)), 0);
    }
    MainScreenTable.LeaveCurrent();
  }
}

// On the lathe the top strip names the tool arrangement on every programming screen, as on the lathe's
// other screens; a mill keeps its axis count there.
TEST_F(ProgrammingTest, TheTopStripOfTheProgrammingScreensNamesTheMachinesOwnMode) {
  struct Case {
    int model;
    int toolMode;
    int shown;
  };
  // The mill first: its axis count is shown when the board reports it, not by these screens.
  const Case cases[] = {{Mill, 0, 772}, {Lathe, 0, 789}, {Lathe, 1, 981}, {Lathe, 2, 790}};
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", tool mode " + std::to_string(c.toolMode));
    Doc().Reset("0");
    GetSysStat().SetToolMode(c.toolMode);
    Use(c.model);
    const auto shown = [] {
      return Narrow(GetMainWindow().TopStrip.GetField(CTopStatusStrip::eAxisMode).CopyTextW().c_str());
    };
    Press(F2);
    ASSERT_EQ(Row(), ProgRow);
    EXPECT_EQ(shown(), Text(c.shown)) << "on the header screen";
    Press(F5);
    ASSERT_EQ(Row(), SelectEventRow);
    EXPECT_EQ(shown(), Text(c.shown)) << "on the event menu";
    Press(F1);
    ASSERT_EQ(Row(), EditorRow);
    EXPECT_EQ(shown(), Text(c.shown)) << "in the editor";
    EXPECT_TRUE(IsWindowVisible(GetMainWindow().TopStrip.GetField(CTopStatusStrip::eAxisMode).GetHwnd()));
    if (c.model == Lathe && c.toolMode == 1) {
      qen::test::Screenshot shot;
      EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("editor-lathe-top-strip.png")));
    }
    MainScreenTable.LeaveCurrent();
  }
  GetSysStat().SetToolMode(0);
}

// The panel has no letter keys: reaching an engrave event's empty text opens the character picker by
// itself, and what is picked there is the field's value. An entered text opens it only on HELP.
TEST_F(ProgrammingTest, TheEngraveTextIsPickedInTheCharacterEditorThatOpensByItself) {
  Use(Mill);
  Press(F2);
  Press(F5);
  ASSERT_EQ(Row(), SelectEventRow);
  Press(KEY_F8);
  Press(F7);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 35);
  CMainWindow& main = GetMainWindow();
  const auto pickerShown = [] {
    return IsWindowVisible(GetMainWindow().AlphaEditor.GetHwnd()) && GetMainWindow().IsMessageShown();
  };
  // The fields in front of the text: each takes 1, the character height 5.
  for (int guard = 0; guard < 10 && ProgEditor.CurrentField()->GetPromptTextId() != 1284; ++guard) Type("1");
  ASSERT_EQ(ProgEditor.CurrentField()->GetPromptTextId(), 1284);
  // The picker's own labels are read whole on their keys.
  main.AlphaEditor.Open("");
  EXPECT_EQ(Label(1), Text(kBackspaceLabel));
  for (int key : {0, 1, 6, 7})
    EXPECT_TRUE(LinesFit(main.Softkeys.GetButton(key))) << "F" << key + 1 << " '" << Label(key) << "'";
  main.AlphaEditor.Hide();
  {
    qen::test::KeyTyper typer(pickerShown, {{WM_KEYDOWN, 'Q'}, {WM_KEYDOWN, 'E'}, {WM_KEYDOWN, 'N'},
                                      {WM_KEYDOWN, 190}, {WM_KEYDOWN, '7'}, {WM_KEYDOWN, KEY_F8}},
                              [] {
                                qen::test::Screenshot shot;
                                shot.SavePng(qen::test::PicturePath("editor-engrave-picker.png"));
                              });
    Type("5");
  }
  ASSERT_EQ(Row(), EditorRow);
  const EditFieldList& fields = ProgEditor.Fields();
  int textRow = 0;
  for (int i = 0; i <= fields.lastIndex; ++i)
    if (fields.fields[i] && fields.fields[i]->GetPromptTextId() == 1285) textRow = i + 1;
  ASSERT_GT(textRow, 0);
  EXPECT_EQ(fields.fields[textRow - 1]->GetText(), "QEN.7");
  EXPECT_TRUE(fields.fields[textRow - 1]->IsEntered());
  EXPECT_EQ(Cell(main.Sheet2, textRow, 1), "QEN.7") << "the picked text shows in the event's sheet";
  EXPECT_TRUE(Fits(main.Sheet2, textRow, 1));
  EXPECT_EQ(ProgEditor.SelectedRow(), textRow + 1) << "the entry moved on to the next field";
  EXPECT_FALSE(IsWindowVisible(main.AlphaEditor.GetHwnd()));

  // Back on the entered text the picker stays closed (a watcher would close it and tell); HELP opens it.
  std::atomic<bool> done{false};
  std::atomic<bool> opened{false};
  const DWORD gui = GetCurrentThreadId();
  // The picker is looked at on the GUI thread, in the loop it runs.
  qen::test::GuiThreadLook look;
  std::thread watcher([&] {
    while (!done) {
      if (look.WaitFor(pickerShown, 20)) {
        opened = true;
        PostThreadMessage(gui, WM_KEYDOWN, KEY_F8, 0);
        look.WaitFor([&] { return !pickerShown(); });
      }
    }
  });
  Press(F4);
  done = true;
  watcher.join();
  EXPECT_FALSE(opened) << "an entered text is not picked again by itself";
  EXPECT_EQ(ProgEditor.SelectedRow(), textRow);
  EXPECT_EQ(Prompt(), Text(1285) + ":");
  {
    qen::test::KeyTyper typer(pickerShown, {{WM_KEYDOWN, 'X'}, {WM_KEYDOWN, KEY_F8}});
    Press(328);
  }
  EXPECT_EQ(fields.fields[textRow - 1]->GetText(), "QEN.7X") << "HELP edits the entered text";
}

// A contour line whose end is not known yet: in guess mode VIEW opens the drawing with a cross, the
// operator moves it and takes the point, and it becomes the guess of the end's X and Y.
TEST_F(ProgrammingTest, APointPickedInTheGraphicGuessBecomesTheElementsGuess) {
  Use(Mill);
  Press(F2);
  Press(F5);
  ASSERT_EQ(Row(), SelectEventRow);
  Press(F6);
  ASSERT_EQ(Row(), PocketMenuRow);
  Press(F3);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 8);
  FillEvent({{197, "10"}, {198, "20"}});
  ASSERT_EQ(Row(), CycleMenuRow) << "the contour menu offers the elements";
  Press(F1);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 15);
  while (ProgEditor.CurrentField()->GetPromptTextId() != 201 && ProgEditor.SelectedRow() < 3) Press(F3);
  ASSERT_EQ(ProgEditor.CurrentField()->GetPromptTextId(), 201);
  const int xRow = ProgEditor.SelectedRow();
  Press(KEY_F8);
  EXPECT_EQ(Prompt(), Text(1058) + Text(201) + ":") << "guess mode asks for the guess";

  CMainWindow& main = GetMainWindow();
  main.GuessView.KeyReleaseWait = [](int) { return 0; };
  const auto viewShown = [] {
    COpenGLWindow* window = GetMainWindow().GuessView.GetWindow();
    return window != nullptr && IsWindowVisible(window->GetHwnd());
  };
  std::atomic<bool> seen{false};
  {
    qen::test::KeyTyper typer(viewShown,
                              {{WM_KEYDOWN, 39}, {WM_KEYUP, 39}, {WM_KEYDOWN, 39}, {WM_KEYUP, 39},
                               {WM_KEYDOWN, 38}, {WM_KEYUP, 38}, {WM_KEYDOWN, KEY_F8}},
                              [&] { seen = viewShown(); });
    Press(332);
  }
  main.GuessView.KeyReleaseWait = WaitForKeyRelease;
  ASSERT_TRUE(seen) << "the graphic guess opened over the editor";
  ASSERT_EQ(Row(), EditorRow);
  const CGuessView& view = main.GuessView;
  const double step = view.CrossSize / 15;
  EXPECT_NEAR(view.GuessX, 10 + 2 * step, 1e-9) << "the cross starts on the element's start";
  EXPECT_NEAR(view.GuessY, 20 + step, 1e-9);

  // Both fields of the end hold the point as a guess, shown with its mark; the selection passed them.
  const EditFieldList& fields = ProgEditor.Fields();
  for (int row : {xRow, xRow + 1}) {
    CEventField* field = fields.fields[row - 1];
    const double expected = row == xRow ? view.GuessX : view.GuessY;
    EXPECT_FALSE(field->IsEntered()) << "row " << row;
    ASSERT_NE(field->GetAltText(), nullptr);
    // Shown and kept to the display's three decimals.
    EXPECT_NEAR(std::stod(field->GetAltText()), expected, 6e-4) << "row " << row;
    const std::string shown = Cell(main.Sheet2, row, 1);
    ASSERT_EQ(shown.rfind("G ", 0), 0u) << shown;
    EXPECT_NEAR(std::stod(shown.substr(2)), expected, 6e-4) << shown;
    EXPECT_TRUE(Fits(main.Sheet2, row, 1)) << shown;
  }
  EXPECT_EQ(ProgEditor.SelectedRow(), xRow + 2);
  EXPECT_EQ(Prompt(), Text(ProgEditor.CurrentField()->GetPromptTextId()) + ":") << "guess mode ended";
  qen::test::Screenshot shot;
  EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("editor-picked-guess.png")));
  // The program holds the guess too: the element was stored with it.
  Doc().events.SeekTo(Doc().currentEventNumber - 1);
  CEvent* stored = Doc().events.Current<CEvent>();
  Doc().events.ClearErrors();
  ASSERT_NE(stored, nullptr);
  EditFieldList storedFields;
  stored->GetEditFieldsForEntry(storedFields);
  ASSERT_NE(storedFields.fields[xRow - 1]->GetAltText(), nullptr);
  EXPECT_NEAR(std::stod(storedFields.fields[xRow - 1]->GetAltText()), view.GuessX, 6e-4);
}

// A contour starting a hair left of zero: the point taken at once in the graphic guess is a zero, and
// the operator reads it as one, not as a negative position.
TEST_F(ProgrammingTest, AGuessAHairLeftOfZeroReadsZeroWithoutASign) {
  Use(Mill);
  Press(F2);
  Press(F5);
  Press(F6);
  Press(F3);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 8);
  FillEvent({{197, "-0.0001"}, {198, "20"}});
  EXPECT_EQ(ProgramField(Doc().currentEventNumber - 1, 0), "0.000") << "the start as its field shows it";
  Press(F1);
  ASSERT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 15);
  while (ProgEditor.CurrentField()->GetPromptTextId() != 201 && ProgEditor.SelectedRow() < 3) Press(F3);
  ASSERT_EQ(ProgEditor.CurrentField()->GetPromptTextId(), 201);
  const int xRow = ProgEditor.SelectedRow();
  Press(KEY_F8);
  CMainWindow& main = GetMainWindow();
  main.GuessView.KeyReleaseWait = [](int) { return 0; };
  const auto viewShown = [] {
    COpenGLWindow* window = GetMainWindow().GuessView.GetWindow();
    return window != nullptr && IsWindowVisible(window->GetHwnd());
  };
  {
    qen::test::KeyTyper typer(viewShown, {{WM_KEYDOWN, KEY_F8}});
    Press(332);
  }
  main.GuessView.KeyReleaseWait = WaitForKeyRelease;
  ASSERT_LT(main.GuessView.GuessX, 0.0) << "the cross starts on the element's start";
  EXPECT_EQ(Cell(main.Sheet2, xRow, 1), "G 0.000");
  EXPECT_EQ(Cell(main.Sheet2, xRow + 1, 1), "G 20.000");
}

TEST_F(ProgrammingTest, EveryInsertScreenMakesItsEventOrSaysItCannot) {
  Use(Mill);
  Press(F2);
  Press(F5);
  ASSERT_EQ(Row(), SelectEventRow);
  struct Case {
    InsertEventScreen* screen;
    const char* name;
  };
  const Case cases[] = {
      {&Prog_Posn, "position"},       {&Prog_Drill, "drill"},          {&Prog_BoltHole, "bolt hole"},
      {&Prog_Mill, "line"},           {&Prog_Arc, "arc"},              {&Prog_Pocket_CirclePckt, "circle pocket"},
      {&Prog_Pocket_RectPckt, "rectangle pocket"},                     {&Prog_Pocket_IrregPckt, "contour pocket"},
      {&Prog_Pocket_CircleIsland, "circle island"},                    {&Prog_Pocket_RectIsland, "rectangle island"},
      {&Prog_Pocket_IrregIsland, "contour island"},                    {&Prog_Profile_CircleProfile, "circle profile"},
      {&Prog_Profile_RectProfile, "rectangle profile"},                {&Prog_Profile_IrregProfile, "contour profile"},
      {&Prog_Ovu_Mill, "contour line"}, {&Prog_Ovu_Arc, "contour arc"}, {&Prog_Copy_Repeat, "copy repeat"},
      {&Prog_Copy_Mirror, "copy mirror"},                              {&Prog_Copy_RotateZAxis, "copy rotate"},
      {&Prog_Sub_Repeat, "subprogram repeat"},                         {&Prog_Sub_Mirror, "subprogram mirror"},
      {&Prog_Sub_RotateZAxis, "subprogram rotate"},                    {&Prog_Pause, "pause"},
      {&Prog_Helix, "helix"},         {&Prog_ThreadMill, "thread mill"}, {&Prog_Bore, "bore"},
      {&Prog_Groove, "groove"},       {&Prog_Engrave, "engrave"},
  };
  for (const Case& c : cases) {
    CEvent* probe = NewEventOfType(c.screen->GetType());
    const bool built = probe != nullptr;
    CEvent::DeleteIfValid(probe);
    GetMainWindow().HideMessage();
    const int before = Doc().events.Count();
    c.screen->Action(0, 0);
    Press(132);
    if (built) {
      ASSERT_EQ(Row(), EditorRow) << c.name;
      EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), c.screen->GetType()) << c.name;
      CSpreadSheet& sheet = GetMainWindow().Sheet2;
      EXPECT_EQ(Cell(sheet, 0, 1), Text(ProgEditor.GetEvent()->GetNameTextId())) << c.name;
      EXPECT_TRUE(Fits(sheet, 0, 1)) << c.name << ": the name '" << Cell(sheet, 0, 1) << "' is read whole, "
                                     << Widths(sheet, 0, 1) << " pixels";
      const bool element = GetContourRole(ProgEditor.GetEvent()) == 2;
      if (element) {
        // A new element is not solved yet: its status says the chain is open.
        EXPECT_EQ(Cell(sheet, 0, 2), Text(kOpenStatus)) << c.name;
        EXPECT_TRUE(Fits(sheet, 0, 2)) << c.name << ": the status '" << Cell(sheet, 0, 2) << "' is read whole, "
                                       << Widths(sheet, 0, 2) << " pixels";
        // Once the solver has placed it, the status says so.
        ASSERT_NE(ProgEditor.GetEvent()->As<HasSolvedFlag>(), nullptr) << c.name;
        ProgEditor.GetEvent()->As<HasSolvedFlag>()->SetSolved();
        ShowEventStatusCell(ProgEditor.GetEvent(), sheet);
        EXPECT_EQ(Cell(sheet, 0, 2), Text(kSolvedStatus)) << c.name;
        EXPECT_TRUE(Fits(sheet, 0, 2)) << c.name << ": the status '" << Cell(sheet, 0, 2) << "' is read whole, "
                                       << Widths(sheet, 0, 2) << " pixels";
      }
      Press(Esc);
      if (element) {
        // A contour element joins its chain as soon as it opens, so the solver sees it; MODE keeps it.
        EXPECT_EQ(Doc().events.Count(), before + 1) << c.name;
        ASSERT_TRUE(DeleteEventRange(Doc().events, before + 1, before + 1)) << c.name;
      }
      // MODE from a new event that was not stored leaves the program as it was.
      EXPECT_EQ(Doc().events.Count(), before) << c.name;
      Press(F2);
      Press(F5);
      ASSERT_EQ(Row(), SelectEventRow) << c.name;
    } else {
      EXPECT_EQ(Row(), SelectEventRow) << c.name << ": the menu stays";
      EXPECT_EQ(Popup(), Text(kEventTypeNotAvailable)) << c.name;
      EXPECT_EQ(Doc().events.Count(), before) << c.name;
    }
    SwitchSelectEvent.continueChain = 0;
  }
}

TEST_F(ProgrammingTest, EscapeDropsAnUnstoredEditAndInsertAndDeleteKeepEveryOtherEvent) {
  Use(Mill);
  Press(F2);
  Press(F5);
  for (int i = 0; i < 3; ++i) {
    Press(F1);
    FillEvent({});
  }
  ASSERT_EQ(Doc().events.Count(), 3);
  Press(322);  // back to event 3
  Press(F2);   // event 2
  ASSERT_EQ(Doc().currentEventNumber, 2);
  const std::string before = ProgramText();
  Type("77");
  Press(Esc);
  EXPECT_EQ(ProgramText(), before) << "MODE or Esc leaves the program as it was before the edit";

  // F6 inserts a new event in front of event 2; the events after it move on, none is lost.
  Press(F2);
  ASSERT_EQ(Row(), ProgRow);
  Press(F7);
  Type("2");
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(Doc().currentEventNumber, 2);
  Press(F6);
  ASSERT_EQ(Row(), SelectEventRow);
  Press(F1);
  ASSERT_EQ(Row(), EditorRow);
  FillEvent({{ProgEditor.Fields().fields[0]->GetPromptTextId(), "9"}});
  EXPECT_EQ(Doc().events.Count(), 4);
  EXPECT_DOUBLE_EQ(ProgramX(1), 1);
  EXPECT_DOUBLE_EQ(ProgramX(2), 9);
  EXPECT_EQ(Doc().currentEventNumber, 3) << "the event that stood at 2 follows the inserted one";

  // F7 deletes the event in the editor; the one behind it shows under the same number.
  Press(F7);
  EXPECT_EQ(Doc().events.Count(), 3);
  EXPECT_DOUBLE_EQ(ProgramX(2), 9);
  EXPECT_EQ(Cell(GetMainWindow().Sheet2, 0, 0), Text(194) + " 3");
  // Deleting the last event goes back to the menu to append.
  Press(F7);
  EXPECT_EQ(Doc().events.Count(), 2);
  EXPECT_EQ(Row(), SelectEventRow);
}

}  // namespace

namespace {

TEST_F(ProgrammingTest, HelpOnAFieldOpensMathHelpForTheEditedEventAndComesBack) {
  Use(Mill);
  Press(F2);
  Press(F5);
  Press(F4);
  ASSERT_EQ(Row(), EditorRow);
  Press(F3);
  const int row = ProgEditor.SelectedRow();
  const std::string prompt = Prompt();
  CEvent* edited = ProgEditor.GetEvent();
  // Math Help runs its own key loop: a helper closes it with BACK once its menu is up.
  const DWORD gui = GetCurrentThreadId();
  std::atomic<bool> seen{false};
  std::atomic<bool> shown{false};
  // Math Help is looked at on the GUI thread, in its own loop.
  qen::test::GuiThreadLook look;
  std::thread closer([&] {
    CMathHelpController& help = GetMathHelpController();
    look.WaitFor([&] { return help.IsFromEditor() && help.Table().GetCurrent() == 1; });
    look.Read([&] {
      seen = help.IsFromEditor();
      shown = IsWindowVisible(GetMathHelpWindow().Frame.GetHwnd()) != 0;
    });
    PostThreadMessage(gui, WM_KEYDOWN, 322, 0);
  });
  Press(328);
  closer.join();
  EXPECT_TRUE(seen) << "HELP on a field opens Math Help with hand-over to the edited event";
  EXPECT_TRUE(shown) << "in its own window";
  EXPECT_EQ(Row(), EditorRow);
  EXPECT_EQ(ProgEditor.GetEvent(), edited);
  EXPECT_EQ(ProgEditor.SelectedRow(), row);
  EXPECT_EQ(Prompt(), prompt) << "the field's prompt stands again";
  EXPECT_TRUE(IsWindowVisible(GetMainWindow().Frame.GetHwnd()));
}

// The operator works out a line's end point in Math Help: where two lines of the drawing meet. The
// point is handed to the line being edited, shows in its fields, and is stored with the event.
TEST_F(ProgrammingTest, APointWorkedOutInMathHelpIsHandedToTheLineAndStored) {
  Use(Mill);
  Press(F2);
  Press(F5);
  for (int line = 0; line < 2; ++line) {
    Press(F4);
    ASSERT_EQ(Row(), EditorRow);
    FillEvent({});
  }
  ASSERT_EQ(Doc().events.Count(), 2);
  Press(322);
  Press(F2);
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(Doc().currentEventNumber, 1);
  auto* line = dynamic_cast<CMillEvent*>(ProgEditor.GetEvent());
  ASSERT_NE(line, nullptr);

  // Math Help runs its own key loop: a helper types as the operator does, each step once the screen
  // before it is up. The lines (0, 0)-(20, 10) and (0, 10)-(20, 0) meet at (10, 5).
  const DWORD gui = GetCurrentThreadId();
  std::atomic<bool> computed{false};
  // Math Help is looked at on the GUI thread, in its own loop.
  qen::test::GuiThreadLook look;
  std::thread operatorHands([&] {
    CMathHelpController& help = GetMathHelpController();
    const auto waitFor = [&help, &look](const std::function<bool()>& condition) {
      look.WaitFor([&] { return help.IsFromEditor() && condition(); });
    };
    const auto key = [gui](int code) { PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(code), 0); };
    waitFor([&help] { return help.Table().GetCurrent() == 1; });
    key(F1);
    waitFor([&help] { return help.Table().GetCurrent() == 177; });
    key(F1);
    waitFor([&help] { return help.Table().GetCurrent() == 185; });
    for (const char* value : {"0", "0", "20", "10", "0", "10", "20", "0"}) {
      for (const char* c = value; *c; ++c) key(*c);
      key(Enter);
    }
    waitFor([] { return Help_GroupA_Type10.GetState() == 1; });
    look.Read([&] { computed = Help_GroupA_Type10.GetState() == 1; });
    key(F4);
    key(322);
  });
  Press(328);
  operatorHands.join();
  ASSERT_TRUE(computed) << "the meeting point was computed";
  ASSERT_EQ(Row(), EditorRow);
  ASSERT_EQ(ProgEditor.GetEvent(), line);
  EXPECT_DOUBLE_EQ(line->END.X.GetDouble(), 10);
  EXPECT_DOUBLE_EQ(line->END.Y.GetDouble(), 5);
  // What the editor shows in the end point's rows.
  const EditFieldList& fields = ProgEditor.Fields();
  for (int i = 0; i <= fields.lastIndex; ++i) {
    if (fields.fields[i] != &line->END.X && fields.fields[i] != &line->END.Y) continue;
    const std::string shown = Cell(GetMainWindow().Sheet2, i + 1, 1);
    EXPECT_DOUBLE_EQ(std::stod(shown), fields.fields[i] == &line->END.X ? 10 : 5) << shown;
    EXPECT_TRUE(Fits(GetMainWindow().Sheet2, i + 1, 1)) << shown;
  }
  qen::test::Screenshot shot;
  EXPECT_TRUE(shot.SavePng(qen::test::PicturePath("editor-point-from-math-help.png")));

  // Moving on stores the event with the point.
  Press(F1);
  EXPECT_EQ(Doc().currentEventNumber, 2);
  Doc().events.SeekTo(0);
  auto* stored = dynamic_cast<CMillEvent*>(Doc().events.Current<CEvent>());
  Doc().events.ClearErrors();
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->END.X.GetDouble(), 10);
  EXPECT_DOUBLE_EQ(stored->END.Y.GetDouble(), 5);
  EXPECT_TRUE(stored->END.X.IsEntered());
}

}  // namespace
