#pragma once
// The words a lathe event writes before its finish pass when the finish has a speed and feed of its
// own: the speed mode and S word, and the feed mode when it differs from the roughing's.

class CDoubleField;
class CModalState;
class TString;

namespace lathefinish {

// With spindle control: "G96" or "G97" when the finish's speed mode differs from the roughing's or
// only the finish is written, the S word (ft/min in inch display for a surface speed), then "G99"
// or "G98" when the feed modes differ. The state records the modes and speed written.
void WriteFinishSpindleAndFeed(CModalState& modal, TString& stream, const CDoubleField& roughSpeed,
                               const CDoubleField& finishSpeed, const CDoubleField& roughFeed,
                               const CDoubleField& finishFeed, bool finishOnly);

}  // namespace lathefinish
