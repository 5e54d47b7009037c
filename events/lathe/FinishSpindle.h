#pragma once
// What the lathe events that rough and then finish (the groove and the roughing cycle) share: the
// record keys of their finish speed and feed, the prompts that follow the feed kinds, and the words
// written before their roughing and before their finish pass.

#include "events/basic/LatheUnits.h"
#include "events/ModalState.h"

class CDoubleField;
class CEventField;
class CFeedField;
class CLengthField;
class TString;

namespace lathefinish {

extern const latheunits::SpeedKeys kSpeedKeys;
extern const latheunits::FeedKeys kFeedKeys;

// The prompt set when it differs; true when it changed.
bool SetPrompt(CEventField& field, int id);
// The feed's prompt by its kind (per minute or per revolution); true when it changed.
bool FollowFeedKind(CFeedField& feed, int perMinutePrompt, int perRevolutionPrompt);
// The finish fields are listed and the finish is cut while the allowance is empty or above 0.
bool WantsFinish(const CLengthField& fincut);

// The feed of the end state before the roughing, to be put back for the finish.
struct KeptFeed {
  CModalDouble rate;
  CModalInt kind;
};
// The roughing tool's change, its speed mode and S word (the end state keeps its speed), and the
// roughing feed made the end state's.
KeptFeed BeginRoughing(CModalState& modal, TString& stream, int tool, const CDoubleField& speed,
                       const CDoubleField& feed);

// With spindle control: "G96" or "G97" when the finish's speed mode differs from the roughing's or
// only the finish is written, the S word (ft/min in inch display for a surface speed), then "G99"
// or "G98" when the feed modes differ. The state records the modes and speed written.
void WriteFinishSpindleAndFeed(CModalState& modal, TString& stream, const CDoubleField& roughSpeed,
                               const CDoubleField& finishSpeed, const CDoubleField& roughFeed,
                               const CDoubleField& finishFeed, bool finishOnly);

}  // namespace lathefinish
