#pragma once
// Text shaped by pango, kept from one paint to the next. A canvas lives for one paint (the window
// layer makes one per control at each paint, controls make others to measure), while a list draws
// the same cells again at every keystroke: shaping them again is most of a repaint's cost. So each
// thread keeps, per drawing set-up, one pango context, the last faces used (their description, ascent
// and descent) and the last texts laid out in them.
//
// A set-up is what pango reads from a cairo context when it prepares its own: the matrix without its
// translation and the font options of the target surface (the program's own options and resolution
// are the same for every canvas). Image canvases share one; a PDF page (scaled to points) has another.
// A change of the font map's configuration empties the set-up's faces and layouts.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/canvas/Canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

// A face's line metrics in pixels (rounded up).
struct TMetriquesFace {
  int Ascendant = 0;
  int Descendant = 0;
};

// A laid-out text held for one drawing: the layout stays valid while this lives, whatever the cache
// drops meanwhile.
class TDispositionTenue {
 public:
  TDispositionTenue(PangoLayout* ALayout, int ALargeur, double ALigneBase, TMetriquesFace AFace);
  ~TDispositionTenue();
  TDispositionTenue(TDispositionTenue&& AAutre) noexcept;
  TDispositionTenue(const TDispositionTenue&) = delete;
  TDispositionTenue& operator=(const TDispositionTenue&) = delete;
  TDispositionTenue& operator=(TDispositionTenue&&) = delete;

  PangoLayout* Layout() const { return FLayout; }
  // The logical width in pixels.
  int Largeur() const { return FLargeur; }
  // The first line's baseline below the layout's top, in pixels.
  double LigneBase() const { return FLigneBase; }
  const TMetriquesFace& Face() const { return FFace; }

 private:
  PangoLayout* FLayout;
  int FLargeur;
  double FLigneBase;
  TMetriquesFace FFace;
};

// The limits of what one set-up keeps: laid-out texts by count and by total text bytes; a text
// longer than KTexteGardeMax bytes is laid out for its drawing only.
struct TLimitesCacheTexte {
  size_t Dispositions = 1024;
  size_t Octets = 256 * 1024;
  static constexpr size_t KTexteGardeMax = 4096;
  static constexpr size_t KFacesMax = 16;
};

// A text's logical width in pixels and its face's line metrics.
struct TMesureTexte {
  int Largeur = 0;
  TMetriquesFace Face;
};

// What the thread's caches hold and did (for tests and diagnostics).
struct TStatistiquesCacheTexte {
  size_t Dispositions = 0;  // layouts kept
  size_t Octets = 0;        // their keys' bytes
  size_t Trouvees = 0;      // layouts found kept
  size_t Faites = 0;        // layouts made
};

class TCacheTexte {
 public:
  ~TCacheTexte();
  TCacheTexte(const TCacheTexte&) = delete;
  TCacheTexte& operator=(const TCacheTexte&) = delete;

  // The thread's cache for the set-up of ACairo (made at first need).
  [[nodiscard]] static std::shared_ptr<TCacheTexte> Pour(cairo_t* ACairo);

  [[nodiscard]] TMetriquesFace Metriques(const TFont& AFont);
  // ATexte (UTF-8; invalid bytes are read as the UTF-16 conversion reads them) laid out on one
  // paragraph in AFont, with its underline and strike-out.
  [[nodiscard]] TDispositionTenue Disposition(const TFont& AFont, std::string_view ATexte);
  // What Disposition measures, without holding the layout.
  [[nodiscard]] TMesureTexte Mesure(const TFont& AFont, std::string_view ATexte);

 private:
  struct TFace;
  struct TEntree;
  friend void ReglerCacheTexte(const TLimitesCacheTexte& ALimites);
  friend TStatistiquesCacheTexte StatistiquesCacheTexte();

  TCacheTexte(cairo_t* ACairo, const double AMatrice[4], cairo_font_options_t* AOptionsSurface);
  bool Pour(const double AMatrice[4], const cairo_font_options_t* AOptionsSurface) const;
  void VerifierSerie();
  TFace& Face(const TFont& AFont);
  PangoLayout* Disposer(const TFace& AFace, const TFont& AFont, std::string_view ATexte);
  // The kept entry of ATexte (laid out at first need), or end() when it could not be kept: then
  // ALibre holds its measures and its layout, which the caller owns.
  std::list<TEntree>::iterator Entree(const TFace& AFace, const TFont& AFont, std::string_view ATexte, TEntree& ALibre);
  void Retirer(std::list<TEntree>::iterator AEntree);
  void Vider();

  // The last few texts measured, looked at before the index: a cell's text is measured several
  // times over in a row between its probes of the line height ("0", "M"), and a short scan of
  // these costs less than building the key and hashing it.
  struct TMesureRecente {
    std::string Nom;
    int Hauteur = 0;
    TFontStyles Style = 0;
    std::string Texte;
    TMesureTexte Mesure;
    bool Valide = false;
  };
  static constexpr size_t KMesuresRecentes = 4;
  static constexpr size_t KTexteRecentMax = 64;
  TMesureRecente FRecentes[KMesuresRecentes];
  size_t FProchaineRecente = 0;

  double FMatrice[4];
  cairo_font_options_t* FOptionsSurface;
  PangoContext* FContexte;
  unsigned FSerie = 0;
  std::vector<std::unique_ptr<TFace>> FFaces;  // most recently used first
  std::list<TEntree> FEntrees;                 // most recently used first
  std::unordered_map<std::string_view, std::list<TEntree>::iterator> FIndex;
  std::string FCle;  // the key being looked up (kept to spare an allocation per call)
  size_t FOctets = 0;
};

// Sets the limits of the thread's caches (the layouts kept so far are dropped); all zero keeps nothing.
void ReglerCacheTexte(const TLimitesCacheTexte& ALimites);
[[nodiscard]] TLimitesCacheTexte LimitesCacheTexte();
[[nodiscard]] TStatistiquesCacheTexte StatistiquesCacheTexte();
