#pragma once
// What an element needs of the drawing code to draw itself.

class CGeoPoint;

class CGeoCanvas {
public:
  virtual ~CGeoCanvas() = default;
  virtual void Begin() = 0;
  virtual void MapPoint(const CGeoPoint& point, int& screenX, int& screenY) = 0;
  virtual void MoveTo(int screenX, int screenY) = 0;
  virtual void LineTo(int screenX, int screenY) = 0;
  virtual void TextOut(int screenX, int screenY, const char* text, int length) = 0;
};
