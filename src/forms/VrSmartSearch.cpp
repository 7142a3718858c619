/*
 * Searches a list of entries as the user types and offers the matches in a pop-up list under the
 * edit. A change of text restarts a timer; its tick runs the search, which normalises and ranks
 * the entries, hands the matches to the list as virtual rows and shows it. Selection travels by
 * message: the list receives a row number, sets it and forwards it to the edit, which applies it.
 * Rows and results read the entries' texts in place, so the entries must be announced as changing
 * before they are touched; what is shown is then copied. The sorted and normalised tables are
 * rebuilt at the next search.
 */
#include "forms/VrSmartSearch.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
constexpr TColor KFondSelection = 0x00E47501;
constexpr TColor KFondSurligne = 0x00E6D8AD;  // light blue
// Contrast ratio below which DessinerLigne draws the highlighted characters in another colour than
// the rest of the row.
constexpr double KContrasteLisible = 4.5;
const std::string KGlypheEffacer = "\xEE\xA6\x8A";  // U+E98A

bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Rogner(const std::u16string& s) {
  // The kept part is the half-open range [d, f): " ab " gives d = 1, f = 3, and a text of blanks
  // alone ends with d == f, hence empty.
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
    // Bits[0] holds the single units: 'A' is 65, 65 ^ 1 = 64, and & 63 leaves bit 0.
    e.Bits[0] |= uint64_t{1} << ((c ^ (c >> 6)) & 63);
    if (i + 1 < T.size()) {
      const uint32_t h = c * 31 + T[i + 1];
      const uint32_t b = (h ^ (h >> 8)) & 255;
      // The four other words hold the pairs, b being 0 to 255. "AB" gives h = 65 * 31 + 66 = 2081,
      // b = 41, so bit 41 of Bits[1].
      e.Bits[1 + (b >> 6)] |= uint64_t{1} << (b & 63);
    }
  }
  return e;
}

// False is certain, true is only a maybe, since different units can share a bit: a true answer
// must still be checked by reading the text. An empty pattern has no bits and passes everywhere.
bool PeutContenir(const TEmpreinteRecherche& ATexte, const TEmpreinteRecherche& AMotif) {
  for (size_t k = 0; k < 5; ++k)
    if ((ATexte.Bits[k] & AMotif.Bits[k]) != AMotif.Bits[k]) return false;
  return true;
}

// Folds the case of ASCII letters alone; other bytes compare by their unsigned value. When one
// text begins the other, the shorter goes first. Texts that differ only by ASCII case return 0,
// which leaves their order to the stable sorts that call this.
int ComparerSansCasse(std::string_view A, std::string_view B) {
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
  // The row comes in LParam: -1 for no row, -2 when the rows were taken away. WParam is passed on
  // untouched; with 1 the edit also applies the selection in AutoComplete mode.
  void WndProc(TMessage& M) override {
    if (M.Msg != WM_VR_SELECTION_LIGNE) {
      TVrListBox::WndProc(M);
      return;
    }
    const int ligne = static_cast<int>(M.LParam);
    // A row already selected is not announced again. -2 passes regardless, since it reports a
    // change of the rows and not of the index.
    if (ligne == ItemIndex() && ligne != -2) return;
    if (ligne >= -1 && ligne < NombreElements()) SetItemIndex(ligne);
    FForme->FRecherche->Perform(WM_VR_LIGNE_SELECTIONNEE, M.WParam, M.LParam);
  }

 protected:
  void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) override {
    FForme->DessinerLigne(this, AIndex, ARect, AEtat);
  }
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override {
    // Pressing in the list can take the focus from the edit. This flag keeps the focus-loss
    // message from closing the list before the button is released; FermerListe lowers it.
    FForme->AppuiSouris = true;
    TVrListBox::MouseDown(AButton, AShift, AX, AY);
  }
  void MouseMove(TShiftState AShift, int AX, int AY) override {
    const int n = ItemAtPos({AX, AY});
    // WParam 0: passing over a row selects it without applying it to the edit.
    if (n >= 0 && n != ItemIndex()) Perform(WM_VR_SELECTION_LIGNE, 0, n);
    TVrListBox::MouseMove(AShift, AX, AY);
  }
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override {
    TVrListBox::MouseUp(AButton, AShift, AX, AY);
    // A release outside the rows, or of another button, accepts nothing and leaves the list open.
    if (AButton != TBoutonSouris::mbLeft || ItemAtPos({AX, AY}) < 0) return;
    TVrSmartSearch* r = FForme->FRecherche;
    // Sent straight to the edit: the row is usually selected already by the pointer, and the list
    // would drop a message for its current row. Without AutoComplete, closing with acceptance
    // applies the row.
    if (r->AutoComplete) r->Perform(WM_VR_LIGNE_SELECTIONNEE, 1, ItemIndex());
    r->FermerListe(true);
  }

 private:
  TVrListBoxForm* FForme;
};

// ---- normalising and ranking ----

