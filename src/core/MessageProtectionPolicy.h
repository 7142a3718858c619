#pragma once
// The note appended to failures that may come from the user's protected keys when the computer's
// domain controller is read-only: it names the controller and links the registry file that lets
// the keys be protected without a writable controller.
//
// The look-up of the computer's domain controller is a hook: this system runs outside any Windows
// domain and has none of its own, so by default the look-up finds nothing and the note is empty.
// A host that can tell (or a test) installs one with DefinirRechercheControleurDomaine.

#include <functional>
#include <string>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(MessageProtectionPolicy_RS_ControleurLectureSeule_S,
               "Ce poste est connecté au contrôleur de domaine Windows %s qui est en lecture seule.");
RESOURCESTRING(MessageProtectionPolicy_RS_ExecuterFichierReg,
               "Nous vous invitons à exécuter le fichier REG \"ProtectionPolicy\" en lien ci-dessous et retenter "
               "l'opération :");

struct TypeControleurDomaine {
  std::string Nom;           // the controller's name
  bool Modifiable = true;    // a writable controller (the note then does not apply)
};
// True with the controller when the computer is in a domain and its controller was found.
using TRechercheControleurDomaine = std::function<bool(TypeControleurDomaine& AControleur)>;

// Installs the look-up (none: the default, no domain).
void DefinirRechercheControleurDomaine(TRechercheControleurDomaine ARecherche);

// Where the registry file is offered (settings): the archive's address and the file name shown.
struct TypeArchiveProtectionPolicy {
  std::string Adresse = "https://www.tremalin.fr/assistance/ProtectionPolicy.zip";
  std::string NomFichier = "ProtectionPolicy.zip";
};
void DefinirArchiveProtectionPolicy(const TypeArchiveProtectionPolicy& AArchive);
TypeArchiveProtectionPolicy ArchiveProtectionPolicy();

// Empty unless the host has a protected-key master key (restriction SansMasterkeyDPAPI not set)
// and the look-up finds a read-only controller; then CR LF and the three lines of the note (the
// last one an HTML link to the archive), separated by CR LF.
std::string NoteControleurDomaineLectureSeule();
