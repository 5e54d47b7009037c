/*
 * Shows warnings in slots and lets one worker thread switch their colours between an off and an on
 * phase. Add fills the first free slot, shows its box and starts the thread when none exists.
 * Remove moves later messages down into the gap, so the used slots run from 0 without holes, which
 * PlaceBox relies on when it stacks them. Message id 0 marks a free slot, and the slot after the
 * shown ones is scratch space for swaps. The lock is recursive because the methods call each other
 * while holding it.
 */
#include "widgets/FlashingMessages.h"

#include "platform/WinKernel.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <chrono>

namespace {
// Codes to be passed through ColourFromCode, not colours themselves.
constexpr int kBlack = 0;
constexpr int kWhiteCode = 1;
constexpr int kRed = 2;
}  // namespace

CFlashingMessages& GetFlashingMessages() {
  static CFlashingMessages messages;
  return messages;
}

CFlashingMessages::CFlashingMessages() {
  for (int i = 0; i <= kSpareSlot; ++i) SetDefaultColours(i);
}

// The worker uses this object until it clears its handle, so destruction waits for that. HideAll
// has given up its own hold on the lock by then, and the wait releases this one for the worker.
CFlashingMessages::~CFlashingMessages() {
  HideAll();
  std::unique_lock<std::recursive_mutex> guard(lock);
  wake.wait(guard, [this] { return BlinkThreadHandle == nullptr; });
}

// COLORREF holds blue, green and red from the high byte down, so 0x0000FF is red and 0x0080FF
// orange. Codes outside 1 to 6, 0 among them, give black.
COLORREF CFlashingMessages::ColourFromCode(int code) {
  switch (code) {
    case 1:
      return 0xFFFFFF;
    case 2:
      return 0x0000FF;
    case 3:
      return 0x00FFFF;
    case 4:
      return 0x0080FF;
    case 5:
      return 0xC0C0C0;
    case 6:
      return 0x7F7F7F;
    default:
      return 0x000000;
  }
}

// Both phases keep a red background and only the text changes: black in the on phase, white in the
// off phase.
void CFlashingMessages::SetDefaultColours(int slot) {
  OnText[slot] = ColourFromCode(kBlack);
  OnBackground[slot] = ColourFromCode(kRed);
  OffText[slot] = ColourFromCode(kWhiteCode);
  OffBackground[slot] = ColourFromCode(kRed);
}

int CFlashingMessages::GetCount() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return Count;
}

// A slot out of range answers 0, the same as a free slot.
int CFlashingMessages::GetMessageId(int slot) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return slot >= 0 && slot <= kSpareSlot ? MessageIds[slot] : 0;
}

bool CFlashingMessages::HasBlinkThread() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return BlinkThreadHandle != nullptr;
}

bool CFlashingMessages::IsShown(int message) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  for (int i = 0; i < kShownSlots; ++i)
    if (MessageIds[i] == message) return true;
  return false;
}

// Gives the message's own slot, else the first free one, else the spare. A message not yet added
// gets the slot Add would give it now, so its colours can be set first and are kept when Add is
// called with defaultColours false.
int CFlashingMessages::FindSlot(int message) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  for (int i = 0; i < kShownSlots; ++i)
    if (MessageIds[i] == message) return i;
  for (int i = 0; i < kShownSlots; ++i)
    if (MessageIds[i] == 0) return i;
  return kSpareSlot;
}

void CFlashingMessages::Add(int message, bool defaultColours) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (IsShown(message)) return;
  const int slot = FindSlot(message);
  // The slots hold five: a sixth message is not shown.
  if (slot == kSpareSlot) return;
  ++Count;
  if (defaultColours) SetDefaultColours(slot);
  // ShowBox reads the id for the text and the height, so it must be stored first.
  MessageIds[slot] = message;
  ShowBox(slot);
  Running = 1;
  if (BlinkThreadHandle) return;  // a thread told to stop sees the signal again and keeps blinking
  HANDLE thread = CreateThread(nullptr, 0, BlinkThread, this, CREATE_SUSPENDED, &BlinkThreadId);
  // Without a thread the message stays shown and counted in its off colours, and the next new
  // message tries again to start one.
  if (!thread) {
    Running = 0;
    return;
  }
  BlinkThreadHandle = thread;
  ResumeThread(thread);
}