TTexteNormalise NormaliserRecherche(std::string_view ATexte) {
  // Each source character is upper-cased, decomposed and stripped of its combining marks, and each
  // unit produced records the index of the UTF-16 unit it came from. "aßb" becomes "ASSB" with
  // origins 0, 1, 1, 2; "é" becomes "E".
  const std::u16string t = VersUtf16(std::string(ATexte));
  TTexteNormalise r;
  r.Texte.reserve(t.size());
  r.Origine.reserve(t.size());
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(e);
  for (size_t i = 0; i < t.size();) {
    const char16_t c = t[i];
    // A surrogate pair is converted as one character; its halves alone have no case and no
    // decomposition. Both then share the origin of the first half.
    const size_t n = (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size()) ? 2 : 1;
    if (c < 0x80) {
      r.Texte += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
      r.Origine.push_back(static_cast<int>(i));
    } else {
      icu::UnicodeString u(reinterpret_cast<const UChar*>(t.data() + i), static_cast<int32_t>(n));
      // The root locale makes the result independent of the user's language.
      u.toUpper(icu::Locale::getRoot());
      UErrorCode en = U_ZERO_ERROR;
      // If the normaliser is unavailable or fails, the upper-cased text is kept with its accents
      // instead of being lost.
      icu::UnicodeString d = U_SUCCESS(e) ? nfd->normalize(u, en) : u;
      if (U_FAILURE(en)) d = u;
      for (int32_t k = 0; k < d.length(); ++k) {
        const char16_t x = d.charAt(k);
        // Decomposition has split "É" into "E" and U+0301; dropping the mark lets a search without
        // accents find the accented text, and the reverse.
        if (x >= 0x0300 && x <= 0x036F) continue;
        r.Texte += x;
        r.Origine.push_back(static_cast<int>(i));
      }
    }
    i += n;
  }
  return r;
}

// Cuts a text at its blanks, except between quotes: AB "C D" E gives AB, C D and E. A quote counts
// only at the start of a word, one left open runs to the end of the text, and an empty pair gives
// no word.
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

// The same order as Rechercher's own results, which it obtains without this sort by walking the
// entries already sorted by text.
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
  // The list reads its rows and its drawing from this object, so it needs the back pointer as well
  // as its window.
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
  // Must give the same units as NormaliserRecherche: the highlight mask is sized from this text
  // but read against the origins that function returns.
  std::u16string r(ATexte.size(), u'\0');
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char c = ATexte[i];
    r[i] = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return r;
}
}  // namespace

namespace {
// A text of 16-bit units as bytes, when every unit is below 256.
bool Etroit(std::u16string_view T) {
  return std::all_of(T.begin(), T.end(), [](char16_t c) { return c < 0x100; });
}
// To be called only on a text that Etroit accepts: a larger unit would lose its high byte and
// could match something else.
std::string VersOctets(std::u16string_view T) {
  std::string r(T.size(), '\0');
  for (size_t i = 0; i < T.size(); ++i) r[i] = static_cast<char>(static_cast<unsigned char>(T[i]));
  return r;
}

}  // namespace

// To be called before the entries change. The places in FCandidats refer to the sorted tables, so
// they go with them.
void TVrListBoxForm::ViderNormalisees() {
  FNormaliseesValides = false;
  FCandidats.clear();
  FCandidatsValides = false;
  // Nothing views the entries any more, so a run of additions pays for the copy only once.
  if (FResultats.empty() && FSourceLignes == TSourceLignes::slCopies) return;
  CopierLignes();
}

void TVrListBoxForm::CopierLignes() {
  // The results and the rows view the entries' texts: what the drop-down shows becomes copies.
  const int n = FListe->NombreElements();
  // Filled apart and moved in afterwards, because the rows being read may themselves be the
  // earlier copies.
  std::vector<std::string> textes;
  std::vector<void*> objets;
  textes.reserve(static_cast<size_t>(n));
  objets.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    textes.emplace_back(FListe->Element(k));
    objets.push_back(ObjetLigne(k));
  }
  // The selection and the scroll position are kept aside and put back once the rows have been
  // declared again.
  const int choisi = FListe->ItemIndex(), haut = FListe->TopIndex();
  // Only now: until here, reading a row could go through the results.
  FResultats.clear();
  FTextesCopies = std::move(textes);
  FObjetsCopies = std::move(objets);
  MontrerLignes(TSourceLignes::slCopies, n);
  FListe->SetItemIndex(choisi);
  FListe->SetTopIndex(haut);
}

// Builds tables parallel to one another, indexed by place, that is, by rank in the order of the
// texts and not by position in FEntrees. Walking the places upwards therefore yields matches
// already sorted by text.
void TVrListBoxForm::PreparerNormalisees() {
  // The count also reveals entries added or removed through the reference ListeResultats gives
  // out. A text replaced in place leaves the count as it was, so it depends on ViderNormalisees
  // having been called.
  if (FNormaliseesValides && FDebuts.size() == FEntrees.size() + 1) return;
  const size_t n = FEntrees.size();
  FOrdre.resize(n);
  for (size_t i = 0; i < n; ++i) FOrdre[i] = static_cast<uint32_t>(i);
  std::stable_sort(FOrdre.begin(), FOrdre.end(), [this](uint32_t A, uint32_t B) {
    return ComparerSansCasse(FEntrees[A].Texte, FEntrees[B].Texte) < 0;
  });
  FTextes.clear();
  // Place k occupies FDebuts[k] up to FDebuts[k + 1] in the joined text, hence one element more
  // than entries: "AB" then "C" gives 0, 2, 3.
  FDebuts.assign(1, 0);
  FDebuts.reserve(n + 1);
  FEmpreintes.clear();
  FEmpreintes.reserve(n);
  FOctets.clear();
  FEtroites.clear();
  FEtroites.reserve(n);
  FTextesPlaces.clear();
  FTextesPlaces.reserve(n);
  FObjetsPlaces.clear();
  FObjetsPlaces.reserve(n);
  for (const uint32_t i : FOrdre) {
    const std::u16string t = TexteNormalise(FEntrees[i].Texte);
    FTextes += t;
    FDebuts.push_back(static_cast<uint32_t>(FTextes.size()));
    FEmpreintes.push_back(Empreinte(t));
    FEtroites.push_back(Etroit(t) ? 1 : 0);
    // An entry with wider units gets as many zero bytes, so that the same FDebuts serve both the
    // 16-bit text and the bytes.
    FOctets += FEtroites.back() ? VersOctets(t) : std::string(t.size(), '\0');
    FTextesPlaces.push_back(FEntrees[i].Texte);
    FObjetsPlaces.push_back(FEntrees[i].Objet);
  }
  FCandidats.clear();
  FCandidatsValides = false;
  FNormaliseesValides = true;
}

