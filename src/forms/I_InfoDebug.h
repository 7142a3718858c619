#pragma once
// What a control tells the control spy of the diagnostics about itself: lines of HTML or text.
#include <string>
#include <vector>

class IInfoDebug {
 public:
  virtual ~IInfoDebug() = default;
  virtual std::vector<std::string> InfosDebug() = 0;
};
