#pragma once
// Messages and questions put before the user by code that does not know the window toolkit. The
// toolkit implements IGestionMessageSimple; the application registers a stack of handlers
// (IPileGestionMessageSimple) in the extension registry and the top one answers.
// The free functions look for the stack on the main thread only. A question asked from another
// thread shows nothing and gets the negative answer: nobody saw it, so nobody said yes.

#include <cstdint>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/Interface.h"

// The modal results this unit answers by itself.
inline constexpr int32_t ResultatMessageSimpleSansGestionnaire = 6;  // yes: no handler registered
inline constexpr int32_t ResultatMessageSimpleNegatif = 7;           // no: asked off the main thread

class IGestionMessageSimple : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionMessageSimple, "{EA0808FA-1677-44C4-83C8-C5A7B6E6B68E}");
  // The kinds, button sets and flags are the message toolkit's; they pass through unchanged.
  virtual int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                                  uint16_t ABoutons, void* AExtra, bool AOption1, bool AOption2, bool AOption3,
                                  bool AOption4) = 0;
  // Closes by itself after ADelai ms.
  virtual int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai,
                                           uint8_t AGenre, uint16_t ABoutons, bool AOption1, bool AOption2,
                                           bool AOption3) = 0;
  virtual bool AvecSkin() = 0;
};

class IPileGestionMessageSimple : public virtual IGestionMessageSimple {
 public:
  VR_INTERFACE(IPileGestionMessageSimple, "{14D6721D-98EB-431A-AE2A-FBA1A83AA75E}");
  virtual void Empiler(const IPtr<IGestionMessageSimple>& AGestion) = 0;
  virtual void Depiler() = 0;
};

class TPileGestionMessageSimple : public TObjetInterfacable, public IPileGestionMessageSimple {
 public:
  explicit TPileGestionMessageSimple(const IPtr<IGestionMessageSimple>& AGestion = nullptr);

  // The top handler answers; an empty top answers 6 (0 for the timed form) without showing
  // anything. An empty stack raises EListError.
  int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                          uint16_t ABoutons, void* AExtra, bool AOption1, bool AOption2, bool AOption3,
                          bool AOption4) override;
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai,
                                   uint8_t AGenre, uint16_t ABoutons, bool AOption1, bool AOption2,
                                   bool AOption3) override;
  bool AvecSkin() override { return false; }
  void Empiler(const IPtr<IGestionMessageSimple>& AGestion) override;
  void Depiler() override;

 private:
  const IPtr<IGestionMessageSimple>& Sommet() const;

  std::vector<IPtr<IGestionMessageSimple>> FPile;
};

// The registered stack, on the main thread only; empty elsewhere or when none is registered.
IPtr<IPileGestionMessageSimple> GetGestionMessageSimple();
// Through the stack; 6 without a stack on the main thread; the negative answer (7) off it.
int32_t AfficherMessageSimple(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                              uint16_t ABoutons, void* AExtra, bool AOption1, bool AOption2, bool AOption3,
                              bool AOption4);
int32_t DemanderConfirmationSimple(const std::string& ATexte, const std::string& ATitre, bool AOption4 = false);
int32_t AfficherInformationSimple(const std::string& ATexte, const std::string& ATitre, bool AOption4 = false);
int32_t AfficherMessageOk(const std::string& ATexte, bool AOption4 = false);
// The kind of the message boxes that tell a failure (red title, "Erreur").
inline constexpr uint8_t GenreMessageErreur = 5;
// A failure told to the user, with a "Fermer" button, under its heading ATitre when there is one;
// AOption4: the text is markup.
int32_t AfficherErreurSimple(const std::string& ATexte, const std::string& ATitre = "", bool AOption4 = false);
void AfficherMessageOkAvecTitre(const std::string& ATexte, const std::string& ATitre, bool AOption4 = false);
