#pragma once
// The number after a G-code word's letter, read straight from the line's characters. The scanner's
// rule: blanks and tabs are skipped, then the characters of "+-.0123456789" within the next 255 are
// taken, blanks and tabs between them read as nothing ("X 1 0.5" is X10.5), and converted as a decimal
// number (a leading "+" dropped); a text that does not convert leaves the value as it was. On top of
// that a word learns whether what followed its letter was a plain number.

// What follows a word's letter: nothing, a plain decimal number, or text that reads as some other
// number (1.2.3, a lone sign, 1E5 whose exponent the scanner would take for an E word).
enum class Digits { Number, Missing, Unreadable };

// The unread rest of a line: at moves as the scanner reads, never past end.
struct LineText {
  const char* at;
  const char* end;
};

// The scanner's own reading: value receives the conversion of the characters it takes, and stays as
// it was when they do not convert or there are none.
void ScanNumber(LineText& text, double& value);

// The scanner's reading with what it took looked at in the same pass: value and the read position are
// those of ScanNumber (a plain number converts to the same bits), and the result says what the text was.
Digits ReadWordNumber(LineText& text, double& value);

// Moves past the number the scanner would take, converting nothing: for a number that is dropped.
void SkipNumber(LineText& text);

// Whether a number follows (after blanks and tabs), without reading it.
bool NumberFollows(const LineText& text);
