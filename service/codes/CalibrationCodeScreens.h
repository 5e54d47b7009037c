#pragma once
// The behaviour of the calibration, option, information, settings, spindle speed and travel-check
// codes, given to their screens of the graph at start-up.

void FillCalibrationCodeScreens();
