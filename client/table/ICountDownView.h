#pragma once
#include <string_view>

// What the countdown system needs of the banner counting down to the next hand (CountDownView).
class ICountDownView {
 public:
  virtual ~ICountDownView() = default;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetText(std::string_view message) = 0;
};
