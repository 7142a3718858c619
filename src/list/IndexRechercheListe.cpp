#include "list/IndexRechercheListe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/rtl/Assertion.h"

namespace {

bool EstValeur(TypeDrawCell AGenre) { return AGenre == dwNombre || AGenre == dwTime || AGenre == dwDuree; }
bool EstValeurOuTexte(TypeDrawCell AGenre) { return EstValeur(AGenre) || AGenre == dwValTexte; }

// How a cell's text compares with the searched text, as the parser compares them: it begins with
// it, or they first differ at Profondeur (1-based) by Distance, the cell's character after the
// searched one when Avant; or neither (empty, or a proper prefix of the searched text).
struct TComparaison {
  enum { Rien, Commence, Ordre } Genre = Rien;
  int32_t Profondeur = 0;
  float Distance = 0;
  bool Avant = false;
};

TComparaison Comparer(const std::u16string& ACellule, const std::u16string& ACherche) {
  TComparaison r;
  if (ACherche.empty() || ACellule.empty()) return r;
  if (ACellule.compare(0, ACherche.size(), ACherche) == 0) {
    r.Genre = TComparaison::Commence;
    return r;
  }
  const size_t n = std::min(ACellule.size(), ACherche.size());
  for (size_t k = 0; k < n; ++k)
    if (ACellule[k] != ACherche[k]) {
      r.Genre = TComparaison::Ordre;
      r.Profondeur = static_cast<int32_t>(k + 1);
      r.Distance = std::fabs(static_cast<float>(ACellule[k]) - static_cast<float>(ACherche[k]));
      r.Avant = ACellule[k] > ACherche[k];
      return r;
    }
  return r;
}

// The first candidates of a search's order, among its first rows only: Borne when they run out
// before the search's rows do.
class TPremiersCandidats : public TSourceCandidats {
 public:
  TPremiersCandidats(TCellulesRecherche& ACellules, std::function<int32_t(int64_t)> ALigne, int64_t ANombre,
                     int64_t AMaximum)
      : FCellules(ACellules), FLigne(std::move(ALigne)), FNombre(ANombre), FMaximum(AMaximum) {}
  const TCandidatParseur* Candidat(size_t AIndice) override {
    const TCandidatParseur* c = nullptr;
    while (FLus <= AIndice) {
      if (FPos >= FNombre) return nullptr;
      if (FPos >= FMaximum) {
        Borne = true;
        return nullptr;
      }
      if ((c = FCellules.Candidat(FLigne(FPos++)))) ++FLus;
    }
    // Read in order, each once.
    VR_ASSERT_MSG(c != nullptr && FLus == AIndice + 1, "the first candidates are read in their order");
    return c;
  }
  size_t NombreMaximal() override { return FLus; }
  bool Borne = false;

 private:
  TCellulesRecherche& FCellules;
  std::function<int32_t(int64_t)> FLigne;
  int64_t FNombre, FMaximum;
  int64_t FPos = 0;
  size_t FLus = 0;
};

// The deeper, then the closer, difference is the better.
bool Meilleure(int32_t AProf, float ADist, int32_t BProf, float BDist) {
  return AProf > BProf || (AProf == BProf && ADist < BDist);
}

}  // namespace

