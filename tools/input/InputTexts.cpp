/*
 * Holds the built-in texts by id, and the constructor hands them to ConverterTexts together with
 * two file names.
 */
#include "tools/input/InputTexts.h"

namespace {

// The function-local static is built on the first call, so the table is ready whenever an
// InputTexts is constructed. Ids must match what the converters return: CHaasInput::TitleTextId
// gives 2, the HAAS title.
const ConverterTexts::Table& OwnTable() {
  static const ConverterTexts::Table table = {
      {1, "CAM TO QEN FILE CONVERTER V1.00"},
      {2, "HAAS TO QEN FILE CONVERTER V1.00"},
      {4, "QEN TO CAM FILE CONVERTER V1.01"},
      {5, "FADAL TO QEN FILE CONVERTER V1.00"},
      {eTextBannerFirst, "G-code into conversational events"},
      {eTextBannerSecond, "The program is written at the end"},
      {eTextLineNumber, "Processing Line No:"},
      {eTextAbortHint, "Press the MODE key to abort"},
      {eTextError, "ERROR:  Cannot convert, error no:"},
      {eTextUnknownFirst, "Abort Error!"},
      {eTextUnknownSecond, "not recognized."},
      {eTextBadByte, "This line holds a NUL or 0xFF byte: the file is no G-code text."},
  };
  return table;
}

}  // namespace

InputTexts::InputTexts() : ConverterTexts("QEN_InConvert_Config.ini", "QEN_InConvert_English.mls", OwnTable()) {}
