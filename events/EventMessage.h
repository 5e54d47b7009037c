#pragma once
// Numbered message boxes of the event model (kind 0 warning, 1 error; number -1: no number in the
// title). One place to wire to the framework's message box; until then the message goes to stderr
// or to a sink that a test installs.

#include <functional>

void ShowEventMessage(int kind, int textId, int number = -1);
void SetEventMessageSink(std::function<void(int kind, int textId, int number)> sink);
