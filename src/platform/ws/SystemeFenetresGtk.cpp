#include "platform/ws/SystemeFenetresGtk.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <map>

#include "platform/rtl/Format.h"
#include "platform/ws/ClasseFenetres.h"

namespace {

class TSystemeGtk;

uint16_t ToucheVirtuelle(guint AKeyval) {
  switch (AKeyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: return VK_NEXT;
    case GDK_KEY_End: return VK_END;
    case GDK_KEY_Home: return VK_HOME;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Down: return VK_DOWN;
    case GDK_KEY_Insert: return VK_INSERT;
    case GDK_KEY_Delete: return VK_DELETE;
    // The numeric keypad's operators and the main keyboard's + and - (the system's virtual codes:
    // multiply 106, add 107, subtract 109, decimal 110, divide 111, OEM plus 187, OEM minus 189).
    case GDK_KEY_KP_Multiply: return 106;
    case GDK_KEY_KP_Add: return 107;
    case GDK_KEY_KP_Subtract: return 109;
    case GDK_KEY_KP_Decimal: return 110;
    case GDK_KEY_KP_Divide: return 111;
    case GDK_KEY_plus:
    case GDK_KEY_equal: return 187;
    case GDK_KEY_minus: return 189;
    default: break;
  }
  // The keypad's digits (96 to 105).
  if (AKeyval >= GDK_KEY_KP_0 && AKeyval <= GDK_KEY_KP_9) return static_cast<uint16_t>(96 + (AKeyval - GDK_KEY_KP_0));
  if (AKeyval >= GDK_KEY_F1 && AKeyval <= GDK_KEY_F12) return static_cast<uint16_t>(VK_F1 + (AKeyval - GDK_KEY_F1));
  if (AKeyval >= GDK_KEY_a && AKeyval <= GDK_KEY_z) return static_cast<uint16_t>('A' + (AKeyval - GDK_KEY_a));
  if (AKeyval >= GDK_KEY_A && AKeyval <= GDK_KEY_Z) return static_cast<uint16_t>(AKeyval);
  if (AKeyval >= GDK_KEY_0 && AKeyval <= GDK_KEY_9) return static_cast<uint16_t>(AKeyval);
  return 0;
}

TShiftState EtatShift(guint AEtat) {
  TShiftState s = 0;
  if (AEtat & GDK_SHIFT_MASK) s |= ssShift;
  if (AEtat & GDK_CONTROL_MASK) s |= ssCtrl;
  if (AEtat & GDK_MOD1_MASK) s |= ssAlt;
  if (AEtat & GDK_BUTTON1_MASK) s |= ssLeft;
  if (AEtat & GDK_BUTTON3_MASK) s |= ssRight;
  if (AEtat & GDK_BUTTON2_MASK) s |= ssMiddle;
  return s;
}

const char* NomCurseur(int ACurseur) {
  switch (ACurseur) {
    case crIBeam: return "text";
    case crCross: return "crosshair";
    case crHourGlass: return "wait";
    case crHandPoint: return "pointer";
    case crNo: return "not-allowed";
    case crSizeNS: return "ns-resize";
    case crSizeWE: return "ew-resize";
    case crSizeNWSE: return "nwse-resize";
    case crSizeNESW: return "nesw-resize";
    default: return "default";
  }
}

// On Wayland a top-level window cannot learn or choose its place on the screen, and pop-ups are
// placed relative to the window they are attached to.
bool SurWayland() {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
  return false;
#endif
}

// The toolkit counts in logical pixels, the program in the screen's own (its resolution is 96 times
// the scale factor): a scale of 2 draws every pixel of ours on one pixel of the screen.
int VersLogique(int AValeur, int AEchelle) { return AValeur >= 0 ? (AValeur + AEchelle - 1) / AEchelle : -((-AValeur) / AEchelle); }

// The screen's font resolution (X11: `Xft.dpi`, else 96), before the scale factor.
int ResolutionPolices() {
  GdkScreen* s = gdk_screen_get_default();
  const double r = s ? gdk_screen_get_resolution(s) : -1;
  return r > 0 ? static_cast<int>(std::lround(r)) : 96;
}

int EchellePrincipale() {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = d ? gdk_display_get_primary_monitor(d) : nullptr;
  if (!m && d) m = gdk_display_get_monitor(d, 0);
  return m ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
}

bool EstFlottante(TGenreFenetre AGenre) { return AGenre == TGenreFenetre::gfPopup || AGenre == TGenreFenetre::gfBulle; }

class TFenetreGtk : public TFenetreSysteme {
 public:
  TFenetreGtk(TSystemeGtk& ASysteme, uint32_t AId, TGenreFenetre AGenre);
  ~TFenetreGtk() override;
  void SetBornes(const TRect& ABornes) override;
  void SetTitre(const std::string& ATitre) override {
    TFenetreSysteme::SetTitre(ATitre);
    gtk_window_set_title(GTK_WINDOW(FWidget), ATitre.c_str());
    if (FTitre) gtk_label_set_text(GTK_LABEL(FTitre), ATitre.c_str());
  }
  void SetVisible(bool AVisible) override;
  void Activer() override;
  void SetCurseur(int ACurseur) override;
  void SetProprietaire(uint32_t AProprietaire) override;
  void SetEnabled(bool AEnabled) override {
    TFenetreSysteme::SetEnabled(AEnabled);
    // The other windows of a modal form take no input.
    gtk_widget_set_sensitive(FWidget, AEnabled);
  }
  void SetEtat(TEtatFenetre AEtat) override {
    TFenetreSysteme::SetEtat(AEtat);
    if (AEtat == TEtatFenetre::efMinimise) gtk_window_iconify(GTK_WINDOW(FWidget));
    else if (AEtat == TEtatFenetre::efMaximise) gtk_window_maximize(GTK_WINDOW(FWidget));
    else gtk_window_unmaximize(GTK_WINDOW(FWidget));
  }
  void SetOpacite(double AOpacite) override {
    TFenetreSysteme::SetOpacite(AOpacite);
    gtk_widget_set_opacity(FWidget, AOpacite);
  }
  void SetForme(std::vector<TRect> AForme) override {
    TFenetreSysteme::SetForme(std::move(AForme));
    // The X shape extension: shown and hit only inside the region (NULL: the whole window).
    cairo_region_t* region = FForme.empty() ? nullptr : RegionForme();
    gtk_widget_shape_combine_region(FWidget, region);
    if (region) cairo_region_destroy(region);
    AppliquerFormeSouris();
  }
  void SetTransparentSouris(bool A) override {
    TFenetreSysteme::SetTransparentSouris(A);
    AppliquerFormeSouris();
  }
  // The window's shape in GTK's logical pixels (a new region the caller destroys).
  cairo_region_t* RegionForme() const {
    const int e = Echelle();
    cairo_region_t* region = cairo_region_create();
    for (const TRect& r : FForme) {
      const cairo_rectangle_int_t c{r.Left / e, r.Top / e, VersLogique(r.Right, e) - r.Left / e, VersLogique(r.Bottom, e) - r.Top / e};
      cairo_region_union_rectangle(region, &c);
    }
    return region;
  }
  // Where the window takes the pointer: nowhere when it lets it through, else within its shape.
  void AppliquerFormeSouris() {
    cairo_region_t* region = FTransparentSouris ? cairo_region_create() : FForme.empty() ? nullptr : RegionForme();
    gtk_widget_input_shape_combine_region(FWidget, region);
    if (region) cairo_region_destroy(region);
  }
  void SetUrgence(bool AUrgence) override {
    TFenetreSysteme::SetUrgence(AUrgence);
    gtk_window_set_urgency_hint(GTK_WINDOW(FWidget), AUrgence);
  }
  void RepondreGlisser(TEffetGlisser AEffet) override {
    TFenetreSysteme::RepondreGlisser(AEffet);
    if (FContexteGlisser) gdk_drag_status(FContexteGlisser, ActionGdk(AEffet), FTempsGlisser);
  }
  static GdkDragAction ActionGdk(TEffetGlisser AEffet) {
    switch (AEffet) {
      case TEffetGlisser::egCopie: return GDK_ACTION_COPY;
      case TEffetGlisser::egDeplacement: return GDK_ACTION_MOVE;
      case TEffetGlisser::egLien: return GDK_ACTION_LINK;
      default: return GdkDragAction(0);
    }
  }
  void InstallerCibleFichiers();
  void EmettreGlisser(TGenreEvenement AGenre);
  // Tells the program a pointer event at AX, AY (the client area's logical pixels, possibly outside
  // it); false for an event it does not take.
  bool EmettreSouris(GdkEvent* E, double AX, double AY);
  // X11: the pop-up takes every pointer event of the seat (none reaches another window meanwhile).
  void SaisirPointeur();
  void SetCadre(bool ADecoree, bool ARedimensionnable, bool AMaximisable) override {
    TFenetreSysteme::SetCadre(ADecoree, ARedimensionnable, AMaximisable);
    if (FGenre == TGenreFenetre::gfPopup || FGenre == TGenreFenetre::gfBulle) return;
    gtk_window_set_decorated(GTK_WINDOW(FWidget), ADecoree);
    // The window was realized with the toolkit's client-side decorations (Wayland's title bar and
    // shadow); without them the toolkit no longer updates the shadow's extent it told GDK, which
    // would then take it off every size the compositor gives: the window would shrink by it.
    if (!ADecoree)
      if (GdkWindow* g = gtk_widget_get_window(FWidget)) gdk_window_set_shadow_width(g, 0, 0, 0, 0);
    gtk_window_set_resizable(GTK_WINDOW(FWidget), ARedimensionnable);
    DemanderTailleZone();
  }
  void SetLimitesTaille(const TLimitesTaille& ALimites) override {
    TFenetreSysteme::SetLimitesTaille(ALimites);
    AppliquerLimitesTaille();
  }
  // Gives the toolkit the limits as geometry hints in its logical pixels (again when the scale
  // changes). The minimum is also the client area's size request, so that the toolkit adds the
  // decorations it draws itself (Wayland's title bar) to the window's least size.
  void AppliquerLimitesTaille();
  // The size the client area asks the toolkit for, which is the least size of the window: the
  // minimum of the limits for a window the user resizes (the toolkit's own size request would
  // forbid the desktop any smaller size), the program's size for the others.
  void DemanderTailleZone();
  void DeplacerALaSouris(TBoutonSouris ABouton, TPoint APointEcran) override {
    // The window manager moves it (or GDK itself when none offers to), from the press's time.
    const gint bouton = ABouton == TBoutonSouris::mbRight ? 3 : ABouton == TBoutonSouris::mbMiddle ? 2 : 1;
    const int e = Echelle();
    gtk_window_begin_move_drag(GTK_WINDOW(FWidget), bouton, APointEcran.X / e, APointEcran.Y / e, FTempsAppui);
  }
  void PositionSaisie(const TRect& ARect) override {
    const int e = Echelle();
    GdkRectangle r{ARect.Left / e, ARect.Top / e, VersLogique(ARect.Width(), e), VersLogique(ARect.Height(), e)};
    gtk_im_context_set_cursor_location(FIm, &r);
  }
  void Presenter(const TRect& ARect) override {
    const int e = Echelle();
    gtk_widget_queue_draw_area(FZone, ARect.Left / e, ARect.Top / e, VersLogique(ARect.Right, e) - ARect.Left / e,
                               VersLogique(ARect.Bottom, e) - ARect.Top / e);
  }
  int Echelle() const { return std::max(1, gtk_widget_get_scale_factor(FWidget)); }
  void SignalerEchelle();
  void AppliquerCurseur();
  // The bounds the desktop gives the client area; on Wayland the place stays the program's own.
  void SignalerBornes();
  // Where GTK must put the window so that its client area lands at FBornes.
  void Placer();
  // The window whose keyboard a pop-up stands for: its top-level owner.
  TFenetreGtk* Racine();
  uint32_t IdClavier() { return EstFlottante(FGenre) ? Racine()->Id() : FId; }

