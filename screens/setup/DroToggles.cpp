/*
 * Flips the read-out modes in the SysStat object that GetSysStat hands out.
 */
#include "screens/setup/DroToggles.h"

#include "board/SysStat.h"
#include "widgets/MainWindow.h"

void DroToggleAbsInc() {
  GetSysStat().ToggleDroAbsInc();
  GetMainWindow().InputLine.HidePrompt(0);
}

void DroToggleInchMetric() { GetSysStat().ToggleUnits(); }
