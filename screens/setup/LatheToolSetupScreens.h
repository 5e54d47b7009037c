#pragma once
// The lathe's tool setup: the tool number (and for a new tool its type), then the values the type
// needs beside its picture, touched off with the handwheels or typed; then the next tool.

#include <memory>

#include "framework/Screen.h"

class COpenGLWindow;

class Setup_LatheTools_ToolnumScreen final : public Screen {
 public:
  enum State { eToolNumber = 0, eKeepOrRedefine = 1, eType = 2, eDone = 3 };

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  int GetTool() const { return tool; }
  int GetState() const { return state; }

 private:
  int TakeToolNumber(int number);
  void ShowTypeList();
  void AskForToolNumber();

  int tool = 1;
  int state = eToolNumber;
};

class Setup_LatheProgToolsScreen final : public Screen {
 public:
  static constexpr int kMaxItems = 8;

  Setup_LatheProgToolsScreen();
  ~Setup_LatheProgToolsScreen();
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  // Stores a value in display units as the cursor item.
  void ApplyItem(const char* value);

  int GetCursor() const { return cursor; }
  int GetItemCount() const { return itemCount; }
  int GetItem(int index) const { return items[index]; }
  COpenGLWindow* GetPicture() const { return picture.get(); }

 private:
  void CreatePicture();
  void ShowItem(int index);
  void ShowPrompt();
  // Moves the cursor; false once it has passed the last item.
  bool MoveTo(int index);

  int cursor = 0;
  int tool = 1;
  int titleText = 0;
  int items[kMaxItems] = {};
  int itemCount = 0;
  std::unique_ptr<COpenGLWindow> picture;
};

// The items of a lathe tool type, in the order the operator enters them; answers their count.
int LatheToolItems(int type, int (&items)[Setup_LatheProgToolsScreen::kMaxItems]);

extern Setup_LatheTools_ToolnumScreen Setup_LatheTools_Toolnum;
extern Setup_LatheProgToolsScreen Setup_LatheProgTools;
