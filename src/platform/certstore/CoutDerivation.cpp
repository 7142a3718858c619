#include "platform/certstore/CoutDerivation.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <string>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

namespace certstore {

namespace {

constexpr uint64_t KInfini = std::numeric_limits<uint64_t>::max();

uint64_t Entier(const ASN1_INTEGER* AEntier) {
  uint64_t v = 0;
  // A negative count or one past 64 bits asks for too much.
  return AEntier && ASN1_INTEGER_get_uint64(&v, AEntier) == 1 ? v : KInfini;
}

uint64_t Produit(uint64_t A, uint64_t B) { return A != 0 && B > KInfini / A ? KInfini : A * B; }

template <class T>
T* Deballer(const ASN1_ITEM* AType, const ASN1_TYPE* AParametre) {
  return AParametre ? static_cast<T*>(ASN1_TYPE_unpack_sequence(AType, AParametre)) : nullptr;
}

// The iterations of one password-based encryption; 0 when its parameters do not read (the
// decryption fails on them without deriving anything).
uint64_t CoutAlgorithme(const X509_ALGOR* AAlgorithme) {
  if (!AAlgorithme) return 0;
  if (OBJ_obj2nid(AAlgorithme->algorithm) != NID_pbes2) {
    // The PKCS #12 and PKCS #5 v1 schemes: salt and iteration count.
    std::unique_ptr<PBEPARAM, decltype(&PBEPARAM_free)> p(Deballer<PBEPARAM>(ASN1_ITEM_rptr(PBEPARAM), AAlgorithme->parameter),
                                                         PBEPARAM_free);
    return p ? Entier(p->iter) : 0;
  }
  std::unique_ptr<PBE2PARAM, decltype(&PBE2PARAM_free)> p2(
      Deballer<PBE2PARAM>(ASN1_ITEM_rptr(PBE2PARAM), AAlgorithme->parameter), PBE2PARAM_free);
  if (!p2 || !p2->keyfunc) return 0;
  switch (OBJ_obj2nid(p2->keyfunc->algorithm)) {
    case NID_id_pbkdf2: {
      std::unique_ptr<PBKDF2PARAM, decltype(&PBKDF2PARAM_free)> k(
          Deballer<PBKDF2PARAM>(ASN1_ITEM_rptr(PBKDF2PARAM), p2->keyfunc->parameter), PBKDF2PARAM_free);
      return k ? Entier(k->iter) : 0;
    }
    case NID_id_scrypt: {
      std::unique_ptr<SCRYPT_PARAMS, decltype(&SCRYPT_PARAMS_free)> s(
          Deballer<SCRYPT_PARAMS>(ASN1_ITEM_rptr(SCRYPT_PARAMS), p2->keyfunc->parameter), SCRYPT_PARAMS_free);
      if (!s) return 0;
      return Produit(Produit(Entier(s->costParameter), Entier(s->blockSize)), Entier(s->parallelizationParameter));
    }
    default:
      return 0;
  }
}

std::atomic<uint64_t> GParDerivation{IterationsDerivationMax};
std::atomic<uint64_t> GParFichier{IterationsFichierMax};

// The derivations of one file, counted as they are found; over a limit, the file is refused.
class TCompte {
 public:
  void Ajouter(uint64_t AIterations) {
    if (AIterations > FLimites.ParDerivation) throw EDerivationTropCouteuse(AIterations);
    FTotal += AIterations;
    if (FTotal > FLimites.ParFichier) throw EDerivationTropCouteuse(FTotal);
  }

