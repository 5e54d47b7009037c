#pragma once
// Text ids, colours and units more than one service-code screen uses.

#include "service/codes/ServiceCodePanel.h"

constexpr int kBlank = CServiceCodePanel::kBlank, kExit = CServiceCodePanel::kExit;
constexpr int kMore = 187;
constexpr int kYes = 107, kNo = 108;
constexpr int kSoftwareTitle = 1205, kMachineSetUpTitle = 1206, kDiagnosticTitle = 1207;
// The text style of a pop-up: centred.
constexpr int kPopupCentred = 1;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr double kInchPerMm = 0.03937007874015748;
