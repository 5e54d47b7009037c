/*
 * Scripted keys drive the main window's text editor, and the tests compare the edited text, the
 * key left in the queue, the highlight and the softkey labels. A helper starts the typer, opens
 * the editor on a buffer and returns that buffer. The editor object outlives each edit, so its
 * state is read afterwards.
 */
#include "widgets/AlphaEditor.h"

#include "framework/KeyCodes.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/WidgetTest.h"

#include <cstring>
#include <string>

namespace {

using qen::test::KeyTyper;
using qen::test::NextQueuedKey;
using qen::test::TypedKey;
using qen::test::WidgetTest;

bool EditorShown() { return GetMainWindow().IsMessageShown(); }

class AlphaEditorTest : public WidgetTest {
 protected:
  // The typer is made first because its keys are needed while EditText runs. At most 40 bytes go
  // into the zeroed 64, so a full start text stays terminated.
  std::string Edit(const std::string& start, std::vector<TypedKey> keys) {
    char buffer[64] = {};
    std::strncpy(buffer, start.c_str(), 40);
    KeyTyper typer(EditorShown, std::move(keys));
    GetMainWindow().AlphaEditor.EditText(buffer);
    return buffer;
  }
};

TEST_F(AlphaEditorTest, KeysEditTheText) {
  CAlphaEditor& editor = GetMainWindow().AlphaEditor;
  // The first case adds this character to ABC and deletes it again before the point, so the result
  // does not depend on which one is highlighted.
  const std::string picked = Text(CAlphaEditor::kCharacterTable[editor.GetCursorRow()][editor.GetCursorColumn()]);
  struct Case {
    const char* name;
    std::string start;
    std::vector<TypedKey> keys;
    std::string result;
    int requeued;
  };
  const Case cases[] = {
      {"letters, the picked character and a deletion", "AB",
       {{WM_KEYDOWN, 'C'}, {WM_KEYDOWN, KEY_F1 + 6}, {WM_KEYDOWN, KEY_F1 + 1}, {WM_KEYDOWN, 190}, {WM_KEYDOWN, KEY_F8}},
       "ABC.", 0},
      {"F1 clears", "XYZ", {{WM_KEYDOWN, KEY_F1}, {WM_KEYDOWN, '7'}, {WM_KEYDOWN, KEY_BACK}}, "7", 0},
      {"Esc ends and reaches the screen", "KEEP", {{WM_KEYDOWN, 'Q'}, {WM_KEYDOWN, KEY_ESC}}, "KEEPQ", KEY_ESC},
      {"forty characters at most", std::string(40, 'A'), {{WM_KEYDOWN, 'B'}, {WM_KEYDOWN, KEY_ENTER},
       {WM_KEYDOWN, KEY_F8}}, std::string(40, 'A'), 0},
  };
  for (const Case& c : cases) {
    NextQueuedKey();
    EXPECT_EQ(Edit(c.start, c.keys), c.result) << c.name;
    EXPECT_EQ(NextQueuedKey(), c.requeued) << c.name;
  }
  EXPECT_FALSE(picked.empty());
  // Reads the text of the last case, so the forty-character case must stay at the end of the
  // table.
  EXPECT_EQ(qen::test::Narrow(editor.GetTextLine().GetTextW()), std::string(40, 'A')) << "no marker when full";
}

TEST_F(AlphaEditorTest, HighlightStopsAtTheEdges) {
  CAlphaEditor& editor = GetMainWindow().AlphaEditor;
  GetMainWindow().Softkeys.SetLabels({58, 62, 63, 64, 65, 66, 669, 85});
  const std::string before = Labels();
  std::vector<TypedKey> keys;
  for (int i = 0; i < 6; ++i) keys.push_back({WM_KEYDOWN, 39});
  // Four steps down overrun row 3 from any starting row, so the expected 3 needs the stop at the
  // edge.
  for (int i = 0; i < 4; ++i) keys.push_back({WM_KEYDOWN, 40});
  keys.push_back({WM_KEYDOWN, KEY_F8});
  Edit("", keys);
  EXPECT_EQ(editor.GetCursorColumn(), 9);
  EXPECT_EQ(editor.GetCursorRow(), 3);
  EXPECT_EQ(Labels(), before) << "the screen's labels come back";
  EXPECT_STREQ(GetMainWindow().Softkeys.GetButton(2).GetFontDescription().lfFaceName, "Arial Narrow");
}

}  // namespace
