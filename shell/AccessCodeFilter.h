#pragma once
// Recognises a typed access code: digits followed by one of the entry keys.

class AccessCodeFilter {
 public:
  static constexpr int kAccepted = -2;

  virtual ~AccessCodeFilter() = default;
  // The key unchanged, or kAccepted when the key completes the code.
  virtual int OnKey(int key);
  virtual int GetCode() const { return expected; }
  virtual void SetCode(int code) { expected = code; }
  virtual bool IsMatch() const { return entered == expected; }
  virtual bool IsCode(int code) const { return code == expected; }
  virtual void Reset() { entered = 0; }
  virtual int AcceptedResult() const { return kAccepted; }

  int entered = 0;
  int expected = 371;
};
