#pragma once
// The machine as the service-code screens ask it: its kind, the board's shared block, and a message
// in the main window.

#include <string>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "widgets/MainWindow.h"

inline bool Lathe() { return SysStat::IsLathe(); }
inline bool HasSpindleOutput() { return GetSysStat().HasSpindleOutput(); }
inline SlaveSharedBlock& Block() { return *GetSlave().GetSharedBlock(); }
inline void Message(int id) { GetMainWindow().ShowMessageById(id, 1, 0); }
inline void Message(const std::string& text) { GetMainWindow().ShowMessage(text.c_str(), 1, 0); }
