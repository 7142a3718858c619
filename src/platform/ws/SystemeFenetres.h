#pragma once
// The window-system backend: what a desktop gives the program, and nothing more. Top-level windows
// of a few kinds, each with a back-store image that our canvas draws into and the backend presents;
// input and window events as one event record; the clipboard, cursors and the screen's resolution.
// Two implementations: GTK 3 (SystemeFenetresGtk.h) for real use and a virtual screen
// (SystemeFenetresVirtuel.h) for tests. Both are event loops of the main thread: system events are
// taken by TBoucleEvenements between posted calls and timers (input first), and the paint step runs
// when nothing is pending.
// Everything runs on the main thread, except Reveiller/Poster/Terminer of the loop.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Geometrie.h"
#include "platform/canvas/Image.h"
#include "platform/ws/BoucleEvenements.h"

// Shift state of keys and mouse events.
using TShiftState = uint16_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Virtual key codes: letters and digits are their capital ASCII codes.
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_TAB = 9;
inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_SHIFT = 16;
inline constexpr uint16_t VK_CONTROL = 17;
inline constexpr uint16_t VK_MENU = 18;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_SPACE = 32;
inline constexpr uint16_t VK_PRIOR = 33;
inline constexpr uint16_t VK_NEXT = 34;
inline constexpr uint16_t VK_END = 35;
inline constexpr uint16_t VK_HOME = 36;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_INSERT = 45;
inline constexpr uint16_t VK_DELETE = 46;
inline constexpr uint16_t VK_F1 = 112;

enum class TBoutonSouris : uint8_t { mbLeft, mbRight, mbMiddle };

// Window kinds: a main or dialog window has a frame and a taskbar entry; a pop-up (menus, drop-down
// lists) and a hint have neither and never take the activation.
enum class TGenreFenetre : uint8_t { gfPrincipale, gfDialogue, gfPopup, gfBulle };

// Cursors by the ids the program's code uses (negative: the system's).
inline constexpr int crDefault = 0;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crIBeam = -4;
inline constexpr int crSizeNESW = -6;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeNWSE = -8;
inline constexpr int crSizeWE = -9;
inline constexpr int crHourGlass = -11;
inline constexpr int crNo = -18;
inline constexpr int crHandPoint = -21;

// The screen's cursor table: the program's own cursors by number (1 and up), each shown as one of
// the system's cursors above. Filled once at start-up; a number without an entry shows the
// default cursor.
void DefinirCurseurEcran(int ANumero, int ACurseurSysteme);
void EffacerCurseursEcran();
// The system's cursor a cursor id shows (itself for the system's ids).
[[nodiscard]] int CurseurEcran(int ACurseur);

enum class TGenreEvenement : uint8_t {
  geExposition,    // Rect: part of the window to present again (the back-store is up to date)
  geRedimension,   // Rect: new bounds on the screen
  geToucheBas,     // Touche, Shift
  geToucheHaut,    // Touche, Shift
  geTexte,         // Texte: UTF-8 typed or committed by the input method
  geSourisBas,     // X, Y (client), Bouton, Shift (ssDouble on a double click)
  geSourisHaut,    // X, Y, Bouton, Shift
  geSourisDeplacement,  // X, Y, Shift
  geMolette,       // X, Y, Delta (120 a notch, positive away from the user), Shift
  geSourisEntree,
  geSourisSortie,
  geFocusEntree,
  geFocusSortie,
  geFermeture,     // the user asks to close the window
  geEchelle,       // X: the new pixels per inch
  // Files dragged from the desktop: X, Y (client), Shift; Texte: the paths, one a line.
  geFichiersEntree,
  geFichiersSurvol,
  geFichiersSortie,
  geFichiersDepot,
};

// The answer of the program to a file drag (what the desktop shows and does on the drop).
enum class TEffetGlisser : uint8_t { egAucun, egCopie, egDeplacement, egLien };

struct TEvenementFenetre {
  TGenreEvenement Genre = TGenreEvenement::geExposition;
  uint32_t Fenetre = 0;
  int X = 0;
  int Y = 0;
  int Delta = 0;
  TBoutonSouris Bouton = TBoutonSouris::mbLeft;
  TShiftState Shift = 0;
  uint16_t Touche = 0;
  std::string Texte;
  TRect Rect;
};

