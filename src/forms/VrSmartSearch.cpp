#include "forms/VrSmartSearch.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
constexpr TColor KFondSelection = 0x00E47501;
constexpr TColor KFondSurligne = 0x00E6D8AD;  // light blue
const std::string KGlypheEffacer = "\xEE\xA6\x8A";  // U+E98A

bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Rogner(const std::u16string& s) {
  size_t d = 0, f = s.size();
  while (d < f && EstBlanc(s[d])) ++d;
  while (f > d && EstBlanc(s[f - 1])) --f;
  return s.substr(d, f - d);
}

// The characters and pairs of following characters of a text, each as one bit (hashed): a text
// holds a pattern only when it holds every bit of the pattern's print.
TEmpreinteRecherche Empreinte(const std::u16string& T) {
  TEmpreinteRecherche e{};
  for (size_t i = 0; i < T.size(); ++i) {
    const uint32_t c = T[i];
    e.Bits[0] |= uint64_t{1} << ((c ^ (c >> 6)) & 63);
    if (i + 1 < T.size()) {
      const uint32_t h = c * 31 + T[i + 1];
      const uint32_t b = (h ^ (h >> 8)) & 255;
      e.Bits[1 + (b >> 6)] |= uint64_t{1} << (b & 63);
    }
  }
  return e;
}

bool PeutContenir(const TEmpreinteRecherche& ATexte, const TEmpreinteRecherche& AMotif) {
  for (size_t k = 0; k < 5; ++k)
    if ((ATexte.Bits[k] & AMotif.Bits[k]) != AMotif.Bits[k]) return false;
  return true;
}

int ComparerSansCasse(const std::string& A, const std::string& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const int a = (A[i] >= 'a' && A[i] <= 'z') ? A[i] - 32 : static_cast<unsigned char>(A[i]);
    const int b = (B[i] >= 'a' && B[i] <= 'z') ? B[i] - 32 : static_cast<unsigned char>(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}
}  // namespace

// The list of the drop-down: rows drawn by the drop-down, the row under the pointer selected,
// a left release accepting.
class TListeResultats : public TVrListBox {
 public:
  TListeResultats(TComponent* AOwner, TVrListBoxForm* AForme) : TVrListBox(AOwner), FForme(AForme) {}
  void WndProc(TMessage& M) override {
    if (M.Msg != WM_VR_SELECTION_LIGNE) {
      TVrListBox::WndProc(M);
      return;
    }
    const int ligne = static_cast<int>(M.LParam);
    if (ligne == ItemIndex() && ligne != -2) return;
    if (ligne >= -1 && ligne < static_cast<int>(Items().size())) SetItemIndex(ligne);
    FForme->FRecherche->Perform(WM_VR_LIGNE_SELECTIONNEE, M.WParam, M.LParam);
  }

 protected:
  void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) override {
    FForme->DessinerLigne(this, AIndex, ARect, AEtat);
  }
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override {
    FForme->AppuiSouris = true;
    TVrListBox::MouseDown(AButton, AShift, AX, AY);
  }
  void MouseMove(TShiftState AShift, int AX, int AY) override {
    const int n = ItemAtPos({AX, AY});
    if (n >= 0 && n != ItemIndex()) Perform(WM_VR_SELECTION_LIGNE, 0, n);
    TVrListBox::MouseMove(AShift, AX, AY);
  }
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override {
    TVrListBox::MouseUp(AButton, AShift, AX, AY);
    if (AButton != TBoutonSouris::mbLeft || ItemAtPos({AX, AY}) < 0) return;
    TVrSmartSearch* r = FForme->FRecherche;
    if (r->AutoComplete) r->Perform(WM_VR_LIGNE_SELECTIONNEE, 1, ItemIndex());
    r->FermerListe(true);
  }

 private:
  TVrListBoxForm* FForme;
};

// ---- normalising and ranking ----

