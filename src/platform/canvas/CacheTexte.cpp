/*
 * Lays out and measures text with Pango, keeping the results so that repeated texts are not shaped
 * again. Each thread has a few caches, one per pair of transformation matrix and surface font
 * options, and the static Pour finds or makes the right one. Inside a cache, a request first drops
 * stale data (VerifierSerie), then finds the font's metrics (Face), then its layout (Entree);
 * Mesure tries a small ring of recent measures before the last two. Caches, faces and layouts are
 * ordered by last use, so the one at the back goes first.
 */
#include "platform/canvas/CacheTexte.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/canvas/Polices.h"
#include "platform/rtl/Utf16.h"

namespace {
// Set-ups kept per thread: image canvases share one; printing adds another.
constexpr size_t KReglagesMax = 4;

struct TEtatThread {
  TLimitesCacheTexte Limites;
  std::vector<std::shared_ptr<TCacheTexte>> Caches;  // most recently used first
  size_t Trouvees = 0;
  size_t Faites = 0;
};

// One state per thread, so no lock is taken; limits and counters set or read on one thread say
// nothing of another.
thread_local TEtatThread GEtat;

bool EstPrive(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFD); }

// Underline and strike-out do not change a font's metrics, so faces ignore them, while layouts
// carry them as attributes and need them in their key.
constexpr TFontStyles KStylesFace = fsBold | fsItalic;
constexpr TFontStyles KStylesDisposition = fsBold | fsItalic | fsUnderline | fsStrikeOut;
}  // namespace

// ---- Held layout ----

TDispositionTenue::TDispositionTenue(PangoLayout* ALayout, int ALargeur, double ALigneBase, TMetriquesFace AFace)
    : FLayout(ALayout), FLargeur(ALargeur), FLigneBase(ALigneBase), FFace(AFace) {}

TDispositionTenue::~TDispositionTenue() {
  if (FLayout) g_object_unref(FLayout);
}

// The source is left with a null layout, so that its destructor does not release the same
// reference twice.
TDispositionTenue::TDispositionTenue(TDispositionTenue&& AAutre) noexcept
    : FLayout(std::exchange(AAutre.FLayout, nullptr)), FLargeur(AAutre.FLargeur), FLigneBase(AAutre.FLigneBase),
      FFace(AAutre.FFace) {}

// ---- Cache ----

struct TCacheTexte::TFace {
  std::string Nom;
  int Hauteur = 0;
  TFontStyles Style = 0;
  PangoFontDescription* Desc = nullptr;
  TMetriquesFace Metriques;
  TFace() = default;
  // Copying is forbidden because two copies would free the same font description.
  TFace(const TFace&) = delete;
  TFace& operator=(const TFace&) = delete;
  ~TFace() {
    if (Desc) pango_font_description_free(Desc);
  }
};

struct TCacheTexte::TEntree {
  // The keys of FIndex are views of this string, so it must not change while the entry is indexed.
  std::string Cle;
  // A counted reference with no destructor behind it: Retirer and Vider release it for kept
  // entries, and the caller of Entree takes charge of it for the others.
  PangoLayout* Layout = nullptr;
  int Largeur = 0;
  double LigneBase = 0;
};

// Takes ownership of AOptionsSurface, which the destructor destroys; ACairo is used only during
// construction.
TCacheTexte::TCacheTexte(cairo_t* ACairo, const double AMatrice[4], cairo_font_options_t* AOptionsSurface)
    : FMatrice{AMatrice[0], AMatrice[1], AMatrice[2], AMatrice[3]}, FOptionsSurface(AOptionsSurface),
      FContexte(pango_font_map_create_context(CartePolices())) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(FContexte, o);
  cairo_font_options_destroy(o);
  pango_cairo_context_set_resolution(FContexte, 96);
  pango_cairo_update_context(ACairo, FContexte);
  // Read after the context has been set up, because those changes move the serial and would make
  // the first check empty the cache for nothing.
  FSerie = pango_context_get_serial(FContexte);
}

TCacheTexte::~TCacheTexte() {
  Vider();
  FFaces.clear();
  g_object_unref(FContexte);
  cairo_font_options_destroy(FOptionsSurface);
}

