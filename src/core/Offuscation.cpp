/*
 * Scrambles byte strings under a random header, restores them, and builds on this the comparison
 * and stored text of passwords and logins. One routine, Combiner, serves both directions, because
 * a second XOR with the same key stream cancels the first. The variants with control turn a false
 * result into an exception, and the comparisons go through them. A password and a login differ
 * here only in the comparison mode they set.
 */
#include "core/Offuscation.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/GestionIcu.h"
#include "core/Hexa.h"
#include "core/Texte.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PetitBoutiste.h"

namespace {

constexpr char LabelFlux[] = "Solvard/offuscation/1";

// XORs the body with the key stream derived from the 4 header bytes.
void Combiner(const uint8_t* AEntete, uint8_t* ACorps, size_t ATaille) {
  uint8_t bloc[32];
  // Each SHA-256 digest covers 32 bytes of the body, and the counter makes successive digests
  // differ. A body of 48 bytes takes all of digest 0 for bytes 0 to 31 and the first 16 bytes of
  // digest 1 for the rest.
  for (size_t p = 0, compteur = 0; p < ATaille; p += sizeof bloc, ++compteur) {
    crypto::THachage h(crypto::AlgoSha256);
    // The -1 keeps the terminating zero of the literal out of the hash; hashing it would change
    // the stream and make values already stored unreadable.
    h.Ajouter(LabelFlux, sizeof LabelFlux - 1);
    h.Ajouter(AEntete, 4);
    uint8_t c[4];
    EcrirePetitBoutiste(c, static_cast<uint32_t>(compteur));
    h.Ajouter(c, 4);
    TOctets flux = h.Terminer();
    std::memcpy(bloc, flux.data(), sizeof bloc);
    size_t n = std::min(sizeof bloc, ATaille - p);
    for (size_t i = 0; i < n; ++i) ACorps[p + i] ^= bloc[i];
    crypto::Effacer(flux);
  }
  crypto::Effacer(bloc, sizeof bloc);
}

}  // namespace

TOctets Offusquer(const TOctets& AOctets) {
  size_t n = AOctets.size();
  // Rounds up to a multiple of 16 strictly above n, so there is at least one pad byte: n = 5 gives
  // m = 16 and 11 pad bytes, n = 16 gives m = 32 and 16 pad bytes, and an empty input still gives
  // a body of 16.
  size_t m = 16 * (n / 16 + 1);
  TOctets r(4 + m);
  crypto::Aleatoire(r.data(), 4);
  std::copy(AOctets.begin(), AOctets.end(), r.begin() + 4);
  std::fill(r.begin() + 4 + static_cast<ptrdiff_t>(n), r.end(), static_cast<uint8_t>(m - n));
  Combiner(r.data(), r.data() + 4, m);
  return r;
}

TOctets OffusquerChaine(const std::string& ATexte) {
  TOctets clair(ATexte.begin(), ATexte.end());
  TOctets r = Offusquer(clair);
  crypto::Effacer(clair);
  return r;
}

bool Desoffusquer(const TOctets& AOctets, TOctets& AResultat) {
  AResultat.clear();
  if (AOctets.size() < 4) return false;
  size_t l = AOctets.size() - 4;
  // An empty body needs its own test, since 0 is also a multiple of 16 and back() below requires
  // at least one byte.
  if (l < 1 || l % 16 != 0) return false;
  TOctets corps(AOctets.begin() + 4, AOctets.end());
  Combiner(AOctets.data(), corps.data(), l);
  uint8_t p = corps.back();
  // The range of p is tested before corps.end() - p is formed, so a wrong last byte cannot move
  // the start of the scan before the body.
  bool ok = p != 0 && p <= 16 && p <= l &&
            std::all_of(corps.end() - p, corps.end(), [p](uint8_t o) { return o == p; });
  if (!ok) {
    crypto::Effacer(corps);
    return false;
  }
  corps.resize(l - p);
  AResultat = std::move(corps);
  return true;
}

TOctets DesoffusquerAvecControle(const TOctets& AOctets) {
  TOctets r;
  if (!Desoffusquer(AOctets, r)) throw Exception(LoadResString(Offuscation_RS_ErreurDesoffuscation));
  return r;
}

