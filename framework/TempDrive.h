#pragma once
// The drive that takes the control's temporary files: the run file, the editor's copy.

// Free megabytes of a drive root ("C:\\"); 0 for a drive that is missing, remote or a CD.
unsigned long GetFreeDiskSpaceMB(const char* root);
// "C:\\" when half of C:'s free megabytes is at least D:'s, else "D:\\".
const char* TempDriveFor(unsigned long freeMbC, unsigned long freeMbD);
// Writes "C:\\" or "D:\\" by the free space of the two drives; the buffer takes 4 bytes.
void PickTempDrive(char* buffer);