void TIndexRechercheColonne::IndexerBloc(size_t AB, int32_t APremiere, int32_t ADerniere, TCellulesRecherche& ACellules,
                                         bool AValeurs) {
  if (AB >= FBlocs.size()) FBlocs.resize(AB + 1);
  TBloc& b = FBlocs[AB];
  b = TBloc();
  const int32_t base = static_cast<int32_t>(AB) * KBloc;
  b.Premiere = std::max(APremiere, base);
  b.Derniere = std::min(ADerniere, base + KBloc - 1);
  b.Valeurs = AValeurs;
  std::vector<const TCandidatParseur*> cellules(KBloc, nullptr);
  for (int32_t y = b.Premiere; y <= b.Derniere; ++y)
    if (const TCandidatParseur* c = ACellules.Candidat(y)) {
      const uint16_t o = static_cast<uint16_t>(y - base);
      cellules[o] = c;
      b.ParTexte.push_back(o);
      if (AValeurs && !std::isnan(c->Valeur)) b.ParValeur.push_back(o);
    }
  std::stable_sort(b.ParTexte.begin(), b.ParTexte.end(),
                   [&](uint16_t x, uint16_t y) { return cellules[x]->Texte < cellules[y]->Texte; });
  std::stable_sort(b.ParValeur.begin(), b.ParValeur.end(),
                   [&](uint16_t x, uint16_t y) { return cellules[x]->Valeur < cellules[y]->Valeur; });
  const size_t n = b.ParValeur.size();
  b.ValeursTriees.resize(n);
  for (size_t i = 0; i < n; ++i) b.ValeursTriees[i] = cellules[b.ParValeur[i]]->Valeur;
  b.MinSuite.resize(n);
  b.MaxSuite.resize(n);
  for (size_t i = n; i-- > 0;) {
    b.MinSuite[i] = i + 1 < n ? std::min(b.ParValeur[i], b.MinSuite[i + 1]) : b.ParValeur[i];
    b.MaxSuite[i] = i + 1 < n ? std::max(b.ParValeur[i], b.MaxSuite[i + 1]) : b.ParValeur[i];
  }
  if (!b.ParTexte.empty()) {
    b.PremierTexte = cellules[b.ParTexte.front()]->Texte;
    b.DernierTexte = cellules[b.ParTexte.back()]->Texte;
  }
  b.Indexe = true;
}

bool TIndexRechercheColonne::Couvre(int32_t APremiere, int32_t ADerniere) const {
  if (APremiere < 0 || APremiere > ADerniere) return false;
  for (int32_t b = APremiere / KBloc; b <= ADerniere / KBloc; ++b) {
    const size_t ib = static_cast<size_t>(b);
    if (!BlocIndexe(ib) || FBlocs[ib].Premiere != std::max(APremiere, b * KBloc) ||
        FBlocs[ib].Derniere != std::min(ADerniere, b * KBloc + KBloc - 1))
      return false;
  }
  return true;
}

size_t TIndexRechercheColonne::Octets() const {
  size_t n = FBlocs.capacity() * sizeof(TBloc);
  for (const TBloc& b : FBlocs)
    n += (b.ParTexte.capacity() + b.ParValeur.capacity() + b.MinSuite.capacity() + b.MaxSuite.capacity()) *
         sizeof(uint16_t) +
         b.ValeursTriees.capacity() * sizeof(double) + (b.PremierTexte.capacity() + b.DernierTexte.capacity()) * 2;
  return n;
}

// One search over the index: the rows are taken as segments (a block, or the part of one inside
// the searched range) in the search's order; an indexed block answers by binary searches, any other
// segment is walked row by row.
class TRechercheIndexee {
 public:
  using TBloc = TIndexRechercheColonne::TBloc;
  TRechercheIndexee(const TIndexRechercheColonne& AIndex, TCellulesRecherche& ACellules, int32_t APremiere,
                    int32_t ADerniere, bool ADescendant)
      : FCellules(ACellules), FDescendant(ADescendant) {
    constexpr int32_t K = TIndexRechercheColonne::KBloc;
    if (APremiere > ADerniere || ADerniere < 0) return;
    APremiere = std::max(APremiere, 0);
    for (int32_t b = APremiere / K; b <= ADerniere / K; ++b) {
      TSegment s;
      s.Debut = std::max(APremiere, b * K);
      s.Fin = std::min(ADerniere, b * K + K - 1);
      s.Base = b * K;
      const size_t ib = static_cast<size_t>(b);
      if (AIndex.BlocIndexe(ib) && AIndex.FBlocs[ib].Premiere == s.Debut && AIndex.FBlocs[ib].Derniere == s.Fin) {
        s.Bloc = &AIndex.FBlocs[ib];
        s.Nombre = static_cast<int64_t>(s.Bloc->ParTexte.size());
      }
      FSegments.push_back(s);
    }
    if (ADescendant) std::reverse(FSegments.begin(), FSegments.end());
  }

