#pragma once
// Up to five stacked warning boxes near the top of the information window that blink between two
// colour sets on a thread of their own until their condition clears.

#include "platform/WinTypes.h"
#include "widgets/LockedField.h"

#include <condition_variable>
#include <mutex>

class CFlashingMessageBox : public CLockedField {
 public:
  ~CFlashingMessageBox() override = default;
};

class CFlashingMessages {
 public:
  static constexpr int kShownSlots = 5;
  static constexpr int kSpareSlot = 5;
  static constexpr int kOffPhaseMilliseconds = 300;
  static constexpr int kOnPhaseMilliseconds = 1000;

  CFlashingMessages();
  CFlashingMessages(const CFlashingMessages&) = delete;
  CFlashingMessages& operator=(const CFlashingMessages&) = delete;
  ~CFlashingMessages();

  void Add(int message, bool defaultColours);
  int Remove(int message);
  void HideAll();
  bool IsShown(int message);
  void SetOnColours(int message, int textCode, int backgroundCode);
  void SetOffColours(int message, int textCode, int backgroundCode);
  bool IsBlinking() const { return Running != 0; }
  // A screen whose top holds labels moves the stack clear of them: the boxes start at (x, y) of the
  // information window, at most `width` wide (0: as wide as ever) and narrowed to fit it. Reset, they
  // stand where they always stood (below the run strip while it is shown).
  void SetStackOrigin(int x, int y, int width = 0);
  void ResetStackOrigin();
  // Shown boxes moved to where the screen now wants them.
  void PlaceShownBoxes();
  static COLORREF ColourFromCode(int code);
  int FindSlot(int message);
  void ApplyPhase(bool on);
  void ShowBox(int slot);
  void SwapSlots(int a, int b);
  void CopySlot(int to, int from);
  static DWORD BlinkThread(LPVOID parameter);

  int GetCount();
  int GetMessageId(int slot);
  CFlashingMessageBox& GetBox(int slot) { return Boxes[slot < 0 || slot > kSpareSlot ? kSpareSlot : slot]; }
  // True while a blink thread exists, including one told to stop that has not ended yet.
  bool HasBlinkThread();

 private:
  void SetDefaultColours(int slot);
  // Moves a shown box only when its place changed; `show` places it in any case.
  void PlaceBox(int slot, bool show);
  // The slot's box: one line of the warning, and one more for each line of advice under it.
  int BoxHeight(int slot) const;
  void Blink();
  void StopBlinking();

  CFlashingMessageBox Boxes[kShownSlots + 1];
  HANDLE BlinkThreadHandle = nullptr;
  DWORD BlinkThreadId = 0;
  int MessageIds[kShownSlots + 1] = {};
  COLORREF OnText[kShownSlots + 1] = {};
  COLORREF OffText[kShownSlots + 1] = {};
  COLORREF OnBackground[kShownSlots + 1] = {};
  COLORREF OffBackground[kShownSlots + 1] = {};
  int Count = 0;
  int OriginX = -1;
  int OriginY = -1;
  int OriginWidth = 0;
  volatile unsigned char Running = 0;
  // Slots, the thread marker and the stop signal change under one lock, so that a start never
  // overlaps a thread that is about to end and at most one blink thread exists.
  std::recursive_mutex lock;
  std::condition_variable_any wake;
};

// The one set of flashing messages, built on first use.
CFlashingMessages& GetFlashingMessages();
