#pragma once
// The code of the HTTP failure an action raises (0 when it raises none), and its message.

#include <cstdint>
#include <functional>
#include <string>

#include "core/ExceptionWinhttp.h"

namespace testsolvard {

inline uint32_t CodeDe(const std::function<void()>& AAction, std::string* AMessage = nullptr) {
  try {
    AAction();
  } catch (const EExceptionWinhttp& e) {
    if (AMessage) *AMessage = e.Message();
    return e.Code();
  }
  return 0;
}

}  // namespace testsolvard
