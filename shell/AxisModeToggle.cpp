/*
 * Flips a machine with more than two axes between its two modes and keeps configuration, status,
 * soft keys and read-out in step. NextAxisMode only picks the values; Action applies them, and
 * rebuilds the read-out after the new mode is set.
 */
#include "shell/AxisModeToggle.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenTable.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

AxisModeToggle AxisModeToggleScreen;

namespace {
constexpr int kKeepProgramQuestion = 773;
}  // namespace

AxisModeStep NextAxisMode(int machineMode) {
  switch (machineMode) {
    case 1: return {2, true, true, 1};
    case 2: return {1, false, true, 0};
    case 3: return {4, true, false, 0};
    case 4: return {3, false, false, 0};
    default: return {1, false, true, -1};
  }
}

int AxisModeToggle::Action(int, int) {
  CConfig& config = GetConfig();
  if (config.GetAxisCount() <= 2) return ScreenResult::PassOn;
  SysStat& status = GetSysStat();
  CProgramDoc& program = CurrentProgramDoc();
  if (program.events.Count() > 0) {
    const CSoftkeyPrompt question(kKeepProgramQuestion);
    // Declining returns before any setting has changed.
    if (!question.GetAnswer()) return ScreenResult::PassOn;
    program.Reset("0");
  }
  // Mode 1 becomes 2 and stores Use2AxisMode 1; lathe mode 3 becomes 4 and leaves that setting
  // alone.
  const AxisModeStep step = NextAxisMode(MachineMode);
  if (step.setsUse2AxisMode) config.SetUse2AxisMode(step.use2AxisMode);
  if (step.twoAxisCall) {
    status.SetTwoAxisMode();
  } else {
    status.SetThreeAxisMode();
  }
  MachineMode = step.newMode;
  PostPseudoKey(kScreenSwitched);
  GetMainWindow().BigDro.RebuildAxes();
  status.SetTool(status.GetTool());
  return ScreenResult::PassOn;
}