  GtkWidget* FWidget;
  // The client area: our back-store is drawn here; decorations drawn by the toolkit (Wayland's
  // client-side title bar and shadow) stay outside it.
  GtkWidget* FZone;
  // On Wayland, the title in the toolkit's title bar (null elsewhere).
  GtkWidget* FTitre = nullptr;
  GtkIMContext* FIm;
  TSystemeGtk& FSysteme;
  // The file drag under way: the desktop's context (answered by RepondreGlisser), the files it
  // carries once asked for, and the last pointer position.
  GdkDragContext* FContexteGlisser = nullptr;
  guint FTempsGlisser = 0;
  // The time of the last button press (a move by drag starts from it).
  guint32 FTempsAppui = GDK_CURRENT_TIME;
  bool FFichiersDemandes = false;
  bool FDepotDemande = false;
  bool FDansGlisser = false;
  std::string FFichiersGlisses;
  TPoint FPointGlisser;
  // Focus handed to one of our pop-ups (Wayland gives the keyboard to a grabbing pop-up): the
  // top-level's focus-out and the focus-in that follows are not the program's activation changes.
  bool FFocusCedeAuPopup = false;
  // Hidden by the program (not dismissed by the compositor).
  bool FMasquageDemande = false;
  // A size asked for by the program that the toolkit has not given yet: sizes it gives meanwhile are
  // the ones from before the request, not the desktop's answer.
  bool FTailleEnAttente = false;
  // On X11, from the window manager's frame (where GTK places the window) to the client area, in
  // the toolkit's pixels; none until the desktop said where the window is.
  TPoint FDecalageCadre{0, 0};
  bool FEchelleSignalee = false;
};

class TSystemeGtk : public TSystemeFenetres {
 public:
  TSystemeGtk() = default;
  ~TSystemeGtk() override {
    // Pending draws and events of windows already gone are dropped.
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  }
  std::unique_ptr<TFenetreSysteme> CreerFenetre(TGenreFenetre AGenre) override {
    auto f = std::make_unique<TFenetreGtk>(*this, FProchainId++, AGenre);
    FFenetres[f->Id()] = f.get();
    return f;
  }
  bool Composite() const override {
    GdkScreen* s = gdk_screen_get_default();
    return s && gdk_screen_is_composited(s);
  }
  // X11 names the running window manager on the root window; Wayland's compositor always frames.
  // Without a window manager the toolkit reads the root window's property again at each question,
  // a round trip to the server, and a dialog asks at each of its pictures: the answer is kept for
  // a second.
  bool CadresDuBureau() const override {
#ifdef GDK_WINDOWING_X11
    GdkScreen* s = gdk_screen_get_default();
    if (s && GDK_IS_X11_SCREEN(s)) {
      const auto maintenant = std::chrono::steady_clock::now();
      if (!FCadresLus || maintenant - FCadresLusA >= std::chrono::seconds(1)) {
        FCadres = std::string(gdk_x11_screen_get_window_manager_name(s)) != "unknown";
        FCadresLus = true;
        FCadresLusA = maintenant;
      }
      return FCadres;
    }
#endif
    return true;
  }
  int PPIEcran() const override { return ResolutionPolices() * EchellePrincipale(); }
  TRect ZoneTravail() const override {
    GdkMonitor* m = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (!m) m = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle r{0, 0, 1024, 768};
    if (m) gdk_monitor_get_workarea(m, &r);
    const int e = EchellePrincipale();
    return RectTaille(r.x * e, r.y * e, r.width * e, r.height * e);
  }
  std::vector<TRect> ZonesTravailMoniteurs() const override {
    GdkDisplay* d = gdk_display_get_default();
    GdkMonitor* principal = gdk_display_get_primary_monitor(d);
    std::vector<TRect> zones{ZoneTravail()};
    for (int i = 0, n = gdk_display_get_n_monitors(d); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(d, i);
      if (!m || m == principal || (!principal && i == 0)) continue;
      GdkRectangle r{};
      gdk_monitor_get_workarea(m, &r);
      const int e = EchellePrincipale();
      zones.push_back(RectTaille(r.x * e, r.y * e, r.width * e, r.height * e));
    }
    return zones;
  }
  TPoint PositionSouris() const override {
    GdkSeat* s = gdk_display_get_default_seat(gdk_display_get_default());
    int x = 0, y = 0;
    if (s) gdk_device_get_position(gdk_seat_get_pointer(s), nullptr, &x, &y);
    const int e = EchellePrincipale();
    return {x * e, y * e};
  }
  TShiftState ModificateursEnfonces() const override {
    GdkDisplay* d = gdk_display_get_default();
    guint etat = gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(d));
    // The buttons are the pointer's; the keymap knows only the keys.
    GdkSeat* s = gdk_display_get_default_seat(d);
    if (s && gdk_seat_get_pointer(s)) {
      GdkModifierType pointeur{};
      GdkWindow* racine = gdk_get_default_root_window();
      if (racine) gdk_window_get_device_position(racine, gdk_seat_get_pointer(s), nullptr, nullptr, &pointeur);
      etat |= static_cast<guint>(pointeur) & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
    }
    return EtatShift(etat);
  }
  uint32_t FenetreActive() const override { return FActive; }
  std::vector<uint32_t> OrdreEmpilement() const override;
  void EcrirePressePapiers(const std::string& ATexte, const std::string& AHtml) override {
    GtkClipboard* c = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (AHtml.empty()) {
      gtk_clipboard_set_text(c, ATexte.c_str(), static_cast<gint>(ATexte.size()));
      return;
    }
    FPressePapiers = ATexte;
    FPressePapiersHtml = AHtml;
    static const GtkTargetEntry cibles[] = {{const_cast<gchar*>("text/html"), 0, 1},
                                            {const_cast<gchar*>("UTF8_STRING"), 0, 0},
                                            {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0}};
    gtk_clipboard_set_with_data(
        c, cibles, 3,
        [](GtkClipboard*, GtkSelectionData* ADonnees, guint AInfo, gpointer ASoi) {
          auto* s = static_cast<TSystemeGtk*>(ASoi);
          const std::string& t = AInfo == 1 ? s->FPressePapiersHtml : s->FPressePapiers;
          gtk_selection_data_set(ADonnees, gtk_selection_data_get_target(ADonnees), 8,
                                 reinterpret_cast<const guchar*>(t.data()), static_cast<gint>(t.size()));
        },
        nullptr, this);
  }
  std::string LirePressePapiers() override {
    gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string r = t ? t : "";
    g_free(t);
    return r;
  }
  std::string LirePressePapiersHtml() override {
    GtkSelectionData* d =
        gtk_clipboard_wait_for_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gdk_atom_intern_static_string("text/html"));
    if (!d) return {};
    gint n = 0;
    const guchar* o = gtk_selection_data_get_data_with_length(d, &n);
    std::string r(reinterpret_cast<const char*>(o), static_cast<size_t>(std::max(0, n)));
    gtk_selection_data_free(d);
    return r;
  }
  void SetCurseurGlobal(int ACurseur) override {
    TSystemeFenetres::SetCurseurGlobal(ACurseur);
    for (auto& [id, f] : FFenetres) f->AppliquerCurseur();
  }

  void Emettre(TEvenementFenetre AEvenement) { Empiler(std::move(AEvenement)); }
  // A pop-up of ARacine (a top-level) is shown and holds the pointer.
  bool PopupOuvertSur(const TFenetreGtk* ARacine);
  // X11, while a pop-up holds the pointer: where a pointer event at the screen's point AXRacine,
  // AYRacine (logical pixels) goes, as the headless screen sends it: to the enabled window that captured
  // the mouse, else to the program's window under the point (pop-ups above the others), else to the
  // pop-up itself (a click outside the program's windows reaches it, so that it closes). AX, AY:
  // the point in that window's client area. The window the pointer thus leaves or enters is told.
  TFenetreGtk& CibleSaisie(TFenetreGtk& APopup, double AXRacine, double AYRacine, double& AX, double& AY);
  // The program's window under the screen's point, 0 for none.
  TFenetreGtk* FenetreSousPoint(double AXRacine, double AYRacine);
  // The top-level window shown last that is still visible, other than AExclue; 0 for none.
  uint32_t DerniereFenetreMontree(uint32_t AExclue);
  std::map<uint32_t, TFenetreGtk*> FFenetres;
  std::vector<uint32_t> FOrdreMontrees;
  // The framed windows in the order they were shown or took the keyboard, the last one last.
  std::vector<uint32_t> FOrdreActivation;
  // X11: the pop-ups shown, in that order; the last one holds the pointer.
  std::vector<uint32_t> FPopupsMontres;
  // The window the pointer events routed by CibleSaisie went to last.
  uint32_t FSousSaisie = 0;
  // X11: the last press a pop-up's grab sent on, until its release comes. A press that closes the
  // pop-up is released, when the program took its time, to the pop-up's own window (the server
  // sent the release there before it saw the ungrab); GDK drops an event of a window gone, and the
  // control pressed (a combo box opens at the release) would wait for it forever.
  struct TAppuiRoute {
    uint32_t Popup = 0;
    uint32_t Cible = 0;
    guint Bouton = 0;
  };
  TAppuiRoute FAppuiRoute;
  // Once the pop-up that sent a press on has closed and the button is up, gives the control the
  // release that never came to any of our windows.
  void RelacherAppuiPerdu();
  uint32_t FActive = 0;

 protected:
  void PomperSysteme() override {
    // Every pending source of GTK runs; its events are queued by the handlers.
    for (int i = 0; i < 64 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
    RelacherAppuiPerdu();
  }
  void AttendreEvenementSysteme(int64_t ADelaiMs) override {
    guint source = 0;
    bool echu = false;
    if (ADelaiMs >= 0) {
      source = g_timeout_add(static_cast<guint>(ADelaiMs),
                             [](gpointer AEchu) -> gboolean {
                               *static_cast<bool*>(AEchu) = true;
                               return G_SOURCE_REMOVE;
                             },
                             &echu);
    }
    g_main_context_iteration(nullptr, TRUE);
    if (source && !echu) g_source_remove(source);
  }
  void ReveillerSysteme() override { g_main_context_wakeup(nullptr); }

 private:
  uint32_t FProchainId = 1;
  mutable bool FCadres = true;
  mutable bool FCadresLus = false;
  mutable std::chrono::steady_clock::time_point FCadresLusA{};
  std::string FPressePapiers;
  std::string FPressePapiersHtml;
};

