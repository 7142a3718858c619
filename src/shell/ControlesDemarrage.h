#pragma once
// What the common application checks and sets up at start besides the window layer: the XML
// library's self-test, the collation library when the version needs it, the data folder's write
// right (repaired through the administration mode when the user agrees), and the journals that the
// services above the shell provide (the operations journal and the event log).
#include <functional>
#include <string>
#include "core/ApplicationTremalin.h"
#include "core/GestionIcu.h"
#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ApplicationCommuneTremalin_RS_CapacitesMsXmlInsuffisantes,
               "Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\nVeuillez effectuer les mises à "
               "jour Windows, y compris les mises à jour facultatives, ou téléchargez une version plus récente de "
               "MSXML depuis https://www.microsoft.com");
RESOURCESTRING(ApplicationCommuneTremalin_RS_CodeEtape_D, "Code = %d");
RESOURCESTRING(I_GestionIcu_RS_LibIcuNonChargee,
               "La bibliothèque ICU (International Components for Unicode) n'est pas chargée.");
RESOURCESTRING(ApplicationCommuneGraphique_RS_ElevationNecessaire_S,
               "Vous devez avoir les droits en écriture sur le dossier \"%s\" pour continuer.\r\nVoulez-vous corriger "
               "les droits sur ce dossier en tant qu'administrateur Windows ?");
RESOURCESTRING(ApplicationCommuneGraphique_RS_ModificationDroits, "Attribution des droits");

// The XML library's self-test (a declaration, a namespace prefix in a selection, attributes): raises
// the message above with the failed step's code (1 to 4). AEtapeEnPanne, for tests, makes that step fail.
void VerifierDomXml(int AEtapeEnPanne = 0);

// Versions after 2025 need the collation library: raises when it is not loaded.
void VerifierIcu(IInformationApplication& AInfo, IGestionIcu& AIcu);

// The data folder must be writable: its rights are repaired when they can be; when writing is still
// refused, the user is asked whether to repair them as an administrator (the administration mode),
// and the folder is tested again. Raises "Droits insuffisants" when it stays read-only.
void VerifierDossierDonnees(const std::string& ADossier, const IPtr<IAttente>& AAttente);

// The journals of the services above the shell, registered by the common application at start and
// removed at its finish step (installed by the program entry; nothing without it).
struct TJournauxApplication {
  static std::function<void(TApplicationTremalin&)>& Enregistrer();
  static std::function<void(TApplicationTremalin&)>& Retirer();
};
