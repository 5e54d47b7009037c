#pragma once
// The names of the lathe's tool types, which the tool setup lists and the events name when a tool is
// of a kind they do not take.

// The name of a tool type 1-13; any other number is named as type 1.
int LatheToolTypeText(int type);
