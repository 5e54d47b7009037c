#pragma once
// Numbered message boxes of the event model (kind 0 warning, 1 error; number -1: no number in the
// title). On the GUI thread they are the framework's message boxes; a worker thread leaves the
// message for the GUI thread's key loop; without a main window it goes to the error log. A test
// may catch every message with a sink of its own.

#include <functional>

void ShowEventMessage(int kind, int textId, int number = -1);
// Null returns to the message boxes.
void SetEventMessageSink(std::function<void(int kind, int textId, int number)> sink);
// The tool-path code's messages become event messages with the event's number, and its event names
// come from the language module; called once where the event model starts.
void InstallToolPathMessages();
