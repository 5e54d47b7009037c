#pragma once
// QENInput's texts: from its language module (named in "QEN_InConvert_Config.ini" in the current
// folder) when one loads, else from the program's own table.

#include "converters/ConverterTexts.h"

class InputTexts : public ConverterTexts {
 public:
  InputTexts();
};
