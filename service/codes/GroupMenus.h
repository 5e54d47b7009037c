#pragma once
// The group menus of the service area: each lists its codes by name, with the state of the option
// behind a code where it has one, and labels the softkeys that its row leads on to the codes.

#include "framework/Screen.h"

// One menu as shown: list texts, states and softkey labels, eight of each, by text id.
struct GroupMenuContent {
  int title = 0;
  int names[8] = {};
  int states[8] = {};
  int labels[8] = {};
};

class CGroupMenuScreen final : public Screen {
 public:
  using Builder = GroupMenuContent (*)();
  // available: whether the group exists on this machine; without it every key is refused.
  explicit CGroupMenuScreen(Builder build, bool (*available)() = nullptr) : build(build), available(available) {}

  void InitProc() override;
  int OnTrigger(int key) override;

 private:
  Builder build;
  bool (*available)();
};

GroupMenuContent SoftwareGroup();
GroupMenuContent MachineSetUpGroup();
GroupMenuContent MachineSetUpMoreGroup();
GroupMenuContent MachineSetUpMoreMoreGroup();
GroupMenuContent DiagnosticGroup();
GroupMenuContent DiagnosticMoreGroup();
GroupMenuContent OperatorDefaultGroup();
GroupMenuContent OperatorDefaultMoreGroup();
GroupMenuContent LubePumpGroup();

extern CGroupMenuScreen SoftwareGroupBehaviour;
extern CGroupMenuScreen MachineSetUpGroupBehaviour;
extern CGroupMenuScreen MachineSetUpMoreGroupBehaviour;
extern CGroupMenuScreen MachineSetUpMoreMoreGroupBehaviour;
extern CGroupMenuScreen DiagnosticGroupBehaviour;
extern CGroupMenuScreen DiagnosticMoreGroupBehaviour;
extern CGroupMenuScreen OperatorDefaultGroupBehaviour;
extern CGroupMenuScreen OperatorDefaultMoreGroupBehaviour;
extern CGroupMenuScreen LubePumpGroupBehaviour;
