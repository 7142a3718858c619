#pragma once
// The one way a failed system call becomes a message and an exception. The message format takes
// %0 the error code (shown "0x%0:.8x"), %1 the system's text for it and %2 the failing function.

#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ExceptionSysteme_RS_ErreurInterne_DSS, "Erreur interne (%2:s, 0x%0:.8x) : %1:s");

// The calling thread's last error code (errno).
uint32_t DerniereErreurSysteme();
// 0 when the call succeeded, else the last error code.
uint32_t CodeErreurSiEchec(bool AResultat);
// The system's text for a code, without trailing blanks, control characters and full stops.
std::string TexteErreurSysteme(uint32_t ACode);

std::string MessageErreurSysteme(const std::string& AFormat, uint32_t ACode, const std::string& AFonction);
std::string MessageErreurSystemeRes(const TResourceString& AFormat, uint32_t ACode, const std::string& AFonction);
std::string MessageDerniereErreurSystemeFmt(const std::string& AFormat, const std::string& AFonction);
std::string MessageDerniereErreurSysteme(const TResourceString& AFormat, const std::string& AFonction);

Exception CreerExceptionSystemeRes(const TResourceString& AFormat, uint32_t ACode, const std::string& AFonction);
Exception CreerExceptionSystemeFmt(const std::string& AFormat, const std::string& AFonction);
// Reads the last error code itself: call it right after the failed call.
Exception CreerExceptionSysteme(const TResourceString& AFormat, const std::string& AFonction);
