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
#include "platform/rtl/ResourceString.h"
#include "platform/xml/DocumentXml.h"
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
  TTableAffEvenement(const IPtr<ISourceJournalEvenements>& ASource, std::vector<std::string> ACategories,
                     std::vector<std::string> AParametresExtraction = {}, TDoitArreter ADoitArreter = {});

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
  double DebutCharge() const { return FDebutCharge; }
  double DebutAffiche() const { return FDebutAffiche; }
  double FinAffiche() const { return FFinAffiche; }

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
  std::set<std::pair<double, int32_t>> FEvenementsCharges;
  std::vector<uint32_t> FNumerosEvenements;
  std::map<std::string, uint32_t> FGroupes;
  std::set<std::string> FPresentes;
  std::set<std::string> FSelectionnees;
  bool FSelectionExplicite = false;
  TypeColListeEvenements FColonneTri = colDate;
  int32_t FDernierePosition = -1;
  double FDebutCharge = 0;
  double FFinCharge = 0;
  double FDebutAffiche = 0;
  double FFinAffiche = 0;
  bool FToutCharge = false;
};
