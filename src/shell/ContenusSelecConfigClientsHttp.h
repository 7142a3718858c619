#pragma once
// The lists of the HTTP configuration dialog: the known proxies, the known direct-access servers,
// the known automatic-configuration addresses, the results of a connectivity test and the
// configurations a search proposes. Each reads the sessions' configuration and hands every change
// back to it at once (the sessions save it and tell the dialog).
#include <string>
#include <vector>

#include "listext/ContenuSelec.h"
#include "net/SessionsClientsHttp.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheConfigClientsHttp_RS_PasDeServeurProxy, "(pas de serveur proxy)");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucunServeur, "(aucun serveur)");
RESOURCESTRING(FicheConfigClientsHttp_RS_ServeursProxy, "Serveurs proxy");
RESOURCESTRING(FicheConfigClientsHttp_RS_ServeursAccesDirect, "Serveurs en accès direct");
RESOURCESTRING(FicheConfigClientsHttp_RS_AdressesConfigAuto, "Adresses de configuration automatique");
RESOURCESTRING(FicheConfigClientsHttp_RS_ModificationsSuggerees, "Modifications suggérées");
RESOURCESTRING(FicheConfigClientsHttp_RS_AdresseTest, "Adresse de test");
RESOURCESTRING(FicheConfigClientsHttp_RS_AjouterAdresseTest, "Ajouter une adresse de test");
RESOURCESTRING(FicheConfigClientsHttp_RS_Resultat, "Résultat");
RESOURCESTRING(FicheConfigClientsHttp_RS_Detail, "Détail");
RESOURCESTRING(FicheConfigClientsHttp_RS_ProxyUtilise, "Serveur proxy utilisé");
RESOURCESTRING(FicheConfigClientsHttp_RS_Echec, "Échec");
RESOURCESTRING(FicheConfigClientsHttp_RS_AuthNecessaire, "Authentification nécessaire");
RESOURCESTRING(FicheConfigClientsHttp_RS_Avertissement, "Avertissement");
RESOURCESTRING(FicheConfigClientsHttp_RS_Succes, "Succès");
RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigSysteme, "Utiliser les paramètres de proxy par défaut du système");
RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigTremalin, "Utiliser des paramètres personnalisés");
RESOURCESTRING(FicheConfigClientsHttp_RS_UrlConfig, "Utiliser une adresse de configuration automatique (peut être lent)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Wpad, "Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)");
RESOURCESTRING(FicheConfigClientsHttp_RS_PourHttp, "Pour les connexions HTTP :");
RESOURCESTRING(FicheConfigClientsHttp_RS_PourHttps, "Pour les connexions HTTPS :");
RESOURCESTRING(FicheConfigClientsHttp_RS_ChercherMeilleureConfig, "Chercher une meilleure configuration");
RESOURCESTRING(FicheConfigClientsHttp_RS_TesterLigne, "Tester");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestProxy_S, "Test du serveur proxy %s");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestSansProxy, "Test sans passer par un serveur proxy");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestUrlConfig_S, "Test de l'adresse de configuration automatique %s");

RESOURCESTRING(FicheConfigClientsHttp_RS_AdresseMalFormee_S, "\"%s\" n'est pas une adresse bien formée.");

class TVrSkinListe;

// "Serveurs en accès direct :".
std::string LibelleServeursAccesDirect();

// The in-place entry of a list cell (at most 200 characters; false: cancelled). By default typed in
// the cell of the list's grid; tests put their own text here.
using TSaisieEnPlace = std::function<bool(TListeSelec* AListe, std::string& ATexte)>;
TSaisieEnPlace& SaisieEnPlaceConfigHttp();

// The pop-up menu of the dialog's lists, on a right click over the selection: the list's copies of
// the selection and of the whole list.
void AjouterMenuCopies(TVrSkinListe& AListe);

enum class TypeProtocoleProxy : uint8_t { ppHttp, ppHttps };

// The known proxies, after an empty row that stands for "no proxy".
class TContenuSelecProxy : public TContenuSelec {
 public:
  TContenuSelecProxy(TSessionsClientsHttp& AConfig, TypeProtocoleProxy AProtocole);
  bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
               bool ARecharger) override;
  bool Valider(TListeSelec* AListe, const TypeRangs& ASelection, const TypeRangs& ADecoches) override;
  std::string GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstLectureSeule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) override;
  bool ConfirmerSuppression(TListeSelec* AListe, const TypeRangs& ARangs) override;
  [[nodiscard]] const std::vector<std::string>& Lignes() const { return FLignes; }
  // The proxy of a row ("" for the row without proxy).
  [[nodiscard]] std::string LigneBrute(int32_t ARang) const {
    return ARang >= 0 && static_cast<size_t>(ARang) < FLignes.size() ? FLignes[static_cast<size_t>(ARang)] : std::string();
  }

  bool ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t AColonne, int32_t& ARang) override;
  // A row is edited through its cells (the pencil and F2).
  bool ModifierLigne(TListeSelec*, uint8_t, int32_t&) override { return true; }
 private:
  TSessionsClientsHttp& FConfig;
  TypeProtocoleProxy FProtocole;
  std::string FProxyCourant;
  std::vector<std::string> FLignes;
};

