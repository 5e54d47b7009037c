#include "tools/keydeck/KeyMaps.h"

// The new panel; one line per column, rows 0 to 5.
const int NewKeyMap[kKeyMapSize] = {
    264, 0, 312, 333, 119, 343,  // column 0
    190, 48, 445, 332, 118, 294,  // column 1
    51, 50, 49, 90, 117, 296,  // column 2
    54, 53, 52, 477, 116, 328,  // column 3
    57, 56, 55, 89, 115, 322,  // column 4
    321, 329, 346, 475, 114, 0,  // column 5
    0, 324, 327, 88, 113, 377,  // column 6
    0, 341, 339, 323, 112, 376,  // column 7
    kKeyMapEndMark,
};

// The old panel: no keys 312, 343 and 346; its BACK key sits at index 42.
const int OldKeyMap[kKeyMapSize] = {
    0, 115, 264, 445, 48, 190,  // column 0
    0, 116, 90, 49, 50, 51,  // column 1
    0, 117, 89, 52, 53, 54,  // column 2
    0, 118, 88, 55, 56, 57,  // column 3
    294, 119, 0, 329, 321, 0,  // column 4
    296, 114, 333, 475, 477, 332,  // column 5
    328, 113, 324, 377, 323, 0,  // column 6
    322, 112, 341, 376, 339, 327,  // column 7
    kKeyMapEndMark,
};
