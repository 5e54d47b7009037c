// The screens of the service area itself: its menu, the code entry, the exit, the group menus and the
// reserved codes, which return at once without doing anything, as the start screen's alternative
// alignment of late models does: its row leads straight on past it.

#include "service/codes/EnterServiceCode.h"
#include "service/codes/GroupMenus.h"
#include "service/codes/ServiceMenu.h"
#include "service/codes/ServiceScreens.h"

namespace {

// Only the base handlers: entering answers pass-on, so the row's pass-on target follows at once.
class CPassOnScreen final : public Screen {};
CPassOnScreen ReservedCode;
CPassOnScreen AlternativeAlignment;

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
  FillServiceScreen(ServiceCode203Alt, AlternativeAlignment);
}
