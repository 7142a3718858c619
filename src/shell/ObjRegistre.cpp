/*
 * Turns registry access into calls that report failure through a flag and a message instead of an
 * exception. The two readers share Lire and differ only in the root they open. Every operation
 * first clears the state left by the previous one, so the error must be consulted before the next
 * call on the same object.
 */
#include "shell/ObjRegistre.h"

#include "platform/registry/Registre.h"
#include "platform/rtl/Utf16.h"

namespace objregistre {

namespace {
std::string Guillemets(const std::string& A) { return "\"" + A + "\""; }
}  // namespace

void TRegistre::Echec(std::string AMessage) {
  FErreur = true;
  FMessage = std::move(AMessage);
}

std::string TRegistre::Lire(bool AMachine, const std::string& ACle, const std::string& ANom) {
  FErreur = false;
  FMessage.clear();
  std::string valeur;
  try {
    ::TRegistre r(AMachine ? rrMachine : rrUtilisateur);
    if (ACle.size() > TailleMax || !r.OuvrirCleLectureSeule(ACle)) {
      Echec("OpenKey failed for path " + Guillemets(ACle));
      return {};
    }
    // The value with its terminating null must fit in 16 383 bytes of UTF-16.
    if (ANom.size() > TailleMax || !r.TryLireChaine(ANom, valeur) || (LongueurUtf16(valeur) + 1) * 2 > TailleMax) {
      // The longest value that passes has 8190 UTF-16 units: (8190 + 1) * 2 = 16382, whereas 8191
      // units give 16384 and end here.
      Echec("Key " + Guillemets(ANom) + " not found in path " + Guillemets(ACle));
      return {};
    }
  } catch (const std::exception&) {
    Echec("Key " + Guillemets(ANom) + " not found in path " + Guillemets(ACle));
    return {};
  }
  // Cuts at the first embedded null; without one, find returns npos and substr keeps the whole
  // text.
  return valeur.substr(0, valeur.find('\0'));
}

std::string TRegistre::LireClef(const std::string& ACle, const std::string& ANom) { return Lire(true, ACle, ANom); }
std::string TRegistre::LireUserClef(const std::string& ACle, const std::string& ANom) { return Lire(false, ACle, ANom); }

void TRegistre::EcrireUserClef(const std::string& ACle, const std::string& ANom, const std::string& ATexte) {
  FErreur = false;
  FMessage.clear();
  try {
    ::TRegistre r(rrUtilisateur);
    if (ACle.size() > TailleMax || !r.OuvrirCle(ACle, true)) {
      Echec("CreateKey failed for path " + Guillemets(ACle));
      return;
    }
    // These sizes count the bytes of the strings, so an "é" in UTF-8 counts for two.
    if (ANom.size() > TailleMax || ATexte.size() > TailleMax) {
      Echec("RegSetValueEx failed for path " + Guillemets(ACle) + " key " + Guillemets(ANom));
      return;
    }
    r.EcrireChaine(ANom, ATexte);
  } catch (const std::exception&) {
    Echec("RegSetValueEx failed for path " + Guillemets(ACle) + " key " + Guillemets(ANom));
  }
}

}  // namespace objregistre

void SauverPositionFenetre(TForm*, const std::vector<std::string>&, int, const std::string&) {}
void RestaurerPositionFenetre(TForm*, const std::vector<std::string>&, int, const std::string&, int) {}
