/*
 * Finds the row that best answers a typed text. The text is normalised and also read as a value,
 * then a first walk over the cells compares it in the way the column's kind asks for and stops as
 * early as it can. A second walk looks for a plain text prefix if the first kept nothing of weight
 * 4, and a fallback cell is used if there is still no candidate. TParseur gathers the candidates
 * and ChoisirCorrespondance settles between them. Cells are pulled from the source one at a time,
 * so those past the stopping point are normally never described.
 */
#include "list/ParseurListe.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "core/Chaine.h"
#include "core/DateFormat.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/Horloge.h"

namespace {

// The clock counts milliseconds from 1601 and time_t seconds from 1970; this is the gap between
// the two starting points.
constexpr int64_t SecondesDe1601A1970 = 11'644'473'600LL;

bool EstValeur(TypeDrawCell AGenre) { return AGenre == dwNombre || AGenre == dwTime || AGenre == dwDuree; }
bool EstValeurOuTexte(TypeDrawCell AGenre) { return EstValeur(AGenre) || AGenre == dwValTexte; }

TDateTime AujourdHuiLocal() {
  const std::time_t t = static_cast<std::time_t>(HorlogeCourante().HeureSystemeMs() / 1000 - SecondesDe1601A1970);
  std::tm local{};
  localtime_r(&t, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Needed before EncodeDate because a typed day can be joined to a month taken from another date:
// day 31 with a reference in April is refused.
bool DateValide(int AAnnee, int AMois, int AJour) {
  if (AAnnee < 1 || AAnnee > 9999 || AMois < 1 || AMois > 12 || AJour < 1) return false;
  static constexpr int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissextile = (AAnnee % 4 == 0 && AAnnee % 100 != 0) || AAnnee % 400 == 0;
  return AJour <= (AMois == 2 && bissextile ? 29 : jours[AMois - 1]);
}

// The candidates of a vector.
class TSourceVecteur : public TSourceCandidats {
 public:
  // Only a reference is kept, so the vector must outlive the source.
  explicit TSourceVecteur(const std::vector<const TCandidatParseur*>& ACandidats) : FCandidats(ACandidats) {}
  const TCandidatParseur* Candidat(size_t AIndice) override {
    return AIndice < FCandidats.size() ? FCandidats[AIndice] : nullptr;
  }
  size_t NombreMaximal() override { return FCandidats.size(); }

 private:
  const std::vector<const TCandidatParseur*>& FCandidats;
};

class TParseur {
 public:
  TParseur() = default;

  // Keeps at most one candidate per method: the deepest, then the closest, then one after the text.
  void AjouterCorrespondance(TypeMethodeParseur AMethode, uint8_t APonderation, int32_t AIndex, double ADistance,
                             int32_t AProfondeur, bool AAvant, TypeDrawCell ATypeCell) {
    const TMatchParse nouveau{AMethode, APonderation, AIndex, std::fabs(ADistance), AProfondeur, AAvant, ATypeCell};
    for (TMatchParse& m : FCandidats) {
      if (m.Methode != AMethode) continue;
      const bool remplacer = nouveau.Profondeur > m.Profondeur ||
                             (nouveau.Profondeur == m.Profondeur && m.Distance > nouveau.Distance) ||
                             (nouveau.Profondeur == m.Profondeur && m.Distance == nouveau.Distance && !m.Avant);
      if (remplacer) {
        // The entry keeps its place in the list and the weight of the first match of its method;
        // the other fields come from the new match.
        const uint8_t ponderation = m.Ponderation;
        m = nouveau;
        m.Ponderation = ponderation;
      }
      return;
    }
    FCandidats.push_back(nouveau);
  }

  // True when the cell's text begins with the searched text; otherwise, when an approach is
  // allowed, the first differing character gives an ordering candidate.
  bool ComparerTexteCellule(int32_t AIndex, TypeDrawCell AGenre, const std::u16string& ACellule,
                            const std::u16string& ACherche, uint8_t APonderation, bool AApproche) {
    if (ACherche.empty() || ACellule.empty()) return false;
    if (ACellule.compare(0, ACherche.size(), ACherche) == 0) {
      AjouterCorrespondance(apStartsWith, 4, AIndex, 0, 0, false, AGenre);
      return true;
    }
    if (!AApproche) return false;
    float distance = 0;
    int32_t profondeur = 0;
    bool avant = false;
    for (size_t k = 1; k <= ACellule.size() && k <= ACherche.size(); ++k) {
      profondeur = static_cast<int32_t>(k);
      if (ACellule[k - 1] != ACherche[k - 1]) {
        // For the cell "bon" and the text "bar", the second characters differ: 111 - 97 gives
        // distance 14, depth 2, and the cell is after the text. The sign survives only in avant,
        // since AjouterCorrespondance stores the absolute distance.
        distance = static_cast<float>(ACellule[k - 1]) - static_cast<float>(ACherche[k - 1]);
        avant = ACellule[k - 1] > ACherche[k - 1];
        break;
      }
    }
    // A cell that is merely the beginning of the searched text, such as "ba" for "bar", shows no
    // differing character, so its distance stays 0 and it gives no candidate.
    if (distance != 0) AjouterCorrespondance(apOrd, APonderation, AIndex, distance, profondeur, avant, AGenre);
    return false;
  }

  bool AUnePonderation4() const {
    for (const TMatchParse& m : FCandidats)
      if (m.Ponderation == 4) return true;
    return false;
  }
  bool Vide() const { return FCandidats.empty(); }

  // The best kept candidate; the search starts from a distance of twice the number of cells, which
  // ANombre gives between AMinimum and AMaximum and counts only when a kept distance could equal it.
  TMatchParse Choisir(size_t AMinimum, size_t AMaximum, const std::function<size_t()>& ANombre) const {
    return ChoisirCorrespondance(FCandidats, AMinimum, AMaximum, ANombre);
  }

 private:
  std::vector<TMatchParse> FCandidats;
};

}  // namespace

TMatchParse ChoisirCorrespondance(const std::vector<TMatchParse>& ACandidats, size_t AMinimum, size_t AMaximum,
                                  const std::function<size_t()>& ANombre) {
  size_t nombre = AMinimum;
  for (const TMatchParse& m : ACandidats) {
    const double moitie = m.Distance / 2;
    // The exact count matters only if 2 x count can equal a kept distance. Any other candidate of
    // positive weight replaces the starting value, either by being closer or by its weight,
    // whereas an equal one is turned down because the starting Avant is true. Counting may read
    // the whole column, hence the care to avoid it.
    if (moitie == std::floor(moitie) && moitie >= static_cast<double>(AMinimum) &&
        moitie <= static_cast<double>(AMaximum) && AMinimum != AMaximum) {
      nombre = ANombre();
      break;
    }
  }
  TMatchParse r;
  r.Ponderation = 0;
  r.Distance = 2.0 * static_cast<double>(nombre);
  for (const TMatchParse& m : ACandidats) {
    // The tests run in a fixed order: a closer candidate wins, then a deeper one if the current
    // best has a depth, then on equal distances one before the text replaces another before it,
    // and last the higher weight wins. With no candidate the result keeps Index -1.
    bool prendre;
    if (r.Distance > m.Distance) prendre = true;
    else if (r.Profondeur > 0 && r.Profondeur < m.Profondeur) prendre = true;
    else if (r.Distance == m.Distance) prendre = !r.Avant && !m.Avant;
    else prendre = r.Ponderation < m.Ponderation;
    if (prendre) r = m;
  }
  return r;
}

// The searched date of a date column: the parts the text leaves out come from the first cell
// holding a date, else from today; 0 when the text is no date.
double DateCherchee(const std::string& ATexte, TSourceCandidats& ACandidats) {
  uint16_t an = 0, mois = 0, jour = 0;
  if (!ChaineVersDate(ATexte, an, mois, jour)) return 0;
  TDateTime reference = AujourdHuiLocal();
  for (size_t i = 0; const TCandidatParseur* c = ACandidats.Candidat(i); ++i)
    if (c->Genre == dwDate && c->Valeur > 0) {
      reference = c->Valeur;
      break;
    }
  int ra = 0, rm = 0, rj = 0;
  DecodeDate(reference, ra, rm, rj);
  // Only year and month are filled in. Day 15 alone, with a first dated cell in March 2021, gives
  // 15 March 2021; a missing day stays 0 and is refused by DateValide.
  const int a = an == 0 ? ra : an, m = mois == 0 ? rm : mois;
  return DateValide(a, m, jour) ? EncodeDate(a, m, jour) : 0;
}

std::string NormaliserTexteRecherche(const std::string& ATexte) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(ATexte);
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(ParametresRegionaux().Locale, statut);
  // An unusable language tag falls back to the root locale, so the text is still lower-cased.
  if (U_FAILURE(statut)) locale = icu::Locale::getRoot();
  u.toLower(locale);
  std::string minuscules;
  u.toUTF8String(minuscules);
  return SupprimerDiacritiques(minuscules);
}

TTexteCherche TexteCherche(const std::string& ATexte) {
  TTexteCherche r;
  // The cut comes after normalisation, and the kind, value and suffix below are read from the cut
  // text, so all fields describe the same characters.
  r.Normalise = CopieUtf16(NormaliserTexteRecherche(ATexte), 0, KLongueurMaxRecherche);
  r.Texte = VersUtf16(r.Normalise);
  const TypeInfosCell cellule = InfosCellDepuisTexte(r.Normalise);
  r.Genre = cellule.FDrawCell;
  r.Valeur = cellule.FValue;
  r.Suffixe = VersUtf16(cellule.FSuffix);
  return r;
}

TCandidatParseur CandidatParseur(TypeInfosCell& ACellule) {
  TCandidatParseur r;
  r.Ligne = ACellule.FCellPos.Y;
  r.Genre = ACellule.FDrawCell;
  r.TexteVide = ACellule.FDrawCell == dwTexte && ACellule.FTexte.empty();
  r.Valeur = ACellule.FValue;
  r.Texte = VersUtf16(ACellule.ToString(iceParseur));
  r.Suffixe = VersUtf16(ACellule.FSuffix);
  return r;
}

TMatchParse ParserListe(const std::string& ATexte, std::vector<TypeInfosCell>& ACellules, TypeDrawCell AGenreColonne) {
  std::vector<TCandidatParseur> candidats;
  candidats.reserve(ACellules.size());
  for (TypeInfosCell& c : ACellules) candidats.push_back(CandidatParseur(c));
  std::vector<const TCandidatParseur*> pointeurs;
  pointeurs.reserve(candidats.size());
  // The pointers are taken once the vector is full, as a reallocation while it grows would leave
  // them dangling.
  for (const TCandidatParseur& c : candidats) pointeurs.push_back(&c);
  return ParserCandidats(ATexte, pointeurs, AGenreColonne);
}

TMatchParse ParserCandidats(const std::string& ATexte, const std::vector<const TCandidatParseur*>& ACellules,
                            TypeDrawCell AGenreColonne) {
  TSourceVecteur source(ACellules);
  return ParserCandidats(ATexte, source, AGenreColonne);
}

TMatchParse ParserCandidats(const std::string& ATexte, TSourceCandidats& ACellules, TypeDrawCell AGenreColonne) {
  VR_ASSERT_MSG(ACellules.Candidat(0) != nullptr, "the parser needs at least one cell");
  const TTexteCherche q = TexteCherche(ATexte);
  const std::string& cherche = q.Normalise;
  const std::u16string& cherche16 = q.Texte;
  const TypeDrawCell genreCherche = q.Genre;
  const double valeurCherchee = q.Valeur;
  const std::u16string& suffixeCherche = q.Suffixe;
  const double dateCherchee = AGenreColonne == dwDate ? DateCherchee(cherche, ACellules) : 0;
  // How many candidates were read: the first ones, up to the one each walk stopped at.
  size_t lus = 0;
  // Both walks start at 0 and go through here, so lus is always the length of the run read so far
  // and a lower bound of the number of cells.
  auto lire = [&](size_t AIndice) {
    const TCandidatParseur* c = ACellules.Candidat(AIndice);
    if (c) lus = std::max(lus, AIndice + 1);
    return c;
  };
  auto nombre = [&] {
    // Each successful read moves lus on by one, so the loop ends at the first index past the last
    // cell.
    while (lire(lus)) {
    }
    return lus;
  };

  TParseur p;
  int32_t repli = -1;  // the fallback cell
  for (size_t i = 0; const TCandidatParseur* lu = lire(i); ++i) {
    const TCandidatParseur& c = *lu;
    const int32_t ligne = c.Ligne;
    const double v = c.Valeur;
    bool arret = false;
    if (EstValeur(AGenreColonne)) {
      if (v == valeurCherchee) {
        p.AjouterCorrespondance(apValeur, 4, ligne, 0, 0, false, c.Genre);
        arret = true;
      } else if (v > valeurCherchee) {
        // The walk ends at the first larger value, which is the nearest above only when the cells
        // come in ascending order.
        if (p.Vide()) p.AjouterCorrespondance(apValeurPresque, 3, ligne, v - valeurCherchee, 0, true, c.Genre);
        arret = true;
      } else if (EstValeurOuTexte(genreCherche)) {
        repli = static_cast<int32_t>(i);
      }
    } else if (AGenreColonne == dwDate) {
      if (v == dateCherchee) {
        p.AjouterCorrespondance(apValeur, 4, ligne, 0, 0, false, c.Genre);
        arret = true;
      } else if (v > dateCherchee) {
        p.AjouterCorrespondance(apValeurPresque, 3, ligne, v - dateCherchee, 0, true, c.Genre);
        arret = true;
      }
    } else if (AGenreColonne == dwValTexte) {
      bool plusPetite = true;
      if (v == valeurCherchee) {
        if (suffixeCherche.empty()) {
          p.AjouterCorrespondance(apValeur, 4, ligne, 0, 0, false, c.Genre);
          arret = true;
        } else if (p.ComparerTexteCellule(ligne, c.Genre, c.Suffixe, suffixeCherche, 4, true)) {
          arret = true;
        }
      } else if (v > valeurCherchee) {
        if (p.Vide()) p.AjouterCorrespondance(apValeurTextePresque, 3, ligne, v - valeurCherchee, 0, true, c.Genre);
        arret = true;
        plusPetite = false;
      }
      if (!arret && plusPetite && EstValeurOuTexte(genreCherche)) repli = static_cast<int32_t>(i);
    } else {
      arret = p.ComparerTexteCellule(ligne, c.Genre, c.Texte, cherche16, 4, true);
    }
    if (arret) break;
    if (c.Genre == genreCherche) repli = static_cast<int32_t>(i);
  }

  // Ordering candidates from the first walk also weigh 4 and so rule this walk out. In a number
  // column holding 5, 13 and 120, typing 12 first keeps 13 at distance 1; here the text "120"
  // begins with "12", gives distance 0 and wins.
  if (!p.AUnePonderation4())
    for (size_t i = 0; const TCandidatParseur* c = lire(i); ++i)
      if (p.ComparerTexteCellule(c->Ligne, c->Genre, c->Texte, cherche16, 4, false)) break;

  if (p.Vide() && repli >= 0) {
    const TCandidatParseur* c = lire(static_cast<size_t>(repli));
    // The distance is the number of cells, half the starting distance of the choice, so this lone
    // candidate is accepted. Typing 12 over the numbers 5 and 8 gives distance 2 against 4 and
    // returns the row of 8.
    p.AjouterCorrespondance(apPire, 1, c->Ligne, static_cast<double>(nombre()), 0, false, c->Genre);
  }
  return p.Choisir(lus, std::max(lus, ACellules.NombreMaximal()), nombre);
}
