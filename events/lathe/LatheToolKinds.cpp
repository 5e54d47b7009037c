/*
 * Looks up a lathe tool type's text id, falling back to type 1's.
 */
#include "events/lathe/LatheToolKinds.h"

namespace {
constexpr int kTypeNames[] = {751, 751, 752, 224, 753, 181, 1267, 755, 756, 1249, 1268, 1269, 1327, 1378};
}  // namespace

int LatheToolTypeText(int type) { return type >= 1 && type <= 13 ? kTypeNames[type] : kTypeNames[1]; }
