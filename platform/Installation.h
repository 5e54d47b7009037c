#pragma once
// The installation folder: where the system's programs and modules are. It is the folder of the
// running executable unless QEN_INSTALL_DIR names another (the tests do).

#include <string>

std::string InstallationFolder();