// The box stays with its slot; only the id and the colours move, and a visible box takes the text
// of the id it receives.
void CFlashingMessages::CopySlot(int to, int from) {
  MessageIds[to] = MessageIds[from];
  OnText[to] = OnText[from];
  OffText[to] = OffText[from];
  OnBackground[to] = OnBackground[from];
  OffBackground[to] = OffBackground[from];
  if (to < kShownSlots && Boxes[to].IsVisible() && MessageIds[to] != 0)
    Boxes[to].SetTextA(GetLanguageText(MessageIds[to]), TRANSPARENT);
}

void CFlashingMessages::SwapSlots(int a, int b) {
  CopySlot(kSpareSlot, a);
  CopySlot(a, b);
  CopySlot(b, kSpareSlot);
}

// Takes out one message, or with -1 every visible one, and returns how many remain. With ids 7, 8,
// 9, Remove(8) clears slot 1, swaps the gap with slot 2 to give 7, 9, 0, and then hides the box of
// slot 2.
int CFlashingMessages::Remove(int message) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // A message whose condition cleared goes whether or not a blink thread runs.
  if (Count > 0) {
    for (int i = 0; i < Count && i < kShownSlots;) {
      if ((message == -1 || MessageIds[i] == message) && Boxes[i].IsVisible()) {
        MessageIds[i] = 0;
        --Count;
        // The next message lands in slot i, so i is not advanced and that message is tested too.
        for (int j = i; j + 1 < kShownSlots && MessageIds[j + 1] != 0; ++j) SwapSlots(j, j + 1);
      } else {
        ++i;
      }
    }
    for (int i = Count; i < kShownSlots; ++i) {
      if (Boxes[i].IsVisible()) {
        Boxes[i].HideWidget();
        Boxes[i].Hide();
      }
    }
  }
  if (Count == 0) StopBlinking();
  return Count;
}

// Only signals: the thread may still be in its pause and clears its handle itself at the end of
// Blink.
void CFlashingMessages::StopBlinking() {
  Running = 0;
  wake.notify_all();
}

void CFlashingMessages::HideAll() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  StopBlinking();
  for (int i = 0; i < kShownSlots; ++i) {
    MessageIds[i] = 0;
    if (Boxes[i].IsVisible()) {
      Boxes[i].HideWidget();
      Boxes[i].Hide();
    }
  }
  Count = 0;
}

// ApplyPhase shows the new colours at once; the thread's next phase then takes over.
void CFlashingMessages::SetOnColours(int message, int textCode, int backgroundCode) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const int slot = FindSlot(message);
  OnText[slot] = ColourFromCode(textCode);
  OnBackground[slot] = ColourFromCode(backgroundCode);
  ApplyPhase(true);
}

void CFlashingMessages::SetOffColours(int message, int textCode, int backgroundCode) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const int slot = FindSlot(message);
  OffText[slot] = ColourFromCode(textCode);
  OffBackground[slot] = ColourFromCode(backgroundCode);
  ApplyPhase(false);
}

void CFlashingMessages::ApplyPhase(bool on) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  for (int i = 0; i < kShownSlots; ++i) {
    if (!Boxes[i].IsVisible()) continue;
    Boxes[i].SetTextColor(on ? OnText[i] : OffText[i]);
    Boxes[i].SetBackgroundColor(on ? OnBackground[i] : OffBackground[i]);
    // Drawn directly: the blink thread must never wait for the GUI thread while it holds the lock.
    Boxes[i].Redraw();
  }
}

// The box starts in its off colours because Blink begins with the off phase.
void CFlashingMessages::ShowBox(int slot) {
  if (slot < 0 || slot >= kShownSlots) return;
  CFlashingMessageBox& box = Boxes[slot];
  box.ShowWidget();
  box.SetCaption("Flashing Message Box");
  box.SetEdge(5);
  box.SetBackgroundColor(OffBackground[slot]);
  box.SetParentWin(&GetMainWindow().InfoWindow);
  box.SetStyle(WS_CHILD | WS_CLIPCHILDREN);
  box.SetFont("Arial", 26, 600, 0);
  box.SetTextFormat(DT_CENTER | DT_VCENTER);
  box.SetTextColor(OffText[slot]);
  box.SetTextA(GetLanguageText(MessageIds[slot]), TRANSPARENT);
  PlaceBox(slot, true);
}

void CFlashingMessages::SetStackOrigin(int x, int y, int width) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  OriginX = x;
  OriginY = y;
  OriginWidth = width;
  PlaceShownBoxes();
}

void CFlashingMessages::ResetStackOrigin() { SetStackOrigin(-1, -1); }

