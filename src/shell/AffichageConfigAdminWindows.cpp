#include "shell/AffichageConfigAdminWindows.h"

#include <cstdio>
#include <filesystem>

#include "core/ExceptionSysteme.h"
#include "core/I_MessageSimple.h"
#include "core/LigneDeCommande.h"
#include "core/ProcessusExterne.h"
#include "net/TestCertificatServeur.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/Processus.h"
#include "platform/ui/EtatClavier.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "shell/ApplicationConfigAdminWindows.h"

RESOURCESTRING(AffichageConfigAdminWindows_RS_RenouvelerOperation, "Veuillez renouveler l'opération plus tard.");
RESOURCESTRING(AffichageConfigAdminWindows_RS_ElevationImpossible_S,
               "Les droits d'administrateur n'ont pas pu être demandés : %s.");
RESOURCESTRING(AffichageConfigAdminWindows_RS_ElevationRefusee,
               "la demande d'authentification a été refusée (pkexec, code 126)");
RESOURCESTRING(AffichageConfigAdminWindows_RS_ElevationNonAutorisee,
               "vous n'êtes pas autorisé à administrer ce poste, ou aucun agent d'authentification (polkit) ne "
               "peut vous le demander (pkexec, code 127)");
RESOURCESTRING(AffichageConfigAdminWindows_RS_ElevationNonLancee_S, "pkexec n'a pas pu être lancé (%s)");

namespace {

// pkexec's own codes: the prompt was dismissed (126) or the user could not be authorised (127).
bool ElevationRefusee(uint32_t ACode) { return ACode == 126 || ACode == 127; }

// Absolute, without links: the installed program's path is the one the polkit action names
// (resources/polkit), which lets the elevated copy keep the display.
std::string CheminProgramme() {
  std::string p = TLigneDeCommande::ParamStr(0);
  if (p.empty() || p.find('/') == std::string::npos) return CheminExecutable();
  std::error_code ec;
  const std::filesystem::path canonique = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
  return ec ? p : canonique.string();
}

// ADit: the failure was already told with its own messages (a failed service action says
// "Veuillez renouveler l'opération plus tard." itself).
TIssueConfigAdmin DansLeProcessus(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente, bool& ADit) {
  const bool administrateur = EstMembreAdministrateurs();
  if (auto& fiche = FicheConfigAdminDansLeProcessus()) {
    try {
      // The same checks as the elevated copy's before anything is done here.
      if (administrateur) VerifierParametreConfigAdmin(AParam, LimitesAdministrationProcessus());
      const bool fait = fiche(AParam, AAttente, administrateur);
      // Without root the dialog only showed the state: the request is still to be done.
      if (!administrateur) return TIssueConfigAdmin::NonLancee;
      ADit = !fait;
      return fait ? TIssueConfigAdmin::Reussie : TIssueConfigAdmin::Echouee;
    } catch (const Exception& e) {
      if (!AParam.ModeSilencieux) (void)AfficherMessageOk(e.Message());
      return administrateur ? TIssueConfigAdmin::Echouee : TIssueConfigAdmin::NonLancee;
    }
  }
  // Without root nothing can be done here.
  if (!administrateur) return TIssueConfigAdmin::NonLancee;
  auto& executeur = TApplicationConfigAdminWindows::Executeur();
  if (!executeur) return TIssueConfigAdmin::NonLancee;
  std::vector<std::string> messages;
  bool reussi = false;
  try {
    VerifierParametreConfigAdmin(AParam, LimitesAdministrationProcessus());
    reussi = executeur(AParam, messages);
    ADit = !reussi;
  } catch (const Exception& e) {
    messages.push_back(e.Message());  // refused, or the work failed: said like the elevated copy's failures
  }
  if (!AParam.ModeSilencieux)
    for (const auto& m : messages) (void)AfficherMessageOk(m);
  return reussi ? TIssueConfigAdmin::Reussie : TIssueConfigAdmin::Echouee;
}

// Why the rights could not be asked for: pkexec's own code, or why it did not start.
std::string CauseElevationImpossible(bool ALance, uint32_t ACode, int AErreur) {
  if (ALance) return LoadResString(ACode == 126 ? AffichageConfigAdminWindows_RS_ElevationRefusee
                                                : AffichageConfigAdminWindows_RS_ElevationNonAutorisee);
  std::string texte = AErreur ? TexteErreurSysteme(static_cast<uint32_t>(AErreur)) : std::string();
  if (texte.empty()) texte = "code " + std::to_string(AErreur);
  return FormatRes(AffichageConfigAdminWindows_RS_ElevationNonLancee_S, {texte});
}

// The request's pages only: what it would change needs the rights that could not be had.
TypeParamConfigAdminWindows PagesSeules(const TypeParamConfigAdminWindows& AParam) {
  TypeParamConfigAdminWindows p = AParam;
  p.DossierConfig.clear();
  p.ChangerConfigHttpSysteme = false;
  p.UrlAReserver.clear();
  p.HotePourLiaisonSni.clear();
  p.ServiceWindows = {};
  return p;
}

}  // namespace

TFicheConfigAdminDansLeProcessus& FicheConfigAdminDansLeProcessus() {
  static TFicheConfigAdminDansLeProcessus f;
  return f;
}

std::vector<std::string> ArgumentsConfigAdminWindows(const std::string& ACheminProgramme,
                                                     const TypeParamConfigAdminWindows& AParam) {
  return ArgumentsEleves({ACheminProgramme, "CONFIG_ADMIN_WINDOWS", EcrireParametreConfigAdmin(AParam)});
}

TIssueConfigAdmin AfficherConfigAdminWindows(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                             bool AToutesLesPages) {
  TypeParamConfigAdminWindows p = AParam;
  // The copy makes its own update client when this process has one.
  if (auto& present = TApplicationConfigAdminWindows::ClientSvcMajPresent()) p.SignalementSvcMiseAJour = present();
  if (AToutesLesPages || SeulsShiftEtCtrl(ModificateursEnfonces())) p.Affichages = (1u << cawServeurHttp) | (1u << cawServices);
  TIssueConfigAdmin issue = TIssueConfigAdmin::NonLancee;
  if (!EstMembreAdministrateurs()) {
    uint32_t code = 0;
    int erreur = 0;
    const bool lance = LancerArgumentsEtAttendre(ArgumentsConfigAdminWindows(CheminProgramme(), p), code, AAttente, 0, erreur);
    if (!lance || ElevationRefusee(code)) {
      // Said once, with its cause; nothing can be done here, only the state read where pages are asked.
      if (!p.ModeSilencieux)
        (void)AfficherErreurSimple(FormatRes(AffichageConfigAdminWindows_RS_ElevationImpossible_S,
                                             {CauseElevationImpossible(lance, code, erreur)}));
      if (p.Affichages != 0)
        if (auto& fiche = FicheConfigAdminDansLeProcessus()) (void)fiche(PagesSeules(p), AAttente, false);
      return TIssueConfigAdmin::NonLancee;
    }
    issue = code == CodeSortieAdministrationReussie ? TIssueConfigAdmin::Reussie : TIssueConfigAdmin::Echouee;
  }
  bool dit = false;
  if (issue == TIssueConfigAdmin::NonLancee) issue = DansLeProcessus(p, AAttente, dit);
  if (issue != TIssueConfigAdmin::Reussie && !p.ModeSilencieux && !dit)
    (void)AfficherMessageOk(LoadResString(AffichageConfigAdminWindows_RS_RenouvelerOperation));
  return issue;
}