TTexteNormalise NormaliserRecherche(std::string_view ATexte) {
  const std::u16string t = VersUtf16(std::string(ATexte));
  TTexteNormalise r;
  r.Texte.reserve(t.size());
  r.Origine.reserve(t.size());
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(e);
  for (size_t i = 0; i < t.size();) {
    const char16_t c = t[i];
    const size_t n = (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size()) ? 2 : 1;
    if (c < 0x80) {
      r.Texte += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
      r.Origine.push_back(static_cast<int>(i));
    } else {
      icu::UnicodeString u(reinterpret_cast<const UChar*>(t.data() + i), static_cast<int32_t>(n));
      u.toUpper(icu::Locale::getRoot());
      UErrorCode en = U_ZERO_ERROR;
      icu::UnicodeString d = U_SUCCESS(e) ? nfd->normalize(u, en) : u;
      if (U_FAILURE(en)) d = u;
      for (int32_t k = 0; k < d.length(); ++k) {
        const char16_t x = d.charAt(k);
        if (x >= 0x0300 && x <= 0x036F) continue;
        r.Texte += x;
        r.Origine.push_back(static_cast<int>(i));
      }
    }
    i += n;
  }
  return r;
}

std::vector<std::u16string> MotsRecherche(const std::u16string& ATexte) {
  std::vector<std::u16string> mots;
  size_t i = 0;
  while (i < ATexte.size()) {
    while (i < ATexte.size() && EstBlanc(ATexte[i])) ++i;
    if (i >= ATexte.size()) break;
    std::u16string m;
    if (ATexte[i] == u'"') {
      const size_t f = ATexte.find(u'"', i + 1);
      m = ATexte.substr(i + 1, (f == std::u16string::npos ? ATexte.size() : f) - i - 1);
      i = f == std::u16string::npos ? ATexte.size() : f + 1;
    } else {
      const size_t d = i;
      while (i < ATexte.size() && !EstBlanc(ATexte[i])) ++i;
      m = ATexte.substr(d, i - d);
    }
    if (!m.empty()) mots.push_back(std::move(m));
  }
  return mots;
}

void TSearchResults::Trier() {
  std::stable_sort(begin(), end(), [](const TResultInfo& A, const TResultInfo& B) {
    if (A.FMatchLevel != B.FMatchLevel) return A.FMatchLevel > B.FMatchLevel;
    return ComparerSansCasse(A.FString, B.FString) < 0;
  });
}

// ---- drop-down ----

TVrListBoxForm::TVrListBoxForm(TComponent* AOwner, TVrSmartSearch* ARecherche)
    : TComponent(AOwner), FRecherche(ARecherche), FFenetre(new TForm(this, TGenreFenetre::gfPopup)) {
  FFenetre->BorderStyle = TFormBorderStyle::bsNone;
  FFenetre->SetColor(CouleurFondForme());
  FListe = new TListeResultats(FFenetre, this);
  FListe->Name = "ListBox";
  FListe->SetParent(FFenetre);
  FListe->SetAlign(TAlign::alClient);
  FListe->TabStop = false;
  InitialiserPoliceControle(&FListe->Font(), clWindowText);
}

TVrListBoxForm::~TVrListBoxForm() = default;

bool TVrListBoxForm::Visible() const { return FFenetre->Visible(); }

