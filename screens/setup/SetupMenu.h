#pragma once
// The setup menu: the hub of the setup screens; where each key leads is its row's business.

#include "framework/Screen.h"

class SetupScreen final : public Screen {
 public:
  void InitProc() override;
};
extern SetupScreen Setup;