  std::optional<TMatchParse> Chercher(const std::string& ATexte, TypeDrawCell AGenreColonne) {
    if (!PremierCandidat()) return std::nullopt;
    const TTexteCherche q = TexteCherche(ATexte);
    FCherche = &q.Texte;
    std::vector<TMatchParse> retenues;
    bool valeur = false;
    if (EstValeur(AGenreColonne) || AGenreColonne == dwDate) {
      double cherchee = q.Valeur;
      if (AGenreColonne == dwDate) {
        TSourceOrdre source(*this);
        cherchee = DateCherchee(q.Normalise, source);
      }
      int32_t ligne = -1;
      if (!std::isnan(cherchee)) ligne = PremiereAuMoins(cherchee);
      if (ligne >= 0) {
        const TCandidatParseur& c = Cellule(ligne);
        if (c.Valeur == cherchee)
          retenues.push_back({apValeur, 4, ligne, 0, 0, false, c.Genre});
        else
          retenues.push_back({apValeurPresque, 3, ligne, std::fabs(c.Valeur - cherchee), 0, true, c.Genre});
      }
      valeur = true;
      if (retenues.empty() || retenues[0].Ponderation != 4) {
        // The cells are tried again as texts.
        if (const int32_t l = PremiereCommencant(); l >= 0)
          retenues.push_back({apStartsWith, 4, l, 0, 0, false, Cellule(l).Genre});
      }
    } else if (!q.Texte.empty()) {
      Textes(retenues);
    }
    if (retenues.empty()) {
      // The last cell of a compatible kind.
      const bool toutes = valeur && AGenreColonne != dwDate && EstValeurOuTexte(q.Genre);
      if (const int32_t l = DerniereDuGenre(toutes, q.Genre); l >= 0)
        retenues.push_back({apPire, 1, l, static_cast<double>(Nombre()), 0, false, Cellule(l).Genre});
    }
    // Nothing kept: the parser has read every cell, and its answer carries their number.
    if (retenues.empty()) (void)Nombre();
    // The candidates counted, and at most those of the rows not walked to their end.
    int64_t connus = 0, inconnus = 0;
    for (const TSegment& s : FSegments) {
      connus += s.Nombre >= 0 ? s.Nombre : s.Vus;
      if (s.Nombre < 0) inconnus += s.Fin - s.Debut + 1 - s.Vus;
    }
    return ChoisirCorrespondance(retenues, static_cast<size_t>(connus), static_cast<size_t>(connus + inconnus),
                                 [this] { return Nombre(); });
  }

 private:
  struct TSegment {
    int32_t Debut = 0, Fin = -1, Base = 0;
    const TBloc* Bloc = nullptr;
    int64_t Nombre = -1;  // its candidates, -1 until counted
    int64_t Vus = 0;      // the candidates a walk from its first row has seen
  };
  // A walk from the first row of AS saw AN candidates, and reached its end when AFin.
  void Vus(TSegment& AS, int64_t AN, bool AFin) {
    AS.Vus = std::max(AS.Vus, AN);
    if (AFin) {
      AS.Nombre = AN;
      if (!AS.Bloc) FCellules.Parcouru(AS.Debut, AS.Fin);
    }
  }
  // The best difference of a segment's texts (before its first text that begins with the searched
  // one): the first row in order at that difference whose character is after, and the last row.
  struct TResume {
    int32_t Commence = -1;  // the first row whose text begins with the searched text
    bool Ordre = false;
    int32_t Profondeur = 0;
    float Distance = 0;
    int32_t PremierAvant = -1, Dernier = -1;
    // For an indexed block: the runs of ParTexte at the best difference, after and before the text.
    size_t ApresDebut = 0, ApresFin = 0, AvantDebut = 0, AvantFin = 0;
  };

  // The candidates in the search's order, for the date's reference.
  class TSourceOrdre : public TSourceCandidats {
   public:
    explicit TSourceOrdre(TRechercheIndexee& AR) : R(AR) {}
    const TCandidatParseur* Candidat(size_t AIndice) override {
      while (FLus.size() <= AIndice) {
        const int32_t l = R.Suivant(FSegment, FLigne);
        if (l < 0) return nullptr;
        FLus.push_back(l);
      }
      return &R.Cellule(FLus[AIndice]);
    }
    size_t NombreMaximal() override { return FLus.size(); }

   private:
    TRechercheIndexee& R;
    size_t FSegment = 0;
    int32_t FLigne = INT32_MIN;
    std::vector<int32_t> FLus;
  };

