#pragma once
// Skins of the skinned windows. TVrSkinData is the skin of one skin kind (owned by the skin
// manager); TVrCustomSkinnable is the small holder each skinned form, frame and panel owns;
// ISkinnable is how other code reaches a skinned control (the control forwards every call to its
// holder). Giving a holder a skin pushes it down to every skinnable control below; a holder without
// one borrows the skin of its nearest skinned ancestor (Init).

#include <functional>

#include "graphics/TypeJeuCouleur.h"
#include "platform/ui/Controles.h"

class TVrSkinData {
 public:
  TVrSkinData();
  void SetJeuCouleur(const TJeuxCouleurs& AJeu) { JeuCouleur = AJeu; }

  TJeuxCouleurs JeuCouleur;
  TJeuxCouleurs JeuCouleurSecondaire;
  TJeuxCouleurs JeuCouleurJauge;
  uint8_t OptionAffichageJauge = 4;
};

using TEventInitSkinData = std::function<void(TVrSkinData* AVrSkinData)>;

class ISkinnable {
 public:
  virtual ~ISkinnable() = default;
  virtual TVrSkinData* GetVrSkinData() const = 0;
  virtual void SetVrSkinData(TVrSkinData* AValeur) = 0;
  virtual bool IsInitialized() const = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() const = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEvenement) = 0;
  virtual bool GetUseSkinFont() const = 0;
  virtual void SetUseSkinFont(bool AValeur) = 0;
  virtual void ResetSkinData(bool APropager) = 0;
};

class TVrCustomSkinnable {
 public:
  explicit TVrCustomSkinnable(TControl* AProprietaire) : FProprietaire(AProprietaire) {}

  TVrSkinData* GetVrSkinData() const { return FSkinData; }
  void SetVrSkinData(TVrSkinData* AValeur);
  bool IsInitialized() const { return FSkinData != nullptr; }
  // Takes the skin of the nearest initialised skinnable ancestor; false when none has one.
  bool Init();
  void InitSiNecessaire() {
    if (!IsInitialized()) (void)Init();
  }
  void ResetSkinData(bool APropager);
  TEventInitSkinData OnInitialiseSkinData;
  bool UseSkinFont = true;

 private:
  TControl* FProprietaire;
  TVrSkinData* FSkinData = nullptr;
};

// The eight calls of ISkinnable forwarded to a holder named FSkinnable.
#define VR_SKINNABLE_PAR_DETENTEUR                                                                   \
  TVrSkinData* GetVrSkinData() const override { return FSkinnable.GetVrSkinData(); }                 \
  void SetVrSkinData(TVrSkinData* AValeur) override { FSkinnable.SetVrSkinData(AValeur); }          \
  bool IsInitialized() const override { return FSkinnable.IsInitialized(); }                         \
  TEventInitSkinData GetOnInitialiseSkinData() const override { return FSkinnable.OnInitialiseSkinData; } \
  void SetOnInitialiseSkinData(TEventInitSkinData AE) override { FSkinnable.OnInitialiseSkinData = std::move(AE); } \
  bool GetUseSkinFont() const override { return FSkinnable.UseSkinFont; }                           \
  void SetUseSkinFont(bool AValeur) override { FSkinnable.UseSkinFont = AValeur; }                  \
  void ResetSkinData(bool APropager) override { FSkinnable.ResetSkinData(APropager); }

namespace TOutilSkinnable {
bool ChercherSkinDataParent(TControl* AControle, TVrSkinData*& ASkinData);
void PropagerSkinData(TControl* AControle, TVrSkinData* ASkinData);
}  // namespace TOutilSkinnable