bool DesoffusquerChaine(const TOctets& AOctets, std::string& ATexte) {
  TOctets r;
  ATexte.clear();
  if (!Desoffusquer(AOctets, r)) return false;
  ATexte.assign(r.begin(), r.end());
  crypto::Effacer(r);
  return true;
}

std::string DesoffusquerChaineAvecControle(const TOctets& AOctets) {
  std::string r;
  if (!DesoffusquerChaine(AOctets, r)) throw Exception(LoadResString(Offuscation_RS_ErreurDesoffuscation));
  return r;
}

int ComparerOffusques(const TOctets& A, const TOctets& B, TypeModeComparaison AOptions) {
  // Equal scrambled bytes answer 0 without being decoded. Different bytes prove nothing, since the
  // random header gives one text many scrambled forms, so both sides must then be restored.
  if (&A == &B || A == B) return 0;
  std::string a = DesoffusquerChaineAvecControle(A);
  std::string b = DesoffusquerChaineAvecControle(B);
  uint32_t drapeaux = (AOptions & ocIgnorerCasse ? NORM_IGNORECASE : 0u) |
                      (AOptions & ocIgnorerNonEspacement ? NORM_IGNORENONSPACE : 0u);
  // CompareStringLocale answers around CSTR_EQUAL, so the subtraction leaves a negative, null or
  // positive number, which the return reduces to -1, 0 or 1.
  int r = CompareStringLocale(nullptr, drapeaux, a, b) - CSTR_EQUAL;
  crypto::Effacer(a);
  crypto::Effacer(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::string TypeValeurOffusquee::EnClair() const { return DesoffusquerChaineAvecControle(ValeurOffusquee); }

std::string TypeValeurOffusquee::VersTexteStocke() const {
  uint32_t code = (ModeComparaison & ocIgnorerCasse ? 1u : 0u) | (ModeComparaison & ocIgnorerNonEspacement ? 2u : 0u);
  uint8_t o[4];
  EcrirePetitBoutiste(o, code);
  return EnHexa(ValeurOffusquee, true) + EnHexa(o, 4, true);
}

void TypeValeurOffusquee::DepuisTexteStocke(const std::string& ATexte) {
  // Shorter than the options' 8 digits: refused as the hexadecimal reader refuses any bad text.
  if (ATexte.size() < 8) throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
  // The last 8 characters are the options and the rest is the value: a text of 48 characters gives
  // k = 40, hence 20 bytes, a header of 4 and a body of 16.
  size_t k = ATexte.size() - 8;
  TOctets valeur(k / 2);
  DepuisHexa(std::string_view(ATexte).substr(0, k), valeur.data(), valeur.size());
  uint8_t o[4];
  DepuisHexa(std::string_view(ATexte).substr(k), o, 4);
  uint32_t code = LirePetitBoutiste<uint32_t>(o);
  // Both parts are decoded before either field is assigned, so a text that raises leaves the
  // record as it was.
  ValeurOffusquee = std::move(valeur);
  ModeComparaison = (code & 1 ? uint32_t{ocIgnorerCasse} : 0u) | (code & 2 ? uint32_t{ocIgnorerNonEspacement} : 0u);
}

void TypeMotDePasseOffusque::Affecter(const std::string& AValeur) {
  std::string t = Trim(AValeur);
  ValeurOffusquee = OffusquerChaine(t);
  crypto::Effacer(t);
  ModeComparaison = 0;
}

int TypeMotDePasseOffusque::Comparer(const TypeMotDePasseOffusque& G, const TypeMotDePasseOffusque& D) {
  // The options of both sides are united, so one side that ignores case is enough for the
  // comparison to ignore it.
  return ComparerOffusques(G.ValeurOffusquee, D.ValeurOffusquee, G.ModeComparaison | D.ModeComparaison);
}

void TypeLoginOffusque::Affecter(const std::string& AValeur) {
  std::string t = Trim(AValeur);
  ValeurOffusquee = OffusquerChaine(t);
  crypto::Effacer(t);
  ModeComparaison = ocIgnorerCasse;
}

int TypeLoginOffusque::Comparer(const TypeLoginOffusque& G, const TypeLoginOffusque& D) {
  return ComparerOffusques(G.ValeurOffusquee, D.ValeurOffusquee, G.ModeComparaison | D.ModeComparaison);
}
