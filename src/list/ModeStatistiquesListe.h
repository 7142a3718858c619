#pragma once
// The statistics mode of a list panel ("Tableur et statistiques"): the statistics window made by
// the registered factory, placed at the panel's top-right corner, and the selection options the mode
// needs (cells, ranges, several rows, the fixed column; never without selection), put back exactly
// as they were when the window closes. Without a registered factory the mode cannot be entered.

#include "list/I_InstanciateursServicesListe.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TVrCustomSkinListe;

RESOURCESTRING(ModeStatistiquesListe_RS_Activer, "Activer le mode \"Tableur et statistiques\"");
RESOURCESTRING(ModeStatistiquesListe_RS_Quitter, "Quitter le mode \"Tableur et statistiques\"");

class TModeStatistiquesListe {
 public:
  explicit TModeStatistiquesListe(TVrCustomSkinListe& AListe) : FListe(AListe) {}
  ~TModeStatistiquesListe();
  TModeStatistiquesListe(const TModeStatistiquesListe&) = delete;
  TModeStatistiquesListe& operator=(const TModeStatistiquesListe&) = delete;

  // The statistics command: closes the window when one is open, else enters the mode and opens it.
  void Basculer();
  // Opens the window through the factory (nothing without one, or with a window already open).
  void BasculerModeStatistiques();
  // Closes the window and leaves the mode.
  void FermerFenetreStatistiques();
  void EntrerModeStatistiques();
  // Leaves the mode, only while no window is open.
  void QuitterModeStatistiques();
  [[nodiscard]] bool Actif() const { return FActif; }
  [[nodiscard]] bool FenetreOuverte() const { return static_cast<bool>(FFenetre); }
  [[nodiscard]] IFenetreStatistiquesListe* Fenetre() const { return FFenetre.get(); }
  // The text of the command: to activate, or to leave while the window is open.
  [[nodiscard]] std::string LibelleCommande() const;

 private:
  TVrCustomSkinListe& FListe;
  bool FActif = false;
  bool FFermeture = false;
  IPtr<IFenetreStatistiquesListe> FFenetre;
  TListOptions FOptionsAvant{};
  TOruOptions FOruOptionsAvant{};
};