  const TCandidatParseur& Cellule(int32_t ALigne) {
    const TCandidatParseur* c = FCellules.Candidat(ALigne);
    VR_ASSERT_MSG(c != nullptr, "an indexed row is a candidate");
    return *c;
  }
  bool Avant(int32_t A, int32_t B) const { return FDescendant ? A > B : A < B; }
  // The rows of segment AS in the search's order, from its first one.
  int32_t Depart(const TSegment& AS) const { return FDescendant ? AS.Fin : AS.Debut; }
  int32_t Pas() const { return FDescendant ? -1 : 1; }
  bool Dedans(const TSegment& AS, int32_t ALigne) const { return ALigne >= AS.Debut && ALigne <= AS.Fin; }

  // The next candidate in the search's order after (ASegment, ALigne); -1 past the last.
  int32_t Suivant(size_t& ASegment, int32_t& ALigne) {
    while (ASegment < FSegments.size()) {
      const TSegment& s = FSegments[ASegment];
      ALigne = ALigne == INT32_MIN ? Depart(s) : ALigne + Pas();
      for (; Dedans(s, ALigne); ALigne += Pas())
        if (FCellules.Candidat(ALigne)) return ALigne;
      if (!s.Bloc) FCellules.Parcouru(s.Debut, s.Fin);
      ++ASegment;
      ALigne = INT32_MIN;
    }
    return -1;
  }
  bool PremierCandidat() {
    size_t s = 0;
    int32_t l = INT32_MIN;
    return Suivant(s, l) >= 0;
  }
  // The candidates of every row searched.
  size_t Nombre() {
    int64_t n = 0;
    for (TSegment& s : FSegments) {
      if (s.Nombre < 0) {
        s.Nombre = 0;
        for (int32_t y = s.Debut; y <= s.Fin; ++y)
          if (FCellules.EstCandidat(y)) ++s.Nombre;
      }
      n += s.Nombre;
    }
    return static_cast<size_t>(n);
  }

  // The first candidate in order (or the last, ADernier) among offsets AOffsets[ADebut, AFin).
  int32_t PremiereDe(const TSegment& AS, const std::vector<uint16_t>& AOffsets, size_t ADebut, size_t AFin,
                     bool ADernier = false) const {
    int32_t r = -1;
    for (size_t i = ADebut; i < AFin; ++i) {
      const int32_t l = AS.Base + AOffsets[i];
      if (r < 0 || (Avant(l, r) != ADernier)) r = l;
    }
    return r;
  }
  // The text at AI of the block's text order; its first and last are kept with the index.
  const std::u16string& TexteA(const TSegment& AS, size_t AI) {
    const TBloc& b = *AS.Bloc;
    if (AI == 0) return b.PremierTexte;
    if (AI + 1 == b.ParTexte.size()) return b.DernierTexte;
    return Cellule(AS.Base + b.ParTexte[AI]).Texte;
  }
  // The first position of ParTexte in [ADebut, AFin) whose text fails APred (true then false along
  // the order). The ends are tried first: in a column sorted on itself, most blocks lie wholly on
  // one side of a text, and answer without a cell.
  template <class TPred>
  size_t Partition(const TSegment& AS, size_t ADebut, size_t AFin, TPred APred) {
    if (ADebut >= AFin || !APred(TexteA(AS, ADebut))) return ADebut;
    if (APred(TexteA(AS, AFin - 1))) return AFin;
    size_t bas = ADebut + 1, haut = AFin - 1;
    while (bas < haut) {
      const size_t milieu = bas + (haut - bas) / 2;
      if (APred(TexteA(AS, milieu)))
        bas = milieu + 1;
      else
        haut = milieu;
    }
    return bas;
  }

  // The run of ParTexte whose texts begin with the first AN characters of AModele (all of it
  // without AN).
  std::pair<size_t, size_t> Prefixe(const TSegment& AS, const std::u16string& AModele,
                                    size_t AN = std::u16string::npos) {
    const size_t n = AS.Bloc->ParTexte.size();
    const std::u16string p = AModele.substr(0, AN);
    const size_t debut = Partition(AS, 0, n, [&](const std::u16string& T) { return T < p; });
    const size_t fin =
        Partition(AS, debut, n, [&](const std::u16string& T) { return T.compare(0, p.size(), p) == 0; });
    return {debut, fin};
  }
  // The run of ParTexte whose texts begin with the searched text.
  void PlageCommencant(const TSegment& AS, size_t& ADebut, size_t& AFin) {
    std::tie(ADebut, AFin) = Prefixe(AS, *FCherche);
  }