void TVrListBoxForm::ViderLignes() {
  FListe->SetItems({});
  // With no rows left, the source returns to the copies so that no later reading goes through
  // results or entries.
  FSourceLignes = TSourceLignes::slCopies;
  FTextesCopies.clear();
  FObjetsCopies.clear();
}

// The list stores no text: it asks for each row when it needs it. The container named by ASource
// must therefore stay filled and in the same order for as long as these rows are shown. For
// slCopies, the copies must be in place before the call.
void TVrListBoxForm::MontrerLignes(TSourceLignes ASource, int ANombre) {
  FSourceLignes = ASource;
  if (ASource != TSourceLignes::slCopies) {
    FTextesCopies.clear();
    FObjetsCopies.clear();
  }
  FListe->SetElementsVirtuels(ANombre, [this](int ALigne) -> std::string_view {
    const auto k = static_cast<size_t>(ALigne);
    switch (FSourceLignes) {
      case TSourceLignes::slResultats: return FResultats[k].FString;
      case TSourceLignes::slEntrees: return FEntrees[k].Texte;
      case TSourceLignes::slCopies: break;
    }
    return FTextesCopies[k];
  });
}

// Follows the same source as the row's text, so that text and object belong to the same entry;
// null for a row out of range.
void* TVrListBoxForm::ObjetLigne(int ALigne) const {
  if (ALigne < 0 || ALigne >= FListe->NombreElements()) return nullptr;
  const auto k = static_cast<size_t>(ALigne);
  switch (FSourceLignes) {
    case TSourceLignes::slResultats: return FResultats[k].FObject;
    case TSourceLignes::slEntrees: return FEntrees[k].Objet;
    case TSourceLignes::slCopies: break;
  }
  return k < FObjetsCopies.size() ? FObjetsCopies[k] : nullptr;
}

namespace {
// A pattern's place in a text from ADepart, or npos.
size_t Trouver(std::u16string_view L, std::u16string_view M, size_t ADepart) { return L.find(M, ADepart); }
size_t Trouver(std::string_view L, std::string_view M, size_t ADepart) {
  const size_t n = L.size(), m = M.size();
  // Tested in this order so that n - ADepart cannot wrap below zero.
  if (ADepart > n || m > n - ADepart) return std::string_view::npos;
  if (m == 0) return ADepart;
  const char* d = L.data();
  // The first unit by memchr, the rest compared here: the patterns are a few units long.
  for (size_t i = ADepart; i + m <= n; ++i) {
    // Looks only at starts from which the whole pattern still fits: with n = 5, m = 3 and i = 0,
    // the 3 starts 0, 1 and 2.
    const void* p = std::memchr(d + i, M[0], n - m + 1 - i);
    if (!p) break;
    i = static_cast<size_t>(static_cast<const char*>(p) - d);
    size_t k = 1;
    while (k < m && d[i + k] == M[k]) ++k;
    if (k == m) return i;
  }
  return std::string_view::npos;
}

// The search text, its words and the words joined by one blank, in the units of the texts searched.
template <class C>
struct TMotif {
  // Joint has lost the quotes and the repeated blanks that Texte may still hold.
  std::basic_string<C> Texte, Joint;
  std::vector<std::basic_string<C>> Mots;
};

// Where the words of a search go in a normalised entry, apart: each word after the one before it
// (sdPosDependant: only so), else at its first place that no word took yet. False when a word has
// no place. ASomme: the sum of the places (from 1); ADesordre: a word had to go before another.
template <class C>
bool PlacerMots(std::basic_string_view<C> L, const std::vector<std::basic_string<C>>& AMots, bool APositionDependante,
                std::vector<uint32_t>& APlaces, int& ASomme, bool& ADesordre) {
  constexpr size_t npos = std::basic_string_view<C>::npos;
  ASomme = 0;
  ADesordre = false;
  // APlaces is shared by all the entries of a search; this entry's places begin here. On failure
  // they stay in it, and the caller cuts the vector back.
  const size_t debut = APlaces.size();
  size_t precedent = 0, longueurPrecedente = 0;
  // Two half-open ranges overlap when each starts before the other ends. With a word of 3 units at
  // 2, place 4 is taken and place 5 is free.
  auto libre = [&](size_t q, size_t n) {
    for (size_t j = debut; j < APlaces.size(); ++j) {
      const size_t a = APlaces[j], la = AMots[j - debut].size();
      if (q < a + la && a < q + n) return false;
    }
    return true;
  };
  for (size_t k = 0; k < AMots.size(); ++k) {
    const std::basic_string_view<C> w = AMots[k];
    // At least one unit must separate a word from the one before. For AB and CD, "AB X CD" places
    // them at 0 and 5, whereas "ABCD" has no CD from 3 on and falls to the free search below.
    const size_t depart = k == 0 ? 0 : precedent + longueurPrecedente + 1;
    size_t p = !ADesordre && depart <= L.size() ? Trouver(L, w, depart) : npos;
    if (p == npos) {
      // The first word was already sought from the start of the text, so a second look would find
      // nothing.
      if (k == 0 || APositionDependante) return false;
      for (size_t q = Trouver(L, w, 0); q != npos; q = Trouver(L, w, q + 1))
        if (libre(q, w.size())) {
          p = q;
          break;
        }
      if (p == npos) return false;
      // From here on the remaining words also take their first free place, without regard to the
      // word before them.
      ADesordre = true;
    }
    APlaces.push_back(static_cast<uint32_t>(p));
    // Places count from 1, so a word at the very start still weighs something; the smaller the
    // sum, the better the match.
    ASomme += static_cast<int>(p + 1);
    precedent = p;
    longueurPrecedente = w.size();
  }
  return true;
}

// The order of the matches by descending level, equal levels in the order found (counted when the
// levels are close).
void OrdreParNiveau(const std::vector<TVrListBoxForm::TCorrespondance>& ATrouvees, std::vector<uint32_t>& AOrdre,
                    std::vector<uint32_t>& ADebuts) {
  using TCorrespondance = TVrListBoxForm::TCorrespondance;
  AOrdre.resize(ATrouvees.size());
  if (ATrouvees.empty()) return;
  const auto [mini, maxi] = std::minmax_element(ATrouvees.begin(), ATrouvees.end(),
                                                [](const TCorrespondance& A, const TCorrespondance& B) { return A.Niveau < B.Niveau; });
  // In 64 bits, since the difference of two int levels could overflow. Beyond 65536 distinct
  // levels the counting table would cost more room than it deserves, and a stable sort is used.
  const int64_t etendue = int64_t{maxi->Niveau} - mini->Niveau + 1;
  if (etendue > (int64_t{1} << 16)) {
    for (size_t k = 0; k < AOrdre.size(); ++k) AOrdre[k] = static_cast<uint32_t>(k);
    std::stable_sort(AOrdre.begin(), AOrdre.end(),
                     [&](uint32_t A, uint32_t B) { return ATrouvees[A].Niveau > ATrouvees[B].Niveau; });
    return;
  }
  const int haut = maxi->Niveau;
  // Counts are stored one slot further, so that the running sums give the first position of each
  // level. Levels 99, 49, 99 put position 0 at the head for 99 and 2 for 49, and the order becomes
  // 0, 2, 1.
  ADebuts.assign(static_cast<size_t>(etendue) + 1, 0);
  for (const TCorrespondance& t : ATrouvees) ++ADebuts[static_cast<size_t>(haut - t.Niveau) + 1];
  for (size_t k = 1; k < ADebuts.size(); ++k) ADebuts[k] += ADebuts[k - 1];
  for (size_t k = 0; k < ATrouvees.size(); ++k)
    AOrdre[ADebuts[static_cast<size_t>(haut - ATrouvees[k].Niveau)]++] = static_cast<uint32_t>(k);
}
}  // namespace

