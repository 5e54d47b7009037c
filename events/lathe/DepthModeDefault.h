#pragma once
// Threads and roughing cycles set their passes by a depth of cut or by a number of passes; the
// operator's last choice becomes the default of the events made afterwards.

namespace lathedepth {

// Stores the choice in the configuration and writes the configuration file at once.
void RememberDepthMode(bool on);

}  // namespace lathedepth
