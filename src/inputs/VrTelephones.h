#pragma once
// The phone-number editor: a heading and one line per kind of phone (fixed, mobile, office, fax),
// each with the kind's glyph, a masked prefix, a masked number and, on the mobile line when SMS
// handling is on, an "SMS" box. Numbers are kept as digits; the lines shown follow a property.
#include <array>

#include "forms/VrControlesSkin.h"
#include "forms/VrMaskEdit.h"
#include "forms/VrSkinPanel.h"
#include "inputs/ModeleTelephones.h"

class TPanelTelephoneEdition : public TVrSkinPanel {
 public:
  TPanelTelephoneEdition(TComponent* AOwner, TypeGenreTelephone AGenre);
  TVrEditMask& EditNumero() { return *FNumero; }
  TVrEditMask& EditIndicatif() { return *FIndicatif; }
  TVrCheckBox& CaseSMS() { return *FSMS; }
  TypeGenreTelephone Genre() const { return FGenre; }
  // Shows the model's texts and the SMS box's state (the box is usable once a number is known).
  void Rafraichir(const TModeleTelephones& AModele);
  // The width the line needs.
  int LargeurNecessaire() const;
  void Disposer();
  TEvenementControle OnNumero, OnIndicatif, OnSMS;

 protected:
  void Paint() override;

 private:
  TypeGenreTelephone FGenre;
  TVrEditMask* FIndicatif;
  TVrEditMask* FNumero;
  TVrCheckBox* FSMS;
  bool FEcriture = false;
};

class TVrTelephonesEdit : public TVrSkinPanel {
 public:
  explicit TVrTelephonesEdit(TComponent* AOwner);
  const TModeleTelephones& Modele() const { return FModele; }
  TypeGenresTelephones GenreTelephones() const { return FModele.GetGenreTelephones(); }
  void SetGenreTelephones(TypeGenresTelephones AGenres);
  bool GestionSMS() const { return FModele.GetGestionSMS(); }
  void SetGestionSMS(bool AValeur);
  const std::string& GetNumero(TypeGenreTelephone AGenre) const { return FModele.GetNumero(AGenre); }
  const std::string& GetIndicatif(TypeGenreTelephone AGenre) const { return FModele.GetIndicatif(AGenre); }
  void SetNumero(TypeGenreTelephone AGenre, const std::string& AValeur);
  void SetIndicatif(TypeGenreTelephone AGenre, const std::string& AValeur);
  TPanelTelephoneEdition& Ligne(TypeGenreTelephone AGenre) { return *FLignes[AGenre]; }
  TVrLabel& Titre() { return *FTitre; }
  // Number of layouts done (one per request).
  int MisesEnPage() const { return FMisesEnPage; }

  std::function<void(TypeGenreTelephone, const std::string&)> NumeroDuGenreChanged;
  std::function<void(TypeGenreTelephone, const std::string&)> IndicatifDuGenreChanged;
  std::function<void(bool)> AccepteSMSChanged;
  void SetParent(TWinControl* AParent) override;
  void ScaleBy(int AM, int AD) override;

 private:
  void MiseEnPageSiDemandee();
  void MiseEnPage();
  TModeleTelephones FModele;
  TVrLabel* FTitre;
  std::array<TPanelTelephoneEdition*, 4> FLignes{};
  int FDemandesFaites = -1;
  int FMisesEnPage = 0;
  bool FRafraichissement = false;
};
