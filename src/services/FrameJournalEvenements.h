#pragma once
// The journal viewer's data: the table model of a journal source's events. It asks the source for
// one journal after the other (0 the current one, then older ones), turns each EVENT of the extracts
// into a row under one group row per category, and decides which rows are shown (selected
// categories, a period of days) and in which order. The window that shows it is a separate unit.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "inputs/Type_IntervalDateTime.h"
#include "platform/rtl/ResourceString.h"
#include "platform/xml/DocumentXml.h"
#include "ipc/VrPatience.h"
#include "services/I_AdminJournalEvenement.h"
#include "xi/XiTableAffListe.h"

RESOURCESTRING(FrameJournalEvenements_RS_Historique, "Historique");
RESOURCESTRING(FrameJournalEvenements_RS_Trace, "Trace");
RESOURCESTRING(FrameJournalEvenements_RS_Cmd_RemplBaseCourante, "Remplacement base courante");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieAntiVirus, "Antivirus");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieApplication, "Application");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieArchivage, "Archivage");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieBase, "Base");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieExport, "Export");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieImport, "Import");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieSauvegarde, "Sauvegarde");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieSecurite, "Sécurité");
RESOURCESTRING(FrameJournalEvenements_RS_CategorieSnapshot, "Snapshot");
RESOURCESTRING(FrameJournalEvenements_RS_Chargement, "Chargement en cours ...");

enum TypeColListeEvenements : uint8_t { colDate, colNiveau, colCategorie, colMessage };
enum TypeNiveauEvenement : uint8_t { neInformation, neAvertissement, neErreur, neAucun };

namespace journalevenements {
VR_ENREGISTREMENT(TypeAffEvenement, (bool, FEstUnCumul), (int32_t, FValeurTri), (bool, FVisible), (uint32_t, FNumeroPere),
                  (bool, FEstDeploye), (double, Date), (int32_t, Position), (uint8_t, Niveau), (std::string, Categorie),
                  (std::string, Msg));
}
using journalevenements::TypeAffEvenement;

// The display name of a category code ("" for a code the viewer does not know).
std::string NomCategorieJournal(const std::string& ACode);
// The level of a STATUT text.
TypeNiveauEvenement NiveauEvenementJournal(const std::string& AStatut);
// An XML Schema date-time ("2026-03-01T10:20:30.123+01:00", "Z" or no zone: local) in local time;
// false when the text is not one.
[[nodiscard]] bool LireDateHeureXmlLocale(const std::string& ATexte, double& ADate);

class TTableAffEvenement : public xi::TXiTableAffListe<TypeAffEvenement> {
 public:
  // Whether the loading must end (the wait was cancelled); asked between two journals.
  using TDoitArreter = std::function<bool()>;
  // AFabrique: the wait windows shown while journals load ("Chargement en cours ...", which the
  // user may interrupt between two journals); none: the application's.
  TTableAffEvenement(const IPtr<ISourceJournalEvenements>& ASource, std::vector<std::string> ACategories,
                     std::vector<std::string> AParametresExtraction = {}, TDoitArreter ADoitArreter = {},
                     IPtr<IFabriqueProgression> AFabrique = nullptr);

  void AfficherLesPremiersEvenements();
  void AfficherLesEvements(double ADebut, double AFin);
  void Raffraichir();

  void SetGroupement(bool AValeur);
  void SetColonneTri(TypeColListeEvenements AColonne);
  TypeColListeEvenements ColonneTri() const { return FColonneTri; }
  void SetSelection(const std::vector<std::string>& ANoms);
  std::vector<std::string> CategoriesPresentes() const { return {FPresentes.begin(), FPresentes.end()}; }
  std::vector<std::string> CategoriesSelectionnees() const { return {FSelectionnees.begin(), FSelectionnees.end()}; }
  int32_t NombreEvenementsAffiches();
  bool ToutCharge() const { return FToutCharge; }
  int32_t DernierePositionChargee() const { return FDernierePosition; }
  double DebutCharge() const { return FPeriodeChargee.DateDebut; }
  double DebutAffiche() const { return FPeriodeAffichee.DateDebut; }
  double FinAffiche() const { return FPeriodeAffichee.DateFin; }

  int32_t Comparer(const TypeAffEvenement& A, const TypeAffEvenement& B) override;
  bool EstAffichable(const TypeAffEvenement& E) override;
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeAffEvenement& E) override;

 private:
  void Charger(const std::function<bool()>& AArret);
  bool ChargerPosition(int32_t APosition);
  bool AjouterEvenements(const TNoeudXml& ARacine);
  bool AjouterEvenement(const TNoeudXml& AEvenement, int32_t APosition);
  void Actualiser();

  IPtr<ISourceJournalEvenements> FSource;
  std::vector<std::string> FCategories;
  std::vector<std::string> FParametres;
  TDoitArreter FDoitArreter;
  IPtr<IFabriqueProgression> FFabrique;
  std::set<std::pair<double, int32_t>> FEvenementsCharges;
  std::vector<uint32_t> FNumerosEvenements;
  std::map<std::string, uint32_t> FGroupes;
  std::set<std::string> FPresentes;
  std::set<std::string> FSelectionnees;
  bool FSelectionExplicite = false;
  TypeColListeEvenements FColonneTri = colDate;
  int32_t FDernierePosition = -1;
  // The days read from the journal (start 0: none yet), and the days shown.
  TypeIntervalDateTime FPeriodeChargee;
  TypeIntervalDateTime FPeriodeAffichee;
  bool FToutCharge = false;
};