void TVrListBoxForm::Rechercher(const std::string& ATexte) {
  TVrSmartSearch& s = *FRecherche;
  if (s.SearchDepth == TVrSmartSearch::sdCustom) {
    // No matching in this mode: all the entries are shown in their own order. The normalised text
    // serves to highlight the words in the rows.
    FDerniereRecherche = NormaliserRecherche(ATexte).Texte;
    FResultats.clear();
    MontrerLignes(TSourceLignes::slEntrees, static_cast<int>(FEntrees.size()));
  } else {
    const std::u16string texte = Rogner(VersUtf16(ATexte));
    // The length is counted in UTF-16 units, blanks at both ends removed. A text too short hides
    // the list but leaves its rows in place; only an empty one removes them.
    if (texte.empty() || static_cast<int>(texte.size()) < s.MinSearchLength) {
      if (texte.empty() && FListe->NombreElements() > 0) {
        // Posted, so the edit drops its selection after this search has returned, by which time
        // the rows are gone.
        Application().PostMessage(FListe, WM_VR_SELECTION_LIGNE, 1, -2);
        ViderLignes();
      }
      Cacher();
      return;
    }
    FDerniereRecherche = texte;
    // Rows left from an earlier search, which this one does not refill, must not view its results.
    if (!s.RemplirListeResultats && FSourceLignes != TSourceLignes::slCopies) CopierLignes();
    // Must come before anything indexed by place is used, and before FCandidatsValides is read,
    // since a rebuild clears it.
    PreparerNormalisees();
    const TTexteNormalise recherche = NormaliserRecherche(DepuisUtf16(texte));
    const std::vector<std::u16string> mots = MotsRecherche(recherche.Texte);
    std::u16string joint;
    for (const auto& m : mots) joint += (joint.empty() ? u"" : u" ") + m;
    // Compared below with the entry's own text: "PARIS" gets 100 for the search "paris", while
    // "Paris", equal only once normalised, gets 99.
    const std::string rechercheUtf8 = DepuisUtf16(recherche.Texte);
    const bool secondePasse = s.SearchDepth != TVrSmartSearch::sdExactContains && !mots.empty();
    // A text that extends the previous one (characters or words typed at its end) can only match
    // entries the previous text matched, provided the previous search tried every entry in both
    // passes: only those are tried again.
    const bool incremental = FCandidatsValides && FSecondePassePrecedente && secondePasse &&
                             texte.compare(0, FRechercheCandidats.size(), FRechercheCandidats) == 0;
    if (!incremental) {
      FCandidats.resize(FEntrees.size());
      // Places in ascending order, which is the order of the texts; the ranking relies on it for
      // equal levels.
      for (size_t k = 0; k < FCandidats.size(); ++k) FCandidats[k] = static_cast<uint32_t>(k);
    }
    const TEmpreinteRecherche empreinteJoint = Empreinte(joint);
    std::vector<TEmpreinteRecherche> empreintesMots;
    for (const auto& m : mots) empreintesMots.push_back(Empreinte(m));
    const TEmpreinteRecherche empreinteTexte = Empreinte(recherche.Texte);
    // The pattern in both units: an entry of bytes cannot hold a pattern that is not.
    const TMotif<char16_t> large{recherche.Texte, joint, mots};
    // Enough for the joined text and the words too, as they are made of the same units plus a
    // blank.
    const bool motifEtroit = Etroit(recherche.Texte);
    TMotif<char> etroit;
    if (motifEtroit) {
      etroit.Texte = VersOctets(recherche.Texte);
      etroit.Joint = VersOctets(joint);
      for (const auto& m : mots) etroit.Mots.push_back(VersOctets(m));
    }
    std::vector<TCorrespondance>& trouvees = FTrouvees;
    trouvees.clear();
    std::vector<uint8_t> trouve(FEntrees.size(), 0);
    // Kept after the search: the positions recorded for scattered words are read again by
    // MasqueResultat when a row is drawn.
    FMotsResultats = mots;
    FPositionsMots.clear();
    // A joined match counts when it starts within the first 49 units: only those are read.
    const size_t lectureJoint = 48 + joint.size();
    auto passe1 = [&](uint32_t k, auto L, const auto& M, bool APeutEgal, bool APeutJoint) {
      if (APeutEgal && L == M.Texte) {
        trouvees.push_back({k, FTextesPlaces[k] == rechercheUtf8 ? 100 : 99, mtPerfect, 0, static_cast<uint32_t>(L.size())});
        trouve[k] = 1;
      } else if (const size_t p = APeutJoint ? Trouver(L.substr(0, lectureJoint), M.Joint, 0) : decltype(L)::npos;
                 p != decltype(L)::npos) {
        // A start at 0 gives level 49, the last one allowed, 48, gives 1. A joined match thus
        // stays above the scattered words, whose levels are negative, and below an equal text.
        trouvees.push_back({k, 50 - static_cast<int>(p + 1), mtMediumPos, static_cast<uint32_t>(p),
                            static_cast<uint32_t>(joint.size())});
        trouve[k] = 1;
      }
    };
    const bool dependante = s.SearchDepth == TVrSmartSearch::sdPosDependant;
    // The words apart, in an entry the first pass left.
    auto passe2 = [&](uint32_t k) {
      if (FEtroites[k] && !motifEtroit) return;
      // Every word must be there, in any mode: most entries stop here.
      if (!std::all_of(empreintesMots.begin(), empreintesMots.end(),
                       [&](const TEmpreinteRecherche& AMot) { return PeutContenir(FEmpreintes[k], AMot); }))
        return;
      // FPositionsMots is common to all the entries, so an entry that fails part of the way must
      // give back the places it had added.
      const size_t debutPositions = FPositionsMots.size();
      int somme = 0;
      bool desordre = false;
      const bool place = FEtroites[k] ? PlacerMots(NormaliseeOctets(k), etroit.Mots, dependante, FPositionsMots, somme, desordre)
                                      : PlacerMots(Normalisee(k), mots, dependante, FPositionsMots, somme, desordre);
      if (!place) {
        FPositionsMots.resize(debutPositions);
        return;
      }
      // For mtLow the last two fields are not a range of the text but an index into FPositionsMots
      // and a number of words. For AB and CD, "AB X CD" sums 1 + 6 and gets -7; "CD AB" sums 4 + 1
      // out of order and gets -55.
      trouvees.push_back({k, desordre ? -50 - somme : -somme, mtLow, static_cast<uint32_t>(debutPositions),
                          static_cast<uint32_t>(mots.size())});
      trouve[k] = 1;
    };
    // With fewer candidates than results wanted, the second pass runs whatever the first finds: both
    // read an entry at once.
    const bool ensemble = secondePasse && FCandidats.size() < static_cast<size_t>(std::max(0, s.MaxResults));
    // An entry gives at most one match, so with fewer candidates than MaxResults the first pass
    // cannot fill the list, and the second can be run in the same walk.
    for (const uint32_t k : FCandidats) {
      // The prints first: most entries are left without reading their text.
      const bool peutEgal = PeutContenir(FEmpreintes[k], empreinteTexte);
      // A search made of an empty pair of quotes has no words; without the test, its empty joined
      // text would be found at the start of every entry.
      const bool peutJoint = !joint.empty() && PeutContenir(FEmpreintes[k], empreinteJoint);
      if (peutEgal || peutJoint) {
        // An entry of bytes facing a pattern with wider units goes to neither call: it cannot
        // match.
        if (!FEtroites[k]) passe1(k, Normalisee(k), large, peutEgal, peutJoint);
        else if (motifEtroit) passe1(k, NormaliseeOctets(k), etroit, peutEgal, peutJoint);
      }
      if (ensemble && !trouve[k]) passe2(k);
    }
    // The scattered words are sought only if the first pass left room. The flag is remembered
    // because candidates from a search that skipped them are incomplete and cannot be narrowed.
    const bool passe2Faite = static_cast<int>(trouvees.size()) < s.MaxResults && secondePasse;
    if (passe2Faite && !ensemble)
      for (const uint32_t k : FCandidats)
        if (!trouve[k]) passe2(k);
    // Best level first, then by text without case (the order walked); equal ones keep the order
    // they were found in.
    OrdreParNiveau(trouvees, FOrdreTrouvees, FDebutsNiveaux);
    // All the matches are kept here for OnSearchDone; MaxResults limits the rows shown, further
    // down.
    FResultats.resize(trouvees.size());
    for (size_t r = 0; r < trouvees.size(); ++r) {
      const TCorrespondance& t = trouvees[FOrdreTrouvees[r]];
      TResultInfo& res = FResultats[r];
      res.FObject = FObjetsPlaces[t.Place];
      res.FString = FTextesPlaces[t.Place];
      res.FMatchLevel = t.Niveau;
      res.FMatchType = t.Type;
      res.FDebut = t.Debut;
      res.FLongueur = t.Longueur;
      res.FTailleNormalisee = FDebuts[t.Place + 1] - FDebuts[t.Place];
    }
    // The places this text matched, in their order: the candidates of a text that extends it.
    FCandidats.clear();
    // Read from the marks rather than from the matches, where those of the second pass may follow
    // all those of the first: this keeps the places ascending.
    for (size_t k = 0; k < trouve.size(); ++k)
      if (trouve[k]) FCandidats.push_back(static_cast<uint32_t>(k));
    FCandidatsValides = true;
    FSecondePassePrecedente = passe2Faite;
    FRechercheCandidats = texte;
    if (s.RemplirListeResultats) {
      const size_t n = std::min(FResultats.size(), static_cast<size_t>(std::max(0, s.MaxResults)));
      MontrerLignes(TSourceLignes::slResultats, static_cast<int>(n));
    }
  }
  if (s.AcceptDropDown) {
    if (FListe->NombreElements() == 0) Cacher();
    else Montrer();
  }
}

