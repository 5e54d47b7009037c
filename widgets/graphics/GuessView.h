#pragma once
// The guess view: the program drawing with a cross the operator moves to the guessed end or centre of
// an Ovu element, and a dashed band from the anchor to it (a line, or an arc in arc mode).

#include "widgets/graphics/GraphicsView.h"

#include <functional>

class CGuessView : public CGraphicsView {
 public:
  explicit CGuessView(TWin* parent);
  ~CGuessView();

  void ShowGuess();
  // The entry up to the key loop; false when the window could not be made.
  bool StartGuess();

  // Waits at most the given milliseconds for the held key's release: 0 released, 258 still held.
  // Tests put their own clock here.
  std::function<int(int)> KeyReleaseWait;

  double GuessX = 0, GuessY = 0;
  double AnchorX = 0, AnchorY = 0;
  double EndX = 0, EndY = 0;
  double CentreX = 0, CentreY = 0;
  double CrossSize = 0;
  unsigned char Clockwise = 1;
  unsigned char LockX = 0;
  unsigned char LockY = 0;
  unsigned char Accepted = 0;
  unsigned char ArcMode = 0;
  unsigned char GuessCentre = 0;

  bool OpenGuessWindow();
  void GuessKeyLoop();
  // One key of the loop; false when the view closed.
  bool HandleGuessKey(int key);
  void MoveGuessPoint(int key);

 private:
  void ComputeCrossSize();
  void GreyLockedKeys();
  void CloseGuess();
};

// Polls the queue every 10 ms for a key-up without removing it.
int WaitForKeyRelease(int milliseconds);

void PaintGuess(COpenGLWindow* window);
void DrawGuessCross(double x, double y, double size);
void DrawDashedLine(double x1, double y1, double x2, double y2);
void DrawDashedArc(double startX, double startY, double endX, double endY, double centreX, double centreY,
                   unsigned char clockwise);
