#pragma once
// The board's direct set-up commands of group 'S', which the service codes send by number.

constexpr int kFirstServiceBoardCommand = 13;
constexpr int kLastServiceBoardCommand = 56;

// Sends S n when n is one of the set-up commands; other numbers are ignored.
void SendServiceBoardCommand(int number);
