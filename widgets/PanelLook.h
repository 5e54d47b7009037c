#pragma once
// The colours and edges the control's panels and strips are drawn with, and the text of a label
// left blank.

#include "platform/WindowTypes.h"

constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;
// The background of the main window's message.
constexpr COLORREF kMessageGreen = 0x007F00;
// The kinds of TWin::SetEdge.
constexpr int kRaisedEdge = 5;
constexpr int kSunkenEdge = 10;
// The text id of an empty label.
constexpr int kBlank = 61;
