/*
 * Remembers the machine mode at construction and compares it with the live mode after a program
 * has been read, so it must be constructed before the read. The change tests only report; the
 * caller decides whether to ask and whether to undo.
 */
#include "screens/progio/MachineModeGuard.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "widgets/SoftkeyPrompt.h"

namespace {
constexpr int kAskTwoAxis = 779;
constexpr int kAskThreeAxis = 780;
}  // namespace

CMachineModeGuard::CMachineModeGuard()
    : mode(SysStat::GetMachineMode()), wasTwoAxis(SysStat::IsTwoAxisMill()), wasLathe(SysStat::IsLathe()) {}

bool CMachineModeGuard::TwoAxisChanged() const { return SysStat::IsTwoAxisMill() != wasTwoAxis; }

bool CMachineModeGuard::LatheChanged() const { return SysStat::IsLathe() != wasLathe; }

bool CMachineModeGuard::AskTwoAxisChange() const {
  const CSoftkeyPrompt prompt(wasTwoAxis ? kAskThreeAxis : kAskTwoAxis);
  return prompt.GetAnswer();
}

void CMachineModeGuard::Undo(CProgramDoc& doc, bool clearMillHome) const {
  SysStat& status = GetSysStat();
  status.SetMachineMode(mode);
  doc.Reset("0");
  // Tests the restored mode, not the refused one, because SetMachineMode has already run.
  if (clearMillHome && !SysStat::IsLathe()) {
    status.ReferenceValue(1) = 0.0;
    status.ReferenceValue(2) = 0.0;
  }
}
