// The screens of the service area itself: its menu, the code entry, the exit, the group menus and the
// reserved codes, which return at once without doing anything.

#include "service/codes/EnterServiceCode.h"
#include "service/codes/GroupMenus.h"
#include "service/codes/ServiceMenu.h"
#include "service/codes/ServiceScreens.h"

namespace {

class CReservedCodeScreen final : public Screen {};
CReservedCodeScreen ReservedCode;

}  // namespace

void FillServiceAreaScreens() {
  FillServiceScreen(ServiceCode, ServiceMenuBehaviour);
  FillServiceScreen(EnterServiceCode, EnterServiceCodeBehaviour);
  FillServiceScreen(ServiceCodeSaveFiles, ServiceCodeSaveFilesBehaviour);
  FillServiceScreen(ServiceCode_Software, SoftwareGroupBehaviour);
  FillServiceScreen(ServiceCode_MachineSetUp, MachineSetUpGroupBehaviour);
  FillServiceScreen(ServiceCode_MachineSetUp_More, MachineSetUpMoreGroupBehaviour);
  FillServiceScreen(ServiceCode_MachineSetUp_More_More, MachineSetUpMoreMoreGroupBehaviour);
  FillServiceScreen(ServiceCode_Diagnostic, DiagnosticGroupBehaviour);
  FillServiceScreen(ServiceCode_Diagnostic_More, DiagnosticMoreGroupBehaviour);
  FillServiceScreen(ServiceCode_OperatorDefault, OperatorDefaultGroupBehaviour);
  FillServiceScreen(ServiceCode_OperatorDefault_More, OperatorDefaultMoreGroupBehaviour);
  FillServiceScreen(ServiceCode_LubePumpSetup, LubePumpGroupBehaviour);
  for (ServiceScreenSlot* reserved : {&ServiceCode22, &ServiceCode89, &ServiceCode101, &ServiceCode102,
                                      &ServiceCode103, &ServiceCode145, &ServiceCode324})
    FillServiceScreen(*reserved, ReservedCode);
}
