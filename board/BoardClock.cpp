#include "board/BoardClock.h"

#include "platform/Time.h"

namespace {

class SystemClock final : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  DWORD GetTickCount() override { return ::GetTickCount(); }
};

}  // namespace

BoardClock& SystemBoardClock() {
  static SystemClock clock;
  return clock;
}
