#include "events/basic/LatheUnits.h"

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"

using namespace eventrecord;

namespace latheunits {

namespace {
bool HasSpindle() { return GetSysStat().HasSpindleOutput(); }
bool IsPerRevolution(const CFeedField& feed) { return feed.GetUnitKind() != kPerMinute && HasSpindle(); }
}  // namespace

void ReadSpeed(CSpeedField& speed) {
  if (!HasSpindle()) return;
  speed.ReadDoubleAndConsume(Key("RPM"));
  if (speed.IsEntered()) {
    speed.SetPromptTextId(350);
    speed.SetMode(kRevPerMinute);
  } else {
    speed.ReadDoubleOrZero(Key("SURFACE_SPEED"));
    speed.SetMode(kSurfaceSpeed);
    speed.SetPromptTextId(766);
  }
}

void ReadFeed(CFeedField& feed) {
  feed.ReadDoubleAndConsume(Key("FEED_PER_MIN"));
  if (!HasSpindle()) return;
  if (feed.IsEntered()) {
    feed.SetPromptTextId(768);
    feed.SetMode(kPerMinute);
  } else {
    feed.ReadDouble(Key("FEED_PER_REV"));
    feed.SetMode(kPerRevolution);
    feed.SetPromptTextId(767);
  }
}

void WriteSpeed(CProgramStream& stream, const CSpeedField& speed) {
  if (!HasSpindle()) return;
  WriteDouble(stream, speed.GetUnitKind() == kRevPerMinute ? "RPM\t\t" : "SURFACE_SPEED\t", speed.GetValueInUse());
}

void WriteFeed(CProgramStream& stream, const CFeedField& feed) {
  WriteDouble(stream, IsPerRevolution(feed) ? "FEED_PER_REV\t" : "FEED_PER_MIN\t", feed.GetValueInUse());
}

std::string SpeedAndFeedWords(const CSpeedField& speed, const CFeedField& feed) {
  std::string words = HasSpindle() ? LatheSpeedWord(speed) : std::string();
  const double value = Length(feed.GetValueInUse());
  words += IsPerRevolution(feed) ? Format(" RV%0.4f", value) : Format(" F%0.1f", value);
  return words;
}

bool FollowPrompts(CSpeedField& speed, CFeedField& feed) {
  bool changed = speed.IsPromptStale();
  // Reading the prompt makes it the one shown.
  if (changed) speed.GetPromptTextId();
  const int kind = feed.GetUnitKind();
  const int prompt = kind == kPerMinute ? 768 : kind == kPerRevolution ? 767 : 0;
  if (prompt != 0 && feed.GetPromptTextId() != prompt) {
    feed.SetPromptTextId(prompt);
    changed = true;
  }
  const int feedUnits = IsMetric() ? 762 : 761;
  if (feed.GetSecondTextId() != feedUnits) {
    feed.SetSecondTextId(feedUnits);
    speed.SetSecondTextId(feedUnits == 762 ? 760 : 759);
    changed = true;
  }
  return changed;
}

}  // namespace latheunits
