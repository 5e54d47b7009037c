/*
 * Writes the tool, speed and feed words around a roughing and its finish, keeping the modal state
 * in step with them. BeginRoughing comes first and returns the feed it replaces, which the caller
 * holds for the finish. WriteFinishSpindleAndFeed then compares the finish's modes with the
 * roughing's to decide which mode words are needed.
 */
#include "events/lathe/FinishSpindle.h"

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/EventGCode.h"
#include "framework/TString.h"

namespace lathefinish {

const latheunits::SpeedKeys kSpeedKeys{"FINRPM", "FINRPM\t\t", "FINSURFACE_SPEED", "FINSURFACE_SPEED\t", 351, 949};
const latheunits::FeedKeys kFeedKeys{"FINFEED_PER_MIN", "FINFEED_PER_MIN\t", "FINFEED_PER_REV", "FINFEED_PER_REV\t",
                                     948, 947};

bool SetPrompt(CEventField& field, int id) {
  if (field.GetPromptTextId() == id) return false;
  field.SetPromptTextId(id);
  return true;
}

bool FollowFeedKind(CFeedField& feed, int perMinutePrompt, int perRevolutionPrompt) {
  const int kind = feed.GetUnitKind();
  if (kind == latheunits::kPerMinute) return SetPrompt(feed, perMinutePrompt);
  if (kind == latheunits::kPerRevolution) return SetPrompt(feed, perRevolutionPrompt);
  return false;
}

// An entered 0 turns the finish off, an empty field does not; the 1e-06 lets a rounding remainder
// count as 0.
bool WantsFinish(const CLengthField& fincut) { return fincut.IsEmpty() || fincut.GetValueInUse() > 1e-06; }

KeptFeed BeginRoughing(CModalState& modal, TString& stream, int tool, const CDoubleField& speed,
                       const CDoubleField& feed) {
  modal.end.tool.Set(tool, true);
  WriteToolChange(modal, stream);
  // The roughing speed stands in the end state just while the prefix is written. The roughing feed
  // set further down stays there, which is why the old one is returned.
  const CModalDouble keptSpeed = modal.end.spindleSpeed;
  const CModalInt keptSpeedKind = modal.end.speedKind;
  modal.end.spindleSpeed.Set(speed.GetValueInUse(), true);
  modal.end.speedKind.Set(speed.GetUnitKind() == 1 ? 1 : 0, true);
  WriteSpindleModePrefix(modal, stream);
  modal.end.spindleSpeed = keptSpeed;
  modal.end.speedKind = keptSpeedKind;
  const KeptFeed kept{modal.end.feedRate, modal.end.feedKind};
  modal.end.feedRate.Set(feed.GetValueInUse(), true);
  modal.end.feedKind.Set(feed.GetUnitKind() == 1 ? 1 : 0, true);
  return kept;
}

void WriteFinishSpindleAndFeed(CModalState& modal, TString& stream, const CDoubleField& roughSpeed,
                               const CDoubleField& finishSpeed, const CDoubleField& roughFeed,
                               const CDoubleField& finishFeed, bool finishOnly) {
  if (!GetSysStat().HasSpindleOutput()) return;
  const bool finishSurface = finishSpeed.GetUnitKind() == 1;
  const bool roughSurface = roughSpeed.GetUnitKind() == 1;
  if (finishSurface != roughSurface || finishOnly) {
    stream.Append(finishSurface ? "G96\n" : "G97\n");
    // The previous state gets the opposite mode, so that the two states differ across the change.
    modal.previous.speedKind.Set(finishSurface ? 0 : 1, true);
    modal.end.speedKind.Set(finishSurface ? 1 : 0, true);
  }
  const double speed = finishSpeed.GetValueInUse();
  const bool feet = !GetSysStat().IsMetric() && finishSpeed.GetUnitKind() != 2;
  // The S word is cut to a whole number: 100 becomes 328 in feet, while the state keeps the
  // unconverted 100.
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
