#include "framework/ProgramEntry.h"

// Apart from the instance globals, so that only programs that enter here need a main routine.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char*, int) {
  SetAppInstances(instance, previousInstance);
  return ProgramMain();
}
