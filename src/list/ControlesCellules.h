#pragma once
// The drawn controls that cells and titles of the list host (buttons, groups of buttons, zone bars,
// combo boxes, check boxes, radio buttons, toggle switches, images, click zones, edit fields).
// TControlesCellules creates them on the surface their kind names, owns them in creation order,
// looks them up, removes them and places them in a cell rectangle. The grid holds one and answers
// the owners' creation calls through it; the surfaces come from its host.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "graphics/VrDrawControls.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TVrPopupMenu;

RESOURCESTRING(ControlesCellules_RS_OuvrirParametres, "Ouvrir les paramètres");
RESOURCESTRING(ControlesCellules_RS_AfficherOptions, "Afficher les options");

// The drawn-control classes of cells: each is its base, created hidden.
class TCellButton : public TDrawButton {
 public:
  using TDrawButton::TDrawButton;
  // Opens the pop-up menu at a screen point (nothing without one). A cell button's menu, however it
  // was given (FixerMenu of the drawn button included), is a pop-up menu of the skinned windows.
  void AfficherMenu(int X, int Y) override;
  void FixerMenuPopup(TVrPopupMenu* AMenu) { FixerMenu(AMenu); }
  [[nodiscard]] TVrPopupMenu* MenuPopup() const { return static_cast<TVrPopupMenu*>(FMenu); }
};
class TCellGroupedButton : public TDrawGroupButtons {
 public:
  using TDrawGroupButtons::TDrawGroupButtons;
};
class TCellComboBox : public TDrawCombobox {
 public:
  using TDrawCombobox::TDrawCombobox;
};
class TCellCheckbox : public TDrawCheckbox {
 public:
  using TDrawCheckbox::TDrawCheckbox;
};
class TCellRadioButton : public TDrawRadioButton {
 public:
  using TDrawRadioButton::TDrawRadioButton;
};
class TCellToggleSwitch : public TDrawToggleSwitch {
 public:
  using TDrawToggleSwitch::TDrawToggleSwitch;
};
class TCellImage : public TDrawImage {
 public:
  using TDrawImage::TDrawImage;
};
class TCellZoneClick : public TTransparentZoneClick {
 public:
  using TTransparentZoneClick::TTransparentZoneClick;
};

// Where the controls of one kind draw.
struct TSurfaceControles {
  TCanvas* Canvas = nullptr;
  TCanvas* CanvasSurvol = nullptr;
  void* Proprietaire = nullptr;
};

// What the controls need of the grid that hosts them.
class IHoteControlesCellules {
 public:
  virtual ~IHoteControlesCellules() = default;
  // The surface of a kind (the data cells, the fixed bottom rows, the fixed right columns); False
  // when the host has none for it.
  virtual bool SurfaceControles(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) = 0;
  // The square size of a control of a size class (0 rGrand .. 3 rPetit).
  virtual int TailleControle(int AClasse) = 0;
  virtual int MargeStd() = 0;
  virtual void InvaliderGrille() = 0;
  // The drop-down list shared by the combo boxes, created on the first call.
  virtual TAbstractAutoCloseListBox* ListeDeroulante() { return nullptr; }
  // A new control: the host binds its callbacks.
  virtual void ControleInscrit(TDrawControl* AControle, TypeDrawCtrlKind AGenre) {}
};

using TSurClicControle = std::function<void(TDrawControl* Sender)>;

// The sizes a control is placed with: the standard cell padding and the square sizes of the
// largest (0) and smallest (3) size classes.
struct TMesuresPlacement {
  int MargeStd = 0;
  int TailleClasse0 = 0;
  int TailleClasse3 = 0;
  // The width the painter imposes (the control's share of its cell among the cell's elements); 0
  // or less imposes none.
  int LargeurImposee = 0;
};

// Places a control in a cell and answers the rectangle it takes. The horizontal padding is none
// with ASansMarge, the standard one with AMargeStandard, else half of it for a control that asks
// for a margin; the control is at least of the smallest class size, at most of the largest class
// height; across the cell (centred) when it fills the width, else at its default or current width,
// within what the padding leaves (never less than nothing); a control at its default width takes
// no more than an imposed width; it is made visible.
TRect PlacerControleDansCellule(TDrawControl* AControle, const TRect& ARectCellule, TAlignment AAlignement,
                                bool AMargeStandard, TVerticalAlignment AAlignementVertical, bool ASansMarge,
                                const TMesuresPlacement& AMesures);

class TControlesCellules {
 public:
  explicit TControlesCellules(IHoteControlesCellules& AHote) : FHote(AHote) {}
  ~TControlesCellules();
  TControlesCellules(const TControlesCellules&) = delete;
  TControlesCellules& operator=(const TControlesCellules&) = delete;

