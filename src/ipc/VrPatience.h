#pragma once
// The progress-factory contract: how a caller drives a wait window (a "progress") without knowing
// the window layer. IFabriqueProgressionAsync is the window side, one window per GUID, callable
// across processes; IFabriqueProgressionAsyncLocale adds what only the local side can answer
// (interruption requests, the window's rectangle). IFabriqueProgression and IProgression are the
// caller's side (FabriqueProgression.h builds them over any asynchronous factory).
// The skinned wait windows register their factory maker (IInstanciateurFabriqueMerePatience) in the
// extension registry; without one, GetFabriqueMerePatience answers a factory without windows.

#include <cstdint>
#include <string>

#include "ipc/SerialisationAuto.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Interface.h"

// A set of TVrPatienceOption, one byte: the constants below are its bits.
using TVrPatienceOptions = uint8_t;
inline constexpr TVrPatienceOptions VrPOAvecInterruption = 1;
inline constexpr TVrPatienceOptions VrPOInfinie = 2;
inline constexpr TVrPatienceOptions VrPODecroissant = 4;
inline constexpr TVrPatienceOptions VrPOInfoSecondaire = 8;
inline constexpr TVrPatienceOptions VrPOPourcentageProgression = 16;
inline constexpr TVrPatienceOptions VrPOChiffreProgression = 32;
inline constexpr TVrPatienceOptions VrPOAfficherRestant = 64;
inline constexpr TVrPatienceOptions VrPOForcerProcessMessage = 128;

// A window's rectangle on the screen; all zero when there is no window.
struct TRectanglePatience {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRectanglePatience&, const TRectanglePatience&) = default;
};

// The window side, one window per GUID; invocable, so that a window of one process can be driven
// from another (a progress-factory parameter travels as this interface). Instancier makes (or,
// for a factory that defers creation, records) the window; the setters apply to the window or
// are recorded for a deferred one; an unknown identifier is ignored.
#define IFabriqueProgressionAsync_METHODES(M)                                                             \
  M(void, Instancier, (const, TGUID, AIdentifiant), (in, TVrPatienceOptions, AOptions), (const, std::string, ACaption)) \
  M(void, Liberer, (const, TGUID, AIdentifiant))                                                          \
  M(void, Afficher, (const, TGUID, AIdentifiant))                                                         \
  M(void, Masquer, (const, TGUID, AIdentifiant))                                                          \
  M(void, SetChangeTitre, (const, TGUID, AIdentifiant), (const, std::string, ATexte))                     \
  M(void, SetTexteInfo, (const, TGUID, AIdentifiant), (const, std::string, ATexte))                       \
  M(void, SetValeur, (const, TGUID, AIdentifiant), (in, int32_t, AValeur))                                \
  M(void, SetValeurMin, (const, TGUID, AIdentifiant), (in, int32_t, AValeur))                             \
  M(void, SetValeurMax, (const, TGUID, AIdentifiant), (in, int32_t, AValeur))                             \
  M(void, SetOptions, (const, TGUID, AIdentifiant), (in, TVrPatienceOptions, AOptions))
VR_INTERFACE_INVOCABLE(IFabriqueProgressionAsync, IInterface, "{894EF628-A664-48B0-9B11-8D16CFE8ECC8}",
                       IFabriqueProgressionAsync_METHODES);

class IFabriqueProgressionAsyncLocale : public virtual IInterface {
 public:
  VR_INTERFACE(IFabriqueProgressionAsyncLocale, "{A16925AC-5AF5-4EB9-A1DC-C386ED34862B}");
  // Whether the user asked that window to interrupt; true when no window exists for it.
  virtual bool Interruption(const TGUID& AIdentifiant) = 0;
  virtual void NettoyerInterruption(const TGUID& AIdentifiant) = 0;
  virtual TRectanglePatience GetScreenRect(const TGUID& AIdentifiant) = 0;
};

class IProgression : public virtual IInterface {
 public:
  VR_INTERFACE(IProgression, "{6690DAC9-3298-4B0B-85A8-3BD4688EC613}");
  virtual bool InterruptionDemandee() = 0;
  virtual void NettoyerInterruption() = 0;
  virtual void SetTitre(const std::string& ATitre) = 0;
  virtual void SetTexteInfo(const std::string& ATexte) = 0;
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetValeurMin() = 0;
  virtual void SetValeurMin(int32_t AValeur) = 0;
  virtual int32_t GetValeurMax() = 0;
  virtual void SetValeurMax(int32_t AValeur) = 0;
  virtual void Avancer(int32_t ADelta) = 0;
  virtual TVrPatienceOptions GetOptions() = 0;
  virtual void SetOptions(TVrPatienceOptions AOptions) = 0;
  virtual bool EstAffichee() = 0;
  virtual TRectanglePatience GetScreenRect() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

class IFabriqueProgression : public virtual IInterface {
 public:
  VR_INTERFACE(IFabriqueProgression, "{33FEF2AC-6559-4444-9872-F302E9D9EC63}");
  virtual IPtr<IFabriqueProgressionAsync> GetFabriqueAsync() = 0;
  // A progress over a new window of the factory (not shown yet). The calls' wait window passes
  // VrPOInfinie, with VrPOAvecInterruption when the user may interrupt it.
  virtual IPtr<IProgression> CreerProgression(TVrPatienceOptions AOptions, const std::string& ACaption) = 0;
};

// Registered in the extension registry by the window layer: makes its wait-window factory
// (with AOption, the factory creates each window when it is first shown instead of at once).
class IInstanciateurFabriqueMerePatience : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurFabriqueMerePatience, "{C2D94E17-6B58-4F3A-8E0D-91A7B3C5E264}");
  virtual IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool AOption) = 0;
};
