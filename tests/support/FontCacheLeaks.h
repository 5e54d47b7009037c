#pragma once
// Include once per test program that draws text. Xft keeps closed fonts (and the fontconfig
// patterns they own) in a cache of its own that the leak checker cannot see from any root.

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libXft.so\n"; }
