#pragma once
// Numbered message boxes of the event model (kind 0 warning, 1 error; number -1: no number in the
// title). The main window shows them on the GUI thread and leaves a worker thread's message for the key
// loop; without a main window a message goes to the error log. A test may catch every message with a
// sink of its own.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

void ShowEventMessage(int kind, int textId, int number = -1);
// The message with a sentence of the event's own after its text: what the event takes, how many
// events gave the message.
void ShowEventMessage(int kind, int textId, int number, const std::string& detail);
// Null returns to the message boxes.
void SetEventMessageSink(std::function<void(int kind, int textId, int number)> sink);
// The main window shows the boxes once it is built; until then a message goes to the error log.
void SetEventMessageWindow(std::function<void(int kind, int textId, int number, const std::string& detail)> window);
// While one lives, a program's pass through its events gathers their messages; when it ends each
// message (with its detail) shows once: as it came when one event gave it, else with the first event's number and a
// sentence of how many events gave it (text 4483). Only the outermost gathers.
class GatheredEventMessages {
 public:
  GatheredEventMessages();
  ~GatheredEventMessages();
  GatheredEventMessages(const GatheredEventMessages&) = delete;
  GatheredEventMessages& operator=(const GatheredEventMessages&) = delete;

  struct Gathered {
    int kind;
    int textId;
    int firstNumber;
    std::string detail;
    int count;
  };

 private:
  bool outermost;
  std::vector<Gathered> gathered;
};
inline constexpr int kEventsGaveMessageText = 4483;

// Text id of the language module with each "%s" in turn replaced by the next value.
std::string FillText(int textId, std::initializer_list<std::string> values);
// Whether the control shows its screens (a load then shows its count).
bool EventScreensShown();

// The event's tool is not of a kind that cuts it (or is not set up): a warning, the G-code is still
// written. Its detail names the event and the kinds it takes (text 4481, or 4482 for any tool set up).
inline constexpr int kToolKindMessage = 9135;
inline constexpr int kKindsTakenText = 4481;
inline constexpr int kAnyToolTakenText = 4482;

// Messages more than one event family shows (their texts are in the language module).
inline constexpr int kNothingToCutMessage = 9039;          // the event's end lies on its start, or its size is 0
inline constexpr int kPocketTooSmallMessage = 9040;        // the tool does not fit beside the allowance
inline constexpr int kCornerRadiusTooLargeMessage = 9041;  // the corner radius does not fit the shorter side
inline constexpr int kAllowanceTooLargeMessage = 9043;     // the finish allowance exceeds the tool radius
inline constexpr int kNoToolDiameterMessage = 9044;        // the event's tool has no diameter
inline constexpr int kRapidBelowDepthMessage = 9046;       // the rapid height lies below the depth
inline constexpr int kContourNotClosedMessage = 9132;      // the contour's last element does not end at its start
inline constexpr int kNotInOnePlaneMessage = 9194;         // the offset cannot turn a corner out of one plane
inline constexpr int kNotConfirmedMessage = 9196;          // a taught event not yet confirmed writes no G-code
inline constexpr int kCornerNotMadeMessage = 9203;         // a corner asked for with no element after it
