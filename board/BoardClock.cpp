/*
 * Backs the board's clock with the platform's own calls, whose event wait returns as soon as the
 * event is set, whereas the base class's fallback sleeps the full time and then looks once.
 */
#include "board/BoardClock.h"

#include "platform/Sync.h"
#include "platform/Time.h"

namespace {

class SystemClock final : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  DWORD GetTickCount() override { return ::GetTickCount(); }
  bool WaitForEvent(HANDLE event, DWORD milliseconds) override {
    return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
  }
};

}  // namespace

bool BoardClock::WaitForEvent(HANDLE event, DWORD milliseconds) {
  Sleep(milliseconds);
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

BoardClock& SystemBoardClock() {
  static SystemClock clock;
  return clock;
}
