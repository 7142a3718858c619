#pragma once
// The title bar of message boxes, windows and frames: from left to right an optional expand
// button, an optional icon, the title text, three zones of the caller's controls and, at the right
// edge, up to nine standard glyph buttons. It lays its children out itself at the next painting
// whenever one moves, shows or hides, or the panel changes size; zone controls shrink in proportion
// when space is short, and a cut title is offered whole as a hint.

#include <memory>
#include <string>
#include <vector>

#include "forms/VrSkinPanel.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrPanelTitre_RS_Photo, "Photo");
RESOURCESTRING(VrPanelTitre_RS_FicheContact, "Fiche contact");
RESOURCESTRING(VrPanelTitre_RS_Aide, "Aide");
RESOURCESTRING(VrPanelTitre_RS_ParametresAffichage, "Paramètres de l'affichage");
RESOURCESTRING(VrPanelTitre_RS_Deployer, "Cliquer ici pour déployer le volet");

class THtmlDocument;

enum class TypeTitre : uint8_t { TT_Principal, TT_Secondaire, TT_SecondaireSkin, TT_PiedDePage, TT_CommandesApplication };

// A glyph button of the title bar; with a group index it stays down until clicked again.
class TVrBoutonTitre : public TCustomControl {
 public:
  explicit TVrBoutonTitre(TComponent* AOwner);
  void SetImages(const TypeInfoChar& ANormal, const TypeInfoChar& ABas);
  bool Down() const { return FDown; }
  void SetDown(bool ADown);
  int GroupIndex = 0;
  bool AllowAllUp = false;
  // Keeps its width when the zones shrink (flat image buttons).
  bool LargeurFixe = true;
  bool VisibleDernierLayout = false;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;
  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  TypeInfoChar FNormal = TypeInfoChar::Empty();
  TypeInfoChar FBas = TypeInfoChar::Empty();
  bool FDown = false;
  bool FSurvol = false;
};

// A one-pixel vertical line between zone controls.
class TTitleSep : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override;
};

// The icon of the title: a symbol-font glyph as high as the panel.
class TVrIconeTitre : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TypeInfoChar Glyphe = TypeInfoChar::Empty();
  TColor Couleur = clNone;

 protected:
  void Paint() override;
};

class TVrCustomPanelTitre : public TVrSkinPanel {
 public:
  explicit TVrCustomPanelTitre(TComponent* AOwner);
  ~TVrCustomPanelTitre() override;

  // Standard buttons, numbered 1 (BasculeCours) to 9 (Quitter).
  enum : int { BasculeCours = 1, Photo, Contact, Assistant, Aide, Punaise, PleinEcran, Configuration, Quitter };
  void SetBoutonVisible(int ANumero, bool AVisible);
  bool BoutonVisible(int ANumero) const { return Bouton(ANumero) != nullptr; }
  // Null while the button is hidden.
  TVrBoutonTitre* Bouton(int ANumero) const;
  void SetTexteBouton(int ANumero, const std::string& AHint);

  // Answers the control's position in the zone (0 to 2), -1 when it was already in the panel.
  int AjouterControle(TControl* AControle, int AZone, int AEspacement);
  void AjouterSeparateur(int AZone);
  bool ContientControle(TControl* AControle) const;

  void SetTitre(const std::string& ATitre);
  // A title in HTML, drawn by the HTML engine in place of the caption; empty: the caption.
  void SetTitreHtml(const std::string& AHtml);
  const std::string& TitreHtml() const { return FTitreHtml; }
  void SetOptionTitre(TFontStyles AStyle);
  void SetCouleurTexteTitre(TColor AColor);
  void SetIcone(const TypeInfoChar& AGlyphe);
  TControl* ControleGauche() const { return FControleGauche; }
  void SetIdentifiantAide(const std::string& AIdentifiant);
  const std::string& IdentifiantAide() const { return FIdentifiantAide; }
  virtual void SetNiveauTitre(TypeTitre ANiveau);
  TypeTitre NiveauTitre() const { return FNiveauTitre; }
  // The height the panel keeps (the level's, unless a caller sets another).
  void SetHauteurTitre(int AHauteur);
  int Espacement() const { return FEspacement; }
  const TRect& RectTitre() const { return FRectTitre; }
  bool AfficherCoursSelection() const { return FAfficherCoursSelection; }

  TControl* ExpandControl() const { return FExpandControl; }
  void SetExpandControl(TControl* AControle);
  TVrBoutonTitre* BoutonExpand() const { return FBoutonExpand; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool AValeur);

  // Lays the children out again now.
  virtual void Disposer();
  // Marks the layout as needed; the next painting runs it.
  void Invalider();
  bool DispositionNecessaire() const { return FDispositionNecessaire; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ScaleBy(int AM, int AD) override;
  void WndProc(TMessage& AMessage) override;

  // A colour of its own (message kinds); clNone: the level's.
  TColor CouleurPanneau = clNone;
  TColor CouleurFond() const;

  TEvenementControle OnAideClick, OnConfigurationClick, OnPhotoClick, OnAssistantClick, OnPunaiseClick,
      OnContactClick, OnBasculeCoursClick, OnPleinEcranClick, OnQuitterClick;
  TEvenementControle OnCtrlPosUpdated;
  TEvenementControle OnExpand, OnCollapse;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  struct TCtrlRef {
    TControl* Controle;
    int Espacement;
    int LargeurPreferee;
    int DernierLeft = -1;
    bool DernierVisible = false;
    bool Separateur;
  };
  static bool LargeurFixe(const TCtrlRef& R);
  void ClicBouton(int ANumero);
  void SynchroniserExpand();
  bool AUnTitre() const;
  bool ADeplacer() const;
  TColor CouleurTexte() const;
  void AppliquerNiveau();
  void ConfigurerSeparateurs(std::vector<TCtrlRef>& AZone);

  TypeTitre FNiveauTitre = TypeTitre::TT_Principal;
  TFontStyles FStyleTitre = fsBold;
  TColor FCouleurTexteTitre = clNone;
  int FEspacement = 5;
  int FHauteur = 26;
  bool FDispositionNecessaire = true;
  bool FDisposeUneFois = false;
  bool FAfficherCoursSelection = true;
  bool FExpanded = false;
  TRect FRectTitre;
  TControl* FControleGauche = nullptr;
  TVrBoutonTitre* FBoutonExpand = nullptr;
  TControl* FExpandControl = nullptr;
  TVrBoutonTitre* FBoutons[9] = {};
  std::vector<TCtrlRef> FZones[3];
  std::string FIdentifiantAide;
  std::string FTitreHtml;
  std::unique_ptr<THtmlDocument> FDocumentTitre;
  TColor FCouleurDocumentTitre = clNone;
  bool FDocumentTitreAJour = false;
  // The natural size of the HTML title in the title font.
  TSize MesurerTitreHtml();
  void PreparerDocumentTitre();
  void MettreAJourBoutonAide();
};

class TVrPanelTitre : public TVrCustomPanelTitre {
 public:
  using TVrCustomPanelTitre::TVrCustomPanelTitre;
  // Message kinds: their glyph code, drawn in the title text colour.
  void SetIcone(uint32_t ACode);
  using TVrCustomPanelTitre::SetIcone;
  uint32_t Icone() const { return FIcone; }
  bool BoutonAide = false;

 private:
  uint32_t FIcone = 0;
};
