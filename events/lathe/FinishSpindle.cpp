#include "events/lathe/FinishSpindle.h"

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/ModalState.h"
#include "framework/TString.h"

namespace lathefinish {

void WriteFinishSpindleAndFeed(CModalState& modal, TString& stream, const CDoubleField& roughSpeed,
                               const CDoubleField& finishSpeed, const CDoubleField& roughFeed,
                               const CDoubleField& finishFeed, bool finishOnly) {
  if (!GetSysStat().HasSpindleOutput()) return;
  const bool finishSurface = finishSpeed.GetUnitKind() == 1;
  const bool roughSurface = roughSpeed.GetUnitKind() == 1;
  if (finishSurface != roughSurface || finishOnly) {
    stream.Append(finishSurface ? "G96\n" : "G97\n");
    modal.previous.speedKind.Set(finishSurface ? 0 : 1, true);
    modal.end.speedKind.Set(finishSurface ? 1 : 0, true);
  }
  const double speed = finishSpeed.GetValueInUse();
  const bool feet = !GetSysStat().IsMetric() && finishSpeed.GetUnitKind() != 2;
  stream.Append("S").AppendInt(static_cast<int>(speed * (feet ? 3.280839895013123 : 1.0))).Append("\n");
  modal.end.spindleSpeed.Set(speed, true);
  const bool finishPerRev = finishFeed.GetUnitKind() == 1;
  if ((roughFeed.GetUnitKind() == 1) != finishPerRev) {
    stream.Append(finishPerRev ? "G99\n" : "G98\n");
    modal.previous.feedKind.Set(finishPerRev ? 0 : 1, true);
    modal.end.feedKind.Set(finishPerRev ? 1 : 0, true);
  }
}

}  // namespace lathefinish
