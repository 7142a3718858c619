#include "ipc/Chiffreur.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

void LeverErreurChiffrementCanal() { throw EExceptionChiffrementCanal(LoadResString(Chiffreur_RS_EchecChiffrement)); }

void TChiffreur::Chiffrer(TOctets& AResultat, const TOctets& ADonnees) {
  ChiffrerTampon(AResultat, ADonnees.data(), static_cast<int32_t>(ADonnees.size()));
}

bool TChiffreur::EssayerDechiffrer(const TOctets& ADonnees, TOctets& AResultat) {
  AResultat.clear();
  return EssayerDechiffrerTampon(ADonnees.data(), static_cast<int32_t>(ADonnees.size()), AResultat);
}

void TChiffreur::DechiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) {
  if (!PeutDechiffrer()) throw Exception(LoadResString(Chiffreur_RS_DechiffrementImpossible));
  if (!EssayerDechiffrerTampon(ADonnees, ATaille, AResultat)) LeverErreurChiffrementCanal();
}

void TChiffreur::Dechiffrer(TOctets& AResultat, const TOctets& ADonnees) {
  DechiffrerTampon(AResultat, ADonnees.data(), static_cast<int32_t>(ADonnees.size()));
}

bool TChiffreur::EstChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) {
  TOctets clair;
  if (!EssayerDechiffrer(AChiffre, clair)) return false;
  return clair == AClair;
}

void TChiffreur::VerifierChiffrementDe(const TOctets& AClair, const TOctets& AChiffre) {
  if (!EstChiffrementDe(AClair, AChiffre)) LeverErreurChiffrementCanal();
}

namespace {
const EVP_CIPHER* Algorithme(uint32_t AAlgorithme, size_t ATailleCle) {
  if (AAlgorithme == AlgorithmeAesCbc) {
    if (ATailleCle == 16) return EVP_aes_128_cbc();
    if (ATailleCle == 24) return EVP_aes_192_cbc();
    if (ATailleCle == 32) return EVP_aes_256_cbc();
  }
  if (AAlgorithme == Algorithme3DesCbc && ATailleCle == 24) return EVP_des_ede3_cbc();
  return nullptr;
}

struct TLibererContexte {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using TContexte = std::unique_ptr<EVP_CIPHER_CTX, TLibererContexte>;

bool Executer(const EVP_CIPHER* AAlgo, const TOctets& ACle, const TOctets& AVecteur, bool AChiffrer,
              const uint8_t* ADonnees, int32_t ATaille, TOctets& AResultat) {
  if (ATaille < 0) return false;
  TContexte ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), AAlgo, nullptr, ACle.data(), AVecteur.data(), AChiffrer ? 1 : 0) != 1) return false;
  TOctets sortie(static_cast<size_t>(ATaille) + static_cast<size_t>(EVP_CIPHER_block_size(AAlgo)));
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), sortie.data(), &n1, ADonnees, ATaille) != 1) return false;
  if (EVP_CipherFinal_ex(ctx.get(), sortie.data() + n1, &n2) != 1) return false;
  sortie.resize(static_cast<size_t>(n1 + n2));
  AResultat = std::move(sortie);
  return true;
}
}  // namespace

TChiffreurSymetrique::TChiffreurSymetrique(uint32_t AAlgorithme, const TOctets& ACle, const TOctets& AVecteurInitial,
                                           uint32_t ATailleBloc)
    : FAlgorithme(Algorithme(AAlgorithme, ACle.size())), FCle(ACle), FTailleBloc(ATailleBloc) {
  if (!FAlgorithme || ATailleBloc == 0 ||
      static_cast<uint32_t>(EVP_CIPHER_block_size(static_cast<const EVP_CIPHER*>(FAlgorithme))) != ATailleBloc)
    LeverErreurChiffrementCanal();
  if (!AVecteurInitial.empty() && AVecteurInitial.size() != ATailleBloc) LeverErreurChiffrementCanal();
  FVecteurInitial = AVecteurInitial.empty() ? TOctets(ATailleBloc, 0) : AVecteurInitial;
}

TChiffreurSymetrique::~TChiffreurSymetrique() {
  OPENSSL_cleanse(FCle.data(), FCle.size());
  OPENSSL_cleanse(FVecteurInitial.data(), FVecteurInitial.size());
}

void TChiffreurSymetrique::ChiffrerTampon(TOctets& AResultat, const uint8_t* ADonnees, int32_t ATaille) {
  TOctets r;
  if (!Executer(static_cast<const EVP_CIPHER*>(FAlgorithme), FCle, FVecteurInitial, true, ADonnees, ATaille, r))
    LeverErreurChiffrementCanal();
  size_t attendu = (static_cast<size_t>(ATaille) / FTailleBloc + 1) * FTailleBloc;
  if (r.size() != attendu) LeverErreurChiffrementCanal();
  AResultat = std::move(r);
}

bool TChiffreurSymetrique::EssayerDechiffrerTampon(const uint8_t* ADonnees, int32_t ATaille, TOctets& AResultat) {
  return Executer(static_cast<const EVP_CIPHER*>(FAlgorithme), FCle, FVecteurInitial, false, ADonnees, ATaille,
                  AResultat);
}

void CreerChiffreurSymetrique(IPtr<IChiffreur>& AChiffreur, uint32_t AAlgorithme, const TOctets& ACle,
                              const TOctets& AVecteurInitial, uint32_t ATailleBloc) {
  AChiffreur = CreerInterface<IChiffreur, TChiffreurSymetrique>(AAlgorithme, ACle, AVecteurInitial, ATailleBloc);
}

void CreerChiffreurAes(IPtr<IChiffreur>& AChiffreur, const TOctets& ACle, const TOctets& AVecteurInitial) {
  CreerChiffreurSymetrique(AChiffreur, AlgorithmeAesCbc, ACle, AVecteurInitial, 16);
}

void CreerChiffreurDepuisDonnees(IPtr<IChiffreur>& AChiffreur, const TOctets& ADonnees) {
  TOctets empreinte(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  if (EVP_Digest(ADonnees.data(), ADonnees.size(), empreinte.data(), &n, EVP_sha384(), nullptr) != 1)
    LeverErreurChiffrementCanal();
  empreinte.resize(n);
  if (empreinte.size() != 48) throw Exception(LoadResString(Chiffreur_RS_TailleHachage));
  TOctets cle(empreinte.begin(), empreinte.begin() + 32);
  TOctets vecteur(empreinte.begin() + 32, empreinte.end());
  CreerChiffreurAes(AChiffreur, cle, vecteur);
  OPENSSL_cleanse(cle.data(), cle.size());
  OPENSSL_cleanse(empreinte.data(), 32);
}
