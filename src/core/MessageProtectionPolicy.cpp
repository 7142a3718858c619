/*
 * Keeps the installed controller look-up and the archive settings under one mutex, and builds the
 * note from a copy of both.
 */
#include "core/MessageProtectionPolicy.h"

#include <mutex>

#include "core/FragmentSgml.h"
#include "core/RestrictionsApiWindows.h"
#include "platform/rtl/Format.h"

namespace {

std::mutex GVerrou;
TRechercheControleurDomaine GRecherche;
TypeArchiveProtectionPolicy GArchive;

}  // namespace

void DefinirRechercheControleurDomaine(TRechercheControleurDomaine ARecherche) {
  std::lock_guard<std::mutex> v(GVerrou);
  GRecherche = std::move(ARecherche);
}

void DefinirArchiveProtectionPolicy(const TypeArchiveProtectionPolicy& AArchive) {
  std::lock_guard<std::mutex> v(GVerrou);
  GArchive = AArchive;
}

TypeArchiveProtectionPolicy ArchiveProtectionPolicy() {
  std::lock_guard<std::mutex> v(GVerrou);
  return GArchive;
}

std::string NoteControleurDomaineLectureSeule() {
  if (RestrictionsApiWindows().SansMasterkeyDPAPI) return {};
  TRechercheControleurDomaine recherche;
  TypeArchiveProtectionPolicy archive;
  {
    // Copied so that the look-up runs without the lock: a slow one blocks nobody, and it may
    // itself call the functions above without deadlock.
    std::lock_guard<std::mutex> v(GVerrou);
    recherche = GRecherche;
    archive = GArchive;
  }
  TypeControleurDomaine controleur;
  try {
    // With no look-up installed the test stops here, before an empty std::function could be
    // called.
    if (!recherche || !recherche(controleur) || controleur.Modifiable) return {};
  } catch (...) {
    // A look-up that fails is a computer whose controller is unknown: no note.
    return {};
  }
  // The address and file name are escaped because they go into an HTML attribute and element text.
  return "\r\n" + FormatRes(MessageProtectionPolicy_RS_ControleurLectureSeule_S, {controleur.Nom}) + "\r\n" +
         LoadResString(MessageProtectionPolicy_RS_ExecuterFichierReg) + "\r\n<a href=\"" +
         EchapperEntitesXml(archive.Adresse, true) + "\">" + EchapperEntitesXml(archive.NomFichier, true) + "</a>";
}
