/*
 * Turns a help identifier into a page address under one base address and opens it in the browser.
 * InscrireAideFiches puts the service into the extension dictionary, and AideFiches fetches it
 * from there, giving null while none is registered.
 */
#include "forms/MonsieurFiche.h"

#include "core/ProcessusExterne.h"
#include "core/SingletonDictionnaireExtensions.h"

TMonsieurFiche::TMonsieurFiche(std::string AAdresseBase) : TObjetInterfacable(true), FAdresseBase(std::move(AAdresseBase)) {
  // The closing slash makes the identifier a segment of its own instead of lengthening the last
  // one.
  if (!FAdresseBase.empty() && FAdresseBase.back() != '/') FAdresseBase += '/';
}

std::string TMonsieurFiche::AdressePage(const std::string& AIdentifiant) const {
  if (AIdentifiant.empty()) return {};
  // The identifier is a path segment: nothing in it may change the address's host or path.
  static const char* hex = "0123456789ABCDEF";
  std::string r = FAdresseBase;
  // Bytes are read as unsigned so that the shift and mask below index hex within 0 to 15. A space
  // (0x20) becomes %20, a slash %2F, and a UTF-8 letter of two bytes gives two escapes.
  for (unsigned char c : AIdentifiant) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

void TMonsieurFiche::AfficherAide(const std::string& AIdentifiant) {
  const std::string adresse = AdressePage(AIdentifiant);
  if (!adresse.empty()) OuvrirUrl(adresse, true);
}

std::string TMonsieurFiche::TexteAide(const std::string& AIdentifiant) {
  return AIdentifiant.empty() ? std::string() : LoadResString(MonsieurFiche_RS_AideFenetre);
}

bool InscrireAideFiches(const std::string& AAdresseBase) {
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (AAdresseBase.empty()) {
    if (TSingletonDictionnaireExtensions::Connait(IMonsieurFiche::IID)) d.SupprimerExtension(IMonsieurFiche::IID);
    return true;
  }
  // The check precedes the removal, so a refused address leaves the current registration in place.
  if (!EstUrlHttps(AAdresseBase)) return false;
  if (TSingletonDictionnaireExtensions::Connait(IMonsieurFiche::IID)) d.SupprimerExtension(IMonsieurFiche::IID);
  d.AjouterExtension(IMonsieurFiche::IID, IPtr<IInterface>(CreerInterface<IMonsieurFiche, TMonsieurFiche>(AAdresseBase)));
  return true;
}

IPtr<IMonsieurFiche> AideFiches() {
  IPtr<IMonsieurFiche> s;
  if (!TSingletonDictionnaireExtensions::TryGet(s)) return nullptr;
  return s;
}