std::shared_ptr<TCacheTexte> TCacheTexte::Pour(cairo_t* ACairo) {
  CartePolices();  // raises EPolices before anything is made
  cairo_matrix_t m;
  cairo_get_matrix(ACairo, &m);
  // The translation is left out: drawing elsewhere on the surface reuses the same set-up, while
  // another scale or rotation needs its own.
  const double matrice[4] = {m.xx, m.yx, m.xy, m.yy};
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(ACairo), options);
  auto& caches = GEtat.Caches;
  for (size_t i = 0; i < caches.size(); ++i)
    if (caches[i]->Pour(matrice, options)) {
      // The set-up found already holds equal options, so this copy is freed; on a miss the new
      // cache takes it over instead.
      cairo_font_options_destroy(options);
      // Moves entry i to the front and shifts the earlier ones by one: with i = 2, {A, B, C}
      // becomes {C, A, B}.
      std::rotate(caches.begin(), caches.begin() + std::ptrdiff_t(i), caches.begin() + std::ptrdiff_t(i) + 1);
      return caches.front();
    }
  std::shared_ptr<TCacheTexte> c(new TCacheTexte(ACairo, matrice, options));
  caches.insert(caches.begin(), c);
  // A canvas still drawing with a dropped set-up keeps it until its end.
  if (caches.size() > KReglagesMax) caches.pop_back();
  return c;
}

bool TCacheTexte::Pour(const double AMatrice[4], const cairo_font_options_t* AOptionsSurface) const {
  return std::equal(AMatrice, AMatrice + 4, FMatrice) && cairo_font_options_equal(AOptionsSurface, FOptionsSurface);
}

// Must run before a face reference or a list iterator is taken, since it may destroy what they
// point to. Metriques, Disposition and Mesure each begin with it.
void TCacheTexte::VerifierSerie() {
  // The context's serial moves when the font map or the context changes: what was measured is stale.
  const unsigned serie = pango_context_get_serial(FContexte);
  if (serie == FSerie) return;
  Vider();
  FFaces.clear();
  FSerie = serie;
}