// The known direct-access servers, ticked when the program's settings use them.
class TContenuSelecException : public TContenuSelec {
 public:
  explicit TContenuSelecException(TSessionsClientsHttp& AConfig);
  bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
               bool ARecharger) override;
  bool Valider(TListeSelec* AListe, const TypeRangs& ASelection, const TypeRangs& ADecoches) override;
  std::string GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool EstLectureSeule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) override;
  bool ConfirmerSuppression(TListeSelec* AListe, const TypeRangs& ARangs) override;

  bool ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t AColonne, int32_t& ARang) override;
 private:
  TSessionsClientsHttp& FConfig;
  std::vector<std::string> FCourantes;
  std::vector<std::string> FLignes;
};

// The known automatic-configuration (script) addresses.
class TContenuSelecUrlConfig : public TContenuSelec {
 public:
  explicit TContenuSelecUrlConfig(TSessionsClientsHttp& AConfig);
  bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
               bool ARecharger) override;
  bool Valider(TListeSelec* AListe, const TypeRangs& ASelection, const TypeRangs& ADecoches) override;
  std::string GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) override;
  bool ConfirmerSuppression(TListeSelec* AListe, const TypeRangs& ARangs) override;

  bool ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t AColonne, int32_t& ARang) override;
 private:
  TSessionsClientsHttp& FConfig;
  std::string FUrlCourante;
  std::vector<std::string> FLignes;
};

// The test addresses with the results of one test.
class TContenuSelecResultat : public TContenuSelec {
 public:
  TContenuSelecResultat(TSessionsClientsHttp& AConfig, TypeTabResultatsTestsConfigClientsHttp AResultats);
  bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
               bool ARecharger) override;
  bool Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) override { return true; }
  std::string GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  TImage* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                          TypeOptionsAffichageImageCellule& AOptions) override;
  std::string GetLibelleTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigne) override;
  bool EstLectureSeule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) override;
  bool ConfirmerSuppression(TListeSelec* AListe, const TypeRangs& ARangs) override;

  // Shows the results in a window (with the button asking for a better configuration when
  // AAvecRecherche); true when the user pressed it.
  static bool AfficherResultats(TSessionsClientsHttp& AConfig, const std::string& ATitre,
                                const TypeTabResultatsTestsConfigClientsHttp& AResultats, bool AAvecProxyUtilise,
                                bool AAvecRecherche);
  // The state's text ("Succès", "Échec" ...) and image name.
  static std::string TexteEtat(TypeEtatTestConfigClientsHttp AEtat);
  static std::string ImageEtat(TypeEtatTestConfigClientsHttp AEtat);

  // A pencil or F2 edit made while exactly Shift and Ctrl are held edits nothing: the row's
  // automatic-proxy traces, when its result has some, are written to "TracesAutoProxy.log" in the
  // private temporary folder (secrets left out) and the file is opened.
  bool ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t AColonne, int32_t& ARang) override;
  bool ModifierLigne(TListeSelec*, uint8_t, int32_t&) override { return true; }
  // A click on a title sorts the rows by that column's text, a second one reverses them.
  void SurTri(TListeSelec* AListe, int32_t AColonne1, int32_t AColonne2) override;

 private:
  const TypeResultatTestConfigClientsHttp* ResultatDe(int32_t ARang) const;
  void OuvrirTraces(int32_t ARang);
  TSessionsClientsHttp& FConfig;
  TypeTabResultatsTestsConfigClientsHttp FResultats;
  std::vector<std::string> FLignes;
  int32_t FColonneTri = -1;
  int FSensTri = 1;
};

// The configurations a search proposes, one HTML row each.
class TContenuSelecProposition : public TContenuSelec {
 public:
  TContenuSelecProposition(TSessionsClientsHttp& AConfig, TypeTabPropositionsModifConfigClientsHttp APropositions);
  bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
               bool ARecharger) override;
  bool Valider(TListeSelec* AListe, const TypeRangs& ASelection, const TypeRangs& ADecoches) override;
  std::string GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageCellule& AOptions) override;
  int32_t GetHauteurLigne(TListeSelec* AListe, int32_t ARang) override;
  static std::string Html(const TypePropositionModifConfigClientsHttp& AProposition);
  static void AfficherPropositions(TSessionsClientsHttp& AConfig, const TypeTabPropositionsModifConfigClientsHttp& APropositions);

 private:
  TSessionsClientsHttp& FConfig;
  TypeTabPropositionsModifConfigClientsHttp FPropositions;
  std::vector<std::string> FLignes;
};