// One top-level window of the backend. Its client area is the back-store: the program draws into
// Tampon() and calls Presenter for the part that changed.
class TFenetreSysteme {
 public:
  TFenetreSysteme(uint32_t AId, TGenreFenetre AGenre) : FId(AId), FGenre(AGenre) {}
  TFenetreSysteme(const TFenetreSysteme&) = delete;
  TFenetreSysteme& operator=(const TFenetreSysteme&) = delete;
  virtual ~TFenetreSysteme() = default;

  uint32_t Id() const { return FId; }
  TGenreFenetre Genre() const { return FGenre; }
  // Bounds of the client area on the screen; the back-store follows the size.
  const TRect& Bornes() const { return FBornes; }
  virtual void SetBornes(const TRect& ABornes);
  const std::string& Titre() const { return FTitre; }
  virtual void SetTitre(const std::string& ATitre) { FTitre = ATitre; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AVisible) { FVisible = AVisible; }
  bool Enabled() const { return FEnabled; }
  // A disabled window takes no input (the other windows of a modal form).
  virtual void SetEnabled(bool AEnabled) { FEnabled = AEnabled; }
  virtual void Activer() {}
  int Curseur() const { return FCurseur; }
  virtual void SetCurseur(int ACurseur) { FCurseur = ACurseur; }
  // The system's cursor the window shows: its own, or the one shown over every window.
  int CurseurAffiche() const;
  // While captured, the mouse goes to this window even outside it.
  virtual void CapturerSouris(bool ACapture) { FCapture = ACapture; }
  bool SourisCapturee() const { return FCapture; }
  // The owner window (dialogs stay above it); 0 for none.
  uint32_t Proprietaire() const { return FProprietaire; }
  virtual void SetProprietaire(uint32_t AProprietaire) { FProprietaire = AProprietaire; }
  enum class TEtatFenetre : uint8_t { efNormal, efMinimise, efMaximise };
  TEtatFenetre Etat() const { return FEtat; }
  virtual void SetEtat(TEtatFenetre AEtat) { FEtat = AEtat; }
  // The desktop's frame around the window (none for a borderless one) and whether the user may
  // resize it (and maximise it).
  bool Decoree() const { return FDecoree; }
  bool Redimensionnable() const { return FRedimensionnable; }
  bool Maximisable() const { return FMaximisable; }
  virtual void SetCadre(bool ADecoree, bool ARedimensionnable, bool AMaximisable) {
    FDecoree = ADecoree;
    FRedimensionnable = ARedimensionnable;
    FMaximisable = AMaximisable;
  }
  // The smallest and largest client size the desktop lets the user give the window, in the
  // program's pixels (0: no limit on that side).
  struct TLimitesTaille {
    int MinLargeur = 0;
    int MinHauteur = 0;
    int MaxLargeur = 0;
    int MaxHauteur = 0;
    bool operator==(const TLimitesTaille&) const = default;
  };
  const TLimitesTaille& LimitesTaille() const { return FLimitesTaille; }
  virtual void SetLimitesTaille(const TLimitesTaille& ALimites) { FLimitesTaille = ALimites; }
  // Where the input method's candidate window goes (the caret, client coordinates).
  virtual void PositionSaisie(const TRect&) {}
  // The desktop moves the window with the mouse until the button held since the press at
  // APointEcran is released (a borderless window dragged by its body); the program sees the moves
  // as new bounds, not the pointer's steps.
  virtual void DeplacerALaSouris(TBoutonSouris, TPoint) {}

  // 0 (transparent) to 1 (opaque): a window fading in or out.
  double Opacite() const { return FOpacite; }
  virtual void SetOpacite(double AOpacite) { FOpacite = AOpacite; }
  // The parts of the client area the window consists of (client coordinates): it is shown and
  // takes the pointer there only, the screen below shows through elsewhere. Empty: the whole area.
  const std::vector<TRect>& Forme() const { return FForme; }
  virtual void SetForme(std::vector<TRect> AForme) { FForme = std::move(AForme); }
  // A window the pointer goes through to what lies below (an overlay that only shows).
  bool TransparentSouris() const { return FTransparentSouris; }
  virtual void SetTransparentSouris(bool A) { FTransparentSouris = A; }
  // Whether a point of the client area belongs to the window's shape.
  [[nodiscard]] bool DansForme(TPoint AClient) const;
  // Asks for the user's attention (the taskbar entry) until cleared.
  bool Urgence() const { return FUrgence; }
  virtual void SetUrgence(bool AUrgence) { FUrgence = AUrgence; }
  // The program's answer to the file drag under way (after each entree, survol and depot event).
  TEffetGlisser ReponseGlisser() const { return FReponseGlisser; }
  virtual void RepondreGlisser(TEffetGlisser AEffet) { FReponseGlisser = AEffet; }

