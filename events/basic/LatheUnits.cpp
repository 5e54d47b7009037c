/*
 * Reads, writes and formats spindle speed, feed and corner values whose unit is part of the data.
 * On loading, the key that holds a value sets the field's kind, and that kind later picks the key,
 * word and prompt. Without a spindle output, speed is neither read nor written and feed is always
 * treated as per minute.
 */
#include "events/basic/LatheUnits.h"

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"

using namespace eventrecord;

namespace latheunits {

namespace {
bool HasSpindle() { return GetSysStat().HasSpindleOutput(); }
// Every kind except per minute counts as per revolution, provided there is a spindle to revolve.
bool IsPerRevolution(const CFeedField& feed) { return feed.GetUnitKind() != kPerMinute && HasSpindle(); }
}  // namespace

void ReadSpeed(CSpeedField& speed, const SpeedKeys& keys) {
  if (!HasSpindle()) return;
  speed.ReadDoubleAndConsume(Key(keys.perMinute));
  if (speed.IsEntered()) {
    speed.SetPromptTextId(keys.perMinutePrompt);
    speed.SetMode(kRevPerMinute);
  } else {
    speed.ReadDoubleOrZero(Key(keys.surface));
    speed.SetMode(kSurfaceSpeed);
    speed.SetPromptTextId(keys.surfacePrompt);
  }
}

// Per minute is tried first and per revolution is the fallback. Without a spindle only the
// per-minute key is read, and kind and prompt stay as they were.
void ReadFeed(CFeedField& feed, const FeedKeys& keys) {
  feed.ReadDoubleAndConsume(Key(keys.perMinute));
  if (!HasSpindle()) return;
  if (feed.IsEntered()) {
    feed.SetPromptTextId(keys.perMinutePrompt);
    feed.SetMode(kPerMinute);
  } else {
    feed.ReadDouble(Key(keys.perRevolution));
    feed.SetMode(kPerRevolution);
    feed.SetPromptTextId(keys.perRevolutionPrompt);
  }
}

void WriteSpeed(CProgramStream& stream, const CSpeedField& speed, const SpeedKeys& keys) {
  if (!HasSpindle()) return;
  WriteDouble(stream, speed.GetUnitKind() == kRevPerMinute ? keys.perMinuteLine : keys.surfaceLine,
              speed.GetValueInUse());
}

void WriteFeed(CProgramStream& stream, const CFeedField& feed, const FeedKeys& keys) {
  WriteDouble(stream, IsPerRevolution(feed) ? keys.perRevolutionLine : keys.perMinuteLine, feed.GetValueInUse());
}

std::string SpeedAndFeedWords(const CSpeedField& speed, const CFeedField& feed) {
  std::string words = HasSpindle() ? LatheSpeedWord(speed) : std::string();
  const double value = Length(feed.GetValueInUse());
  // Feeds per revolution are small and need the four decimals: 0.004 gives RV0.0040, where one
  // decimal would print 0.0.
  words += IsPerRevolution(feed) ? Format(" RV%0.4f", value) : Format(" F%0.1f", value);
  return words;
}

void ReadCorner(CLengthField& corner, const char* radiusKey, const char* chamferKey, int radiusPrompt,
                int chamferPrompt) {
  corner.ReadDoubleAndConsume(Key(radiusKey));
  if (corner.IsEntered()) {
    corner.SetPromptTextId(radiusPrompt);
    // Kind 2 is a radius and 1 a chamfer; CornerWord tests for the same 2.
    corner.SetMode(2);
  } else {
    corner.ReadDouble(Key(chamferKey));
    corner.SetMode(1);
    corner.SetPromptTextId(chamferPrompt);
  }
}

std::string CornerWord(const CLengthField& corner) {
  const bool metric = IsMetric();
  const bool radius = corner.GetUnitKind() == 2;
  return Format(radius ? (metric ? " CR%0.2f" : " CR%0.4f") : (metric ? " CF%0.2f" : " CF%0.4f"),
                Length(corner.GetValueInUse()));
}

bool FollowPrompts(CSpeedField& speed, CFeedField& feed) {
  // Noted before the prompt is fetched, as fetching it ends the stale state.
  bool changed = speed.IsPromptStale();
  // Reading the prompt makes it the one shown.
  if (changed) speed.GetPromptTextId();
  const int kind = feed.GetUnitKind();
  // For any other feed kind the prompt is left alone.
  const int prompt = kind == kPerMinute ? 768 : kind == kPerRevolution ? 767 : 0;
  if (prompt != 0 && feed.GetPromptTextId() != prompt) {
    feed.SetPromptTextId(prompt);
    changed = true;
  }
  const int feedUnits = IsMetric() ? 762 : 761;
  if (feed.GetSecondTextId() != feedUnits) {
    feed.SetSecondTextId(feedUnits);
    // The speed's text changes only together with the feed's, so the two must be kept as a pair.
    speed.SetSecondTextId(feedUnits == 762 ? 760 : 759);
    changed = true;
  }
  return changed;
}

}  // namespace latheunits