void TVrListBoxForm::Montrer() {
  FListe->ShowHint = FRecherche->ShowHint;
  // Placed and sized before being shown, so that it does not appear at its former position.
  Afficher();
  FFenetre->Show();
  int ligne = 0;
  if (FRecherche->AutoComplete) {
    // In AutoComplete no row is chosen in advance; otherwise it is the row equal to the edit's
    // text, or the first one.
    ligne = -1;
  } else {
    const std::string texte = FRecherche->Text();
    const int n = FListe->NombreElements();
    for (int k = 0; k < n; ++k)
      if ((FSourceLignes == TSourceLignes::slResultats ? FResultats[static_cast<size_t>(k)].FString : FListe->Element(k)) == texte) {
        ligne = k;
        break;
      }
  }
  // Through the list's message and not SetItemIndex, so that the edit hears of the change as well.
  FListe->Perform(WM_VR_SELECTION_LIGNE, 1, ligne);
}

void TVrListBoxForm::Afficher() {
  TVrSmartSearch& s = *FRecherche;
  const int ppi = PPIDe(s);
  const TPoint o = s.ClientToScreen({0, 0});
  // One pixel up, over the edit's bottom edge.
  int haut = o.Y + s.Height() - 1;
  int gauche = o.X - 2;
  const int hauteurLigne = MulDiv96(s.DropDownItemHeight(), ppi);
  const int marge = MulDiv96(2, ppi);
  const int lignes = FListe->NombreElements();
  // Room for MaxResults rows at most, and for at least one even if MaxResults is zero or less; the
  // other rows are reached by scrolling.
  int hauteur = std::min(lignes, std::max(1, s.MaxResults)) * hauteurLigne + marge;
  int largeur = s.Width();
  if (s.AutosizeListWidth) {
    TCanvas& c = FListe->Canvas();
    c.Font = FListe->Font();
    for (int k = 0; k < lignes; ++k) largeur = std::max(largeur, c.TextWidth(FListe->Element(k)) + 2 * marge);
  }
  if (lignes > s.MaxResults) largeur += TVrListBox::LargeurBarreDefilement();
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravailPres(RectTaille(o.X, o.Y, s.Width(), s.Height()));
  const int dessus = o.Y - travail.Top;
  const int dessous = travail.Bottom - haut;
  // Never taller than the larger of the two spaces, above or below the edit, so that the move just
  // after has room.
  hauteur = std::min(hauteur, std::max(dessus, dessous));
  // An edit at 900, 24 high, in an area ending at 1000 gives haut = 923: a list 202 high does not
  // fit and goes up to 698, ending at the top of the edit.
  if (haut + hauteur > travail.Bottom) haut = o.Y - hauteur;
  if (gauche + largeur > travail.Right) gauche = travail.Right - largeur;
  FListe->SetItemHeight(hauteurLigne);
  if (FFenetre->BoundsRect() != RectTaille(gauche, haut, largeur, hauteur))
    FFenetre->SetBounds(gauche, haut, largeur, hauteur);
}

