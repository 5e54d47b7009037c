/*
 * Connects the screens of codes 319, 332 and 400 to their behaviour objects, which are built on
 * the first call and stay alive until the program ends.
 */
#include "service/codes/ErrorLogViewer.h"
#include "service/codes/FloppyToolTable.h"
#include "service/codes/ServiceScreens.h"

namespace {

struct LogAndFloppyBehaviours {
  CErrorLogViewerScreen code319;
  CErrorLogCopyScreen code319Save;
  CFloppyToolTableScreen code332;
  CFloppyUpdateScreen code400;
};

}  // namespace

void FillLogAndFloppyCodeScreens() {
  static LogAndFloppyBehaviours b;
  FillServiceScreen(ServiceCode319, b.code319);
  FillServiceScreen(ServiceCode319_Save, b.code319Save);
  FillServiceScreen(ServiceCode332, b.code332);
  FillServiceScreen(ServiceCode400, b.code400);
}