void CFlashingMessages::PlaceShownBoxes() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  for (int i = 0; i < kShownSlots; ++i)
    if (Boxes[i].IsVisible()) PlaceBox(i, false);
}

namespace {

constexpr int kBoxHeight = 39, kLineHeight = 30, kBoxGap = 2;
// The read-out's rows stand 70 pixels apart from y 1.
constexpr int kDroRowHeight = 70;

int LinesOf(const char* text) {
  int lines = 1;
  for (const char* c = text; c && *c; ++c) lines += *c == '\n';
  return lines;
}

}  // namespace

int CFlashingMessages::BoxHeight(int slot) const {
  // A message that says what to do holds the advice on lines of its own under the warning.
  return kBoxHeight + kLineHeight * (LinesOf(GetLanguageText(MessageIds[slot])) - 1);
}

// The first place that applies wins: an origin set by a screen, the room under the read-out, the
// run strip, then the fixed place.
void CFlashingMessages::PlaceBox(int slot, bool show) {
  constexpr int kX = 80, kY = 5, kWidth = 482, kMargin = 4;
  CMainWindow& main = GetMainWindow();
  int x = kX;
  int y = kY;
  int widest = kWidth;
  int stack = 0;
  for (int i = 0; i < kShownSlots; ++i)
    if (Boxes[i].IsVisible() || i == slot) stack += BoxHeight(i) + kBoxGap;
  const CBigDroWindow& dro = main.BigDro;
  // With the read-out at y 0 and two axes this is 0 + 1 + 140 + 2 = 143; one single-line box takes
  // 39 + 2, so it goes there if floor is at least 184.
  const int underAxes = dro.GetY() + 1 + kDroRowHeight * dro.GetAxisCount() + kBoxGap;
  int floor = main.InfoWindow.GetHeight();
  for (const COverrideStrip* strip : {&main.FeedStrip, &main.SpindleStrip})
    if (strip->IsVisible()) floor = std::min(floor, strip->GetY());
  if (OriginX >= 0) {
    x = OriginX;
    y = OriginY;
    if (OriginWidth > 0) widest = OriginWidth;
  } else if (dro.IsVisible() && underAxes + stack <= floor) {
    // The read-out's digits stay readable: the stack stands under its last axis when the room above
    // the override strips holds it (a lathe's two axes leave a third row free).
    x = dro.GetX();
    widest = dro.GetWidth();
    y = underAxes;
  } else if (main.RunStrip.IsVisible()) {
    // The strip's labels stay readable: the stack starts under the strip, as wide as its name field.
    const CLockedField& name = main.RunStrip.GetField(CRunStatusStrip::eLabel2);
    x = name.GetX();
    widest = name.GetWidth();
    y = main.RunStrip.GetY() + main.RunStrip.GetHeight() + 2;
  }
  // With x 80 and a window 500 wide, room is 500 - 80 - 4 = 416, which replaces a width of 482. A
  // room of 0 or less leaves the width alone.
  const int room = main.InfoWindow.GetWidth() - x - kMargin;
  const int width = room > 0 && room < widest ? room : widest;
  CFlashingMessageBox& box = Boxes[slot];
  // Slot 2 above which stand two single-line boxes from y 5 starts at 5 + 41 + 41 = 87.
  int top = y;
  for (int i = 0; i < slot; ++i) top += BoxHeight(i) + kBoxGap;
  const int height = BoxHeight(slot);
  if (!show && box.GetX() == x && box.GetY() == top && box.GetWidth() == width && box.GetHeight() == height) return;
  box.ShowAt(x, top, width, height);
}

DWORD CFlashingMessages::BlinkThread(LPVOID parameter) {
  if (parameter) static_cast<CFlashingMessages*>(parameter)->Blink();
  return 0;
}

// The lock is held throughout except inside wait_for, which is when other threads can add or
// remove messages. StopBlinking cuts the pause short.
void CFlashingMessages::Blink() {
  std::unique_lock<std::recursive_mutex> guard(lock);
  bool on = false;
  while (Running) {
    ApplyPhase(on);
    const auto pause = std::chrono::milliseconds(on ? kOnPhaseMilliseconds : kOffPhaseMilliseconds);
    wake.wait_for(guard, pause, [this] { return Running == 0; });
    on = !on;
  }
  // The handle stays with the marker until here, so a new Add never starts a second thread.
  CloseHandle(BlinkThreadHandle);
  BlinkThreadHandle = nullptr;
  wake.notify_all();
}
