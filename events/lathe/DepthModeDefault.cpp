/*
 * Puts the choice into the shared configuration first, so that the file written next carries it.
 */
#include "events/lathe/DepthModeDefault.h"

#include "settings/CConfig.h"

namespace lathedepth {

void RememberDepthMode(bool on) {
  CConfig& config = GetConfig();
  config.SetDepthOfCutLatheCycle(on ? 1 : 0);
  config.WriteConfig("QENConfig.ini");
}

}  // namespace lathedepth