namespace {
// The normalised text alone (no origins): an ASCII text is upper-cased unit by unit, as the
// normalising does, without going through the Unicode tables.
std::u16string TexteNormalise(const std::string& ATexte) {
  if (!std::all_of(ATexte.begin(), ATexte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return NormaliserRecherche(ATexte).Texte;
  std::u16string r(ATexte.size(), u'\0');
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char c = ATexte[i];
    r[i] = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return r;
}
}  // namespace

void TVrListBoxForm::Rechercher(const std::string& ATexte) {
  TVrSmartSearch& s = *FRecherche;
  FObjetsLignes.clear();
  if (s.SearchDepth == TVrSmartSearch::sdCustom) {
    FDerniereRecherche = NormaliserRecherche(ATexte).Texte;
    FResultats.clear();
    std::vector<std::string> lignes;
    for (const auto& e : FEntrees) {
      lignes.push_back(e.Texte);
      FObjetsLignes.push_back(e.Objet);
    }
    FListe->SetItems(lignes);
  } else {
    const std::u16string texte = Rogner(VersUtf16(ATexte));
    if (texte.empty() || static_cast<int>(texte.size()) < s.MinSearchLength) {
      if (texte.empty() && !FListe->Items().empty()) {
        Application().PostMessage(FListe, WM_VR_SELECTION_LIGNE, 1, -2);
        FListe->SetItems({});
      }
      Cacher();
      return;
    }
    FDerniereRecherche = texte;
    // The results and the drop-down's items are rewritten in place: their texts keep their room.
    if (FNormalisees.size() != FEntrees.size()) {
      ViderNormalisees();
      FNormalisees.reserve(FEntrees.size());
      for (const auto& e : FEntrees) FNormalisees.push_back(TexteNormalise(e.Texte));
      FEmpreintes.reserve(FNormalisees.size());
      for (const auto& n : FNormalisees) FEmpreintes.push_back(Empreinte(n));
    }
    const TTexteNormalise recherche = NormaliserRecherche(DepuisUtf16(texte));
    const std::vector<std::u16string> mots = MotsRecherche(recherche.Texte);
    std::u16string joint;
    for (const auto& m : mots) joint += (joint.empty() ? u"" : u" ") + m;
    const std::string rechercheUtf8 = DepuisUtf16(recherche.Texte);
    const bool secondePasse = s.SearchDepth != TVrSmartSearch::sdExactContains && !mots.empty();
    // A text that extends the previous one (characters or words typed at its end) can only match
    // entries the previous text matched, provided the previous search tried every entry in both
    // passes: only those are tried again.
    const bool incremental = FCandidatsValides && FSecondePassePrecedente && secondePasse &&
                             texte.compare(0, FRechercheCandidats.size(), FRechercheCandidats) == 0;
    if (!incremental) {
      FCandidats.resize(FEntrees.size());
      for (size_t i = 0; i < FCandidats.size(); ++i) FCandidats[i] = static_cast<uint32_t>(i);
    }
    // A match found: its entry, its level and its highlighted units (a run, all, or a mask).
    struct TCorrespondance {
      uint32_t Indice;
      int Niveau;
      TMatchType Type;
      uint32_t Debut, Longueur;
      uint32_t Positions;  // words apart: where their places start in FPositionsMots
    };
    const TEmpreinteRecherche empreinteJoint = Empreinte(joint);
    std::vector<TEmpreinteRecherche> empreintesMots;
    for (const auto& m : mots) empreintesMots.push_back(Empreinte(m));
    std::vector<TCorrespondance> trouvees;
    FMotsResultats = mots;
    FPositionsMots.clear();
    std::vector<bool> trouve(FEntrees.size(), false);
    const TEmpreinteRecherche empreinteTexte = Empreinte(recherche.Texte);
    for (const uint32_t i : FCandidats) {
      // The prints first: most entries are left without reading their text.
      const bool peutEgal = PeutContenir(FEmpreintes[i], empreinteTexte);
      if (!peutEgal && (joint.empty() || !PeutContenir(FEmpreintes[i], empreinteJoint))) continue;
      const std::u16string& L = FNormalisees[i];
      if (peutEgal && L == recherche.Texte) {
        trouvees.push_back({i, FEntrees[i].Texte == rechercheUtf8 ? 100 : 99, mtPerfect, 0,
                            static_cast<uint32_t>(L.size()), 0});
        trouve[i] = true;
      } else if (const size_t p = joint.empty() || !PeutContenir(FEmpreintes[i], empreinteJoint) ? std::u16string::npos
                                                                                            : L.find(joint);
                 p != std::u16string::npos) {
        if (50 - static_cast<int>(p + 1) > 0) {
          trouvees.push_back({i, 50 - static_cast<int>(p + 1), mtMediumPos, static_cast<uint32_t>(p),
                              static_cast<uint32_t>(joint.size()), 0});
          trouve[i] = true;
        }
      }
    }
    const bool passe2 = static_cast<int>(trouvees.size()) < s.MaxResults && secondePasse;
    if (passe2) {
      std::vector<int> masque;
      for (const uint32_t i : FCandidats) {
        if (trouve[i]) continue;
        // Every word must be there, in any mode: most entries stop here, before any mask.
        if (!std::all_of(empreintesMots.begin(), empreintesMots.end(),
                         [&](const TEmpreinteRecherche& AMot) { return PeutContenir(FEmpreintes[i], AMot); }))
          continue;
        const std::u16string& L = FNormalisees[i];
        if (!std::all_of(mots.begin(), mots.end(), [&L](const std::u16string& w) { return L.find(w) != std::u16string::npos; }))
          continue;
        masque.assign(L.size(), 0);
        int somme = 0;
        bool desordre = false, echec = false;
        size_t precedent = 0, longueurPrecedente = 0;
        const size_t debutPositions = FPositionsMots.size();
        for (size_t k = 0; k < mots.size() && !echec; ++k) {
          const std::u16string& w = mots[k];
          const size_t depart = k == 0 ? 0 : precedent + longueurPrecedente + 1;
          size_t p = depart <= L.size() ? L.find(w, depart) : std::u16string::npos;
          if (p == std::u16string::npos || desordre) {
            if (k == 0 || s.SearchDepth == TVrSmartSearch::sdPosDependant) {
              echec = true;
              break;
            }
            p = std::u16string::npos;
            for (size_t q = L.find(w); q != std::u16string::npos; q = L.find(w, q + 1))
              if (std::all_of(masque.begin() + static_cast<long>(q), masque.begin() + static_cast<long>(q + w.size()),
                              [](int m) { return m == 0; })) {
                p = q;
                break;
              }
            if (p == std::u16string::npos) {
              echec = true;
              break;
            }
            desordre = true;
          }
          std::fill_n(masque.begin() + static_cast<long>(p), w.size(), 1);
          FPositionsMots.push_back(static_cast<uint32_t>(p));
          somme += static_cast<int>(p + 1);
          precedent = p;
          longueurPrecedente = w.size();
        }
        const int niveau = desordre ? -50 - somme : -somme;
        if (echec || niveau == 0) {
          FPositionsMots.resize(debutPositions);
          continue;
        }
        trouvees.push_back({i, niveau, mtLow, 0, 0, static_cast<uint32_t>(debutPositions)});
        trouve[i] = true;
      }
    }
    // Best level first, then by text without case; equal ones keep the order they were found in.
    // The matches are sorted as small keys (level, rank of the text, order found), then moved.
    std::vector<uint32_t> ordre(trouvees.size());
    for (size_t k = 0; k < ordre.size(); ++k) ordre[k] = static_cast<uint32_t>(k);
    if (trouvees.size() > 256) {
      const std::vector<uint32_t>& rangs = RangsSansCasse();
      struct TCle {
        int64_t Cle;
        uint32_t Position;
      };
      std::vector<TCle> cles(trouvees.size());
      for (size_t k = 0; k < trouvees.size(); ++k)
        cles[k] = {(static_cast<int64_t>(-trouvees[k].Niveau) << 32) | rangs[trouvees[k].Indice], static_cast<uint32_t>(k)};
      std::sort(cles.begin(), cles.end(), [](const TCle& A, const TCle& B) {
        return A.Cle != B.Cle ? A.Cle < B.Cle : A.Position < B.Position;
      });
      for (size_t k = 0; k < cles.size(); ++k) ordre[k] = cles[k].Position;
    } else {
      std::stable_sort(ordre.begin(), ordre.end(), [this, &trouvees](uint32_t IA, uint32_t IB) {
        const TCorrespondance& A = trouvees[IA];
        const TCorrespondance& B = trouvees[IB];
        if (A.Niveau != B.Niveau) return A.Niveau > B.Niveau;
        return ComparerSansCasse(FEntrees[A.Indice].Texte, FEntrees[B.Indice].Texte) < 0;
      });
    }
    // The highlighted run of a whole or joined match is kept as its bounds: its mask is made only
    // for the rows drawn.
    FResultats.resize(trouvees.size());
    for (size_t k = 0; k < ordre.size(); ++k) {
      TCorrespondance& t = trouvees[ordre[k]];
      TResultInfo& r = FResultats[k];
      r.FObject = FEntrees[t.Indice].Objet;
      r.FString = FEntrees[t.Indice].Texte;
      r.FMatchLevel = t.Niveau;
      r.FMatchType = t.Type;
      r.FDebut = t.Type == mtLow ? t.Positions : t.Debut;
      r.FLongueur = t.Type == mtLow ? static_cast<uint32_t>(mots.size()) : t.Longueur;
      r.FTailleNormalisee = static_cast<uint32_t>(FNormalisees[t.Indice].size());
    }
    // The entries this text matched, in their order: the candidates of a text that extends it.
    FCandidats.clear();
    for (size_t i = 0; i < trouve.size(); ++i)
      if (trouve[i]) FCandidats.push_back(static_cast<uint32_t>(i));
    FCandidatsValides = true;
    FSecondePassePrecedente = passe2;
    FRechercheCandidats = texte;
    if (s.RemplirListeResultats) {
      std::vector<std::string> lignes = std::move(FListe->Items());
      const size_t n = std::min(FResultats.size(), static_cast<size_t>(std::max(0, s.MaxResults)));
      lignes.resize(n);
      FObjetsLignes.reserve(n);
      for (size_t k = 0; k < n; ++k) {
        lignes[k] = FResultats[k].FString;
        FObjetsLignes.push_back(FResultats[k].FObject);
      }
      FListe->SetItems(std::move(lignes));
    }
  }
  if (s.AcceptDropDown) {
    if (FListe->Items().empty()) Cacher();
    else Montrer();
  }
}

const std::vector<uint32_t>& TVrListBoxForm::RangsSansCasse() {
  if (FRangsSansCasse.size() == FEntrees.size()) return FRangsSansCasse;
  std::vector<uint32_t> ordre(FEntrees.size());
  for (size_t i = 0; i < ordre.size(); ++i) ordre[i] = static_cast<uint32_t>(i);
  std::stable_sort(ordre.begin(), ordre.end(), [this](uint32_t A, uint32_t B) {
    return ComparerSansCasse(FEntrees[A].Texte, FEntrees[B].Texte) < 0;
  });
  FRangsSansCasse.assign(FEntrees.size(), 0);
  uint32_t rang = 0;
  for (size_t k = 0; k < ordre.size(); ++k) {
    if (k > 0 && ComparerSansCasse(FEntrees[ordre[k - 1]].Texte, FEntrees[ordre[k]].Texte) != 0) ++rang;
    FRangsSansCasse[ordre[k]] = rang;
  }
  return FRangsSansCasse;
}

void TVrListBoxForm::Montrer() {
  FListe->ShowHint = FRecherche->ShowHint;
  Afficher();
  FFenetre->Show();
  int ligne = 0;
  if (FRecherche->AutoComplete) {
    ligne = -1;
  } else {
    const auto& items = FListe->Items();
    const auto it = std::find(items.begin(), items.end(), FRecherche->Text());
    if (it != items.end()) ligne = static_cast<int>(it - items.begin());
  }
  FListe->Perform(WM_VR_SELECTION_LIGNE, 1, ligne);
}

void TVrListBoxForm::Afficher() {
  TVrSmartSearch& s = *FRecherche;
  const int ppi = PPIDe(s);
  const TPoint o = s.ClientToScreen({0, 0});
  int haut = o.Y + s.Height() - 1;
  int gauche = o.X - 2;
  const int hauteurLigne = MulDiv96(s.DropDownItemHeight(), ppi);
  const int marge = MulDiv96(2, ppi);
  const int lignes = static_cast<int>(FListe->Items().size());
  int hauteur = std::min(lignes, std::max(1, s.MaxResults)) * hauteurLigne + marge;
  int largeur = s.Width();
  if (s.AutosizeListWidth) {
    TCanvas& c = FListe->Canvas();
    c.Font = FListe->Font();
    for (const auto& t : FListe->Items()) largeur = std::max(largeur, c.TextWidth(t) + 2 * marge);
  }
  if (lignes > s.MaxResults) largeur += TVrListBox::LargeurBarreDefilement();
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
  const int dessus = o.Y - travail.Top;
  const int dessous = travail.Bottom - haut;
  hauteur = std::min(hauteur, std::max(dessus, dessous));
  if (haut + hauteur > travail.Bottom) haut = o.Y - hauteur;
  if (gauche + largeur > travail.Right) gauche = travail.Right - largeur;
  FListe->SetItemHeight(hauteurLigne);
  if (FFenetre->BoundsRect() != RectTaille(gauche, haut, largeur, hauteur))
    FFenetre->SetBounds(gauche, haut, largeur, hauteur);
}

void TVrListBoxForm::Cacher() {
  const bool visible = FFenetre->Visible();
  FFenetre->Hide();
  if (visible && FRecherche->CanFocus() && !FRecherche->Focused()) FRecherche->SetFocus();
  if (FRecherche->AutoComplete) Application().PostMessage(FListe, WM_VR_SELECTION_LIGNE, 1, -1);
}

std::vector<int> TVrListBoxForm::MasqueResultat(size_t AResultat) const {
  std::vector<int> m;
  if (AResultat >= FResultats.size()) return m;
  const TResultInfo& r = FResultats[AResultat];
  m.assign(r.FTailleNormalisee, 0);
  auto marquer = [&m](uint32_t ADebut, size_t ALongueur) {
    if (ADebut >= m.size()) return;
    std::fill_n(m.begin() + static_cast<long>(ADebut), std::min(ALongueur, m.size() - ADebut), 1);
  };
  if (r.FMatchType != mtLow) {
    marquer(r.FDebut, r.FLongueur);
    return m;
  }
  for (size_t k = 0; k < r.FLongueur && k < FMotsResultats.size() && r.FDebut + k < FPositionsMots.size(); ++k)
    marquer(FPositionsMots[r.FDebut + k], FMotsResultats[k].size());
  return m;
}

std::vector<std::pair<int, int>> TVrListBoxForm::PlagesSurlignees(int ALigne) {
  std::vector<std::pair<int, int>> plages;
  if (ALigne < 0 || ALigne >= static_cast<int>(FListe->Items().size())) return plages;
  const TTexteNormalise n = NormaliserRecherche(FListe->Items()[static_cast<size_t>(ALigne)]);
  std::vector<int> masque;
  if (ALigne < static_cast<int>(FResultats.size()) && FRecherche->SearchDepth != TVrSmartSearch::sdCustom) {
    masque = MasqueResultat(static_cast<size_t>(ALigne));
  } else {
    masque.assign(n.Texte.size(), 0);
    for (const auto& w : MotsRecherche(FDerniereRecherche))
      for (size_t q = n.Texte.find(w); q != std::u16string::npos; q = n.Texte.find(w, q + 1))
        std::fill_n(masque.begin() + static_cast<long>(q), w.size(), 1);
  }
  // Back to the row's own text: each normalised unit knows where it came from.
  const int longueur = static_cast<int>(VersUtf16(FListe->Items()[static_cast<size_t>(ALigne)]).size());
  for (size_t i = 0; i < masque.size() && i < n.Origine.size(); ++i) {
    if (!masque[i]) continue;
    const int debut = n.Origine[i];
    const int fin = i + 1 < n.Origine.size() ? std::max(debut + 1, n.Origine[i + 1]) : longueur;
    if (!plages.empty() && plages.back().second >= debut) plages.back().second = std::max(plages.back().second, fin);
    else plages.emplace_back(debut, fin);
  }
  return plages;
}

void TVrListBoxForm::DessinerLigne(TVrListBox* AListe, int ALigne, const TRect& R, uint32_t AEtat) {
  TCanvas& c = AListe->Canvas();
  TVrSmartSearch& s = *FRecherche;
  const bool choisi = AEtat & odSelected;
  const TColor fond = choisi ? KFondSelection : CouleurFondFenetre();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = fond;
  c.FillRect(R);
  c.Font = AListe->Font();
  c.Font.Color = choisi ? CouleurTexteSelection() : CouleurTexteParDefaut(true);
  const int marge = MulDiv96(2, PPIDe(s));
  int x = R.Left + marge;
  const std::string& texte = AListe->Items()[static_cast<size_t>(ALigne)];
  void* objet = static_cast<size_t>(ALigne) < FObjetsLignes.size() ? FObjetsLignes[static_cast<size_t>(ALigne)] : nullptr;
  if (s.OnDropDownDrawItem) {
    bool parDefaut = true;
    TypeInfoChar glyphe = TypeInfoChar::Empty();
    s.OnDropDownDrawItem(&s, c, ALigne, texte, objet, R, AEtat, glyphe, parDefaut);
    if (!parDefaut) return;
    if (glyphe.Initialized()) {
      DessinerSarpFont(c, RectTaille(x, R.Top, R.Height(), R.Height()), glyphe, taCenter, taVerticalCenter);
      x += R.Height() + marge;
    }
  }
  const int y = R.Top + (R.Height() - c.TextHeight("0")) / 2;
  if (!choisi && s.HighLightWords) {
    const std::vector<int> positions = c.PositionsCaracteres(texte);
    const int h = c.TextHeight("0");
    for (const auto& [debut, fin] : PlagesSurlignees(ALigne)) {
      if (debut >= static_cast<int>(positions.size())) continue;
      const int xd = positions[static_cast<size_t>(debut)];
      const int xf = positions[static_cast<size_t>(std::min<int>(fin, static_cast<int>(positions.size()) - 1))];
      c.Brush.Color = KFondSurligne;
      c.FillRect(Rect(x + xd, y, x + xf, y + h));
    }
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(x, y, texte);
}

// ---- the edit ----

TVrSmartSearch::TVrSmartSearch(TComponent* AOwner) : TVrEdit(AOwner), FDropDown(new TVrListBoxForm(this, this)) {
  SetButtonGlyph(KGlypheEffacer);
}

TVrSmartSearch::~TVrSmartSearch() { FTimer.reset(); }

void TVrSmartSearch::DebutMiseAJourEntrees() { FDropDown->ViderNormalisees(); }
int TVrSmartSearch::NombreEntrees() {
  FDropDown->ViderNormalisees();
  return static_cast<int>(FDropDown->Entrees().size());
}
void TVrSmartSearch::FinMiseAJourEntrees() { FDropDown->ViderNormalisees(); }
int TVrSmartSearch::AjouterEntree(const std::string& ATexte, void* AObjet) {
  FDropDown->ViderNormalisees();
  FDropDown->Entrees().push_back({ATexte, AObjet});
  return static_cast<int>(FDropDown->Entrees().size()) - 1;
}

std::vector<TEntreeRecherche>& TVrSmartSearch::ListeResultats() {
  FDropDown->ViderNormalisees();
  return FDropDown->Entrees();
}

void TVrSmartSearch::SetTexteSansRecherche(const std::string& ATexte) {
  FTexteParCode = true;
  SetText(ATexte);
  FTexteParCode = false;
}

bool TVrSmartSearch::RechercheEnAttente() const { return FTimer && FTimer->GetEnabled(); }

void TVrSmartSearch::Change() {
  if (FTexteParCode) return;
  LancerRecherche();
  TVrEdit::Change();
}

void TVrSmartSearch::LancerRecherche() {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { Tic(); };
  }
  FTimer->SetEnabled(false);
  FTimer->SetInterval(KDelaiRecherche);
  FTimer->SetEnabled(true);
  Invalidate();  // the clear button follows the text
}

void TVrSmartSearch::Tic() {
  FTimer->SetEnabled(false);
  const std::string texte = Text();
  auto blanc = [](const std::string& t) { return t.find_first_not_of(" \t\r\n") == std::string::npos; };
  if (blanc(FDerniereRecherche) && blanc(texte) && !AutoComplete) return;
  const int caret = SelStart();
  FDerniereRecherche = texte;
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, texte);
  FDropDown->Rechercher(texte);
  SetSel(caret, 0);
  if (OnSearchDone) OnSearchDone(this, texte, FDropDown->FResultats);
}

void TVrSmartSearch::FermerListe(bool AAccepter) {
  if (!FDropDown->Visible()) return;
  FDropDown->Cacher();
  FDropDown->AppuiSouris = false;
  if (AAccepter) Valider();
}

void TVrSmartSearch::Valider() {
  if (AutoComplete) {
    FDropDown->Liste().SetItems({});
    if (!Text().empty()) {
      SetTexteSansRecherche(Text() + " ");
      SetSel(static_cast<int>(VersUtf16(Text()).size()), 0);
    }
    return;
  }
  AppliquerSelection();
}

void TVrSmartSearch::AppliquerSelection() {
  const int ligne = FDropDown->Liste().ItemIndex();
  const auto& items = FDropDown->Liste().Items();
  if (ligne < 0 || ligne >= static_cast<int>(items.size())) {
    FTexteSelectionne.clear();
    FObjetSelectionne = nullptr;
  } else {
    if (!AutoComplete) SetTexteSansRecherche(items[static_cast<size_t>(ligne)]);
    FTexteSelectionne = Text();
    const auto& objets = FDropDown->FObjetsLignes;
    FObjetSelectionne = static_cast<size_t>(ligne) < objets.size() ? objets[static_cast<size_t>(ligne)] : nullptr;
  }
  SetSel(static_cast<int>(VersUtf16(Text()).size()), 0);
  if (OnItemSelected) OnItemSelected(this);
}

void TVrSmartSearch::DoButtonDown() {
  if (!TexteComplement().empty()) SetSel(0, 0);
  SetTexteSansRecherche("");
  FDerniereRecherche.clear();
  if (FTimer) FTimer->SetEnabled(false);
  // Rows of the text just cleared would offer choices for nothing.
  FermerListe(false);
  if (OnSearchDone) {
    FDropDown->FResultats.clear();
    FDropDown->Liste().SetItems({});
    OnSearchDone(this, "", FDropDown->FResultats);
  }
  TVrEdit::DoButtonDown();
}

bool TVrSmartSearch::IsButtonVisible() const { return ShowResetButton && (AlwaysShowButton || !TEdit::Text().empty()); }

void TVrSmartSearch::DeplacerSelection(int ADelta) {
  TVrListBox& l = FDropDown->Liste();
  const int n = static_cast<int>(l.Items().size());
  if (n == 0) return;
  const int cible = std::clamp(l.ItemIndex() + ADelta, 0, n - 1);
  Application().PostMessage(&l, WM_VR_SELECTION_LIGNE, 1, cible);
}

TVrSmartSearch::TTraitementTouche TVrSmartSearch::ToucheRecherche(uint16_t AKey) {
  const bool visible = FDropDown->Visible();
  TVrListBox& l = FDropDown->Liste();
  switch (AKey) {
    case VK_UP:
      if (visible) {
        if (l.ItemIndex() <= 0) FermerListe(false);
        else DeplacerSelection(-1);
      }
      return ttConsommee;
    case VK_DOWN:
      if (!AcceptDropDown) return ttLaissee;
      if (visible) DeplacerSelection(1);
      else if (!l.Items().empty()) FDropDown->Montrer();
      return ttConsommee;
    case VK_PRIOR:
    case VK_NEXT:
      if (visible) DeplacerSelection(AKey == VK_NEXT ? MaxResults : -MaxResults);
      return ttConsommee;
    case VK_RETURN:
      if (visible) FermerListe(true);
      return ttConsommee;
    case VK_ESCAPE:
      if (!visible) return ttLaissee;
      SetSel(static_cast<int>(VersUtf16(Text()).size()), 0);
      FermerListe(false);
      return ttConsommee;
    default:
      return ttHeritee;
  }
}

void TVrSmartSearch::KeyDown(uint16_t& AKey, TShiftState AShift) {
  switch (ToucheRecherche(AKey)) {
    case ttConsommee:
      AKey = 0;
      return;
    case ttLaissee:
      return;
    case ttHeritee:
      TVrEdit::KeyDown(AKey, AShift);
      return;
  }
}

void TVrSmartSearch::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_VR_LIGNE_SELECTIONNEE: {
      const int ligne = static_cast<int>(M.LParam);
      if (ligne >= 0) {
        if (FDropDown->Visible()) FDropDown->Afficher();
        if (AutoComplete && M.WParam == 1) AppliquerSelection();
      } else if (ligne == -1) {
        if (AutoComplete && M.WParam == 1) AppliquerSelection();
      } else if (ligne == -2) {
        int hauteur = 0;
        if (OnDropDownChange) OnDropDownChange(this, "", nullptr, nullptr, hauteur);
        AppliquerSelection();
      }
      return;
    }
    case WM_VR_PERTE_FOCUS_RECHERCHE:
      if (!FDropDown->AppuiSouris) FermerListe(false);
      return;
    case WM_KILLFOCUS:
      Application().PostMessage(this, WM_VR_PERTE_FOCUS_RECHERCHE);
      break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:  // also the host form losing the activation
      FermerListe(false);
      break;
    case WM_CONTEXTMENU:
      return;  // no context menu on the search
    case WM_KEYDOWN:
      // Enter belongs to the drop-down before the edit routes it to the dialog.
      if (static_cast<uint16_t>(M.WParam) == VK_RETURN) {
        ToucheRecherche(VK_RETURN);
        M.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TVrEdit::WndProc(M);
}
