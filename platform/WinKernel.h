#pragma once
// The display-free half of the Windows interface: kernel objects, threads, time, processes, files,
// settings, resource modules, the board's hardware, sockets and the host.

#include "platform/WinTypes.h"
#include "platform/KernelTypes.h"
#include "platform/LastError.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/Installation.h"
#include "platform/CommandLine.h"
#include "platform/Processes.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/Hardware.h"
#include "platform/Sockets.h"
#include "platform/Host.h"