// ---------------------------------------------------------------------------------------------
// The viewer: its columns, its frame (list, period, categories, refresh, assistance) and the
// service that sends a journal to the maker's assistance, which the mail layer registers.
#include <memory>
#include "forms/InterfacesComposant.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrSkinPanel.h"
#include "inputs/ElargissementColonne.h"
#include "inputs/ModeleCalendrier.h"
#include "inputs/VrCalendar.h"
#include "list/VrSkinListe.h"
#include "listext/VrInfoColonneClientGraphique.h"

#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(FrameJournalEvenements_RS_Date, "Date");
RESOURCESTRING(FrameJournalEvenements_RS_Niveau, "Niv.");
RESOURCESTRING(FrameJournalEvenements_RS_NiveauL, "Niveau");
RESOURCESTRING(FrameJournalEvenements_RS_Categorie, "Catégorie");
RESOURCESTRING(FrameJournalEvenements_RS_Message, "Message");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauInformation, "Information");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauAvertissement, "Avertissement");
RESOURCESTRING(FrameJournalEvenements_RS_HintNiveauErreur, "Erreur");
RESOURCESTRING(FrameJournalEvenements_RS_Rafraichir, "Rafraîchir");
RESOURCESTRING(FrameJournalEvenements_RS_HintAssistance, "Envoyer le journal d'évènements à l'assistance de TREMALIN");
RESOURCESTRING(FrameJournalEvenements_RS_CumulParCat, "Ordonner par catégorie");
RESOURCESTRING(FrameJournalEvenements_RS_Categories_S, "Catégories (%s)");
RESOURCESTRING(FrameJournalEvenements_RS_Toutes, "Toutes");
RESOURCESTRING(FrameJournalEvenements_RS_SelectionCategories, "Sélection des catégories");
RESOURCESTRING(FrameJournalEvenements_RS_ColonneCategorie, "Catégorie");
RESOURCESTRING(ChainesStd_Rs_Du, "Du");
RESOURCESTRING(ChainesStd_Rs_Au, "Au");

// The enumeration name of a column ("colDate" ...); false for a name that is none of them.
const char* NomColonneListeEvenements(TypeColListeEvenements AColonne);
[[nodiscard]] bool LireColonneListeEvenements(const std::string& ANom, TypeColListeEvenements& AColonne);

class TInfoColonneListeEvenements : public TVrInfoColonneClientGraphique {
 public:
  // Creates the column AColonne in AListe over the table (not owned).
  static TInfoColonneListeEvenements* Creer(TVrCustomSkinListe& AListe, TTableAffEvenement& ATable,
                                            TypeColListeEvenements AColonne);
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& ACell) override;
  TypeColListeEvenements Colonne() const { return FColonne; }

 private:
  TTableAffEvenement* FTable = nullptr;
  TypeColListeEvenements FColonne = colDate;
};

// Something that can be refreshed.
class IActualisable : public virtual IInterface {
 public:
  VR_INTERFACE(IActualisable, "{4A9C3747-3532-4017-B1C4-A976183B9E78}");
  virtual void Actualiser() = 0;
};

// Sends a journal to the maker's assistance (the request window of the mail layer, with the journal
// as its attachment). Registered in the extension registry by the program; the viewer hides its
// button when none is.
class IEnvoiJournalAssistance : public virtual IInterface {
 public:
  VR_INTERFACE(IEnvoiJournalAssistance, "{6E0C3D51-2B7A-4C8E-9F14-0A5B7D2E9C63}");
  virtual void Envoyer(const IPtr<IInformationApplication>& AInformationApplication,
                       const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente,
                       const IPtr<ISourceJournalEvenements>& AJournal) = 0;
};

class TFrameJournalDesEvenements : public TVrSkinFrame, public IActualisable {
 public:
  VR_INTERFACES_COMPOSANT(IActualisable)
  explicit TFrameJournalDesEvenements(TComponent* AOwner);
  ~TFrameJournalDesEvenements() override;

  // AParametres: passed on to the source with each request.
  void Initialiser(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
                   const std::vector<std::string>& AParametres, const IPtr<IInformationApplication>& AInformationApplication,
                   const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente);
  void ActualiserListeEvenements();
  // Reloads the journals and keeps the selected rows that are still there.
  void Actualiser() override;

  // Handlers, public for the window and for tests that drive them as a click would.
  void DCDateChange();
  void BoutonFamillesClick();
  void ListeEvenementsSurAutoriserTri(const std::string& ANomColonne, bool& AAutorise);
  void ListeEvenementsSurTrierColonnes();
  void BtnAssistanceClick();
  void BtnCategorieClick();
  void VrSkinFrameResize();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TTableAffEvenement* Table() const { return FTable.get(); }
  // The articles of the selected rows.
  std::vector<uint32_t> ArticlesSelectionnes();

  TVrSkinListe* ListeEvenements;
  TVrSkinPanel* PanelBas;
  TVrFlatBoutonImage* BtnAssistance;
  TVrButton* BtnRafraichir;
  TVrSkinPanel* PanelHaut;
  TVrLabel* LabelDu;
  TVrLabel* LabelAu;
  TVrEditDateCalendar* DCAu;
  TVrEditDateCalendar* DCDu;
  TVrSkinPanel* PanelCat;
  TVrLabel* LabelCat;
  TVrFlatBoutonImage* BtnCategorie;

 protected:
  virtual void InitialiserSpecifique() {}

 private:
  void MemoriserSelection();
  void RestaurerSelection();
  void CreerColonnes(bool AAvecCategorie);
  bool GroupementEnfonce();

  TTableElargissementsColonnes FElargissements;
  std::unique_ptr<TTableAffEvenement> FTable;
  std::set<uint32_t> FSelectionMemorisee;
  IPtr<IInformationApplication> FInformationApplication;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  IPtr<ISourceJournalEvenements> FSource;
};
