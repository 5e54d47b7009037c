#pragma once
// The I/O check program: start-up and shut-down, the key loop over the screen registry, the start-up
// lamp pattern, the servo-fault watch and the restart of the main program.

class CKeydeckLink;

int RunCheckIO();
// Finds the board and answers its handshake, loads its EEPROM image when it asks, sets the start-up
// frequency reference and selects the machine model the board reports. The result of the detection.
int PrepareBoard();
int CheckIOKeyLoop();
// The "PanelDriver" setting of the control's "QENConfig.ini" in the current folder ("NONE" by default).
void ReadPanelDriverSetting(char (&buffer)[512]);
void ShowStartupLamps(CKeydeckLink& link);

// The servo fault whose message is up, 0 when none; every screen ignores keys meanwhile.
int FaultShown();
// One look at the board's fault byte: a fault is shown until the operator closes its message, then
// cleared; an emergency stop also stops the board, resets it with Q20 and lets it continue.
void PollServoFault();
// The watch runs PollServoFault every 80 ms from the first motor alignment on.
void StartFaultWatch();
// Stops the watch and waits for it; it may hold the board lock, so it is never killed.
void StopFaultWatch();
bool IsFaultWatchRunning();
// Stops the fault watch, hands the board back (sync cleared) and starts the control program from the
// installation folder in C:\QEN.
void RestartMainProgram();
