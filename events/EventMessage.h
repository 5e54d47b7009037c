#pragma once
// Numbered message boxes of the event model (kind 0 warning, 1 error; number -1: no number in the
// title). The main window shows them on the GUI thread and leaves a worker thread's message for the key
// loop; without a main window a message goes to the error log. A test may catch every message with a
// sink of its own.

#include <functional>

void ShowEventMessage(int kind, int textId, int number = -1);
// Null returns to the message boxes.
void SetEventMessageSink(std::function<void(int kind, int textId, int number)> sink);
// The main window shows the boxes once it is built; until then a message goes to the error log.
void SetEventMessageWindow(std::function<void(int kind, int textId, int number)> window);
// Whether the control shows its screens (a load then shows its count).
bool EventScreensShown();

// The event's tool is not of a kind that cuts it (or is not set up): a warning, the G-code is still
// written.
inline constexpr int kToolKindMessage = 9135;
