#pragma once
// The copy events' progress shown in the main window's message pop-up; put in place at start-up.

void InstallCopyProgressPopup();
