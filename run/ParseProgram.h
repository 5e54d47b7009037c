#pragma once
// Turns G-code into the run file: feeds lines to the interpreter, passes the records of each block
// through the look-ahead buffer and the cutter compensator, and writes what they release.

#include <cstdio>

#include "run/LookAheadBuffer.h"

class CInterpreterState;
class TString;

// Half the diameter of each tool of the machine's tool table: the radii a run on this machine
// compensates by.
const CToolRadii& MachineToolRadii();

// Reads the lines of textSource, then those of gcode, from startState on. With a run file the records
// are written to it; without one the parse only scans: at the block numbered startBlock it stops with
// the file at that block's line and the state there copied into startState. Returns true when the
// parse ran to its end; false when the stop request ended it or a line, block or record was refused
// (after its message). Every record handed on counts in the run record counter of the status
// object, which the run thread follows; the status object's stop request ends the parse. The cutter
// compensator offsets by the radii given.
bool ParseProgramStream(TString& textSource, std::FILE* gcode, std::FILE* runFile, int startBlock,
                        CInterpreterState& startState, const CToolRadii& radii);

// Writes every record the look-ahead buffer has released with one write and, while the run has fewer
// than its lead of records, flushes the file; returns the number of bytes written, 0 when there were
// none or the write failed (after its box). With gather, past the lead, the records wait in the buffer
// until they make GatheredRunBytes.
constexpr size_t GatheredRunBytes = 65536;
int ParseFileToRunData(CLookAheadBuffer& buffer, std::FILE* runFile, bool& failed, bool gather = false);
