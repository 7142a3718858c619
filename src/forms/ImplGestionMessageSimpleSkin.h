#pragma once
// The simple-message handler of the skinned windows: each request of the core's message routines
// becomes a skinned message box; the answer is the modal result of the button pressed.

#include "core/I_MessageSimple.h"
#include "forms/VrBoiteDeDialogue.h"

class TGestionMessageSimpleSkin : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  explicit TGestionMessageSimpleSkin(bool AAvecSkin = true) : TObjetInterfacable(true), FAvecSkin(AAvecSkin) {}
  int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                          uint16_t ABoutons, void* AExtra, bool ALargeurSelonTexte, bool AAttendre, bool AEnAttente,
                          bool AOptions) override;
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai, uint8_t AGenre,
                                   uint16_t ABoutons, bool AAttendre, bool AEnAttente, bool AOptions) override;
  bool AvecSkin() override { return FAvecSkin; }

  // The dialog buttons of a request's button bits.
  static TVrBDBoutons BoutonsDeBits(uint16_t ABits);

 private:
  bool FAvecSkin;
};