void TVrListBoxForm::Cacher() {
  // Read before hiding: the focus comes back to the edit only if a list was really open, and not
  // each time a search finds nothing.
  const bool visible = FFenetre->Visible();
  FFenetre->Hide();
  if (visible && FRecherche->CanFocus() && !FRecherche->Focused()) FRecherche->SetFocus();
  // Posted so that the selection is cleared once the closing under way has finished with it.
  if (FRecherche->AutoComplete) Application().PostMessage(FListe, WM_VR_SELECTION_LIGNE, 1, -1);
}

// One element per unit of the normalised entry, 1 where the search matched; empty for an unknown
// result.
std::vector<int> TVrListBoxForm::MasqueResultat(size_t AResultat) const {
  std::vector<int> m;
  if (AResultat >= FResultats.size()) return m;
  const TResultInfo& r = FResultats[AResultat];
  m.assign(r.FTailleNormalisee, 0);
  auto marquer = [&m](uint32_t ADebut, size_t ALongueur) {
    if (ADebut >= m.size()) return;
    std::fill_n(m.begin() + static_cast<long>(ADebut), std::min(ALongueur, m.size() - ADebut), 1);
  };
  // Equal and joined matches carry one range; scattered words carry an index into FPositionsMots,
  // one place per word in the order of the search.
  if (r.FMatchType != mtLow) {
    marquer(r.FDebut, r.FLongueur);
    return m;
  }
  for (size_t k = 0; k < r.FLongueur && k < FMotsResultats.size() && r.FDebut + k < FPositionsMots.size(); ++k)
    marquer(FPositionsMots[r.FDebut + k], FMotsResultats[k].size());
  return m;
}