  // A segment walked row by row from its first row in order, to its first text that begins with the
  // searched one.
  void ResumeParcours(TSegment& AS, TResume& AR) {
    int64_t vus = 0;
    int32_t y = Depart(AS);
    for (; Dedans(AS, y); y += Pas()) {
      const TCandidatParseur* c = FCellules.Candidat(y);
      if (!c) continue;
      ++vus;
      const TComparaison k = Comparer(c->Texte, *FCherche);
      if (k.Genre == TComparaison::Commence) {
        AR.Commence = y;
        Vus(AS, vus, false);
        return;
      }
      if (k.Genre != TComparaison::Ordre) continue;
      if (!AR.Ordre || Meilleure(k.Profondeur, k.Distance, AR.Profondeur, AR.Distance)) {
        AR.Ordre = true;
        AR.Profondeur = k.Profondeur;
        AR.Distance = k.Distance;
        AR.PremierAvant = -1;
      } else if (k.Profondeur != AR.Profondeur || k.Distance != AR.Distance) {
        continue;
      }
      if (k.Avant && AR.PremierAvant < 0) AR.PremierAvant = y;
      AR.Dernier = y;
    }
    Vus(AS, vus, true);
  }

  // An indexed block: its first text that begins with the searched one, else its best difference
  // from the texts either side of where the searched text would sort.
  void ResumeIndexe(TSegment& AS, TResume& AR) {
    const std::vector<uint16_t>& t = AS.Bloc->ParTexte;
    const std::u16string& q = *FCherche;
    size_t debut = 0, fin = 0;
    PlageCommencant(AS, debut, fin);
    if (fin > debut) {
      // A text that begins with the searched one outweighs any difference: the rows before it are
      // not compared.
      AR.Commence = PremiereDe(AS, t, debut, fin);
      return;
    }
    // A neighbour of where the searched text would sort: its difference, and the run sharing it.
    struct TVoisin {
      bool Trouve = false;
      int32_t Profondeur = 0;
      float Distance = 0;
      std::pair<size_t, size_t> Run;
    };
    const auto noter = [&](const std::u16string& ATexte, TVoisin& AV) {
      const TComparaison k = Comparer(ATexte, q);
      if (k.Genre != TComparaison::Ordre) return false;
      AV = {true, k.Profondeur, k.Distance, Prefixe(AS, ATexte, static_cast<size_t>(k.Profondeur))};
      return true;
    };
    // After: the first text above the searched one.
    TVoisin apres;
    if (fin < t.size()) (void)noter(TexteA(AS, fin), apres);
    // Before: the texts just below that are proper prefixes of the searched one compare to nothing.
    TVoisin avant;
    size_t i = debut;
    while (i > 0) {
      const std::u16string& x = TexteA(AS, i - 1);
      if (noter(x, avant)) break;
      // Skip every text equal to this one.
      const std::u16string egal = x;
      i = Partition(AS, 0, i - 1, [&](const std::u16string& T) { return T < egal; });
    }
    if (!apres.Trouve && !avant.Trouve) return;
    AR.Ordre = true;
    const auto meilleur = [](const TVoisin& A, const TVoisin& B) {
      return A.Trouve && (!B.Trouve || !Meilleure(B.Profondeur, B.Distance, A.Profondeur, A.Distance));
    };
    if (meilleur(apres, avant)) {
      AR.Profondeur = apres.Profondeur;
      AR.Distance = apres.Distance;
      AR.ApresDebut = apres.Run.first;
      AR.ApresFin = apres.Run.second;
    }
    if (meilleur(avant, apres)) {
      AR.Profondeur = avant.Profondeur;
      AR.Distance = avant.Distance;
      AR.AvantDebut = avant.Run.first;
      AR.AvantFin = avant.Run.second;
    }
  }
  // The first row in order at the segment's best difference whose character is after, and its last.
  void Resoudre(const TSegment& AS, TResume& AR) {
    if (!AS.Bloc || AR.Commence >= 0 || AR.PremierAvant >= 0 || AR.Dernier >= 0) return;
    const std::vector<uint16_t>& t = AS.Bloc->ParTexte;
    AR.PremierAvant = PremiereDe(AS, t, AR.ApresDebut, AR.ApresFin);
    const int32_t a = PremiereDe(AS, t, AR.ApresDebut, AR.ApresFin, true);
    const int32_t b = PremiereDe(AS, t, AR.AvantDebut, AR.AvantFin, true);
    AR.Dernier = a < 0 ? b : b < 0 ? a : (Avant(a, b) ? b : a);
  }

