#pragma once
// The operator screens that the screen graphs name. Until a screen's own behaviour is built it keeps
// the base behaviour of Screen; each has its own class so it can be replaced one at a time.

#include "framework/Screen.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpController.h"
#include "screens/mathhelp/MathHelpMenus.h"
#include "screens/dro/DroScreens.h"
#include "screens/dro/GridPanel.h"
#include "screens/editor/EditScreens.h"
#include "screens/editor/GCodeEditScreen.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgScreen.h"
#include "screens/editor/SearchEditGrid.h"
#include "screens/editor/SelectEventScreens.h"
#include "screens/insert/InsertScreens.h"
#include "screens/progio/ProgInOutRetrieve.h"
#include "screens/progio/ProgIoScreens.h"
#include "screens/run/PreprocessProgram.h"
#include "screens/run/RunScreens.h"
#include "screens/setup/DrawPart.h"
#include "screens/setup/FixtureOffsetScreens.h"
#include "screens/setup/LatheToolSetupScreens.h"
#include "screens/setup/LatheToolTableScreen.h"
#include "screens/setup/MaxRpmScreen.h"
#include "screens/setup/MillToolTableScreens.h"
#include "screens/setup/RefPosnScreens.h"
#include "screens/setup/SaveToolsScreens.h"
#include "screens/setup/SetupMenu.h"

// name: the object's name in the screen directory, or a plain name for the few without one.
#define QEN_OPERATOR_SCREENS(X) \
  X(Setup_DroTools) \
  X(Setup_PrgTls_ReTouchYes) \
  X(Setup_ProgTools_ResetTouchOff) \

// The screens of the service area, and the alignment late models offer in place of code 203. The service
// library fills each with its behaviour at start-up (InstallServiceCodeScreens); an unfilled one says it
// is not built.
#define QEN_SERVICE_SCREENS(X) \
  X(EnterServiceCode) \
  X(ServiceCode) \
  X(ServiceCode100) \
  X(ServiceCode101) \
  X(ServiceCode102) \
  X(ServiceCode103) \
  X(ServiceCode11) \
  X(ServiceCode12) \
  X(ServiceCode123) \
  X(ServiceCode127) \
  X(ServiceCode127A) \
  X(ServiceCode128) \
  X(ServiceCode129) \
  X(ServiceCode12AutoFeedForward) \
  X(ServiceCode12ManualFeedForward) \
  X(ServiceCode12ResetFeedForward) \
  X(ServiceCode131) \
  X(ServiceCode132) \
  X(ServiceCode133) \
  X(ServiceCode141) \
  X(ServiceCode142) \
  X(ServiceCode143) \
  X(ServiceCode145) \
  X(ServiceCode147) \
  X(ServiceCode203) \
  X(ServiceCode204) \
  X(ServiceCode203Alt) \
  X(ServiceCode22) \
  X(ServiceCode300) \
  X(ServiceCode301) \
  X(ServiceCode302) \
  X(ServiceCode304) \
  X(ServiceCode305) \
  X(ServiceCode308) \
  X(ServiceCode309) \
  X(ServiceCode310) \
  X(ServiceCode311) \
  X(ServiceCode312) \
  X(ServiceCode313) \
  X(ServiceCode314) \
  X(ServiceCode315) \
  X(ServiceCode316) \
  X(ServiceCode317) \
  X(ServiceCode319) \
  X(ServiceCode319_Save) \
  X(ServiceCode321) \
  X(ServiceCode322) \
  X(ServiceCode323) \
  X(ServiceCode324) \
  X(ServiceCode325) \
  X(ServiceCode326) \
  X(ServiceCode327) \
  X(ServiceCode33) \
  X(ServiceCode331) \
  X(ServiceCode332) \
  X(ServiceCode333) \
  X(ServiceCode335) \
  X(ServiceCode337) \
  X(ServiceCode37) \
  X(ServiceCode400) \
  X(ServiceCode54) \
  X(ServiceCode66) \
  X(ServiceCode67) \
  X(ServiceCode68) \
  X(ServiceCode70) \
  X(ServiceCode79) \
  X(ServiceCode80) \
  X(ServiceCode81) \
  X(ServiceCode89) \
  X(ServiceCodeSPND2XON) \
  X(ServiceCodeSaveFiles) \
  X(ServiceCode_ControlInputOutput) \
  X(ServiceCode_Diagnostic) \
  X(ServiceCode_Diagnostic_More) \
  X(ServiceCode_LubePumpSetup) \
  X(ServiceCode_MachineSetUp) \
  X(ServiceCode_MachineSetUp_More) \
  X(ServiceCode_MachineSetUp_More_More) \
  X(ServiceCode_OperatorDefault) \
  X(ServiceCode_OperatorDefault_More) \
  X(ServiceCode_Software) \

// A screen whose own behaviour is not built: it shows no soft keys of the screen before it and says
// that Esc or MODE leads back.
class NotBuiltScreen : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
};

#define QEN_DECLARE_OPERATOR_SCREEN(name) \
  class name##Screen final : public NotBuiltScreen {}; \
  extern name##Screen name;
QEN_OPERATOR_SCREENS(QEN_DECLARE_OPERATOR_SCREEN)
#undef QEN_DECLARE_OPERATOR_SCREEN

// A service screen of the graph: the rows hold it from start-up, the service library gives it its
// behaviour. Every operation goes to that behaviour once it is given.
class ServiceScreenSlot final : public NotBuiltScreen {
 public:
  // Null takes the behaviour away again.
  void Fill(Screen* behaviour) { filled = behaviour; }
  Screen* Filled() const { return filled; }

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;
  int Action(int value, int key) override;
  int Context() override;

 private:
  Screen* filled = nullptr;
};

#define QEN_DECLARE_SERVICE_SCREEN(name) extern ServiceScreenSlot name;
QEN_SERVICE_SCREENS(QEN_DECLARE_SERVICE_SCREEN)
#undef QEN_DECLARE_SERVICE_SCREEN

