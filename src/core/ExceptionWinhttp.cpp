/*
 * Builds the message of a failed HTTP call from a fixed heading, the optional complement, the code
 * in hexadecimal and a text for that code. The constructor passes the finished message to the base
 * class and keeps the code and the cause apart, so the cause does not appear in the message.
 */
#include "core/ExceptionWinhttp.h"

#include "core/Hexa.h"
#include "core/MessageProtectionPolicy.h"
#include "platform/http/ErreursHttp.h"
#include "platform/rtl/Format.h"

EExceptionWinhttp::EExceptionWinhttp(uint32_t ACode, const std::string& AComplInfo, std::string ACause)
    : Exception(ConstruireMessage(ACode, AComplInfo)), FCode(ACode), FCause(std::move(ACause)) {}

std::string EExceptionWinhttp::ConstruireMessage(uint32_t ACode, const std::string& AComplInfo) {
  std::string m = LoadResString(ExceptionWinhttp_RS_EchecRequete);
  // Code 0 means there is no code to show or explain, so the message stays on one line.
  if (ACode == 0) {
    if (!AComplInfo.empty()) m += " (" + AComplInfo + ")";
    return m;
  }
  std::string texte = http::TexteErreurHttp(ACode);
  // The texts below serve only for codes that TexteErreurHttp leaves without one; the default
  // keeps the second line from being empty.
  if (texte.empty()) {
    switch (ACode) {
      case http::ErreurEnteteInvalide: texte = LoadResString(ExceptionWinhttp_RS_EnteteInvalide); break;
      case http::ErreurAucunProxy: texte = LoadResString(ExceptionWinhttp_RS_AucunProxy); break;
      case http::ErreurCertificatClientSansCle: texte = LoadResString(ExceptionWinhttp_RS_CertificatSansCle); break;
      case http::ErreurCleClientInaccessible: texte = LoadResString(ExceptionWinhttp_RS_CleInaccessible); break;
      default: texte = LoadResString(ExceptionWinhttp_RS_ErreurNonPrecisee); break;
    }
  }
  m += " (";
  // With no complement the parentheses hold the code alone: "(0x00002EFD)".
  if (!AComplInfo.empty()) m += AComplInfo + " - ";
  m += Format("0x%.8X", {ACode}) + ")\r\n" + texte;
  if (ACode == http::ErreurCleClientInaccessible) m += NoteControleurDomaineLectureSeule();
  return m;
}
