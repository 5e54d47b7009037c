#pragma once
// Builds one board log line the way the system writes them: integers in decimal, doubles with six
// decimals ("%f"), in the C locale whatever the process's locale is.

#include <charconv>
#include <string>
#include <type_traits>

class LogText {
 public:
  LogText& operator<<(const char* text) {
    text_ += text;
    return *this;
  }
  LogText& operator<<(const std::string& text) {
    text_ += text;
    return *this;
  }
  LogText& operator<<(char c) {
    text_ += c;
    return *this;
  }
  LogText& operator<<(double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text_.append(buffer, result.ptr);
    return *this;
  }
  template <typename Integer>
    requires std::is_integral_v<Integer>
  LogText& operator<<(Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
  }
  LogText& Hex(unsigned value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    for (char* c = buffer; c != result.ptr; ++c) text_ += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    return *this;
  }

  const std::string& str() const { return text_; }

 private:
  std::string text_;
};
