/*
 * Turns an errno value into text, then into a formatted message, then into an exception object.
 * The functions that take no code read errno themselves and hand it on as a plain value, so they
 * must be called before anything else can change errno. The exceptions are returned, not thrown:
 * the throw belongs to the caller.
 */
#include "core/ExceptionSysteme.h"

#include <cerrno>
#include <cstring>

#include "platform/rtl/Format.h"

uint32_t DerniereErreurSysteme() { return static_cast<uint32_t>(errno); }

uint32_t CodeErreurSiEchec(bool AResultat) { return AResultat ? 0 : DerniereErreurSysteme(); }

std::string TexteErreurSysteme(uint32_t ACode) {
  char tampon[256];
  // The result must be used rather than tampon: this GNU form of strerror_r may return a fixed
  // string and leave the buffer untouched.
  const char* t = strerror_r(static_cast<int>(ACode), tampon, sizeof tampon);
  std::string s = t ? t : "";
  // A code the system does not know gives an empty text instead of a generic phrase, as the number
  // is already passed to the format separately.
  if (s.rfind("Unknown error", 0) == 0) return {};
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= 32 || s.back() == '.')) s.pop_back();
  return s;
}

std::string MessageErreurSysteme(const std::string& AFormat, uint32_t ACode, const std::string& AFonction) {
  return Format(AFormat, {ACode, TexteErreurSysteme(ACode), AFonction});
}

std::string MessageErreurSystemeRes(const TResourceString& AFormat, uint32_t ACode, const std::string& AFonction) {
  return MessageErreurSysteme(LoadResString(AFormat), ACode, AFonction);
}

std::string MessageDerniereErreurSystemeFmt(const std::string& AFormat, const std::string& AFonction) {
  // Copied before any formatting, since the calls that build the message may overwrite errno.
  uint32_t code = DerniereErreurSysteme();
  return MessageErreurSysteme(AFormat, code, AFonction);
}

std::string MessageDerniereErreurSysteme(const TResourceString& AFormat, const std::string& AFonction) {
  uint32_t code = DerniereErreurSysteme();
  return MessageErreurSystemeRes(AFormat, code, AFonction);
}

Exception CreerExceptionSystemeRes(const TResourceString& AFormat, uint32_t ACode, const std::string& AFonction) {
  return Exception(MessageErreurSystemeRes(AFormat, ACode, AFonction));
}

Exception CreerExceptionSystemeFmt(const std::string& AFormat, const std::string& AFonction) {
  return Exception(MessageDerniereErreurSystemeFmt(AFormat, AFonction));
}

Exception CreerExceptionSysteme(const TResourceString& AFormat, const std::string& AFonction) {
  return Exception(MessageDerniereErreurSysteme(AFormat, AFonction));
}
