/*
 * Asks for a file with the standard Windows open dialog and hands its path on as the screen's
 * second text, all within Enter.
 */
#include "screens/progio/ProgInOutRetrieve.h"

#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "platform/FileDialogs.h"
#include "widgets/MainWindow.h"

ProgInOut_RetrvScreen ProgInOut_Retrv;
static const ScreenNameRegistration ProgInOutRetrvRegistration("ProgInOut_Retrv", &ProgInOut_Retrv);

// Labels and patterns alternate, each closed by a NUL; the literal's own terminator adds the
// second NUL that ends the list.
const char kRetrieveFilter[] =
    "NC Files (*.nc, *.dnc)\0*.nc;*.dnc\0"
    "Mill Block Files (*.kwb, *.kwa)\0*.kwb;*.kwa\0"
    "Lathe Block Files (*.kwt)\0*.kwt\0"
    "All Files (*.*)\0*.*\0";

void ProgInOut_RetrvScreen::InitProc() { GetMainWindow().LayoutProgInOutRetrv(); }

int ProgInOut_RetrvScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  constexpr DWORD kNameSize = 512;
  char name[kNameSize] = {};
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = GetMainWindow().InfoWindow.GetHwnd();
  request.lpstrFilter = kRetrieveFilter;
  request.nFilterIndex = 1;
  request.lpstrFile = name;
  request.nMaxFile = kNameSize;
  request.lpstrDefExt = "nc";
  // A failed call lands here as well as a cancel, for instance when the path outgrows the buffer;
  // secondText is then left untouched.
  if (!GetOpenFileName(&request)) return ScreenResult::Refused;
  if (secondText != nullptr) secondText->Assign(name);
  return ScreenResult::PassOn;
}