// The reference stays good when faces are reordered, because only their pointers move, but a later
// call may drop the face.
TCacheTexte::TFace& TCacheTexte::Face(const TFont& AFont) {
  const TFontStyles style = AFont.Style & KStylesFace;
  for (size_t i = 0; i < FFaces.size(); ++i) {
    TFace& f = *FFaces[i];
    if (f.Hauteur == AFont.Height && f.Style == style && f.Nom == AFont.Name) {
      std::rotate(FFaces.begin(), FFaces.begin() + std::ptrdiff_t(i), FFaces.begin() + std::ptrdiff_t(i) + 1);
      return *FFaces.front();
    }
  }
  auto f = std::make_unique<TFace>();
  f->Nom = AFont.Name;
  f->Hauteur = AFont.Height;
  f->Style = style;
  f->Desc = pango_font_description_new();
  pango_font_description_set_family(f->Desc, AFont.Name.c_str());
  pango_font_description_set_weight(f->Desc, (style & fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(f->Desc, (style & fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  auto metriques = [&](double AEm) {
    pango_font_description_set_absolute_size(f->Desc, AEm * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(FContexte, f->Desc, nullptr);
    const double a = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    const double d = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    pango_font_metrics_unref(m);
    return std::pair{a, d};
  };
  // A negative height gives the em size directly, so -16 means an em of 16. Zero falls back to 11.
  double em = AFont.Height < 0 ? -AFont.Height : AFont.Height;
  if (em == 0) em = 11;
  auto [a, d] = metriques(em);
  // With a height of 20 whose first measure gives ascent + descent = 25, the em becomes 20 x 20 /
  // 25 = 16. The test on the sum avoids a division by zero.
  if (AFont.Height > 0 && a + d > 0) {
    // A positive height is the cell's: scale the em so that ascent + descent make it.
    em = em * em / (a + d);
    // Measuring again also leaves the final size in the description, which Disposer uses for the
    // layouts.
    std::tie(a, d) = metriques(em);
  }
  // Rounded up so that glyphs are not cut; the small margin keeps rounding noise from adding a
  // pixel: 12.0000001 gives 12, while 12.3 gives 13.
  f->Metriques.Ascendant = static_cast<int>(std::ceil(a - 1e-6));
  f->Metriques.Descendant = static_cast<int>(std::ceil(d - 1e-6));
  FFaces.insert(FFaces.begin(), std::move(f));
  if (FFaces.size() > TLimitesCacheTexte::KFacesMax) FFaces.pop_back();
  return *FFaces.front();
}

TMetriquesFace TCacheTexte::Metriques(const TFont& AFont) {
  VerifierSerie();
  return Face(AFont).Metriques;
}

// The caller owns the one reference to the layout returned.
PangoLayout* TCacheTexte::Disposer(const TFace& AFace, const TFont& AFont, std::string_view ATexte) {
  PangoLayout* l = pango_layout_new(FContexte);
  pango_layout_set_font_description(l, AFace.Desc);
  pango_layout_set_single_paragraph_mode(l, TRUE);
  // Pango needs valid UTF-8, so other text is rebuilt through UTF-16. The byte positions below
  // refer to this rebuilt text, not to ATexte.
  const std::string texte = EstUtf8Valide(ATexte) ? std::string(ATexte) : DepuisUtf16(VersUtf16(ATexte));
  pango_layout_set_text(l, texte.data(), static_cast<int>(texte.size()));
  PangoAttrList* attrs = pango_attr_list_new();
  if (AFont.Style & fsUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (AFont.Style & fsStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  // Private-use characters are drawn by the face asked for or not at all.
  size_t pos = 0;
  while (pos < texte.size()) {
    const size_t debut = pos;
    const char32_t c = LireCodePoint(texte, pos);
    if (EstPrive(c)) {
      // Neighbouring private-use characters share one attribute: "a" followed by two of them, 3
      // bytes each, gives the range from byte 1 to byte 7, end excluded.
      size_t fin = pos;
      while (fin < texte.size()) {
        size_t q = fin;
        if (!EstPrive(LireCodePoint(texte, q))) break;
        fin = q;
      }
      PangoAttribute* a = pango_attr_fallback_new(FALSE);
      a->start_index = static_cast<guint>(debut);
      a->end_index = static_cast<guint>(fin);
      pango_attr_list_insert(attrs, a);
      pos = fin;
    }
  }
  pango_layout_set_attributes(l, attrs);
  pango_attr_list_unref(attrs);
  return l;
}

std::list<TCacheTexte::TEntree>::iterator TCacheTexte::Entree(const TFace& AFace, const TFont& AFont,
                                                             std::string_view ATexte, TEntree& ALibre) {
  // The key is built in a member to reuse its memory. The NUL separators keep a name ending in
  // digits apart from the height, the style takes exactly one character, and the text comes last,
  // so it needs no end mark.
  FCle = AFont.Name;
  FCle += '\0';
  char hauteur[16];
  FCle.append(hauteur, std::to_chars(hauteur, hauteur + sizeof hauteur, AFont.Height).ptr);
  FCle += '\0';
  FCle += static_cast<char>('0' + (AFont.Style & KStylesDisposition));
  FCle += ATexte;
  if (auto it = FIndex.find(FCle); it != FIndex.end()) {
    // splice moves the node without invalidating iterators, so the one held by the index remains
    // correct.
    FEntrees.splice(FEntrees.begin(), FEntrees, it->second);
    ++GEtat.Trouvees;
    return it->second;
  }
  PangoLayout* l = Disposer(AFace, AFont, ATexte);
  ++GEtat.Faites;
  PangoRectangle logique;
  pango_layout_get_extents(l, nullptr, &logique);
  const int largeur = PANGO_PIXELS(logique.width);
  const double ligneBase = pango_layout_get_baseline(l) / double(PANGO_SCALE);
  const TLimitesCacheTexte& limites = GEtat.Limites;
  // A text that is too long, a key larger than the whole budget or a limit of zero layouts is not
  // kept: the result then goes out through ALibre, and end() tells the caller so.
  if (ATexte.size() <= TLimitesCacheTexte::KTexteGardeMax && limites.Dispositions > 0 && FCle.size() <= limites.Octets) {
    // Makes room from the least recently used end. With a limit of 100 bytes, 90 in use and a key
    // of 20, entries go until 80 or fewer remain. Only key bytes are counted, not the memory of
    // the layouts.
    while (!FEntrees.empty() && (FEntrees.size() >= limites.Dispositions || FOctets + FCle.size() > limites.Octets))
      Retirer(std::prev(FEntrees.end()));
    FEntrees.push_front({FCle, l, largeur, ligneBase});
    // The view must be taken from the stored entry: FCle is overwritten by the next lookup.
    FIndex.emplace(std::string_view(FEntrees.front().Cle), FEntrees.begin());
    FOctets += FCle.size();
    return FEntrees.begin();
  }
  ALibre.Layout = l;
  ALibre.Largeur = largeur;
  ALibre.LigneBase = ligneBase;
  return FEntrees.end();
}

TDispositionTenue TCacheTexte::Disposition(const TFont& AFont, std::string_view ATexte) {
  VerifierSerie();
  const TFace& face = Face(AFont);
  TEntree libre;
  const auto it = Entree(face, AFont, ATexte, libre);
  if (it == FEntrees.end()) return TDispositionTenue(libre.Layout, libre.Largeur, libre.LigneBase, face.Metriques);
  // The extra reference keeps the layout alive for its holder even if the cache drops the entry
  // meanwhile.
  return TDispositionTenue(static_cast<PangoLayout*>(g_object_ref(it->Layout)), it->Largeur, it->LigneBase,
                           face.Metriques);
}

TMesureTexte TCacheTexte::Mesure(const TFont& AFont, std::string_view ATexte) {
  VerifierSerie();
  const TFontStyles style = AFont.Style & KStylesDisposition;
  const bool court = ATexte.size() <= KTexteRecentMax;
  // Short texts are first sought in the ring, which avoids building a key. A hit here leaves the
  // order of faces and layouts as it was.
  if (court)
    for (const TMesureRecente& r : FRecentes)
      if (r.Valide && r.Hauteur == AFont.Height && r.Style == style && r.Texte == ATexte && r.Nom == AFont.Name) {
        ++GEtat.Trouvees;
        return r.Mesure;
      }
  const TFace& face = Face(AFont);
  TEntree libre;
  const auto it = Entree(face, AFont, ATexte, libre);
  TMesureTexte m{0, face.Metriques};
  if (it != FEntrees.end()) {
    m.Largeur = it->Largeur;
  } else {
    // Only the width was wanted, and nobody else holds a layout that was not kept.
    g_object_unref(libre.Layout);
    m.Largeur = libre.Largeur;
  }
  if (court) {
    // The ring overwrites its oldest slot, whether or not that slot was read recently.
    TMesureRecente& r = FRecentes[FProchaineRecente];
    FProchaineRecente = (FProchaineRecente + 1) % KMesuresRecentes;
    r.Nom = AFont.Name;
    r.Hauteur = AFont.Height;
    r.Style = style;
    r.Texte = ATexte;
    r.Mesure = m;
    r.Valide = true;
  }
  return m;
}

void TCacheTexte::Retirer(std::list<TEntree>::iterator AEntree) {
  // The index entry goes first because its key is a view into the string that the last line
  // destroys.
  FIndex.erase(std::string_view(AEntree->Cle));
  FOctets -= AEntree->Cle.size();
  g_object_unref(AEntree->Layout);
  FEntrees.erase(AEntree);
}

// Faces are left in place: only VerifierSerie and the destructor drop them all. The index is
// cleared before the strings it views.
void TCacheTexte::Vider() {
  for (TMesureRecente& r : FRecentes) r.Valide = false;
  FIndex.clear();
  for (auto& e : FEntrees) g_object_unref(e.Layout);
  FEntrees.clear();
  FOctets = 0;
}

// ---- Thread settings ----

void ReglerCacheTexte(const TLimitesCacheTexte& ALimites) {
  // Emptying this thread's caches makes the new limits hold at once, rather than at the next
  // insertion.
  GEtat.Limites = ALimites;
  for (auto& c : GEtat.Caches) c->Vider();
}

TLimitesCacheTexte LimitesCacheTexte() { return GEtat.Limites; }

// Layouts and bytes describe the caches the thread holds now, while the found and made counts keep
// growing and are not reset when a cache is emptied. The found count includes hits in the ring of
// recent measures.
TStatistiquesCacheTexte StatistiquesCacheTexte() {
  TStatistiquesCacheTexte s;
  for (const auto& c : GEtat.Caches) {
    s.Dispositions += c->FEntrees.size();
    s.Octets += c->FOctets;
  }
  s.Trouvees = GEtat.Trouvees;
  s.Faites = GEtat.Faites;
  return s;
}
