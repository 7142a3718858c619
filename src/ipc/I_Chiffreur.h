/*
 * Declares encryption and decryption of byte blocks, each offered for a raw buffer with a length
 * and for a byte vector. Results come back through a reference parameter, and the order of the
 * parameters differs between the forms.
 */
#pragma once
// The symmetric cipher of the channel frames.

#include <cstdint>
#include <vector>

#include "platform/rtl/Interface.h"

using TOctets = std::vector<uint8_t>;

class IChiffreur : public virtual IInterface {
 public:
  VR_INTERFACE(IChiffreur, "{D7A1C3E5-2B46-4F8E-9A0C-5E3B7D1F6A24}");
  virtual void ChiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) = 0;
  virtual void Chiffrer(TOctets& AResultat, const TOctets& ADonnees) = 0;
  virtual bool PeutDechiffrer() = 0;
  // Reports failure through its return value and takes the result last, whereas DechiffrerTampon
  // takes the result first and returns nothing.
  virtual bool EssayerDechiffrerTampon(const uint8_t* ADonnees, int32_t ATaille, TOctets& AResultat) = 0;
  virtual bool EssayerDechiffrer(const TOctets& ADonnees, TOctets& AResultat) = 0;
  virtual void DechiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) = 0;
  virtual void Dechiffrer(TOctets& AResultat, const TOctets& ADonnees) = 0;
  // AChiffre decrypts to exactly AClair.
  virtual bool EstChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) = 0;
  // Same arguments as EstChiffrementDe but no return value, so a caller gets no boolean to test.
  virtual void VerifierChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) = 0;
};
