/*
 * Settles the sending settings before a mail goes out. DemanderParametresEmail reads them from the
 * storage, refreshes the OAuth tokens when the settings are complete, and passes through
 * EditerParametres when either step gives a reason to; the trio is then obtained from the storage,
 * not from the copy read at the start. TexteProblemeInternet stands apart and builds the text
 * shown when the Internet is out of reach.
 */
#include "mail/DemandeParametresInternet.h"

#include <filesystem>

#include "ipc/FabriqueProgression.h"
#include "platform/rtl/Format.h"

namespace {

// A refresh under way is awaited under a wait window, hidden whatever happens.
TypeEtatJetonsOAuthSmtp ActualiserJetonsSousAttente(IStockageParametresInternet& AStockage) {
  // The first call does not wait, so the window appears only when a refresh is really under way;
  // the second call waits for its outcome.
  TypeEtatJetonsOAuthSmtp etat = AStockage.ActualiserJetonsOAuth(false);
  if (etat != ejoActualisationEnCours) return etat;
  TGardeAttenteAffichee attente(LoadResString(DemandeParametresInternet_RS_VerificationServeurMessagerie));
  return AStockage.ActualiserJetonsOAuth(true);
}

}  // namespace

bool EditerParametres(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur, bool AForcer,
                      intptr_t AArgument) {
  IPtr<IEditeurParametresEMails> editeur = AEditeur ? AEditeur : AStockage.GetEditeur();
  if (!editeur) return false;
  TypeParametresSmtp p = AStockage.LireParametres();
  // Bit 2 is the caller's insistence, bit 1 the storage's editor option: AForcer with the option
  // set gives 3, neither gives 0.
  uint8_t flags = static_cast<uint8_t>((AForcer ? 2 : 0) | ((AStockage.GetOptions() & OPTION_STOCKAGE_EDITEUR) ? 1 : 0));
  if (!editeur->Editer(p, AStockage.GetGestionnaireMethodeEnvoiEMail(), flags, AArgument, AStockage.GetInfoCreationComptePartage()))
    return false;
  AStockage.EcrireParametres(p);
  return true;
}

TypeParametresEmail DemanderParametresEmail(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur,
                                            const std::function<void(const std::string&)>& AInformer) {
  TypeParametresSmtp p = AStockage.LireParametres();
  std::string raison;
  // Incomplete settings go straight to the editor without a token refresh, and a failed refresh is
  // announced first.
  if (p.EstIncomplet()) {
    raison = LoadResString(TypesEMail_RS_ParametresIncomplets);
  } else if (ActualiserJetonsSousAttente(AStockage) == ejoEchecActualisation) {
    raison = LoadResString(DemandeParametresInternet_RS_EchecActualisation);
    if (AInformer) AInformer(raison);
  }
  // The reason doubles as the exception's text when no editor exists or the user does not
  // validate.
  if (!raison.empty() && !EditerParametres(AStockage, AEditeur, false, 0)) throw EAbort(raison);
  return AStockage.ObtenirParametresEmail();
}

std::string TexteProblemeInternet(const std::string& ANomApplication, const std::string& AFichierProgramme) {
  return FormatRes(DemandeParametresInternet_RS_Probleme_SS,
                   {ANomApplication, std::filesystem::path(AFichierProgramme).filename().string()});
}