 private:
  const TLimitesDerivation FLimites = LimitesDerivation();
  uint64_t FTotal = 0;
};

void CompterSacs(const STACK_OF(PKCS12_SAFEBAG)* ASacs, TCompte& ACompte, int AProfondeur) {
  for (int i = 0; ASacs && i < sk_PKCS12_SAFEBAG_num(ASacs); ++i) {
    const PKCS12_SAFEBAG* sac = sk_PKCS12_SAFEBAG_value(ASacs, i);
    switch (PKCS12_SAFEBAG_get_nid(sac)) {
      case NID_pkcs8ShroudedKeyBag: {
        const X509_ALGOR* algorithme = nullptr;
        X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(sac), &algorithme, nullptr);
        ACompte.Ajouter(CoutAlgorithme(algorithme));
        break;
      }
      case NID_safeContentsBag:
        // Bags within bags: as deep as anyone nests them. The reader descends without limit and
        // derives any key it finds below, so a file nested deeper than this is refused whole.
        if (AProfondeur >= ProfondeurSacsMax) throw EFichierCleTropComplexe("sacs imbriques trop profondement");
        CompterSacs(PKCS12_SAFEBAG_get0_safes(sac), ACompte, AProfondeur + 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace

TLimitesDerivation LimitesDerivation() { return {GParDerivation.load(), GParFichier.load()}; }

void DefinirLimitesDerivation(const TLimitesDerivation& ALimites) {
  GParDerivation.store(ALimites.ParDerivation);
  GParFichier.store(ALimites.ParFichier);
}

void VerifierCoutPfx(const PKCS12* AP12, const std::string& AMotDePasse) {
  TCompte compte;
  const bool sansMotDePasse = AMotDePasse.empty();
  if (PKCS12_mac_present(AP12)) {
    const ASN1_INTEGER* iterations = nullptr;
    PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterations, AP12);
    // Without a password, the MAC is checked with none and with an empty one.
    const uint64_t mac = iterations ? Entier(iterations) : 1;
    compte.Ajouter(mac);
    if (sansMotDePasse) compte.Ajouter(mac);
  }
  std::unique_ptr<STACK_OF(PKCS7), void (*)(STACK_OF(PKCS7)*)> parties(
      PKCS12_unpack_authsafes(AP12), [](STACK_OF(PKCS7)* P) { sk_PKCS7_pop_free(P, PKCS7_free); });
  if (!parties) {
    ERR_clear_error();
    return;
  }
  // The bags of one part, freed also when a count inside them refuses the file.
  auto libererSacs = [](STACK_OF(PKCS12_SAFEBAG)* S) { sk_PKCS12_SAFEBAG_pop_free(S, PKCS12_SAFEBAG_free); };
  for (int i = 0; i < sk_PKCS7_num(parties.get()); ++i) {
    PKCS7* p7 = sk_PKCS7_value(parties.get(), i);
    std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), decltype(libererSacs)> sacs(nullptr, libererSacs);
    if (PKCS7_type_is_data(p7)) {
      sacs.reset(PKCS12_unpack_p7data(p7));
    } else if (PKCS7_type_is_encrypted(p7) && p7->d.encrypted && p7->d.encrypted->enc_data) {
      // Opened here to see the keys inside, then again when the blob is read: counted twice.
      const uint64_t cout = CoutAlgorithme(p7->d.encrypted->enc_data->algorithm);
      compte.Ajouter(cout);
      compte.Ajouter(cout);
      sacs.reset(PKCS12_unpack_p7encdata(p7, sansMotDePasse ? nullptr : AMotDePasse.c_str(), sansMotDePasse ? 0 : -1));
      if (!sacs && sansMotDePasse) {
        compte.Ajouter(cout);
        sacs.reset(PKCS12_unpack_p7encdata(p7, "", 0));
      }
    }
    CompterSacs(sacs.get(), compte, 0);
  }
  ERR_clear_error();
}

void VerifierCoutPem(const std::vector<uint8_t>& AOctets) {
  TCompte compte;
  // Every block is read from its own start line, whatever its label and whatever a broken block
  // before it holds: the key reader passes over what it cannot read and would still derive a key
  // found further on. A file holds a few blocks; one with more than the check reads is refused.
  static const std::string KDebut = "-----BEGIN ";
  auto debut = AOctets.begin();
  for (int n = 0;; ++n) {
    debut = std::search(debut, AOctets.end(), KDebut.begin(), KDebut.end());
    if (debut == AOctets.end()) break;
    if (n == BlocsPemMax) throw EFichierCleTropComplexe("trop de blocs PEM");
    const auto decalage = debut - AOctets.begin();
    std::unique_ptr<BIO, decltype(&BIO_free)> b(
        BIO_new_mem_buf(AOctets.data() + decalage, static_cast<int>(AOctets.size() - static_cast<size_t>(decalage))), BIO_free);
    debut += static_cast<std::ptrdiff_t>(KDebut.size());
    char* nom = nullptr;
    char* entete = nullptr;
    unsigned char* donnees = nullptr;
    long taille = 0;
    if (!b || PEM_read_bio(b.get(), &nom, &entete, &donnees, &taille) != 1) continue;
    const unsigned char* p = donnees;
    X509_SIG* cle = d2i_X509_SIG(nullptr, &p, taille);
    OPENSSL_free(nom);
    OPENSSL_free(entete);
    OPENSSL_free(donnees);
    if (!cle) continue;
    const X509_ALGOR* algorithme = nullptr;
    X509_SIG_get0(cle, &algorithme, nullptr);
    const uint64_t cout = CoutAlgorithme(algorithme);
    X509_SIG_free(cle);
    compte.Ajouter(cout);
  }
  ERR_clear_error();
}

}  // namespace certstore
