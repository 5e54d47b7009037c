#pragma once
// The lathe's speed (rev/min or surface speed) and feed (per minute or per revolution) as its events
// keep them in program files and block lines, and the prompts that name their units.

#include <string>

class CFeedField;
class CLengthField;
class CProgramStream;
class CSpeedField;

namespace latheunits {

// Unit kinds of the two fields.
constexpr int kSurfaceSpeed = 1;
constexpr int kRevPerMinute = 2;
constexpr int kPerRevolution = 1;
constexpr int kPerMinute = 2;

// The keys and prompts of one speed or feed field in records (the finish fields have their own).
struct SpeedKeys {
  const char* perMinute = "RPM";
  const char* perMinuteLine = "RPM\t\t";
  const char* surface = "SURFACE_SPEED";
  const char* surfaceLine = "SURFACE_SPEED\t";
  int perMinutePrompt = 350;
  int surfacePrompt = 766;
};
struct FeedKeys {
  const char* perMinute = "FEED_PER_MIN";
  const char* perMinuteLine = "FEED_PER_MIN\t";
  const char* perRevolution = "FEED_PER_REV";
  const char* perRevolutionLine = "FEED_PER_REV\t";
  int perMinutePrompt = 768;
  int perRevolutionPrompt = 767;
};

// A record read back: with spindle control the speed is RPM (kind 2) or SURFACE_SPEED (kind 1), and
// the feed FEED_PER_MIN (kind 2) or FEED_PER_REV (kind 1); without it the feed is FEED_PER_MIN alone.
void ReadSpeed(CSpeedField& speed, const SpeedKeys& keys = SpeedKeys());
void ReadFeed(CFeedField& feed, const FeedKeys& keys = FeedKeys());
// Their record lines; the speed only with spindle control.
void WriteSpeed(CProgramStream& stream, const CSpeedField& speed, const SpeedKeys& keys = SpeedKeys());
void WriteFeed(CProgramStream& stream, const CFeedField& feed, const FeedKeys& keys = FeedKeys());
// The block line's speed word (with spindle control) and feed word (" RV%0.4f" or " F%0.1f").
std::string SpeedAndFeedWords(const CSpeedField& speed, const CFeedField& feed);
// A corner read back: the radius key (kind 2) wins over the chamfer key (kind 1), each with its prompt.
void ReadCorner(CLengthField& corner, const char* radiusKey, const char* chamferKey, int radiusPrompt,
                int chamferPrompt);
// The block line's corner word: " CR" for a radius (kind 2), else " CF".
std::string CornerWord(const CLengthField& corner);
// After an edit: the feed prompt follows its kind (767 per revolution, 768 per minute) and both
// fields' second texts the display unit. True when a prompt changed.
bool FollowPrompts(CSpeedField& speed, CFeedField& feed);

}  // namespace latheunits