  // ---- creation (nil for a kind the host has no surface for) ----
  TCellButton* CreerBoutonPng(const std::string& ANom, const std::string& ANomRes, const std::string& AHint,
                              TSurClicControle ASurClic, TypeDrawCtrlKind AGenre);
  TCellGroupedButton* CreerGroupeBoutons(const std::string& ANom,
                                         std::function<void(TDrawControl*, int, bool&)> ASurClicBouton,
                                         TypeDrawCtrlKind AGenre);
  TDrawZoneRects* CreerZonesRects(std::function<void(TDrawControl*, int)> ASurClicZone, TypeDrawCtrlKind AGenre);
  TCellComboBox* CreerComboBox(const std::string& ANom, const std::string& AHint,
                               std::function<void(TDrawControl*, int)> ASurChangement, TypeDrawCtrlKind AGenre);
  TCellButton* CreerBoutonCoche(const std::string& ANom, const std::string& AHint, TSurClicControle ASurClic,
                                int32_t AInutilise, TypeDrawCtrlKind AGenre);
  TCellButton* CreerBoutonGlyphe(const std::string& ANom, TypeCodeChar AGlyphe, const std::string& AHint,
                                 TSurClicControle ASurClic, int ALargeur, int AHauteur, TypeDrawCtrlKind AGenre);
  TCellButton* CreerBoutonDeuxGlyphes(const std::string& ANom, TypeCodeChar AGlyphe, TypeCodeChar AGlypheAlternatif,
                                      const std::string& AHint, TSurClicControle ASurClic, int ALargeur, int AHauteur,
                                      TypeDrawCtrlKind AGenre);
  TCellButton* CreerBoutonInfoChars(const std::string& ANom, const TypeInfoChar& AInfoChar,
                                    const TypeInfoChar& AInfoCharAlternatif, const std::string& AHint,
                                    TSurClicControle ASurClic, int ALargeur, int AHauteur, TypeDrawCtrlKind AGenre);
  TCellButton* CreerBoutonInfoChar(const std::string& ANom, const TypeInfoChar& AInfoChar, const std::string& AHint,
                                   TSurClicControle ASurClic, int ALargeur, int AHauteur, TypeDrawCtrlKind AGenre);
  TCellCheckbox* CreerCheckbox(const std::string& ANom, const std::string& ALibelle, const std::string& AHint,
                               TSurClicControle ASurClic, TypeDrawCtrlKind AGenre);
  TCellRadioButton* CreerRadioButton(const std::string& ANom, const std::string& ALibelle, const std::string& AHint,
                                     int32_t AGroupe, TSurClicControle ASurClic, TypeDrawCtrlKind AGenre);
  TCellToggleSwitch* CreerToggleSwitch(const std::string& ANom, const std::string& ALibelleCoche,
                                       const std::string& ALibelleNonCoche, const std::string& AHint,
                                       TSurClicControle ASurClic, TypeDrawCtrlKind AGenre);
  TCellImage* CreerImagePng(const std::string& ANom, const std::string& ANomRes, const std::string& AHint,
                            TypeDrawCtrlKind AGenre);
  TCellImage* CreerImageInfoChar(const std::string& ANom, const TypeInfoChar& AInfoChar, const std::string& AHint,
                                 int ATaille, TypeDrawCtrlKind AGenre);
  TCellZoneClick* CreerZoneClic(const std::string& ANom, const std::string& AHint, TSurClicControle ASurClic,
                                TypeDrawCtrlKind AGenre);
  TDrawEdit* CreerEdit(const std::string& ANom, const std::string& AHint, TSurClicControle ASurClic,
                       TypeDrawCtrlKind AGenre);

  // ---- look-up and removal ----
  template <class T = TDrawControl>
  [[nodiscard]] T* ChercherDrawControl(const std::string& ANom) const {
    for (TDrawControl* c : FControles)
      if (auto* t = dynamic_cast<T*>(c); t && c->Nom() == ANom) return t;
    return nullptr;
  }
  [[nodiscard]] TDrawButton* ChercherDrawButton(const std::string& ANom) const {
    return ChercherDrawControl<TDrawButton>(ANom);
  }
  template <class T>
  void SupprimerDrawControls() {
    for (size_t i = FControles.size(); i-- > 0;)
      if (dynamic_cast<T*>(FControles[i])) SupprimerDrawControl(FControles[i]);
  }
  void SupprimerDrawControl(TDrawControl* AControle);
  void ViderDrawControls();
  [[nodiscard]] TypeDrawCtrlKind GenreDrawControl(TDrawControl* AControle) const;
  [[nodiscard]] const std::vector<TDrawControl*>& Controles() const { return FControles; }
  [[nodiscard]] bool ListeDeroulanteOuverte();
  // A tracked control shows its hot state while the pointer is over it, wherever the hover goes.
  void SuivreSurvol(TDrawControl* AControle, bool ASuivi);
  [[nodiscard]] bool SuitSurvol(TDrawControl* AControle) const;

  // Places a control in a cell with the grid's sizes (PlacerControleDansCellule).
  TRect PlacerDrawControl(TDrawControl* AControle, const TRect& ARectCellule, TAlignment AAlignement,
                          bool AMargeStandard, TVerticalAlignment AAlignementVertical, bool ASansMarge);

  // ---- title buttons (ABouton: created on the first call, then only its hint changes) ----
  void DeclarerBoutonTitreAction(const TypeInfoChar& AInfoChar, const std::string& AHint, TSurClicControle ASurClic,
                                 const std::string& ATexte, TDrawButton*& ABouton);
  void DeclarerBoutonTitreParametre(const std::string& AHint, TSurClicControle ASurClic, TDrawButton*& ABouton);
  void DeclarerBoutonTitrePopup(TVrPopupMenu* APopupMenu, const std::string& AHint, TSurClicControle ASurClic,
                                TDrawButton*& ABouton);

 private:
  template <class T>
  T* Creer(const std::string& ANom, const std::string& AHint, TypeDrawCtrlKind AGenre);
  void Inscrire(TDrawControl* AControle, TypeDrawCtrlKind AGenre);
  void RadioCoche(TDrawRadioButton* ABouton);

  IHoteControlesCellules& FHote;
  std::vector<TDrawControl*> FControles;  // owned, in creation order
  std::vector<TypeDrawCtrlKind> FGenres;  // kind of each control, same order
  std::vector<TDrawControl*> FSuivis;     // the tracked ones
};
