#pragma once
// The board's EEPROM image as a file on a floppy: checked before the board sees it, since the board
// takes whatever image it is given and a wrong one miscalibrates every axis.

#include <cstddef>
#include <string>
#include <vector>

enum class EepromImageFault {
  None,           // the image may go to the board
  Missing,        // no file to check: the board's own loading reports that
  WrongSize,      // not exactly one image long
  WrongChecksum,  // one of the four records does not sum to its checksum field
};

// The image is four records of 32 bytes (X, Y and Z axis, then the system); each record's 16-bit
// little-endian word at byte 28 holds the sum of its bytes 0 to 27, leaving out the maximum spindle
// speed (image bytes 104 and 105), which the host keeps itself.
EepromImageFault CheckEepromImage(const std::vector<unsigned char>& image);
// Reads the file at the Windows path and checks it.
EepromImageFault CheckEepromImageFile(const std::string& windowsPath);
// Writes the record sums into an image of the right size (images made by hand, tests).
void SealEepromImage(std::vector<unsigned char>& image);

// The name the board object gives the image of the product code in a folder ("A:/").
std::string EepromImagePath(const char* folder, int productCode);
// The text id that refuses an image with the fault; 0 for None and Missing.
int EepromImageRefusal(EepromImageFault fault);
