#pragma once
// The main window's soft keys and input line as the start-pass choice of the pocket, profile and
// island events shows them.

// Puts the main window's panel in place for the events' start-pass dialog.
void InstallStartPassPanel();
