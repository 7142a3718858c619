#pragma once
// The window "Configuration HTTP": how the program's HTTP clients reach the Internet (the
// system's default proxy settings, settings of the program's own, an automatic configuration
// address, or automatic detection), the proxies whose credentials are saved, the old TLS versions,
// and the test of the configuration with the search of a better one. Every change goes at once to
// the sessions, which save it to "ConfigClientsHttp.xcfg" and tell the window.
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinForm.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "net/SessionsClientsHttp.h"
#include "shell/ContenusSelecConfigClientsHttp.h"

RESOURCESTRING(FicheConfigClientsHttp_RS_Titre, "Configuration HTTP");
RESOURCESTRING(FicheConfigClientsHttp_RS_ChoixProxy, "Choix du serveur proxy");
RESOURCESTRING(FicheConfigClientsHttp_RS_CopierVersSysteme, "Copier ces paramètres vers ceux par défaut du système");
RESOURCESTRING(FicheConfigClientsHttp_RS_Authentification, "Serveurs proxy pour lesquels des authentifiants sont enregistrés");
RESOURCESTRING(FicheConfigClientsHttp_RS_ProxiesAvecAuth, "Serveurs proxy avec authentifiants");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucunAuthentifiant, "Aucun authentifiant n'est enregistré pour l'instant");
RESOURCESTRING(FicheConfigClientsHttp_RS_SecuriteHttps, "Sécurité des requêtes HTTPS");
RESOURCESTRING(FicheConfigClientsHttp_RS_AnciennesVersionsTLS, "Autoriser les anciennes versions de TLS (moins sécurisées)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Tester, "Tester la configuration");
RESOURCESTRING(FicheConfigClientsHttp_RS_Fermer, "Fermer");
RESOURCESTRING(FicheConfigClientsHttp_RS_AdresseADefinir, "(adresse à définir)");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestEnCours, "Test de la configuration HTTP");
RESOURCESTRING(FicheConfigClientsHttp_RS_RechercheEnCours, "Recherche d'une meilleure configuration HTTP");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestConfigCourante, "Test de la configuration courante");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucuneMeilleureConfig, "Aucune meilleure configuration n'a été trouvée.");

// The column of the credential list: one proxy name a row.
class TInfoColProxyAvecAuth : public TInfoColonne {
 public:
  explicit TInfoColProxyAvecAuth(TVrSkinListe* AListe) : FListe(AListe) {}
  void SetTabProxiesAvecInfoAuth(std::vector<std::string> AProxies) { FProxies = std::move(AProxies); }
  [[nodiscard]] std::string GetProxyALaLigne(int32_t ARow) const;
  [[nodiscard]] std::vector<std::string> GetProxiesSelectionnes() const;
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;

 private:
  TVrSkinListe* FListe;
  std::vector<std::string> FProxies;
};

class TFicheConfigClientsHttp : public TVrSkinForm {
 public:
  // ASessions: the configuration (not owned, outlives the window); AAttente: the wait of tests
  // and searches; ARechercherMeilleureConfig: search a better configuration once shown.
  TFicheConfigClientsHttp(TComponent* AOwner, TSessionsClientsHttp& ASessions, IPtr<IAttente> AAttente,
                          bool ARechercherMeilleureConfig);
  ~TFicheConfigClientsHttp() override;
  void WndProc(TMessage& AMessage) override;

  // Shows the configuration as it stands (never writes it back).
  void Rafraichir();
  // "Tester la configuration"; AShift: the keys held at the click (exactly Shift+Ctrl: search at once).
  void Tester(TShiftState AShift);
  // The search of other settings and the proposals (or, when asked, the message that there is none).
  void RechercherMeilleureConfig(bool AMessageSiAucune = true);
  // Posted to itself when shown with the search asked.
  static constexpr uint32_t WM_RECHERCHE_A_L_AFFICHAGE = WM_USER + 100;

  // How the results and proposals are shown (tests replace them; by default the pop-up lists).
  std::function<bool(const std::string& ATitre, const TypeTabResultatsTestsConfigClientsHttp&, bool AAvecRecherche)>
      AfficherResultats;
  std::function<void(const TypeTabPropositionsModifConfigClientsHttp&)> AfficherPropositions;
  // The pickers, opened by the "..." buttons (tests replace them).
  std::function<void(TContenuSelec& AContenu, const std::string& ATitre, TypeOptionsListeSelec AOptions)> OuvrirSelection;
  // The copy to the system's settings through the administration mode (tests replace it).
  std::function<void()> CopierVersSysteme;

  TVrPanelTitre* ptChoixProxy = nullptr;
  TVrRadioButton* rbConfigSysteme = nullptr;
  TVrGridPanel* gpConfigSysteme = nullptr;
  TVrEdit* edProxyHttpSysteme = nullptr;
  TVrEdit* edProxyHttpsSysteme = nullptr;
  TVrEdit* edTabExceptionsProxiesSysteme = nullptr;
  TVrRadioButton* rbConfigTremalin = nullptr;
  TVrGridPanel* gpConfigTremalin = nullptr;
  TVrEdit* edProxyHttpTremalin = nullptr;
  TVrEdit* edProxyHttpsTremalin = nullptr;
  TVrEdit* edTabExceptionsProxiesTremalin = nullptr;
  TVrButton* btnProxyHttpTremalin = nullptr;
  TVrButton* btnProxyHttpsTremalin = nullptr;
  TVrButton* btnTabExceptionsProxiesTremalin = nullptr;
  TVrButton* btnCopierConfigTremalinVersConfigSysteme = nullptr;
  TVrRadioButton* rbUrlConfigProxies = nullptr;
  TVrSkinPanel* gpUrlConfigProxies = nullptr;
  TVrEdit* edUrlConfigProxies = nullptr;
  TVrButton* btnUrlConfigProxies = nullptr;
  TVrRadioButton* rbWpad = nullptr;
  TVrPanelTitre* ptAuthentification = nullptr;
  TVrSkinListe* lstProxiesAvecInfoAuth = nullptr;
  TVrLabel* lblAucunAuthentifiant = nullptr;
  TVrPanelTitre* ptAnciennesVersionsTLS = nullptr;
  TVrCheckBox* cbAnciennesVersionsTLS = nullptr;
  TVrFlowPanel* fpBoutons = nullptr;
  TVrButton* btnTester = nullptr;
  TVrButton* btnFermer = nullptr;
  TInfoColProxyAvecAuth* ColonneProxy = nullptr;

  // The handlers, as the controls call them.
  void OuvrirSelectionProxy(TypeProtocoleProxy AProtocole);
  void OuvrirSelectionExceptions();
  void OuvrirSelectionUrlConfig();
  void SupprimerInfoAuthSelectionnees();

 private:
  class TAbonne;
  void SetGenre(TypeGenreConfigProxyClientsHttp AGenre);
  void AfficherChamp(TVrEdit* AEdit, const std::string& ATexte, const TResourceString& AVide, bool AActif);

  TSessionsClientsHttp& FSessions;
  IPtr<IAttente> FAttente;
  bool FRechercherMeilleureConfig;
  IPtr<IAbonneChangementConfigClientsHttp> FAbonne;
  TShiftState FShiftAuClic = 0;
};
