/*
 * Implements the ciphers behind IChiffreur in two layers. TChiffreur reduces the whole-array calls
 * to the buffer calls, and TChiffreurSymetriqueCng supplies those buffer calls over a symmetric
 * key and an initial vector fixed at construction. Failures surface in two ways: the "Essayer"
 * methods return false, while the others raise. The creation functions at the end hand out such an
 * object as an interface, from a given key or from arbitrary data hashed into a key and a vector.
 */
#include "ipc/Chiffreur.h"

#include <openssl/crypto.h>

void TChiffreur::Chiffrer(TOctets& AResultat, const TOctets& ADonnees) {
  ChiffrerTampon(AResultat, ADonnees.data(), static_cast<int32_t>(ADonnees.size()));
}

bool TChiffreur::EssayerDechiffrer(const TOctets& ADonnees, TOctets& AResultat) {
  // Cleared first, so that earlier content is not mistaken for plaintext when the attempt fails
  // before writing anything.
  AResultat.clear();
  return EssayerDechiffrerTampon(ADonnees.data(), static_cast<int32_t>(ADonnees.size()), AResultat);
}

void TChiffreur::DechiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) {
  // A cipher that cannot decrypt at all gets its own message, distinct from a failed decryption.
  if (!PeutDechiffrer()) throw Exception(LoadResString(Chiffreur_RS_DechiffrementImpossible));
  if (!EssayerDechiffrerTampon(ADonnees, ATaille, AResultat)) LeverErreurChiffrement();
}

void TChiffreur::Dechiffrer(TOctets& AResultat, const TOctets& ADonnees) {
  DechiffrerTampon(AResultat, ADonnees.data(), static_cast<int32_t>(ADonnees.size()));
}

bool TChiffreur::EstChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) {
  TOctets clair;
  // The comparison is made on the decrypted side; data that does not decrypt counts as a mismatch,
  // not as an error.
  if (!EssayerDechiffrer(AChiffre, clair)) return false;
  return clair == AClair;
}

void TChiffreur::VerifierChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) {
  if (!EstChiffrementDe(AClair, AChiffre)) LeverErreurChiffrement();
}

TChiffreurSymetriqueCng::TChiffreurSymetriqueCng(uint32_t AAlgorithme, const TOctets& ACle,
                                                 const TOctets& AVecteurInitial, uint32_t ATailleBloc)
    : FTailleBloc(ATailleBloc) {
  // A zero block size must be refused here, since ChiffrerTampon divides by it.
  if (ATailleBloc == 0) LeverErreurChiffrement();
  if (!AVecteurInitial.empty() && AVecteurInitial.size() != ATailleBloc) LeverErreurChiffrement();
  FVecteurInitial = AVecteurInitial.empty() ? TOctets(ATailleBloc, 0) : AVecteurInitial;
  try {
    FCle = BCryptGenererCleSymetrique(AAlgorithme, ACle);
  } catch (const EExceptionChiffrement&) {
    throw;
  } catch (const Exception&) {
    // An algorithm or a key length the cipher does not take.
    LeverErreurChiffrement();
  }
}

TChiffreurSymetriqueCng::~TChiffreurSymetriqueCng() { OPENSSL_cleanse(FVecteurInitial.data(), FVecteurInitial.size()); }

void TChiffreurSymetriqueCng::ChiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) {
  if (ATaille < 0) LeverErreurChiffrement();
  // Working on a copy keeps FVecteurInitial intact whatever the call does with its argument.
  TOctets vecteur = FVecteurInitial;
  TOctets r = BCryptChiffrer(*FCle, ADonnees, static_cast<size_t>(ATaille), vecteur, true);
  // Padding adds 1 to a full block of bytes: with blocks of 16, 20 bytes give 32, 32 give 48 and 0
  // give 16.
  size_t attendu = (static_cast<size_t>(ATaille) / FTailleBloc + 1) * FTailleBloc;
  if (r.size() != attendu) LeverErreurChiffrement();
  AResultat = std::move(r);
}

bool TChiffreurSymetriqueCng::EssayerDechiffrerTampon(const uint8_t* ADonnees, int32_t ATaille, TOctets& AResultat) {
  if (ATaille < 0) return false;
  TOctets vecteur = FVecteurInitial;
  try {
    return BCryptDechiffrer(*FCle, ADonnees, static_cast<size_t>(ATaille), vecteur, true, AResultat);
  } catch (const Exception&) {
    return false;
  }
}

void CreerChiffreurSymetrique(IPtr<IChiffreur>& AChiffreur, uint32_t AAlgorithme, const TOctets& ACle,
                              const TOctets& AVecteurInitial, uint32_t ATailleBloc) {
  AChiffreur = CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(AAlgorithme, ACle, AVecteurInitial, ATailleBloc);
}

void CreerChiffreurAes(IPtr<IChiffreur>& AChiffreur, const TOctets& ACle, const TOctets& AVecteurInitial) {
  CreerChiffreurSymetrique(AChiffreur, AlgorithmeAesCbc, ACle, AVecteurInitial, 16);
}

void CreerChiffreurDepuisDonnees(IPtr<IChiffreur>& AChiffreur, const TOctets& ADonnees) {
  TOctets empreinte = Hacher(crypto::AlgoSha384, ADonnees);
  // The split below needs exactly 48 bytes: 32 for the key and 16 for the vector, which is the
  // block size CreerChiffreurAes passes on.
  if (empreinte.size() != 48) LeverErreurTailleHachage();
  TOctets cle(empreinte.begin(), empreinte.begin() + 32);
  TOctets vecteur(empreinte.begin() + 32, empreinte.end());
  CreerChiffreurAes(AChiffreur, cle, vecteur);
  OPENSSL_cleanse(cle.data(), cle.size());
  OPENSSL_cleanse(empreinte.data(), 32);
}
