#include "board/SysStat.h"

SysStat::SysStat() = default;

SysStat::~SysStat() = default;

SysStat& GetSysStat() {
  static SysStat instance;
  return instance;
}

std::string SysStat::GetVersionText() const { return "QEN 1.00"; }

bool SysStat::IsHandwheelFine() const { return false; }

void SysStat::SetMetric() { metric = 1; }

void SysStat::SetInch() { metric = 0; }
