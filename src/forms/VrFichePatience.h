#pragma once
// The wait-window factory of the skinned windows: one wait window per identifier. In deferred
// mode a window asked for is only recorded (the other windows are disabled at once) and built when
// first shown; a wait released before it shows never opens a window.

#include <map>
#include <optional>

#include "forms/VrMerePatience.h"
#include "ipc/VrPatience.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrFichePatience_RS_Doublons, "Les doublons ne sont pas autorisés");

class TFabriqueMerePatience : public TObjetInterfacable,
                              public IFabriqueProgressionAsync,
                              public IFabriqueProgressionAsyncLocale,
                              public IFabriqueMerePatience {
 public:
  explicit TFabriqueMerePatience(bool ADiffere);
  ~TFabriqueMerePatience() override;

  // A second Instancier for an identifier in use raises EListError and changes nothing.
  void Instancier(const TGUID& AIdentifiant, TVrPatienceOptions AOptions, const std::string& ACaption) override;
  void Liberer(const TGUID& AIdentifiant) override;
  void Afficher(const TGUID& AIdentifiant) override;
  void Masquer(const TGUID& AIdentifiant) override;
  void SetChangeTitre(const TGUID& AIdentifiant, const std::string& ATexte) override;
  void SetTexteInfo(const TGUID& AIdentifiant, const std::string& ATexte) override;
  void SetValeur(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMin(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMax(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetOptions(const TGUID& AIdentifiant, TVrPatienceOptions AOptions) override;
  // A window recorded but not built yet has not been interrupted (false); with neither a window nor
  // a record the answer is true, so a caller polling for an interruption stops.
  bool Interruption(const TGUID& AIdentifiant) override;
  void NettoyerInterruption(const TGUID& AIdentifiant) override;
  TRectanglePatience GetScreenRect(const TGUID& AIdentifiant) override;
  void OublierMerePatience(const TGUID& AIdentifiant) override { FFenetres.erase(AIdentifiant); }

  TVrMerePatience* Fenetre(const TGUID& AIdentifiant) const;
  size_t NombreDifferees() const { return FDifferees.size(); }

 private:
  struct TInfoDifferee {
    TForm* Proprietaire = nullptr;
    IPtr<IDesactivateurFenetres> Desactivateur;
    TVrPatienceOptions Options = 0;
    std::string Caption;
    std::optional<std::string> Titre, TexteInfo;
    std::optional<int32_t> Min, Max, Valeur;
  };
  TVrMerePatience* Creer(const TGUID& AIdentifiant, TForm* AProprietaire, IPtr<IDesactivateurFenetres> ADesactivateur,
                         TVrPatienceOptions AOptions, const std::string& ACaption);
  bool FDiffere;
  std::map<TGUID, TVrMerePatience*> FFenetres;
  std::map<TGUID, TInfoDifferee> FDifferees;
};

class TInstanciateurFabriqueMerePatienceSkin : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  TInstanciateurFabriqueMerePatienceSkin() : TObjetInterfacable(true) {}
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool AOption) override;
};

// A progress over a new, not yet shown, wait window of an immediate factory.
IPtr<IProgression> InstancierMerePatience(TVrPatienceOptions AOptions, const std::string& ACaption);