  // The text column's candidates: the closest text before the first that begins with the searched
  // one, and that one.
  void Textes(std::vector<TMatchParse>& ARetenues) {
    std::vector<TResume> resumes(FSegments.size());
    int32_t commence = -1;
    bool ordre = false;
    int32_t prof = 0;
    float dist = 0;
    for (size_t s = 0; s < FSegments.size() && commence < 0; ++s) {
      TResume& r = resumes[s];
      if (FSegments[s].Bloc)
        ResumeIndexe(FSegments[s], r);
      else
        ResumeParcours(FSegments[s], r);
      commence = r.Commence;
      if (r.Ordre && (!ordre || Meilleure(r.Profondeur, r.Distance, prof, dist))) {
        ordre = true;
        prof = r.Profondeur;
        dist = r.Distance;
      }
    }
    if (commence >= 0) {
      // The parser keeps the row that begins with the searched text over the closest one before it.
      ARetenues.push_back({apStartsWith, 4, commence, 0, 0, false, Cellule(commence).Genre});
      return;
    }
    if (ordre) {
      // The first row whose character is after at the best difference is kept; without one, the last.
      int32_t ligne = -1;
      for (size_t s = 0; s < resumes.size() && ligne < 0; ++s) {
        TResume& r = resumes[s];
        if (!r.Ordre || r.Profondeur != prof || r.Distance != dist) continue;
        Resoudre(FSegments[s], r);
        ligne = r.PremierAvant;
      }
      for (size_t s = resumes.size(); s-- > 0 && ligne < 0;) {
        TResume& r = resumes[s];
        if (!r.Ordre || r.Profondeur != prof || r.Distance != dist) continue;
        Resoudre(FSegments[s], r);
        ligne = r.Dernier;
      }
      const TCandidatParseur& c = Cellule(ligne);
      const TComparaison k = Comparer(c.Texte, *FCherche);
      ARetenues.push_back({apOrd, 4, ligne, k.Distance, k.Profondeur, k.Avant, c.Genre});
    }
  }

  // The first row in order whose text begins with the searched one.
  int32_t PremiereCommencant() {
    if (FCherche->empty()) return -1;  // an empty text begins no cell's
    for (TSegment& s : FSegments) {
      if (s.Bloc) {
        size_t debut = 0, fin = 0;
        PlageCommencant(s, debut, fin);
        if (fin > debut) return PremiereDe(s, s.Bloc->ParTexte, debut, fin);
        continue;
      }
      int64_t vus = 0;
      for (int32_t y = Depart(s); Dedans(s, y); y += Pas())
        if (const TCandidatParseur* c = FCellules.Candidat(y)) {
          ++vus;
          if (Comparer(c->Texte, *FCherche).Genre == TComparaison::Commence) {
            Vus(s, vus, false);
            return y;
          }
        }
      Vus(s, vus, true);
    }
    return -1;
  }
  // The first row in order whose value is at least AValeur.
  int32_t PremiereAuMoins(double AValeur) {
    for (TSegment& s : FSegments) {
      if (s.Bloc && s.Bloc->Valeurs) {
        const std::vector<double>& v = s.Bloc->ValeursTriees;
        const size_t i = static_cast<size_t>(std::lower_bound(v.begin(), v.end(), AValeur) - v.begin());
        if (i < v.size()) return s.Base + (FDescendant ? s.Bloc->MaxSuite[i] : s.Bloc->MinSuite[i]);
        continue;
      }
      int64_t vus = 0;
      for (int32_t y = Depart(s); Dedans(s, y); y += Pas())
        if (const TCandidatParseur* c = FCellules.Candidat(y)) {
          ++vus;
          if (c->Valeur >= AValeur) {
            Vus(s, vus, false);
            return y;
          }
        }
      Vus(s, vus, true);
    }
    return -1;
  }
  // The last candidate in order (of kind AGenre unless AToutes).
  int32_t DerniereDuGenre(bool AToutes, TypeDrawCell AGenre) {
    for (size_t s = FSegments.size(); s-- > 0;) {
      const TSegment& g = FSegments[s];
      for (int32_t y = FDescendant ? g.Debut : g.Fin; Dedans(g, y); y -= Pas())
        if (const TCandidatParseur* c = FCellules.Candidat(y); c && (AToutes || c->Genre == AGenre)) return y;
      if (!g.Bloc) FCellules.Parcouru(g.Debut, g.Fin);
    }
    return -1;
  }

