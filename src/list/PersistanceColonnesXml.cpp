/*
 * Keeps a list's column layout in one section of the parameter store: an element per column, found
 * by its "Nom" attribute, and attributes on the section for what concerns the whole list. Reads
 * and writes share an index of the column elements, built at the first lookup. A save calls
 * DebuterEcriture first, which empties the section, then the setters, then Enregistrer, which has
 * the store write its file. Reads return nullopt for a missing or unacceptable value, so the
 * caller can tell it from a stored zero.
 */
#include "list/PersistanceColonnesXml.h"

#include <charconv>
#include <cstdint>

#include "platform/rtl/Assertion.h"

namespace {
constexpr int32_t KVersionSection = 1;
constexpr int32_t KLargeurMax = 100000;
}  // namespace

TPersistanceColonnesXml::TPersistanceColonnesXml(const IPtr<IPersistanceParametresApplicatif>& AStore,
                                                 const std::string& ANomSection)
    : TObjetInterfacable(true), FStore(AStore) {
  VR_ASSERT(FStore);
  FSection = FStore->AjouterNoeud(ANomSection, KVersionSection, false);
}

// The flag is set before the section is tested, so a null section counts as indexed and finds no
// column. When two elements bear the same name, try_emplace keeps the first.
void TPersistanceColonnesXml::Indexer() {
  if (FIndexe) return;
  FIndexe = true;
  FColonnes.clear();
  if (!FSection) return;
  for (const TNoeudXml& n : FSection.Enfants()) {
    if (FColonnes.size() >= KMaxColonnesPersistees) break;
    if (n.Type() != TypeNoeudXml::ntElement || n.Nom() != "Colonne" || !n.AAttribut("Nom")) continue;
    FColonnes.try_emplace(n.Attribut("Nom"), n);
  }
}

TNoeudXml TPersistanceColonnesXml::Colonne(const std::string& ANom) {
  Indexer();
  const auto it = FColonnes.find(ANom);
  return it == FColonnes.end() ? TNoeudXml() : it->second;
}

TNoeudXml TPersistanceColonnesXml::ColonneEcrite(const std::string& ANom) {
  if (TNoeudXml n = Colonne(ANom)) return n;
  TNoeudXml n = FSection.AjouterEnfant(FSection.CreerElement("Colonne"));
  n.SetAttribut("Nom", ANom);
  // Indexed at once, so the next attribute written for this column goes to the same element
  // instead of a second one.
  FColonnes.emplace(ANom, n);
  return n;
}

void TPersistanceColonnesXml::DebuterEcriture(int32_t APPI, TypeOptionsColonnes) {
  // A save describes the whole layout: the columns of the previous one go.
  for (const TNoeudXml& n : FSection.Enfants()) FSection.RetirerEnfant(n);
  for (const char* a : {"EtatListe", "Niveaux", "NiveauCourant"}) FSection.RetirerAttribut(a);
  FColonnes.clear();
  // The emptied index already matches the emptied section, so no later lookup needs to walk it.
  FIndexe = true;
  FSection.SetAttribut("PPI", std::to_string(APPI));
}

void TPersistanceColonnesXml::Ecrire(const std::string& ANom, const char* AAttribut, int32_t AValeur) {
  ColonneEcrite(ANom).SetAttribut(AAttribut, std::to_string(AValeur));
}

void TPersistanceColonnesXml::DefinirCleTri(const std::string& ANom, bool AEstCle, int32_t ANumero, bool,
                                            int8_t ASens) {
  TNoeudXml n = ColonneEcrite(ANom);
  if (!AEstCle) {
    n.RetirerAttribut("Tri");
    n.RetirerAttribut("Sens");
    return;
  }
  n.SetAttribut("Tri", std::to_string(ANumero));
  n.SetAttribut("Sens", std::to_string(ASens));
}

void TPersistanceColonnesXml::DefinirEtatListe(int32_t AEtat) { FSection.SetAttribut("EtatListe", std::to_string(AEtat)); }

void TPersistanceColonnesXml::DefinirNiveaux(int32_t ANombre, int32_t ACourant) {
  FSection.SetAttribut("Niveaux", std::to_string(ANombre));
  FSection.SetAttribut("NiveauCourant", std::to_string(ACourant));
}

// The whole text must be a number within the bounds: "", "12px" or an overflowing value gives
// nullopt, and nothing is clamped.
std::optional<int32_t> TPersistanceColonnesXml::Entier(const TNoeudXml& ANoeud, const char* AAttribut, int32_t AMin,
                                                       int32_t AMax) {
  if (!ANoeud || !ANoeud.AAttribut(AAttribut)) return std::nullopt;
  const std::string t = ANoeud.Attribut(AAttribut);
  int32_t v = 0;
  const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (erreur != std::errc() || fin != t.data() + t.size() || v < AMin || v > AMax) return std::nullopt;
  return v;
}

std::optional<bool> TPersistanceColonnesXml::Booleen(const std::string& ANom, const char* AAttribut) {
  const auto v = Entier(Colonne(ANom), AAttribut, 0, 1);
  if (!v) return std::nullopt;
  return *v == 1;
}

std::optional<int32_t> TPersistanceColonnesXml::Largeur(const std::string& ANom, int32_t APPI) {
  const auto l = Entier(Colonne(ANom), "Largeur", 0, KLargeurMax);
  if (!l) return std::nullopt;
  const auto ppi = Entier(FSection, "PPI", 1, 10000);
  // Without a valid stored resolution or a positive requested one, the width is returned unscaled.
  if (!ppi || APPI <= 0 || *ppi == APPI) return l;
  // Adding half the divisor rounds to nearest: 101 stored at 96 and read at 144 gives (14544 + 48)
  // / 96 = 152. The product is taken in 64 bits because it can exceed 32.
  return static_cast<int32_t>((static_cast<int64_t>(*l) * APPI + *ppi / 2) / *ppi);
}

std::optional<int32_t> TPersistanceColonnesXml::LargeurMM(const std::string& ANom) {
  return Entier(Colonne(ANom), "LargeurMM", 0, KLargeurMax);
}

std::optional<int32_t> TPersistanceColonnesXml::Rang(const std::string& ANom) {
  return Entier(Colonne(ANom), "Rang", 1, static_cast<int32_t>(KMaxColonnesPersistees));
}

std::optional<TypeCleTriColonne> TPersistanceColonnesXml::CleTri(const std::string& ANom) {
  const TNoeudXml n = Colonne(ANom);
  const auto numero = Entier(n, "Tri", 1, 2);
  if (!numero) return std::nullopt;
  TypeCleTriColonne c;
  c.Numero = *numero;
  // A missing, invalid or zero direction leaves the default of TypeCleTriColonne, and the key
  // still counts.
  if (const auto s = Entier(n, "Sens", -1, 1); s && *s != 0) c.Sens = static_cast<int8_t>(*s);
  return c;
}

std::optional<int32_t> TPersistanceColonnesXml::EtatListe() { return Entier(FSection, "EtatListe", INT32_MIN, INT32_MAX); }

std::optional<std::pair<int32_t, int32_t>> TPersistanceColonnesXml::Niveaux() {
  const auto n = Entier(FSection, "Niveaux", 0, 9);
  const auto c = Entier(FSection, "NiveauCourant", 0, 9);
  // The two values go together: if either is unusable, neither is returned.
  if (!n || !c) return std::nullopt;
  return std::make_pair(*n, *c);
}

bool TPersistanceColonnesXml::Enregistrer() { return FStore->EcrireFichier(); }
