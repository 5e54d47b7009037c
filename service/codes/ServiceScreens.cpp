/*
 * Gives the service-code screens their behaviours, family by family, and passes the target rows of
 * the screen graph on to the code entry.
 */
#include "service/codes/ServiceScreens.h"

#include "service/codes/EnterServiceCode.h"
#include "shell/ScreenGraph.h"

namespace {

void TakeTargetRows(const ServiceCodeTargetRows& rows) { EnterServiceCodeBehaviour.SetTargetRows(rows.rows); }

}  // namespace

void InstallServiceCodeScreens() {
  SetServiceCodeTargetRowsSink(TakeTargetRows);
  FillServiceAreaScreens();
  FillCheckIoLaunchScreen();
  FillCalibrationCodeScreens();
  FillBoardTestCodeScreens();
  FillLogAndFloppyCodeScreens();
}
