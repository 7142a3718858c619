#pragma once
// An HTTP answer other than 200 that carries no SOAP fault: its body is the message.

#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"

class EExceptionSoapWinhttp : public Exception {
 public:
  EExceptionSoapWinhttp(std::string AMessage, int32_t ACodeHttp) : Exception(std::move(AMessage)), FCodeHttp(ACodeHttp) {}
  const char* ClassName() const noexcept override { return "EExceptionSoapWinhttp"; }
  int32_t CodeHttp() const { return FCodeHttp; }

 private:
  int32_t FCodeHttp;
};
