#pragma once
// A list's saved column layout in a section of an application settings store (one settings file):
//
//   <Section Version="1" PPI="96" EtatListe="2" Niveaux="1" NiveauCourant="1">
//     <Colonne Nom="Montant" Rang="2" Largeur="80" LargeurMM="0" Visible="1" Autorisee="1"
//              Editable="1" Tri="1" Sens="-1"/>
//   </Section>
//
// A save replaces the section's columns; Enregistrer writes the file. What is read is checked: a
// value that is missing or out of its range is "not held", and at most KMaxColonnesPersistees
// columns are read.

#include <map>
#include <string>

#include "core/I_PersistanceParametresApplicatif.h"
#include "core/ObjetInterfacable.h"
#include "list/I_PersistanceColonnes.h"
#include "platform/xml/DocumentXml.h"

inline constexpr size_t KMaxColonnesPersistees = 1000;

class TPersistanceColonnesXml : public TObjetInterfacable, public virtual IPersistanceColonnes {
 public:
  // The section ANomSection of the store (made when missing).
  TPersistanceColonnesXml(const IPtr<IPersistanceParametresApplicatif>& AStore, const std::string& ANomSection);

  void DebuterEcriture(int32_t APPI, TypeOptionsColonnes AFlags) override;
  void DefinirRang(const std::string& ANom, int32_t ARang) override { Ecrire(ANom, "Rang", ARang); }
  void DefinirLargeur(const std::string& ANom, int32_t ALargeur) override { Ecrire(ANom, "Largeur", ALargeur); }
  void DefinirLargeurMM(const std::string& ANom, int32_t ALargeurMM) override { Ecrire(ANom, "LargeurMM", ALargeurMM); }
  void DefinirVisible(const std::string& ANom, bool AVisible) override { Ecrire(ANom, "Visible", AVisible); }
  void DefinirAutorisee(const std::string& ANom, bool AAutorisee) override { Ecrire(ANom, "Autorisee", AAutorisee); }
  void DefinirEditable(const std::string& ANom, bool AEditable) override { Ecrire(ANom, "Editable", AEditable); }
  void DefinirCleTri(const std::string& ANom, bool AEstCle, int32_t ANumero, bool AAvecFournisseur,
                     int8_t ASens) override;
  void DefinirEtatListe(int32_t AEtat) override;
  void DefinirNiveaux(int32_t ANombre, int32_t ACourant) override;

  bool ConnaitColonne(const std::string& ANom) override { return static_cast<bool>(Colonne(ANom)); }
  std::optional<int32_t> Largeur(const std::string& ANom, int32_t APPI) override;
  std::optional<int32_t> LargeurMM(const std::string& ANom) override;
  std::optional<bool> Autorisee(const std::string& ANom) override { return Booleen(ANom, "Autorisee"); }
  std::optional<bool> Editable(const std::string& ANom) override { return Booleen(ANom, "Editable"); }
  std::optional<int32_t> Rang(const std::string& ANom) override;
  std::optional<bool> Visible(const std::string& ANom) override { return Booleen(ANom, "Visible"); }
  std::optional<TypeCleTriColonne> CleTri(const std::string& ANom) override;
  std::optional<int32_t> EtatListe() override;
  std::optional<std::pair<int32_t, int32_t>> Niveaux() override;

  // Writes the store's file; False when another process changed it meanwhile (nothing written).
  bool Enregistrer();

 private:
  TNoeudXml Colonne(const std::string& ANom);
  TNoeudXml ColonneEcrite(const std::string& ANom);
  void Ecrire(const std::string& ANom, const char* AAttribut, int32_t AValeur);
  std::optional<int32_t> Entier(const TNoeudXml& ANoeud, const char* AAttribut, int32_t AMin, int32_t AMax);
  std::optional<bool> Booleen(const std::string& ANom, const char* AAttribut);
  void Indexer();

  IPtr<IPersistanceParametresApplicatif> FStore;
  TNoeudXml FSection;
  std::map<std::string, TNoeudXml> FColonnes;
  bool FIndexe = false;
};
