#pragma once
// Symmetric ciphers of the channels over the cryptography wrappers: AES (algorithm 417) and
// triple DES (321) in CBC mode with PKCS#7 padding; a cipher without initialisation vector uses an
// all-zero one, and every call starts again from the initial vector. The older-API fallback of the
// Windows program (chosen after a failed self-test of the first API) has no counterpart here: there
// is one implementation. Authenticated modes (nonce and tag) are not offered: no channel uses them.

#include <cstdint>
#include <memory>

#include "core/ObjetInterfacable.h"
#include "core/VrWinCrypt.h"
#include "ipc/I_Chiffreur.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Chiffreur_RS_DechiffrementImpossible, "Ce chiffreur ne permet pas le déchiffrement.");
inline constexpr uint32_t AlgorithmeAesCbc = 417;
inline constexpr uint32_t Algorithme3DesCbc = 321;

class TChiffreur : public TObjetInterfacable, public IChiffreur {
 public:
  TChiffreur() : TObjetInterfacable(true) {}
  void Chiffrer(TOctets& AResultat, const TOctets& ADonnees) override;
  bool EssayerDechiffrer(const TOctets& ADonnees, TOctets& AResultat) override;
  void DechiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) override;
  void Dechiffrer(TOctets& AResultat, const TOctets& ADonnees) override;
  bool EstChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) override;
  void VerifierChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) override;
};

class TChiffreurSymetriqueCng : public TChiffreur {
 public:
  TChiffreurSymetriqueCng(uint32_t AAlgorithme, const TOctets& ACle, const TOctets& AVecteurInitial,
                          uint32_t ATailleBloc);
  ~TChiffreurSymetriqueCng() override;
  void ChiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) override;
  bool PeutDechiffrer() override { return true; }
  bool EssayerDechiffrerTampon(const uint8_t* ADonnees, int32_t ATaille, TOctets& AResultat) override;

 private:
  std::unique_ptr<crypto::TCleSymetrique> FCle;
  TOctets FVecteurInitial;
  uint32_t FTailleBloc;
};

void CreerChiffreurSymetrique(IPtr<IChiffreur>& AChiffreur, uint32_t AAlgorithme, const TOctets& ACle,
                              const TOctets& AVecteurInitial, uint32_t ATailleBloc);
void CreerChiffreurAes(IPtr<IChiffreur>& AChiffreur, const TOctets& ACle, const TOctets& AVecteurInitial);
// AES-256-CBC whose key and vector are the two parts of the SHA-384 digest of the key material.
void CreerChiffreurDepuisDonnees(IPtr<IChiffreur>& AChiffreur, const TOctets& ADonnees);
