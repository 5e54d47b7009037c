#pragma once
// The one display of every service-code screen: the list of codes in the main window's first sheet,
// the softkey labels, a titled text window for results and explanations, and the big read-out for the
// screens that move an axis.

#include "framework/TString.h"
#include "framework/TWin.h"

#include <memory>

class CKeyPicture;

// The panel's text window; it paints the key picture over its text while a keyboard test runs.
class CServiceTextWindow : public TWin {
 public:
  LRESULT Draw() override;
  const CKeyPicture* picture = nullptr;
};

class CServiceCodePanel {
 public:
  static constexpr int kBlank = 61;
  static constexpr int kExit = 11;

  CServiceCodePanel();
  ~CServiceCodePanel();
  CServiceCodePanel(const CServiceCodePanel&) = delete;
  CServiceCodePanel& operator=(const CServiceCodePanel&) = delete;

  void ShowFrame(int titleId, const int (&labelIds)[8]);
  // The title alone, for the codes that lay out the rest of the screen themselves.
  void ShowTitle(int titleId);
  void ShowCodeList(int count, int rowHeight, const int* column0, const int* column1, const int* column2);
  void PrepareTextWindow();
  void SetText(const TString& text);
  void ShowText(const TString& text);
  void HideText();
  // A yes/no screen: YES and NO, the question in the popup and the explanation in the text window.
  void ShowYesNoQuestion(int questionId, int explanationId);
  void ShowDro();
  void HighlightAxis(char axis);

  // The front-panel keyboard test's picture of the keys.
  void StartKeyTest();
  void MarkKey(int key);
  bool AllKeysTested() const;
  void EndKeyTest();

  int currentAxis = -1;
  int defaultLabels[8] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit};
  CServiceTextWindow textWindow;
  unsigned char windowCreated = 0;
  std::unique_ptr<CKeyPicture> keyPicture;
};

extern CServiceCodePanel ServiceCodePanel;
