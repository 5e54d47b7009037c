/*
 * Passes two file names and a table of built-in English texts, keyed by number, to the shared
 * converter text class, which does the work.
 */
#include "tools/qel/QelTexts.h"

namespace {

const ConverterTexts::Table& OwnTable() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const ConverterTexts::Table table = {
      {2, "KWA TO QEN FILE CONVERTER V1.00"},
      {3, "KWB TO QEN FILE CONVERTER V1.00"},
      {4, "KWT TO QEN FILE CONVERTER V1.00"},
      {eTextBannerFirst, "Older block programs into events"},
      {eTextBannerSecond, "The program is written at the end"},
      {eTextLineNumber, "Processing Line No:"},
      {eTextAbortHint, "Press the MODE key to abort"},
      {eTextError, "ERROR:  Cannot convert, error no:"},
      {eTextBadByte, "This line holds a NUL or 0xFF byte: the file is no block text."},
  };
  return table;
}

}  // namespace

QelTexts::QelTexts() : ConverterTexts("QEN_QELConvert_Config.ini", "QEN_QELConvert_English.mls", OwnTable()) {}
