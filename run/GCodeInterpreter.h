#pragma once
// The G-code word scanner: one handler per word letter, no syntax tree. A letter or character it does
// not read, and a word no code of its block uses, refuse the block; N and Q without digits read as 0.

class CInterpreterState;
class TString;

// Reads the words of one line (with its line end) into the current block.
void DispatchWords(CInterpreterState& state, TString& line);
// The same for a line held elsewhere: its length characters are read where they stand.
void DispatchLine(CInterpreterState& state, const char* text, int length);

// Appends the current block's records to the output, then makes it the previous block. Returns 0,
// or the text id of the message that refuses the block.
int AssembleBlock(CInterpreterState& state, TString& out);
