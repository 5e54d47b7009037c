#pragma once
// QENQEL's texts: from its language module (named in "QEN_QELConvert_Config.ini" in the current folder)
// when one loads, else from the program's own table.

#include "converters/ConverterTexts.h"

class QelTexts : public ConverterTexts {
 public:
  QelTexts();
};
