#pragma once
// The one OpenGL drawing surface of the control: a child window with its own rendering context, a view
// transform (offset, rotation, pan, zoom, scale), orthographic or perspective projection, bitmap-font
// labels over the scene, and an owner's paint callback that draws the scene itself.

#include "framework/TString.h"
#include "framework/TWin.h"
#include "platform/WinUser.h"

#include <atomic>

class COpenGLWindow : public CWidget {
 public:
  using PaintFunction = void (*)(COpenGLWindow* window);

  // First list of the 255 glyphs of the window font (codes 0 to 254).
  static constexpr unsigned kGlyphListBase = 1000;
  static constexpr int kGlyphCount = 255;

  COpenGLWindow();
  ~COpenGLWindow() override;

  void ReleaseResources() override;
  void SetFont(const char* face, int size, int weight, int underline) override;
  void Move() override { Draw(); }
  void Redraw() override {}
  LRESULT OnSize(WPARAM wParam, LPARAM lParam) override;
  LRESULT Draw() override;

  virtual void Resize(int width, int height);
  virtual void ResizeToClient();
  virtual void ApplyPlacement();
  virtual void FlushAndSwap();
  virtual void ApplyOrientation(double distance, double twist, double elevation, double azimuth);
  virtual void ApplyView();
  virtual void ResetAndApplyView();
  virtual void SetScale(double value) { Scale = value; }
  virtual double GetScale() const { return Scale; }
  // Callers pass the negated centre of what is to be seen: that point then sits mid-window.
  virtual void SetOffset(double x, double y, double z);
  virtual void GetOffset(double& x, double& y, double& z) const;
  virtual void AddLabel(double x, double y, double z, const char* text, COLORREF colour);
  virtual void AddScreenLabel(double x, double y, const char* text, COLORREF colour);
  virtual void ClearLabels();
  virtual void SetOptionFlag(bool flag) { OptionFlag = flag ? 1 : 0; }
  virtual void IncreaseAzimuthRate();
  virtual void DecreaseAzimuthRate();
  virtual void IncreaseElevationRate();
  virtual void DecreaseElevationRate();
  virtual void StopRotation();
  virtual void SetStandardView(int view);
  virtual void ZoomIn();
  virtual void ZoomOut();
  virtual void PanLeft();
  virtual void PanRight();
  virtual void PanUp();
  virtual void PanDown();
  virtual void SetPaintCallback(PaintFunction callback) { PaintCallback = callback; }
  virtual void SetOrthoProjection(int width, int height);
  virtual void SetPerspectiveProjection(int width, int height);
  virtual void ResetView();
  virtual int QueueLabel(double x, double y, double z, const char* text, COLORREF colour, bool onScreen);
  virtual bool SetupPixelFormat();
  virtual bool CreateContext();
  virtual void InitGL(int width, int height);
  virtual void SetupLights();

  // Text at window pixels (y down, origin 2 right of and 14 below the top-left corner) or at a world point.
  void DrawScreenText(double x, double y, double z, int count, const char* text);
  void DrawWorldText(double x, double y, double z, int count, const char* text);

  // Makes this window's context current on the calling thread. False, and nothing may be drawn, when
  // there is no context or another thread holds it.
  bool MakeCurrent();
  // Gives the context up on the calling thread so that another thread may draw.
  void ReleaseCurrent();

  HDC GetHdc() const { return Hdc; }
  HGLRC GetContext() const { return Hglrc; }
  unsigned char GetProjectionMode() const { return ProjectionMode; }
  void SetProjectionMode(unsigned char mode) { ProjectionMode = mode; }
  float GetElevation() const { return Elevation; }
  float GetAzimuth() const { return Azimuth; }
  void SetAzimuth(float value) { Azimuth = value; }
  float GetElevationRate() const { return ElevationRate; }
  float GetAzimuthRate() const { return AzimuthRate; }
  double GetZoom() const { return Zoom; }
  void SetZoom(double value) { Zoom = value; }
  void GetPan(double& x, double& y, double& z) const;
  double GetPanStep() const { return 0.1 * Zoom * Scale; }
  const TString& GetLabels() const { return Labels; }
  unsigned char GetOptionFlag() const { return OptionFlag; }

 private:
  void DrawLabels();
  void DeleteGlyphLists();

  HDC Hdc = nullptr;
  HGLRC Hglrc = nullptr;
  unsigned char ProjectionMode = 1;
  float Elevation = 0;
  float Azimuth = 0;
  float ElevationRate = 0;
  float AzimuthRate = 0;
  float FieldOfView = 45;
  double Distance = 0;
  double Scale = 10.0;
  double Zoom = 1.0;
  double Pan[3] = {0, 0, 0};
  double Offset[3] = {0, 0, 0};
  PaintFunction PaintCallback = nullptr;
  TString Labels;
  unsigned char OptionFlag = 1;
  // The thread on which the context is current, 0 for none.
  std::atomic<DWORD> contextThread{0};
};
