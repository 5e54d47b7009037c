#pragma once
// Drives the control's own screen graph as the key loop does, for the screen tests: the machine of a
// product model with its graph, and keys handed to the screen table with every key the screens post
// in answer.

#include <optional>

#include "board/SysStat.h"
#include "framework/ScreenTable.h"
#include "platform/WinUser.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "widgets/MainWindow.h"

namespace qen::test {

// Hands the key to the screen table, then every key the screens post in answer, as the key loop does.
inline void PressOnGraph(int key) {
  MainScreenTable.Dispatch(key, GetScreenTexts());
  for (int i = 0; i < 100; ++i) {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (msg.message == WM_KEYDOWN) {
      MainScreenTable.Dispatch(static_cast<int>(msg.wParam), GetScreenTexts());
    } else if (msg.message != WM_KEYUP) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

// Takes the GUI thread's next message as the control does: a key to a whole pass of the key loop, any
// other message but a key's release to its window. The message taken; none when none was waiting.
inline std::optional<MSG> TakeMessageThroughKeyLoop() {
  MSG msg{};
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
  if (msg.message == WM_KEYDOWN) {
    RunKeyLoopPass(MainScreenTable, static_cast<int>(msg.wParam));
  } else if (msg.message != WM_KEYUP) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return msg;
}

// Hands the key to a whole pass of the key loop, then every key the screens post in answer: as the
// control takes a person's key.
inline void PressThroughKeyLoop(int key) {
  RunKeyLoopPass(MainScreenTable, key);
  for (int i = 0; i < 200; ++i)
    if (!TakeMessageThroughKeyLoop()) break;
}

// The machine of the model and its screen graph, whose start row leads straight to the mode menu (the
// system start-up is not what these tests test); the mode menu is then current.
inline void UseModelGraph(int model, int selectModeRow) {
  GetConfig().ApplyModel(model);
  MachineMode = GetConfig().IsLathe() ? (GetConfig().GetAxisCount() == 2 ? 4 : 3)
                                      : (GetConfig().GetAxisCount() == 2 ? 2 : 1);
  GetMainWindow().BigDro.RebuildAxes();
  BuildScreenGraphForModel(MainScreenTable);
  ScreenRow start = MainScreenTable.GetRow(0);
  start.passOnTarget = selectModeRow;
  MainScreenTable.SetRow(0, start);
  // The machine starts at its start row, whichever screen a test before left current.
  MainScreenTable.SetCurrent(0);
  PressOnGraph(135);
}

}  // namespace qen::test
