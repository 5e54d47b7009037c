#include "shell/ProductSwitch.h"

int CounterpartFamilyModel(int edition) {
  switch (edition) {
    case 3: return 14;
    case 1: return 11;
    case 4: return 4;
    case 2: return 1;
    default: return 0;
  }
}

MillLatheSwitch CounterpartMillLatheModel(int edition) {
  switch (edition) {
    case 3: return {1, 1};
    case 1: return {4, 3};
    case 4: return {11, 2};
    case 2: return {14, 4};
    default: return {0, 0};
  }
}