  TCellulesRecherche& FCellules;
  bool FDescendant;
  std::vector<TSegment> FSegments;
  const std::u16string* FCherche = nullptr;
};

std::optional<TMatchParse> TIndexRechercheColonne::Chercher(const std::string& ATexte, TCellulesRecherche& ACellules,
                                                            int32_t APremiere, int32_t ADerniere, bool ADescendant,
                                                            TypeDrawCell AGenreColonne) const {
  VR_ASSERT_MSG(SaitChercher(AGenreColonne), "a value with a text suffix is walked");
  TRechercheIndexee r(*this, ACellules, APremiere, ADerniere, ADescendant);
  return r.Chercher(ATexte, AGenreColonne);
}

std::optional<TMatchParse> TIndexRechercheColonne::ChercherDansOrdre(const std::string& ATexte,
                                                                     TCellulesRecherche& ACellules, int32_t APremiere,
                                                                     int32_t ADerniere, bool ADescendant,
                                                                     TypeDrawCell AGenreColonne) {
  // The rows between two candidates looked at from a halving's middle, at most; and the first rows
  // looked at for a date's reference (empty dates come first), about a millisecond of cells.
  constexpr int64_t KEcartMax = 64, KReferenceMax = 2048;
  if (!SaitChercherDansOrdre(AGenreColonne) || APremiere > ADerniere) return std::nullopt;
  const TTexteCherche q = TexteCherche(ATexte);
  const bool valeur = EstValeur(AGenreColonne) || AGenreColonne == dwDate;
  const int64_t n = static_cast<int64_t>(ADerniere) - APremiere + 1;
  const auto ligne = [&](int64_t APos) { return static_cast<int32_t>(ADescendant ? ADerniere - APos : APremiere + APos); };
  double cherchee = q.Valeur;
  if (AGenreColonne == dwDate) {
    // The parts the typed date leaves out come from the first candidate holding a date.
    TPremiersCandidats premiers(ACellules, ligne, n, KReferenceMax);
    cherchee = DateCherchee(q.Normalise, premiers);
    if (premiers.Borne) return std::nullopt;
  }
  // The walk never stops on a value that is not a number, and an empty text begins no cell's.
  if (valeur ? std::isnan(cherchee) : q.Texte.empty()) return std::nullopt;
  // The first candidate at or above the searched one, in the search's order.
  int64_t bas = 0, haut = n;
  int32_t trouvee = -1;
  bool retenue = false;  // it holds the searched value, or begins with the searched text
  TypeDrawCell genre = dwDefault;
  while (bas < haut) {
    const int64_t milieu = bas + (haut - bas) / 2;
    const TCandidatParseur* c = nullptr;
    int64_t p = milieu;
    for (; p < haut && !(c = ACellules.Candidat(ligne(p))); ++p)
      if (p - milieu >= KEcartMax) return std::nullopt;
    if (!c) {
      haut = milieu;
    } else if (valeur ? c->Valeur >= cherchee : c->Texte >= q.Texte) {
      trouvee = ligne(p);
      retenue = valeur ? c->Valeur == cherchee : c->Texte.compare(0, q.Texte.size(), q.Texte) == 0;
      genre = c->Genre;
      haut = milieu;
    } else {
      bas = p + 1;
    }
  }
  // Alone, a kept exact value or text beginning outweighs anything else the parser keeps.
  if (trouvee < 0 || !retenue) return std::nullopt;
  return TMatchParse{valeur ? apValeur : apStartsWith, 4, trouvee, 0, 0, false, genre};
}