  // Frames the desktop has shown of the window so far (its first picture is on the screen at 1).
  uint32_t ImagesAffichees() const { return FImagesAffichees; }

  TImage& Tampon() { return FTampon; }
  // Shows the part ARect (client coordinates) of the back-store.
  virtual void Presenter(const TRect& ARect) = 0;

 protected:
  uint32_t FId;
  TGenreFenetre FGenre;
  TRect FBornes;
  std::string FTitre;
  bool FVisible = false;
  bool FEnabled = true;
  bool FCapture = false;
  int FCurseur = crDefault;
  uint32_t FProprietaire = 0;
  TEtatFenetre FEtat = TEtatFenetre::efNormal;
  bool FDecoree = true, FRedimensionnable = true, FMaximisable = true;
  TLimitesTaille FLimitesTaille;
  TImage FTampon;
  double FOpacite = 1;
  std::vector<TRect> FForme;
  bool FTransparentSouris = false;
  bool FUrgence = false;
  TEffetGlisser FReponseGlisser = TEffetGlisser::egAucun;
  uint32_t FImagesAffichees = 0;
};

class TSystemeFenetres : public TBoucleEvenements {
 public:
  using TRecepteur = std::function<void(const TEvenementFenetre&)>;

  // The backend of the main thread, or null while none is installed.
  static TSystemeFenetres* Courant();

  virtual std::unique_ptr<TFenetreSysteme> CreerFenetre(TGenreFenetre AGenre) = 0;
  // Where the events go (the class library's application); one receiver.
  void DefinirRecepteur(TRecepteur ARecepteur) { FRecepteur = std::move(ARecepteur); }
  // The paint step: run once whenever the loop finds nothing pending.
  void DefinirPeinture(std::function<void()> APeinture) { FPeinture = std::move(APeinture); }

  virtual int PPIEcran() const { return 96; }
  // Whether a compositor blends the windows (a window's opacity shows the screen through it);
  // without one a window is opaque, whatever its opacity.
  [[nodiscard]] virtual bool Composite() const { return true; }
  // Whether the desktop frames the decorated windows (a window manager runs); without one a
  // dialog draws a line round itself, or nothing would part it from the window under it.
  [[nodiscard]] virtual bool CadresDuBureau() const { return true; }
  // The work area of the primary monitor.
  virtual TRect ZoneTravail() const = 0;
  // The work areas of the monitors, the primary one first.
  virtual std::vector<TRect> ZonesTravailMoniteurs() const { return {ZoneTravail()}; }
  // The work area of the monitor nearest to ARect: the one it overlaps most, else the closest.
  TRect ZoneTravailPres(const TRect& ARect) const;
  virtual TPoint PositionSouris() const = 0;
  // The modifier keys (ssShift, ssCtrl, ssAlt) and mouse buttons (ssLeft, ssRight, ssMiddle) held now.
  virtual TShiftState ModificateursEnfonces() const = 0;
  // The window that has the keyboard (0: none of ours).
  virtual uint32_t FenetreActive() const = 0;
  // The program's framed windows shown, in the desktop's stacking order, the bottom one first.
  virtual std::vector<uint32_t> OrdreEmpilement() const = 0;
  // The clipboard: text, and optionally the same content as HTML.
  virtual void EcrirePressePapiers(const std::string& ATexte, const std::string& AHtml = {}) = 0;
  virtual std::string LirePressePapiers() = 0;
  virtual std::string LirePressePapiersHtml() = 0;
  // The cursor shown over every window of the program while set (the hourglass); crDefault: none.
  virtual void SetCurseurGlobal(int ACurseur) { FCurseurGlobal = ACurseur; }
  int CurseurGlobal() const { return FCurseurGlobal; }

  // Queues an event of the backend (the backend's own callbacks, and the test driver).
  void Empiler(TEvenementFenetre AEvenement);
  ~TSystemeFenetres() override;

 protected:
  TSystemeFenetres();
  bool TraiterEvenementSysteme() override;
  void PeindreAuRepos() override;
  // Asks the system for its pending events without waiting (they are queued by Empiler).
  virtual void PomperSysteme() {}

 private:
  TRecepteur FRecepteur;
  std::function<void()> FPeinture;
  std::deque<TEvenementFenetre> FEvenements;
  int FCurseurGlobal = crDefault;
};