// Returns half-open ranges in UTF-16 units of the row's own text, ascending and merged where they
// touch, as DessinerLigne needs to draw the pieces from left to right.
std::vector<std::pair<int, int>> TVrListBoxForm::PlagesSurlignees(int ALigne) {
  std::vector<std::pair<int, int>> plages;
  if (ALigne < 0 || ALigne >= FListe->NombreElements()) return plages;
  const std::string_view texte = FListe->Element(ALigne);
  const TTexteNormalise n = NormaliserRecherche(texte);
  std::vector<int> masque;
  if (ALigne < static_cast<int>(FResultats.size()) && FRecherche->SearchDepth != TVrSmartSearch::sdCustom) {
    masque = MasqueResultat(static_cast<size_t>(ALigne));
  } else {
    // Without a result to rely on, all the occurrences of the words are marked, overlapping ones
    // included.
    masque.assign(n.Texte.size(), 0);
    for (const auto& w : MotsRecherche(FDerniereRecherche))
      for (size_t q = n.Texte.find(w); q != std::u16string::npos; q = n.Texte.find(w, q + 1))
        std::fill_n(masque.begin() + static_cast<long>(q), w.size(), 1);
  }
  // Back to the row's own text: each normalised unit knows where it came from.
  const int longueur = static_cast<int>(VersUtf16(std::string(texte)).size());
  for (size_t i = 0; i < masque.size() && i < n.Origine.size(); ++i) {
    if (!masque[i]) continue;
    const int debut = n.Origine[i];
    // One source character may give several units: in "aßb", the two S both come from 1, and debut
    // + 1 keeps the range (1, 2) from being empty. Conversely, the next origin takes in the
    // combining marks dropped after a letter.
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
  const std::string texte(AListe->Element(ALigne));
  void* objet = ObjetLigne(ALigne);
  // The handler runs over the background already filled. It may draw the whole row and clear
  // parDefaut, or just supply a glyph, which moves the text to the right.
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
  std::vector<std::pair<int, int>> plages;
  std::vector<int> positions;
  // A selected row keeps its plain selection colours.
  if (!choisi && s.HighLightWords) {
    positions = c.PositionsCaracteres(texte);
    const int h = c.TextHeight("0");
    for (const auto& [debut, fin] : PlagesSurlignees(ALigne)) {
      if (debut >= static_cast<int>(positions.size())) continue;
      const int xd = positions[static_cast<size_t>(debut)];
      // The end is capped at the last measured position, so a range reaching past it still reads
      // inside the vector.
      const int xf = positions[static_cast<size_t>(std::min<int>(fin, static_cast<int>(positions.size()) - 1))];
      c.Brush.Color = KFondSurligne;
      c.FillRect(Rect(x + xd, y, x + xf, y + h));
      plages.emplace_back(debut, fin);
    }
  }
  // A clear brush, or writing the text would cover the highlights just filled.
  c.Brush.Style = TBrushStyle::bsClear;
  const TColor couleurTexte = c.Font.Color;
  if (plages.empty() || RapportContraste(couleurTexte, KFondSurligne) >= KContrasteLisible) {
    c.TextOut(x, y, texte);
    return;
  }
  // The dark theme's light text does not read on the light blue: the highlighted characters take
  // the colour that does, the others keep the theme's.
  const std::u16string u = VersUtf16(texte);
  const int n = static_cast<int>(u.size());
  const TColor couleurSurligne = CouleurTexteContrastee(KFondSurligne);
  // Each piece starts at the position measured in the whole text, so the pieces fall on the
  // highlights. With the range (1, 3), "Paris" is drawn as P, ar, is.
  auto morceau = [&](int ADebut, int AFin, TColor ACouleur) {
    if (AFin <= ADebut) return;
    c.Font.Color = ACouleur;
    c.TextOut(x + positions[static_cast<size_t>(ADebut)], y, DepuisUtf16(u.substr(static_cast<size_t>(ADebut), static_cast<size_t>(AFin - ADebut))));
  };
  int courant = 0;
  for (const auto& [debut, fin] : plages) {
    // Bounds forced into courant..n and in order, so that no piece is drawn twice or cut outside
    // the text.
    const int d = std::clamp(debut, courant, n), f = std::clamp(fin, d, n);
    morceau(courant, d, couleurTexte);
    morceau(d, f, couleurSurligne);
    courant = f;
  }
  morceau(courant, n, couleurTexte);
  c.Font.Color = couleurTexte;
}

// ---- the edit ----

TVrSmartSearch::TVrSmartSearch(TComponent* AOwner) : TVrEdit(AOwner), FDropDown(new TVrListBoxForm(this, this)) {
  SetButtonGlyph(KGlypheEffacer);
}

// The timer's handler holds this object, so the timer goes before the rest of the edit is taken
// down.
TVrSmartSearch::~TVrSmartSearch() { FTimer.reset(); }

// To be called before a batch of changes; the rows on screen then live on copies while the entries
// move.
void TVrSmartSearch::DebutMiseAJourEntrees() { FDropDown->ViderNormalisees(); }
int TVrSmartSearch::NombreEntrees() {
  return static_cast<int>(FDropDown->Entrees().size());
}
// The tables are dropped again, in case a search during the batch had rebuilt them, then built at
// once to spare the first search that cost.
void TVrSmartSearch::FinMiseAJourEntrees() {
  FDropDown->ViderNormalisees();
  FDropDown->PreparerNormalisees();
}
int TVrSmartSearch::AjouterEntree(const std::string& ATexte, void* AObjet) {
  // First, because push_back may move the entries and with them the texts that the rows view.
  FDropDown->ViderNormalisees();
  FDropDown->Entrees().push_back({ATexte, AObjet});
  return static_cast<int>(FDropDown->Entrees().size()) - 1;
}

// Gives out the entries themselves, not the matches. Ask for them again before each batch of
// changes: a search in between makes rows and results view them anew.
std::vector<TEntreeRecherche>& TVrSmartSearch::ListeResultats() {
  FDropDown->ViderNormalisees();
  return FDropDown->Entrees();
}

void TVrSmartSearch::SetTexteSansRecherche(const std::string& ATexte) {
  // While it is set, Change returns at once: no search starts and the inherited change handling is
  // skipped.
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
  // Stopping and restarting begins the delay afresh, so a burst of keystrokes leads to a single
  // search after the last one.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(KDelaiRecherche);
  FTimer->SetEnabled(true);
  Invalidate();  // the clear button follows the text
}

void TVrSmartSearch::Tic() {
  // The timer serves once per change.
  FTimer->SetEnabled(false);
  const std::string texte = Text();
  auto blanc = [](const std::string& t) { return t.find_first_not_of(" \t\r\n") == std::string::npos; };
  // From blank to blank there is nothing to search or to clear; AutoComplete still goes on, as its
  // text ends with a blank after each acceptance.
  if (blanc(FDerniereRecherche) && blanc(texte) && !AutoComplete) return;
  // Kept because the handler and the search can move the caret or the focus.
  const int caret = SelStart();
  FDerniereRecherche = texte;
  // Before the search, so that the handler can still supply or replace the entries for this text.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, texte);
  FDropDown->Rechercher(texte);
  SetSel(caret, 0);
  if (OnSearchDone) OnSearchDone(this, texte, FDropDown->FResultats);
}

void TVrSmartSearch::FermerListe(bool AAccepter) {
  if (!FDropDown->Visible()) return;
  // Hidden first, which returns the focus to the edit, then accepted: handlers called by the
  // acceptance find the list closed.
  FDropDown->Cacher();
  FDropDown->AppuiSouris = false;
  if (AAccepter) Valider();
}

void TVrSmartSearch::Valider() {
  if (AutoComplete) {
    // In AutoComplete, the row was applied when it was selected; accepting only removes the rows
    // and adds a blank after the text, without starting a search.
    FDropDown->ViderLignes();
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
  TVrListBox& l = FDropDown->Liste();
  // With no valid row the previous choice is forgotten, and OnItemSelected is called all the same.
  if (ligne < 0 || ligne >= l.NombreElements()) {
    FTexteSelectionne.clear();
    FObjetSelectionne = nullptr;
  } else {
    // In AutoComplete the edit's text is left as it is, and it is this text, not the row's, that
    // becomes the selected one.
    if (!AutoComplete) SetTexteSansRecherche(std::string(l.Element(ligne)));
    FTexteSelectionne = Text();
    FObjetSelectionne = FDropDown->ObjetLigne(ligne);
  }
  // The caret counts UTF-16 units while Text() is UTF-8: "é" is two bytes but one unit.
  SetSel(static_cast<int>(VersUtf16(Text()).size()), 0);
  if (OnItemSelected) OnItemSelected(this);
}

void TVrSmartSearch::DoButtonDown() {
  if (!TexteComplement().empty()) SetSel(0, 0);
  SetTexteSansRecherche("");
  FDerniereRecherche.clear();
  // Cancels a search still pending from the last keystrokes, which would otherwise run on the
  // emptied text.
  if (FTimer) FTimer->SetEnabled(false);
  // Rows of the text just cleared would offer choices for nothing.
  FermerListe(false);
  if (OnSearchDone) {
    // Rows before results: the rows may read their text from the results being cleared.
    FDropDown->ViderLignes();
    FDropDown->FResultats.clear();
    OnSearchDone(this, "", FDropDown->FResultats);
  }
  TVrEdit::DoButtonDown();
}

bool TVrSmartSearch::IsButtonVisible() const { return ShowResetButton && (AlwaysShowButton || !TEdit::Text().empty()); }

void TVrSmartSearch::DeplacerSelection(int ADelta) {
  TVrListBox& l = FDropDown->Liste();
  const int n = l.NombreElements();
  if (n == 0) return;
  // With no row selected (-1), moving down by 1 reaches row 0. A page of 8 from row 2 in a list of
  // 5 stops at row 4.
  const int cible = std::clamp(l.ItemIndex() + ADelta, 0, n - 1);
  Application().PostMessage(&l, WM_VR_SELECTION_LIGNE, 1, cible);
}

// Tells KeyDown what to do with the key: ttConsommee erases it, ttLaissee leaves it as it is
// without the inherited handling, ttHeritee hands it to the base edit.
TVrSmartSearch::TTraitementTouche TVrSmartSearch::ToucheRecherche(uint16_t AKey) {
  const bool visible = FDropDown->Visible();
  TVrListBox& l = FDropDown->Liste();
  switch (AKey) {
    case VK_UP:
      if (visible) {
        // Going up from the first row, or from none, closes the list without accepting.
        if (l.ItemIndex() <= 0) FermerListe(false);
        else DeplacerSelection(-1);
      }
      return ttConsommee;
    case VK_DOWN:
      if (!AcceptDropDown) return ttLaissee;
      if (visible) DeplacerSelection(1);
      else if (l.NombreElements() > 0) FDropDown->Montrer();
      return ttConsommee;
    case VK_PRIOR:
    case VK_NEXT:
      if (visible) DeplacerSelection(AKey == VK_NEXT ? MaxResults : -MaxResults);
      return ttConsommee;
    case VK_RETURN:
      if (visible) FermerListe(true);
      return ttConsommee;
    case VK_ESCAPE:
      // With the list closed, Escape is left intact for whoever handles it next.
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
        // Placed again, since the number or the width of the rows may have changed since it was
        // shown.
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
      // A press in the list is not a departure: closing here would remove the row before the
      // release that accepts it.
      if (!FDropDown->AppuiSouris) FermerListe(false);
      return;
    case WM_KILLFOCUS:
      // Posted rather than handled now, so that a mouse press in the list has time to raise
      // AppuiSouris.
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
        // Accepts the row if the list is open; in both cases Enter stops here and does not reach
        // the base edit.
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