// Signal handlers are plain functions of their own signature; GLib takes them as GCallback.
template <class F>
GCallback Rappel(F AFonction) {
  return reinterpret_cast<GCallback>(AFonction);
}

template <class T>
T* Soi(gpointer P) {
  return static_cast<T*>(P);
}

TFenetreGtk::TFenetreGtk(TSystemeGtk& ASysteme, uint32_t AId, TGenreFenetre AGenre)
    : TFenetreSysteme(AId, AGenre), FSysteme(ASysteme) {
  FWidget = gtk_window_new(EstFlottante(AGenre) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  if (AGenre == TGenreFenetre::gfDialogue) gtk_window_set_type_hint(GTK_WINDOW(FWidget), GDK_WINDOW_TYPE_HINT_DIALOG);
  if (AGenre == TGenreFenetre::gfBulle) gtk_window_set_type_hint(GTK_WINDOW(FWidget), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  gtk_widget_set_can_focus(FWidget, TRUE);
  gtk_widget_add_events(FWidget, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  FZone = gtk_drawing_area_new();
  gtk_widget_add_events(FZone, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                   GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                   GDK_LEAVE_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(FWidget), FZone);
  gtk_widget_show(FZone);
  // On Wayland the toolkit draws the title bar itself, and a window the user cannot resize takes
  // the bar's natural width, which holds the whole title: a box narrower than its title (the
  // proxy's password box at scale 2) was made wider than the program asked, a band of the
  // toolkit's background right of what the program drew. The same compact bar, with a title that
  // asks for no width of its own and takes the room left (ellipsized), keeps the program's width.
  if (!EstFlottante(AGenre) && SurWayland()) {
    GtkWidget* barre = gtk_header_bar_new();
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(barre), TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(barre), "default-decoration");
    FTitre = gtk_label_new(nullptr);
    gtk_label_set_ellipsize(GTK_LABEL(FTitre), PANGO_ELLIPSIZE_END);
    gtk_label_set_single_line_mode(GTK_LABEL(FTitre), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(FTitre), 1);
    gtk_widget_set_hexpand(FTitre, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(FTitre), GTK_STYLE_CLASS_TITLE);
    gtk_header_bar_set_custom_title(GTK_HEADER_BAR(barre), FTitre);
    gtk_widget_show_all(barre);
    gtk_window_set_titlebar(GTK_WINDOW(FWidget), barre);
  }
  FIm = gtk_im_multicontext_new();
  g_signal_connect(FIm, "commit", Rappel(+[](GtkIMContext*, gchar* ATexte, gpointer P) {
                     auto* f = Soi<TFenetreGtk>(P);
                     TEvenementFenetre e;
                     e.Genre = TGenreEvenement::geTexte;
                     e.Fenetre = f->IdClavier();
                     e.Texte = ATexte;
                     f->FSysteme.Emettre(std::move(e));
                   }),
                   this);
  g_signal_connect(FZone, "draw", Rappel(+[](GtkWidget*, cairo_t* ACr, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     TImage& t = f->Tampon();
                     if (t.Empty()) return TRUE;
                     cairo_surface_t* s = cairo_image_surface_create_for_data(
                         reinterpret_cast<unsigned char*>(t.Pixels()), CAIRO_FORMAT_ARGB32, t.Width(), t.Height(), t.Stride());
                     cairo_surface_set_device_scale(s, f->Echelle(), f->Echelle());
                     cairo_set_source_surface(ACr, s, 0, 0);
                     cairo_set_operator(ACr, CAIRO_OPERATOR_SOURCE);
                     cairo_paint(ACr);
                     cairo_surface_destroy(s);
                     // A dialog the desktop does not frame: a grey line round it, one pixel of the
                     // program's scale wide, that reads on the light and the dark theme.
                     if (f->FGenre == TGenreFenetre::gfDialogue && f->Decoree() && !f->FSysteme.CadresDuBureau()) {
                       const double k = std::max(1, f->FSysteme.PPIEcran() / 96);
                       cairo_save(ACr);
                       cairo_scale(ACr, 1.0 / f->Echelle(), 1.0 / f->Echelle());  // the screen's pixels
                       cairo_set_source_rgb(ACr, 0.5, 0.5, 0.5);
                       cairo_set_line_width(ACr, k);
                       cairo_rectangle(ACr, k / 2, k / 2, t.Width() - k, t.Height() - k);
                       cairo_stroke(ACr);
                       cairo_restore(ACr);
                     }
                     ++f->FImagesAffichees;
                     return TRUE;
                   }),
                   this);
  g_signal_connect(FWidget, "delete-event", Rappel(+[](GtkWidget*, GdkEvent*, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     TEvenementFenetre e;
                     e.Genre = TGenreEvenement::geFermeture;
                     e.Fenetre = f->Id();
                     f->FSysteme.Emettre(std::move(e));
                     return TRUE;  // the program decides
                   }),
                   this);
  g_signal_connect(FWidget, "configure-event", Rappel(+[](GtkWidget*, GdkEventConfigure*, gpointer P) -> gboolean {
                     Soi<TFenetreGtk>(P)->SignalerBornes();
                     return FALSE;
                   }),
                   this);
  // Maximised, tiled or made full-screen: the desktop's size wins over the one asked for.
  g_signal_connect(FWidget, "window-state-event", Rappel(+[](GtkWidget*, GdkEventWindowState* E, gpointer P) -> gboolean {
                     if (E->changed_mask & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED))
                       Soi<TFenetreGtk>(P)->FTailleEnAttente = false;
                     return FALSE;
                   }),
                   this);
  g_signal_connect(FZone, "size-allocate", Rappel(+[](GtkWidget*, GdkRectangle*, gpointer P) {
                     Soi<TFenetreGtk>(P)->SignalerBornes();
                   }),
                   this);
  // A pop-up that the compositor dismissed (a click in another program on Wayland) is told as a
  // click outside it, as the desktop tells it on X11.
  g_signal_connect(FWidget, "unmap-event", Rappel(+[](GtkWidget*, GdkEvent*, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     if (f->FGenre == TGenreFenetre::gfPopup && f->FVisible && !f->FMasquageDemande) {
                       for (TGenreEvenement g : {TGenreEvenement::geSourisBas, TGenreEvenement::geSourisHaut}) {
                         TEvenementFenetre e;
                         e.Genre = g;
                         e.Fenetre = f->Id();
                         e.X = e.Y = -100000;
                         e.Bouton = TBoutonSouris::mbLeft;
                         f->FSysteme.Emettre(std::move(e));
                       }
                     }
                     return FALSE;
                   }),
                   this);
  auto souris = +[](GtkWidget*, GdkEvent* E, gpointer P) -> gboolean {
    auto* f = Soi<TFenetreGtk>(P);
    if (E->type == GDK_ENTER_NOTIFY || E->type == GDK_LEAVE_NOTIFY) {
      TEvenementFenetre e;
      e.Fenetre = f->Id();
      e.Genre = E->type == GDK_ENTER_NOTIFY ? TGenreEvenement::geSourisEntree : TGenreEvenement::geSourisSortie;
      f->FSysteme.Emettre(std::move(e));
      return TRUE;
    }
    double x = 0, y = 0;
    if (!gdk_event_get_coords(E, &x, &y)) return FALSE;
    return f->EmettreSouris(E, x, y);
  };
  for (const char* s : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event",
                        "enter-notify-event", "leave-notify-event"})
    g_signal_connect(FZone, s, Rappel(souris), this);
  // On X11 a pop-up's grab takes every pointer event (see SetVisible): they come to the pop-up's
  // own window, not to its client area, and are sent on where they belong.
  if (FGenre == TGenreFenetre::gfPopup && !SurWayland()) {
    auto saisie = +[](GtkWidget* W, GdkEvent* E, gpointer P) -> gboolean {
      auto* f = Soi<TFenetreGtk>(P);
      double xr = 0, yr = 0;
      if (E->any.window != gtk_widget_get_window(W) || !gdk_event_get_root_coords(E, &xr, &yr)) return FALSE;
      double x = 0, y = 0;
      TFenetreGtk& cible = f->FSysteme.CibleSaisie(*f, xr, yr, x, y);
      if (E->type == GDK_BUTTON_PRESS) f->FSysteme.FAppuiRoute = {f->Id(), cible.Id(), E->button.button};
      return cible.EmettreSouris(E, x, y);
    };
    for (const char* s : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event"})
      g_signal_connect(FWidget, s, Rappel(saisie), this);
  }
  auto clavier = +[](GtkWidget*, GdkEventKey* E, gpointer P) -> gboolean {
    auto* f = Soi<TFenetreGtk>(P);
    TEvenementFenetre e;
    e.Fenetre = f->IdClavier();
    e.Genre = E->type == GDK_KEY_PRESS ? TGenreEvenement::geToucheBas : TGenreEvenement::geToucheHaut;
    e.Touche = ToucheVirtuelle(E->keyval);
    e.Shift = EtatShift(E->state);
    if (e.Touche) f->FSysteme.Emettre(e);
    // Printable keys and compositions come back as committed text.
    const bool ctrl = (E->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0;
    if (!ctrl && e.Touche != VK_TAB && e.Touche != VK_RETURN && e.Touche != VK_ESCAPE && e.Touche != VK_BACK)
      gtk_im_context_filter_keypress(f->FIm, E);
    return TRUE;
  };
  g_signal_connect(FWidget, "key-press-event", Rappel(clavier), this);
  g_signal_connect(FWidget, "key-release-event", Rappel(clavier), this);
  auto focus = +[](GtkWidget*, GdkEventFocus* E, gpointer P) -> gboolean {
    auto* f = Soi<TFenetreGtk>(P);
    // A pop-up's keyboard is its owner's; the owner keeps its activation while a pop-up of its own
    // holds the keyboard.
    if (EstFlottante(f->FGenre)) {
      if (E->in) gtk_im_context_focus_in(f->FIm);
      else gtk_im_context_focus_out(f->FIm);
      return FALSE;
    }
    if (!E->in && f->FSysteme.PopupOuvertSur(f)) {
      f->FFocusCedeAuPopup = true;
      return FALSE;
    }
    if (E->in && f->FFocusCedeAuPopup) {
      f->FFocusCedeAuPopup = false;
      gtk_im_context_focus_in(f->FIm);
      return FALSE;
    }
    TEvenementFenetre e;
    e.Fenetre = f->Id();
    e.Genre = E->in ? TGenreEvenement::geFocusEntree : TGenreEvenement::geFocusSortie;
    if (E->in) {
      f->FSysteme.FActive = f->Id();
      std::erase(f->FSysteme.FOrdreActivation, f->Id());
      f->FSysteme.FOrdreActivation.push_back(f->Id());
      gtk_im_context_focus_in(f->FIm);
    } else {
      if (f->FSysteme.FActive == f->Id()) f->FSysteme.FActive = 0;
      gtk_im_context_focus_out(f->FIm);
    }
    f->FSysteme.Emettre(std::move(e));
    return FALSE;
  };
  g_signal_connect(FWidget, "focus-in-event", Rappel(focus), this);
  g_signal_connect(FWidget, "focus-out-event", Rappel(focus), this);
  g_signal_connect(FWidget, "notify::scale-factor", Rappel(+[](GtkWidget*, GParamSpec*, gpointer P) {
                     Soi<TFenetreGtk>(P)->AppliquerLimitesTaille();
                     Soi<TFenetreGtk>(P)->SignalerEchelle();
                   }),
                   this);
  // A window that opens on a screen already scaled (a scale factor, or X11's `Xft.dpi`) is told so
  // once: the form drawn at 96 pixels per inch takes the screen's resolution.
  g_signal_connect(FWidget, "map-event", Rappel(+[](GtkWidget*, GdkEvent*, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     if (!f->FEchelleSignalee && ResolutionPolices() * f->Echelle() != 96) f->SignalerEchelle();
                     f->FEchelleSignalee = true;
                     return FALSE;
                   }),
                   this);
  InstallerCibleFichiers();
  gtk_widget_realize(FWidget);
  gtk_widget_realize(FZone);
  gtk_im_context_set_client_window(FIm, gtk_widget_get_window(FZone));
}

void TFenetreGtk::EmettreGlisser(TGenreEvenement AGenre) {
  TEvenementFenetre e;
  e.Genre = AGenre;
  e.Fenetre = FId;
  e.X = FPointGlisser.X;
  e.Y = FPointGlisser.Y;
  e.Texte = FFichiersGlisses;
  FSysteme.Emettre(std::move(e));
}

bool TFenetreGtk::EmettreSouris(GdkEvent* E, double AX, double AY) {
  TEvenementFenetre e;
  e.Fenetre = FId;
  const int ech = Echelle();
  e.X = static_cast<int>(std::floor(AX * ech));
  e.Y = static_cast<int>(std::floor(AY * ech));
  switch (E->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
      const GdkEventButton& b = E->button;
      e.Genre = E->type == GDK_BUTTON_RELEASE ? TGenreEvenement::geSourisHaut : TGenreEvenement::geSourisBas;
      e.Bouton = b.button == 3 ? TBoutonSouris::mbRight : b.button == 2 ? TBoutonSouris::mbMiddle : TBoutonSouris::mbLeft;
      e.Shift = EtatShift(b.state) | (E->type == GDK_2BUTTON_PRESS ? ssDouble : 0);
      if (E->type == GDK_BUTTON_PRESS) {
        gtk_widget_grab_focus(FWidget);
        FTempsAppui = b.time;
      }
      if (E->type == GDK_BUTTON_RELEASE && b.button == FSysteme.FAppuiRoute.Bouton) FSysteme.FAppuiRoute = {};
      break;
    }
    case GDK_MOTION_NOTIFY:
      e.Genre = TGenreEvenement::geSourisDeplacement;
      e.Shift = EtatShift(E->motion.state);
      break;
    case GDK_SCROLL:
      e.Genre = TGenreEvenement::geMolette;
      e.Shift = EtatShift(E->scroll.state);
      if (E->scroll.direction == GDK_SCROLL_UP) e.Delta = 120;
      else if (E->scroll.direction == GDK_SCROLL_DOWN) e.Delta = -120;
      else if (E->scroll.direction == GDK_SCROLL_SMOOTH) e.Delta = static_cast<int>(-E->scroll.delta_y * 120);
      else return FALSE;
      break;
    default:
      return FALSE;
  }
  FSysteme.Emettre(std::move(e));
  return TRUE;
}

// Files dragged from the desktop come as a list of URIs; only local files are kept. GTK gives the
// data only when asked: the first motion asks for it, the program answers once it has seen them.
void TFenetreGtk::InstallerCibleFichiers() {
  if (EstFlottante(FGenre)) return;
  gtk_drag_dest_set(FZone, GtkDestDefaults(0), nullptr, 0, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_drag_dest_add_uri_targets(FZone);
  g_signal_connect(FZone, "drag-motion",
                   Rappel(+[](GtkWidget* W, GdkDragContext* C, gint X, gint Y, guint T, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     f->FContexteGlisser = C;
                     f->FTempsGlisser = T;
                     f->FPointGlisser = {X * f->Echelle(), Y * f->Echelle()};
                     if (!f->FFichiersDemandes) {
                       f->FFichiersDemandes = true;
                       gtk_drag_get_data(W, C, gdk_atom_intern_static_string("text/uri-list"), T);
                     } else if (f->FDansGlisser) {
                       f->EmettreGlisser(TGenreEvenement::geFichiersSurvol);
                     }
                     return TRUE;
                   }),
                   this);
  g_signal_connect(FZone, "drag-leave", Rappel(+[](GtkWidget*, GdkDragContext*, guint, gpointer P) {
                     auto* f = Soi<TFenetreGtk>(P);
                     // A drop also leaves first: the drop event follows.
                     if (f->FDansGlisser && !f->FDepotDemande) f->EmettreGlisser(TGenreEvenement::geFichiersSortie);
                     f->FDansGlisser = false;
                     f->FFichiersDemandes = false;
                     if (!f->FDepotDemande) f->FContexteGlisser = nullptr;
                   }),
                   this);
  g_signal_connect(FZone, "drag-drop",
                   Rappel(+[](GtkWidget* W, GdkDragContext* C, gint X, gint Y, guint T, gpointer P) -> gboolean {
                     auto* f = Soi<TFenetreGtk>(P);
                     f->FDepotDemande = true;
                     f->FPointGlisser = {X * f->Echelle(), Y * f->Echelle()};
                     gtk_drag_get_data(W, C, gdk_atom_intern_static_string("text/uri-list"), T);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(FZone, "drag-data-received",
                   Rappel(+[](GtkWidget*, GdkDragContext* C, gint, gint, GtkSelectionData* D, guint, guint T, gpointer P) {
                     auto* f = Soi<TFenetreGtk>(P);
                     std::string chemins;
                     if (gchar** uris = gtk_selection_data_get_uris(D)) {
                       for (gchar** u = uris; *u; ++u)
                         if (gchar* nom = g_filename_from_uri(*u, nullptr, nullptr)) {
                           chemins += (chemins.empty() ? "" : "\n") + std::string(nom);
                           g_free(nom);
                         }
                       g_strfreev(uris);
                     }
                     f->FFichiersGlisses = chemins;
                     if (f->FDepotDemande) {
                       f->FDepotDemande = false;
                       f->FContexteGlisser = nullptr;
                       f->EmettreGlisser(TGenreEvenement::geFichiersDepot);
                       f->FDansGlisser = false;
                       gtk_drag_finish(C, !chemins.empty(), FALSE, T);
                       return;
                     }
                     f->FDansGlisser = true;
                     f->EmettreGlisser(TGenreEvenement::geFichiersEntree);
                     f->EmettreGlisser(TGenreEvenement::geFichiersSurvol);
                   }),
                   this);
}

TFenetreGtk::~TFenetreGtk() {
  FSysteme.FFenetres.erase(FId);
  std::erase(FSysteme.FOrdreMontrees, FId);
  std::erase(FSysteme.FOrdreActivation, FId);
  std::erase(FSysteme.FPopupsMontres, FId);
  if (FSysteme.FSousSaisie == FId) FSysteme.FSousSaisie = 0;
  if (FSysteme.FActive == FId) FSysteme.FActive = 0;
  g_signal_handlers_disconnect_matched(FIm, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_im_context_set_client_window(FIm, nullptr);
  g_object_unref(FIm);
  g_signal_handlers_disconnect_matched(FZone, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  g_signal_handlers_disconnect_matched(FWidget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_widget_destroy(FWidget);
}

void TFenetreGtk::AppliquerLimitesTaille() {
  if (EstFlottante(FGenre)) return;
  const int e = Echelle();
  const TLimitesTaille& l = FLimitesTaille;
  GdkGeometry g{};
  int masque = 0;
  if (l.MinLargeur > 0 || l.MinHauteur > 0) {
    masque |= GDK_HINT_MIN_SIZE;
    g.min_width = std::max(1, VersLogique(l.MinLargeur, e));
    g.min_height = std::max(1, VersLogique(l.MinHauteur, e));
  }
  if (l.MaxLargeur > 0 || l.MaxHauteur > 0) {
    // The largest size X11 counts; a maximum never goes below the minimum.
    constexpr int KSansLimite = 32767;
    masque |= GDK_HINT_MAX_SIZE;
    g.max_width = l.MaxLargeur > 0 ? std::max(l.MaxLargeur / e, g.min_width) : KSansLimite;
    g.max_height = l.MaxHauteur > 0 ? std::max(l.MaxHauteur / e, g.min_height) : KSansLimite;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(FWidget), nullptr, &g, GdkWindowHints(masque));
  DemanderTailleZone();
}

void TFenetreGtk::DemanderTailleZone() {
  const int e = Echelle();
  if (EstFlottante(FGenre) || !FRedimensionnable) {
    gtk_widget_set_size_request(FZone, std::max(1, VersLogique(FBornes.Width(), e)), std::max(1, VersLogique(FBornes.Height(), e)));
    return;
  }
  gtk_widget_set_size_request(FZone, std::max(1, VersLogique(FLimitesTaille.MinLargeur, e)),
                              std::max(1, VersLogique(FLimitesTaille.MinHauteur, e)));
}

void TFenetreGtk::SetBornes(const TRect& ABornes) {
  const bool taille = ABornes.Width() != FBornes.Width() || ABornes.Height() != FBornes.Height();
  TFenetreSysteme::SetBornes(ABornes);
  if (taille) FTailleEnAttente = true;
  Placer();
  const int e = Echelle(), l = std::max(1, VersLogique(ABornes.Width(), e)), h = std::max(1, VersLogique(ABornes.Height(), e));
  DemanderTailleZone();
  gtk_window_resize(GTK_WINDOW(FWidget), l, h);
}

TFenetreGtk* TFenetreGtk::Racine() {
  TFenetreGtk* f = this;
  for (int garde = 0; garde < 16 && EstFlottante(f->FGenre); ++garde) {
    auto it = FSysteme.FFenetres.find(f->FProprietaire);
    if (it == FSysteme.FFenetres.end()) break;
    f = it->second;
  }
  return f;
}

bool TSystemeGtk::PopupOuvertSur(const TFenetreGtk* ARacine) {
  for (auto& [id, f] : FFenetres)
    if (f->Genre() == TGenreFenetre::gfPopup && f->Visible() && f != ARacine && f->Racine() == ARacine) return true;
  return false;
}

TFenetreGtk* TSystemeGtk::FenetreSousPoint(double AXRacine, double AYRacine) {
  // Where windows overlap, the stacking decides: GDK knows which of ours is under the pointer now.
  GdkSeat* siege = gdk_display_get_default_seat(gdk_display_get_default());
  GdkWindow* dessus = siege ? gdk_device_get_window_at_position(gdk_seat_get_pointer(siege), nullptr, nullptr) : nullptr;
  if (dessus) dessus = gdk_window_get_toplevel(dessus);
  TFenetreGtk* choisie = nullptr;
  int rangChoisi = -1;
  for (auto& [id, f] : FFenetres) {
    GdkWindow* zone = gtk_widget_get_window(f->FZone);
    if (!f->Visible() || f->TransparentSouris() || !zone || !gtk_widget_get_mapped(f->FWidget)) continue;
    int ox = 0, oy = 0;
    gdk_window_get_origin(zone, &ox, &oy);
    const double x = AXRacine - ox, y = AYRacine - oy;
    if (x < 0 || y < 0 || x >= gtk_widget_get_allocated_width(f->FZone) || y >= gtk_widget_get_allocated_height(f->FZone)) continue;
    const int e = f->Echelle();
    if (!f->DansForme({static_cast<int>(x * e), static_cast<int>(y * e)})) continue;
    const int rang = (EstFlottante(f->Genre()) ? 2 : 0) + (gtk_widget_get_window(f->FWidget) == dessus ? 1 : 0);
    if (rang >= rangChoisi) choisie = f, rangChoisi = rang;
  }
  return choisie;
}

TFenetreGtk& TSystemeGtk::CibleSaisie(TFenetreGtk& APopup, double AXRacine, double AYRacine, double& AX, double& AY) {
  // A pop-up's capture wins over its owner's: the window under a press that opened a pop-up still
  // says it captured the mouse while the pop-up is up. A disabled window's capture counts for
  // nothing (the window whose release opened a modal dialog still says it holds the mouse).
  TFenetreGtk* cible = nullptr;
  for (auto& [id, f] : FFenetres)
    if (f->Visible() && f->Enabled() && f->SourisCapturee() && (!cible || EstFlottante(f->Genre()) || !EstFlottante(cible->Genre())))
      cible = f;
  if (!cible) cible = FenetreSousPoint(AXRacine, AYRacine);
  if (!cible) cible = &APopup;
  int ox = 0, oy = 0;
  if (GdkWindow* zone = gtk_widget_get_window(cible->FZone)) gdk_window_get_origin(zone, &ox, &oy);
  AX = AXRacine - ox;
  AY = AYRacine - oy;
  if (cible->Id() != FSousSaisie) {
    if (FFenetres.count(FSousSaisie)) {
      TEvenementFenetre e;
      e.Genre = TGenreEvenement::geSourisSortie;
      e.Fenetre = FSousSaisie;
      Emettre(std::move(e));
    }
    FSousSaisie = cible->Id();
    TEvenementFenetre e;
    e.Genre = TGenreEvenement::geSourisEntree;
    e.Fenetre = FSousSaisie;
    Emettre(std::move(e));
  }
  return *cible;
}

void TSystemeGtk::RelacherAppuiPerdu() {
  if (!FAppuiRoute.Bouton) return;
  auto popup = FFenetres.find(FAppuiRoute.Popup);
  if (popup != FFenetres.end() && popup->second->Visible()) return;  // its grab gets the release
  GdkSeat* siege = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointeur = siege ? gdk_seat_get_pointer(siege) : nullptr;
  if (!pointeur || FAppuiRoute.Bouton > 5) {
    FAppuiRoute = {};
    return;
  }
  // A round trip: when the server says the button is up, its release is already among our events.
  GdkModifierType etat{};
  gdk_device_get_state(pointeur, gdk_get_default_root_window(), nullptr, &etat);
  if (etat & (GDK_BUTTON1_MASK << (FAppuiRoute.Bouton - 1))) return;
  for (int i = 0; i < 64 && FAppuiRoute.Bouton && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
  if (!FAppuiRoute.Bouton) return;
  const TAppuiRoute appui = FAppuiRoute;
  FAppuiRoute = {};
  auto cible = FFenetres.find(appui.Cible);
  if (cible == FFenetres.end()) return;
  double xr = 0, yr = 0;
  gdk_device_get_position_double(pointeur, nullptr, &xr, &yr);
  int ox = 0, oy = 0;
  if (GdkWindow* zone = gtk_widget_get_window(cible->second->FZone)) gdk_window_get_origin(zone, &ox, &oy);
  GdkEvent relachement{};
  relachement.type = GDK_BUTTON_RELEASE;
  relachement.button.button = appui.Bouton;
  relachement.button.state = etat;
  cible->second->EmettreSouris(&relachement, xr - ox, yr - oy);
}

void TFenetreGtk::SaisirPointeur() {
  GdkSeat* siege = gdk_display_get_default_seat(gdk_display_get_default());
  if (!siege) {
    gtk_widget_show(FWidget);
    return;
  }
  // Wayland: a grabbing pop-up, which the compositor dismisses at a click in another program; our
  // own windows keep their events (owner events). X11: GDK gives no press during the grab to the
  // program's window that was under the pointer when it began, so the grab takes every pointer
  // event and CibleSaisie sends each where it belongs. Shown from the grab's preparation, so that
  // Wayland maps it as a grabbing pop-up.
  const GdkGrabStatus etat = gdk_seat_grab(
      siege, gtk_widget_get_window(FWidget), GDK_SEAT_CAPABILITY_ALL_POINTING, SurWayland() ? TRUE : FALSE, nullptr, nullptr,
      [](GdkSeat*, GdkWindow*, gpointer P) { gtk_widget_show(Soi<TFenetreGtk>(P)->FWidget); }, this);
  if (etat != GDK_GRAB_SUCCESS) gtk_widget_show(FWidget);
}

void TFenetreGtk::SignalerEchelle() {
  FEchelleSignalee = true;
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = FId;
  e.X = ResolutionPolices() * Echelle();
  FSysteme.Emettre(std::move(e));
}

std::vector<uint32_t> TSystemeGtk::OrdreEmpilement() const {
  std::vector<uint32_t> l;
  auto montree = [this](uint32_t AId) {
    auto f = FFenetres.find(AId);
    return f != FFenetres.end() && f->second->Visible() && !EstFlottante(f->second->Genre());
  };
  // X11 under a window manager: its stacking list (_NET_CLIENT_LIST_STACKING), which GDK reads;
  // none without a manager, nor on Wayland, where a client never learns the stacking.
  GdkScreen* ecran = SurWayland() ? nullptr : gdk_screen_get_default();
  if (GList* pile = ecran ? gdk_screen_get_window_stack(ecran) : nullptr) {
    for (GList* e = pile; e; e = e->next) {
      auto* g = static_cast<GdkWindow*>(e->data);
      for (const auto& [id, f] : FFenetres)
        if (montree(id) && gtk_widget_get_window(f->FWidget) == g) l.push_back(id);
      g_object_unref(g);
    }
    g_list_free(pile);
  }
  // Else by activation; a window the manager does not list yet has just been shown: on top.
  for (uint32_t id : FOrdreActivation)
    if (montree(id) && std::find(l.begin(), l.end(), id) == l.end()) l.push_back(id);
  return l;
}

uint32_t TSystemeGtk::DerniereFenetreMontree(uint32_t AExclue) {
  for (auto it = FOrdreMontrees.rbegin(); it != FOrdreMontrees.rend(); ++it) {
    auto f = FFenetres.find(*it);
    if (*it != AExclue && f != FFenetres.end() && f->second->Visible()) return *it;
  }
  return 0;
}

void TFenetreGtk::Placer() {
  const int e = Echelle();
  if (!SurWayland()) {
    // The frame goes where the client area then lands at its bounds.
    gtk_window_move(GTK_WINDOW(FWidget), FBornes.Left / e - FDecalageCadre.X, FBornes.Top / e - FDecalageCadre.Y);
    return;
  }
  // A top-level window is placed by the compositor. A pop-up is placed in the coordinates of the
  // top-level it is attached to, whose surface starts before its client area (title bar, shadow).
  if (!EstFlottante(FGenre)) return;
  TFenetreGtk* racine = Racine();
  if (racine == this) return;
  int dx = 0, dy = 0;
  gtk_widget_translate_coordinates(racine->FZone, racine->FWidget, 0, 0, &dx, &dy);
  gtk_window_move(GTK_WINDOW(FWidget), (FBornes.Left - racine->FBornes.Left) / e + dx, (FBornes.Top - racine->FBornes.Top) / e + dy);
}

void TFenetreGtk::SignalerBornes() {
  if (!gtk_widget_get_realized(FZone)) return;
  GtkAllocation a{};
  gtk_widget_get_allocation(FZone, &a);
  if (a.width <= 1 && a.height <= 1 && FBornes.Width() > 1) return;  // not laid out yet
  const int ech = Echelle();
  // The program's own size, as the toolkit counts it: a size it rounds up is still the same.
  const bool memeTaille = a.width == std::max(1, VersLogique(FBornes.Width(), ech)) &&
                          a.height == std::max(1, VersLogique(FBornes.Height(), ech));
  if (FTailleEnAttente) {
    if (!memeTaille) return;
    FTailleEnAttente = false;
  }
  int x = FBornes.Left, y = FBornes.Top;
  if (!SurWayland()) {
    // A window manager's frame: GTK places and reports the frame, the program's bounds are the
    // client area's, which starts inside the frame by the decorations' extent.
    int fx = 0, fy = 0;
    gtk_window_get_position(GTK_WINDOW(FWidget), &fx, &fy);
    x = fx, y = fy;
    if (GdkWindow* g = gtk_widget_get_window(FWidget)) {
      int ox = fx, oy = fy, dx = 0, dy = 0;
      gdk_window_get_origin(g, &ox, &oy);
      if (!gtk_widget_translate_coordinates(FZone, FWidget, 0, 0, &dx, &dy)) dx = dy = 0;
      x = ox + dx, y = oy + dy;
    }
    FDecalageCadre = {x - fx, y - fy};
    if (x == FBornes.Left / ech && y == FBornes.Top / ech) x = FBornes.Left, y = FBornes.Top;
    else x *= ech, y *= ech;
  }
  const TRect r = memeTaille ? RectTaille(x, y, FBornes.Width(), FBornes.Height()) : RectTaille(x, y, a.width * ech, a.height * ech);
  if (r == FBornes) return;
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geRedimension;
  e.Fenetre = FId;
  e.Rect = r;
  FSysteme.Emettre(std::move(e));
}

void TFenetreGtk::SetVisible(bool AVisible) {
  TFenetreSysteme::SetVisible(AVisible);
  GdkSeat* siege = gdk_display_get_default_seat(gdk_display_get_default());
  if (AVisible) {
    FMasquageDemande = false;
    // A pop-up or hint is attached to the window it belongs to (Wayland places it relative to it).
    if (EstFlottante(FGenre) && !gtk_window_get_transient_for(GTK_WINDOW(FWidget))) {
      uint32_t parent = FSysteme.FActive;
      if (!parent || parent == FId) parent = FSysteme.DerniereFenetreMontree(FId);
      if (parent) SetProprietaire(parent);
    }
    Placer();
    if (FGenre == TGenreFenetre::gfPopup) {
      // A pop-up (drop-down list, menu) gets the clicks made outside the program's windows, so that
      // it can close itself; our other windows still get their own events.
      SaisirPointeur();
      std::erase(FSysteme.FPopupsMontres, FId);
      FSysteme.FPopupsMontres.push_back(FId);
    } else {
      gtk_widget_show(FWidget);
    }
    if (FGenre == TGenreFenetre::gfPrincipale || FGenre == TGenreFenetre::gfDialogue) {
      gtk_window_present(GTK_WINDOW(FWidget));
      std::erase(FSysteme.FOrdreMontrees, FId);
      FSysteme.FOrdreMontrees.push_back(FId);
      std::erase(FSysteme.FOrdreActivation, FId);
      FSysteme.FOrdreActivation.push_back(FId);
    }
  } else {
    FMasquageDemande = true;
    if (FGenre == TGenreFenetre::gfPopup && siege) gdk_seat_ungrab(siege);
    gtk_widget_hide(FWidget);
    if (FGenre == TGenreFenetre::gfPopup) {
      std::erase(FSysteme.FPopupsMontres, FId);
      // X11: the pop-up shown before it (a menu whose sub-menu closed) takes the pointer back.
      if (!SurWayland() && !FSysteme.FPopupsMontres.empty()) {
        auto it = FSysteme.FFenetres.find(FSysteme.FPopupsMontres.back());
        if (it != FSysteme.FFenetres.end() && it->second->FVisible) it->second->SaisirPointeur();
      }
    }
  }
}

void TFenetreGtk::AppliquerCurseur() {
  GdkWindow* w = gtk_widget_get_window(FZone);
  if (!w) return;
  // The program's numbered cursors (a link's hand) through the screen's cursor table.
  GdkCursor* curseur = gdk_cursor_new_from_name(gdk_display_get_default(), NomCurseur(CurseurAffiche()));
  gdk_window_set_cursor(w, curseur);
  if (curseur) g_object_unref(curseur);
}

void TFenetreGtk::SetCurseur(int ACurseur) {
  if (ACurseur == FCurseur) return;
  TFenetreSysteme::SetCurseur(ACurseur);
  AppliquerCurseur();
}

void TFenetreGtk::Activer() {
  if (!FVisible) return;
  gtk_window_present(GTK_WINDOW(FWidget));
  // The windows that belong to this one stay above it, also where no window manager keeps them there.
  for (const auto& [id, f] : FSysteme.FFenetres)
    if (f != this && f->FVisible && f->Proprietaire() == FId)
      if (GdkWindow* w = gtk_widget_get_window(f->FWidget)) gdk_window_raise(w);
}

void TFenetreGtk::SetProprietaire(uint32_t AProprietaire) {
  TFenetreSysteme::SetProprietaire(AProprietaire);
  auto it = FSysteme.FFenetres.find(AProprietaire);
  gtk_window_set_transient_for(GTK_WINDOW(FWidget), it == FSysteme.FFenetres.end() ? nullptr : GTK_WINDOW(it->second->FWidget));
}

// GTK's OpenGL turned off while it opens the display. On X11 GDK chooses its visuals for OpenGL
// at the opening: the first GTK program of a display loads the GL driver to ask it (Mesa's software
// one brings LLVM, about 48 MB resident), later ones read the answer GDK left on the root window.
// The program draws with cairo only and asks for no GL context, so it skips the question: the
// screen's own visuals are as deep as the ones GL would choose. A GDK_GL the user set is kept, and
// the variable is taken away again after the opening: the programs we start do not inherit it.
class TOuvertureSansGl {
 public:
  TOuvertureSansGl() : FPose(std::getenv("GDK_GL") == nullptr) {
    if (FPose) ::setenv("GDK_GL", "disable", 1);
  }
  ~TOuvertureSansGl() {
    if (FPose) ::unsetenv("GDK_GL");
  }
  TOuvertureSansGl(const TOuvertureSansGl&) = delete;
  TOuvertureSansGl& operator=(const TOuvertureSansGl&) = delete;

 private:
  bool FPose;
};

// GTK sets the whole C locale from the environment as it starts. The numbers of the C library stay
// in the "C" notation for the rest of the run: a French LC_NUMERIC would give printf and strtod a
// decimal comma, in our code as in the libraries that write and read machine formats with them.
// What the user reads and types follows the regional settings, which never look at the C locale.
bool OuvrirGtk() {
  TOuvertureSansGl sansGl;
  const bool ouvert = gtk_init_check(nullptr, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  if (!ouvert) return false;
  ReappliquerClasseFenetres();
  return true;
}

}  // namespace

std::unique_ptr<TSystemeFenetres> CreerSystemeFenetresGtk() {
  if (!OuvrirGtk()) {
    // The display GTK tried first: Wayland's where one is named.
    const char* d = std::getenv("WAYLAND_DISPLAY");
    if (!d || !*d) d = std::getenv("DISPLAY");
    throw EAffichageIndisponible(FormatRes(SystemeFenetresGtk_RS_AffichageIndisponible_S, {std::string(d ? d : "")}));
  }
  return std::make_unique<TSystemeGtk>();
}
