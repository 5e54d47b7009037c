/*
 * Shows a popup listing the direct command numbers and closes it again on a key. InitProc fills a
 * text from the fixed table, creates the window over the main frame and shows it; OnTrigger
 * decides which keys close it, and Leave destroys it and tells the service menu. The screen owns
 * the window through a unique pointer, and a null pointer means that the list is closed.
 */
#include "service/codes/DirectCommandList.h"

#include "framework/KeyCodes.h"
#include "platform/Font.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceMenu.h"
#include "service/codes/ServiceTexts.h"
#include "widgets/MainWindow.h"

namespace {

// Text for display only: nothing here reads the numbers back or runs a command, so a changed line
// changes just the list.
constexpr const char* kCommandLines[] = {
    "68   DRO DISPLAY.0005in/.01mm (Default)",
    "70   DRO DISPLAY.0002in/.005mm",
    "204  MOTOR ALIGNMENT WITH INDEX",
    "913  ENABLE X SENSOR",
    "914  DISABLE X SENSOR",
    "915  ENABLE Y SENSOR",
    "916  DISABLE Y SENSOR",
    "919  ENABLE Z QUILL SENSOR",
    "920  DISABLE Z QUILL SENSOR",
    "921  REVERSE X ENCODER & MOTOR",
    "922  REVERSE Y ENCODER & MOTOR",
    "923  REVERSE Z ENCODER & MOTOR",
    "925  REVERSE X HANDWHEEL DIRECTION",
    "926  SET DEFAULTS INTO PARABUF AND RAM",
    "927  REVERSE X POSITION SENSOR DIRECTION",
    "928  REVERSE Y POSITION SENSOR DIRECTION",
    "929  REVERSE Z & QUILL POSITION SENSOR DIRECTION",
    "930  REVERSE Y HANDWHEEL DIRECTION",
    "935  REVERSE Z HANDWHEEL DIRECTION",
    "952  ENABLE LIMIT SWITCH OPTION",
    "953  DISABLE LIMIT SWITCH OPTION",
    "955  TURN DOOR INTERLOCK ON",
    "956  TURN DOOR INTERLOCK OFF",
};


}  // namespace

CDirectCommandModeScreen DirectCommandMode;

POINT MainWindowOrigin() {
  // Stays at the screen's corner when there is no frame window yet or its rectangle cannot be
  // read.
  POINT origin{0, 0};
  HWND frame = GetMainWindow().Frame.GetHwnd();
  RECT rect{};
  if (frame && GetWindowRect(frame, &rect)) origin = {rect.left, rect.top};
  return origin;
}

// The caller owns the window and still has to give it a text and show it. Font, style and caption
// are set before CreateAt, which makes the window with them.
std::unique_ptr<TWin> CreateServicePopup(const char* caption, int textFormat) {
  auto window = std::make_unique<TWin>();
  window->SetFont("Arial", 10, 200, 0);
  window->SetStyle(WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN);
  window->SetBackgroundColor(kGrey);
  window->SetTextFormat(textFormat);
  window->SetCaption(caption);
  const POINT origin = MainWindowOrigin();
  // The popup is placed relative to the frame: with the frame at 100, 50 it opens at 101, 79.
  window->CreateAt(origin.x + 1, origin.y + 29, 638, 350);
  return window;
}

void FillDirectCommandList(TString& text) {
  // Emptied first, so filling the same text twice does not double the list.
  text.Free();
  for (const char* line : kCommandLines) {
    text.Append(line);
    text.AppendChar('\n');
  }
}

void CDirectCommandModeScreen::InitProc() {
  TString list;
  FillDirectCommandList(list);
  // An earlier popup is destroyed before the new one is made; the assignment alone would create
  // the second window while the first still existed.
  window.reset();
  window = CreateServicePopup("Direct Command Mode", DT_WORDBREAK);
  window->SetTextA(list.GetText(), TRANSPARENT);
  window->Show();
  window->Redraw();
}

int CDirectCommandModeScreen::OnTrigger(int key) {
  // Once the list is closed, the next key of whatever kind passes on.
  if (!window) return ScreenResult::PassOn;
  // These keys close the list but are used up here, so the screen stays current without its
  // window. The escape, back and mode keys close it and pass on in one step.
  if (key == KEY_ENTER || key == KEY_ABS_SET || key == KEY_INC_SET) {
    Leave();
    return ScreenResult::Handled;
  }
  if (key == KEY_ESC || key == KEY_BACK || key == KEY_MODE) {
    Leave();
    return ScreenResult::PassOn;
  }
  return ScreenResult::Handled;
}

// Can run again after OnTrigger has already closed the list: the window is then null and is
// skipped, while the menu is told each time.
void CDirectCommandModeScreen::Leave() {
  ServiceMenuBehaviour.DirectListClosed();
  if (window) window->ReleaseResources();
  window.reset();
}
