/*
 * Shows a tree in a one-column list: a table model holds the nodes, a column object paints each
 * row, and the control turns keys, buttons and mouse gestures into calls on the model. The model
 * answers a change through OnActualise, and Reconstruire then sizes the grid to the index of shown
 * nodes. LigneDeNoeud and NoeudDeLigne translate between nodes and grid rows; grid rows start at 0
 * with the title row included, the selection counts data rows from 1, and AbsoluteIndex counts
 * them from 0. The rows are bound in SetParent, so before that a node has no row. BeginUpdate and
 * EndUpdate bracket a batch and carry the selection over it as node numbers, since ranks shift
 * when nodes come and go.
 */
#include "listext/VrTreeviewListe.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "html/VrDrawHTML.h"
#include "listext/SaisieLibelleNoeud.h"
#include "platform/ui/Formes.h"
#include "list/PeintreCellules.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/ws/SystemeFenetres.h"

namespace {
constexpr uint16_t KToucheAjout = 107;  // the add key of the numeric keypad
constexpr uint16_t KToucheF2 = 113;
// Pixels the pointer may stray from the press point on either axis before a press turns into a
// drag: a shift of 4 is still a click, 5 starts dragging.
constexpr int KSeuilGlisser = 4;
// Given to the label editor as its limit and applied again when the edited text is stored.
constexpr int KLongueurMaxLibelle = 255;
// A mid grey; its three channels are equal, so the byte order of TColor does not matter.
constexpr TColor KCouleurLignesNiveaux = 0x808080;

// The text a node shows: the plain text of its HTML caption, or its caption.
std::string TexteNoeud(const TypeTreeNode& N) {
  // An HTML document wins over the caption when both are set, the same choice the painting makes.
  if (N.HtmlDocument.empty()) return N.Caption;
  THtmlDocument doc;
  doc.SetHTMLString(N.HtmlDocument);
  return doc.ToPlainText(true, true);
}
}  // namespace

// ---- The column ------------------------------------------------------------------------------------

TInfoColonneTreeList::TInfoColonneTreeList(TVrTreeviewListe* AListe) : FTreeview(AListe) { CreateNom("0", 100, ""); }

// Tells the grid what the row allows. The ocXxx values are bit positions, hence the shifts. A
// missing node also returns true, with AInfosCumul left as it came in.
bool TInfoColonneTreeList::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell&) {
  TTableAffTreeList& m = FTreeview->Modele();
  TypeTreeNode n;
  if (!m.LireNoeud(ANumero, n)) return true;
  AInfosCumul.OptionsCumul = 0;
  if (!FTreeview->LockButtons) AInfosCumul.OptionsCumul |= 1u << xi::ocDeployable;
  AInfosCumul.GestionFlecheSansFils = xi::gfssInvisible;
  TTremalinListe& g = FTreeview->Liste();
  if (g.AOruOption(AvecDragDrop)) AInfosCumul.OptionsCumul |= 1u << xi::ocDraggable;
  if (g.AOruOption(AvecModification)) AInfosCumul.OptionsCumul |= 1u << xi::ocEditable;
  bool selectionnable = true;
  // The handler can only veto, because the row starts out selectable. It runs each time the row's
  // options are built, not once per selection, so it should be quick and have no side effects.
  if (FTreeview->OnNodeChanging) FTreeview->OnNodeChanging(ANumero, n, selectionnable);
  if (selectionnable) AInfosCumul.OptionsCumul |= 1u << xi::ocSelectionnable;
  return true;
}

// Draws characters first, then icons, from one index list: an index valid in both ListeCaracteres
// and ListeIcones draws twice, and one valid in neither is skipped without taking room. The result
// is the x after the last image and its gap, where the caller goes on drawing.
int TInfoColonneTreeList::DessinerImages(TCanvas& C, const std::vector<int32_t>& AIndex, int AX, const TRect& ACell,
                                         bool AAvecPlace) {
  TTremalinListe& g = FTreeview->Liste();
  TPeintreCellules& p = *g.Peintre();
  const int demiMarge = std::max(1, g.MargeStd() / 2);
  // Images are squares that leave one pixel above and below: a cell 16 high gives a side of 14.
  // The lower bound of 1 covers very flat rows.
  const int cote = std::max(1, ACell.Height() - 2);
  int x = AX;
  const int debut = AX;
  for (int32_t i : AIndex) {
    if (i < 0 || size_t(i) >= FTreeview->ListeCaracteres.size()) continue;
    const TRect r{x, ACell.Top + 1, x + cote, ACell.Top + 1 + cote};
    (void)p.DrawSarpFontType(r, FTreeview->ListeCaracteres[size_t(i)], 0, taCenter, taVerticalCenter);
    x += cote + demiMarge;
  }
  if (AAvecPlace) {
    // With fixed spacing the icons start at one x for all rows of the same indent, whatever the
    // node has drawn so far. With a side of 14, a half margin of 2 and a maximum of 3 images, that
    // is debut + 3 * 16 + 2, or debut + 50. With variable spacing a small gap is added, and only
    // if a character was drawn.
    if (!FTreeview->GetVariableIconSpacing())
      x = debut + FTreeview->Modele().NombreMaxImagesGauche() * (cote + demiMarge) + demiMarge;
    else if (x != debut)
      x += demiMarge;
  }
  for (int32_t i : AIndex) {
    if (i < 0 || size_t(i) >= FTreeview->ListeIcones.size() || !FTreeview->ListeIcones[size_t(i)]) continue;
    const TRect r{x, ACell.Top + 1, x + cote, ACell.Top + 1 + cote};
    (void)DessinerGraphicDansRect(C, r, FTreeview->ListeIcones[size_t(i)].get(), 1, 1);
    x += cote + demiMarge;
  }
  return x;
}

// Paints the row from left to right with x as the running edge, so the numbered steps cannot
// change places. DoMouseUp expects the check control right after the prefix and LargeurCoche()
// wide; a change of layout here must be repeated there.
void TInfoColonneTreeList::DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect&,
                                                     TListOruDrawState AState, const TypeInfoCumul&) {
  TTableAffTreeList& m = FTreeview->Modele();
  TypeTreeNode n;
  if (!m.LireNoeud(ANumero, n)) return;
  TTremalinListe& g = FTreeview->Liste();
  TPeintreCellules& p = *g.Peintre();
  TCanvas& C = g.GetCanvasPeinture();
  // Either condition greys the row, and AppliquerProcedureEdition refuses to edit a node on the
  // same two tests.
  const bool actif = n.Enabled && !n.LockEnableCheck;
  int x = ACellRect.Left;
  // 1. The check control, or its room.
  if (n.CheckType != ncNone || n.AlignAsCheckType != ncNone) {
    // A node with an AlignAsCheckType but no CheckType draws nothing here and still takes the
    // width of a check box, which lines its caption up with those of checkable nodes.
    const int cote = FTreeview->LargeurCoche();
    const int retrait = g.MargeStd() / 2;
    // Measured on one standard row height at most, so in a row several lines high the box stays
    // beside the first line: with a cell of 48 and a box and standard row of 16, the offset is 0
    // and not 16.
    const int haut = ACellRect.Top + std::max(0, (std::min(ACellRect.Height(), g.HauteurLigneStandard()) - cote) / 2);
    TRect boite{x + retrait, haut + retrait, x + cote - retrait, haut + cote - retrait};
    if (n.CheckType != ncNone && !p.EstPeintureSansHandle()) {
      TypeEtatCaseACocher etat;
      etat.Coche = n.Checked;
      etat.Actif = actif;
      TGraphicsGDIPlus gr = CreerGraphicsGDIPlus(C);
      switch (n.CheckType) {
        case ncRadio: DessinerBoutonRadioGDIPlus(gr, C, boite, etat); break;
        case ncToggle:
          // A toggle is twice as wide as a box: a box from 4 to 12 becomes a toggle from 4 to 20.
          boite.Right = boite.Left + 2 * boite.Width();
          DessinerInterrupteurGDIPlus(gr, C, boite, etat, 1);
          break;
        default: DessinerCaseACocherGDIPlus(gr, C, boite, etat); break;
      }
      // The maximum makes room for the wider toggle. With x at 0, a side of 16 and an inset of 4,
      // a box ends at 12 and both terms give 16; a toggle ends at 20 and the second term gives 24.
      x = std::max(x + cote, boite.Right + retrait);
    } else {
      x += cote;
    }
    x += g.MargeStd();
  }
  // 2. Left images.
  const std::vector<int32_t>& gauche =
      !n.LeftImageIndexExpanded.empty() && n.EstDeploye ? n.LeftImageIndexExpanded : n.LeftImageIndex;
  // The images for the expanded state are used when the node is expanded and has some; an empty
  // list falls back to LeftImageIndex.
  x = DessinerImages(C, gauche, x, ACellRect, true);
  // 3. The caption.
  TRect texte{x, ACellRect.Top, ACellRect.Right, ACellRect.Bottom};
  TRect utilise = texte;
  TListOruDrawState etat = AState;
  // The same state is passed on when the counts are drawn, so they follow the caption's look.
  if (!actif) etat |= EtatCellule(gdDeactivate);
  if (!n.HtmlDocument.empty()) {
    utilise = p.DrawStdHTML(texte, n.HtmlDocument, etat, TBrushStyle::bsClear);
  } else {
    // A FontColor of 0 means the node has no colour of its own. Any other value wins over the grey
    // of an inactive node.
    const TColor couleur = n.FontColor != 0 ? n.FontColor : actif ? 0 : p.Palette().FCouleurTexteGrise;
    utilise = p.DrawStdCell(texte, n.Caption, etat, taLeftJustify, n.FontStyles, couleur, TBrushStyle::bsClear,
                            taVerticalCenter);
  }
  // Keeps the right images from starting before the caption's left edge if the used rectangle
  // comes back narrower.
  x = std::max(x, utilise.Right);
  // The row's hint: the caption, through the owner's events; by default only when it is cut.
  {
    std::string hint = TexteNoeud(n);
    g.PreparerPolice(C);
    // The width is tested on the node's own text before the handlers run. A hint replaced by
    // OnNodeAccederHint is therefore still judged on the original width, unless OnNodeForcerHint,
    // which comes last, decides otherwise.
    bool montrer = C.TextWidth(hint) > texte.Width() - 2 * g.MargeStd();
    if (FTreeview->OnNodeAccederHint) FTreeview->OnNodeAccederHint(ANumero, n, hint);
    if (FTreeview->OnNodeForcerHint) FTreeview->OnNodeForcerHint(ANumero, n, montrer);
    if (montrer) p.DeclarerHint(hint, texte, false);
  }
  // 4. Right images.
  if (!n.RightImageIndex.empty()) x = DessinerImages(C, n.RightImageIndex, x + g.MargeStd(), ACellRect, false);
  // 5. Counts.
  if (n.NumerosFils.empty()) return;
  std::string compte;
  TypeInfosCell cellule;
  // Takes precedence over ShowChildCount and counts differently: a node with 2 plain children,
  // each holding 3 check boxes of which 4 in all are checked, shows (4/6) here and (2) with
  // ShowChildCount.
  if (FTreeview->ShowCheckCount) {
    int total = 0, coches = 0;
    // Starts with the row's own node, so a child list that names a node twice or loops back
    // neither counts it again nor recurses without end.
    std::unordered_set<uint32_t> vus{ANumero};
    // The lambda receives itself as its first argument because it cannot use its own name while
    // its auto type is being deduced.
    auto compter = [&](auto& soi, const std::vector<uint32_t>& fils) -> void {
      for (uint32_t f : fils) {
        TypeTreeNode c;
        if (!vus.insert(f).second || !m.LireNoeud(f, c)) continue;
        // A node without a check control is not counted, but its children are still visited.
        if (c.CheckType != ncNone) {
          ++total;
          coches += c.Checked;
        }
        soi(soi, c.NumerosFils);
      }
    };
    compter(compter, n.NumerosFils);
    compte = Format("(%d/%d)", {coches, total});
  } else if (FTreeview->ShowChildCount) {
    if (FTreeview->OnNodeCountInfos)
      cellule = FTreeview->OnNodeCountInfos(ANumero, n);
    else
      compte = Format("(%d)", {int(n.NumerosFils.size())});
  }
  // When OnNodeCountInfos supplied the cell, compte is empty and that cell is kept; one left
  // uninitialized draws no count.
  if (!compte.empty()) cellule.CreateStd(compte, taRightJustify, "");
  if (!cellule.Initialized()) return;
  if (cellule.FFontColor == 0) cellule.FFontColor = p.Palette().FCouleurTexteGrise;
  const TRect r{x + g.MargeStd(), ACellRect.Top, ACellRect.Right - 3 * g.MargeStd(), ACellRect.Bottom};
  // A caption or image that reaches the right edge leaves no width, and the count is then dropped
  // rather than drawn over it.
  if (r.Right > r.Left)
    (void)p.DrawStdCell(r, cellule.ToString(iceCsv), etat, taRightJustify, 0, cellule.FFontColor, TBrushStyle::bsClear,
                        taVerticalCenter);
}

void TInfoColonneTreeList::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  if (!FTreeview->GetShowNodePath()) {
    TAbstractInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    return;
  }
  TPeintreCellules& p = *FTreeview->Liste().Peintre();
  // The path is fitted to the title's width. The " \" put in front of it when drawn is already
  // part of what CheminNoeudCourant measures.
  const std::string chemin = FTreeview->CheminNoeudCourant(ARect.Width());
  p.DrawTitleBackground(ARect, AState, false);
  (void)p.DrawTitleExtAligne(ARect, chemin.empty() ? std::string() : " \\" + chemin, clNone, taLeftJustify,
                             taVerticalCenter, false, p.Palette().CouleurTexteTitre(), clNone, 0);
}

// Replaces the grid's cell editing with a label input of its own. The edited node is followed by
// its number, since its row may change while handlers and the input run.
void TInfoColonneTreeList::AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                     bool& AContinuerEdition) {
  // Set before the first exit, so the grid does not go on with its own editing whichever way the
  // method ends.
  AContinuerEdition = false;
  const uint32_t numero = FTreeview->NoeudDeLigne(ARow);
  TypeTreeNode n;
  if (!FTreeview->LireNoeud(numero, n) || !n.Enabled || n.LockEnableCheck) return;
  std::string texte = n.Caption;
  bool accepte = true;
  if (FTreeview->OnNodeEditing) FTreeview->OnNodeEditing(numero, n, texte, accepte);
  if (!accepte) return;
  TTremalinListe& g = FTreeview->Liste();
  uint8_t touche = tvAucune;
  const bool valide = SaisirLibelleNoeud(&g, g.RectEdition(), KLongueurMaxLibelle, texte, touche);
  // Handed back before the result is tested, so the grid learns which key closed the input even
  // when the text was not accepted.
  AToucheFinale = static_cast<TypeToucheDeValidation>(touche);
  if (!valide) return;
  if (!FTreeview->LireNoeud(numero, n)) return;  // deleted meanwhile
  // The node was read afresh after the input closed: changes made to its other fields in the
  // meantime are kept, and only the caption is replaced.
  n.Caption = CopieUtf16(texte, 0, KLongueurMaxLibelle);
  FTreeview->Modele().EcrireNoeud(numero, n);
  g.Invalidate();
  // Raised after the node is stored, so a handler that reads the model finds the new caption.
  if (FTreeview->OnNodeEdited) FTreeview->OnNodeEdited(numero, n);
}

// ---- The control -----------------------------------------------------------------------------------

TVrTreeviewListe::TVrTreeviewListe(TComponent* AOwner) : TVrCustomSkinListe(AOwner) {
  TTremalinListe& g = Liste();
  g.SetOptions(0);
  g.SetOruOptions(0);
  g.SetFixedCols(0);
  g.SetFixedRows(0);
  FModele = std::make_unique<TTableAffTreeList>();
  // The relay refers to the control's event member instead of copying it, so a handler assigned
  // after construction is still called. With no handler, AAccept keeps the value the model gave
  // it.
  auto relais = [](TProcAcceptNodeEvent& AEvenement) {
    return [&AEvenement](uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept) {
      if (AEvenement) AEvenement(ANumero, ANode, AAccept);
    };
  };
  FModele->OnExpanding = relais(OnNodeExpanding);
  FModele->OnCollapsing = relais(OnNodeCollapsing);
  // Automatic collapsing goes to the same event as a requested one, so a refusal in
  // OnNodeCollapsing applies to both.
  FModele->OnAutoCollapsing = relais(OnNodeCollapsing);
  FModele->OnChecked = [this](uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext) {
    if (OnNodeChecked) OnNodeChecked(ANumero, ANode, AContext);
  };
  FModele->OnDeleting = [this](const std::vector<uint32_t>& ANumeros, bool& AAccept) {
    // Deletion is accepted unless the handler objects; the answer does not depend on what the
    // model passed in.
    AAccept = true;
    if (OnNodeDeleting) OnNodeDeleting(ANumeros, AAccept);
  };
  FModele->OnActualise = [this] { Reconstruire(); };
  // The model counts data rows from 1: with a title row, data row 1 is grid row 1; without one it
  // is grid row 0.
  FModele->NumeroDeLigneListe = [this](int32_t ALigne) { return NoeudDeLigne(ALigne + Liste().FixedRows() - 1); };
  FModele->LigneDeNumeroListe = [this](uint32_t ANumero) {
    const int32_t l = LigneDeNoeud(ANumero);
    // The reverse conversion, where 0 tells the model that the node has no row.
    return l < 0 ? 0 : l - Liste().FixedRows() + 1;
  };
  FModele->NombreLignesListeLiee = [this] { return Liste().RowCount() - Liste().FixedRows(); };

  // In phase 2 the level lines come first and the drop feedback second, so the frame or bar ends
  // up on top of the dots and buttons.
  g.SurEtapePeinture = [this](TTremalinListe* AGrille, int32_t APhase) {
    if (APhase == 0) ColorerNiveaux();
    if (APhase == 2) {
      DessinerLignesNiveaux(AGrille->GetCanvasPeinture());
      DessinerRetourGlisser(AGrille->GetCanvasPeinture());
    }
    return true;
  };
  FColonne = new TInfoColonneTreeList(this);
  (void)AjouterInfoColonne(FColonne);
  SurSuppression = [this](TVrCustomSkinListe*) { SupprimerSelectionNoeuds(); };
  SurSelection = [this](TVrCustomSkinListe*) {
    if (!OnNodeChange) return;
    const uint32_t n = GetNumeroNoeudCourant();
    TypeTreeNode noeud;
    if (!LireNoeud(n, noeud)) noeud = TypeTreeNode{};
    // An empty selection is reported too, as number 0 with a blank node.
    OnNodeChange(LireNoeud(n, noeud) ? n : 0, noeud);
  };
  OnBoutonPlusClick = [this](TVrCustomSkinListe*) { AjouterParBoutonPlus(); };
  OnBoutonCrayonClick = [this](TVrCustomSkinListe*) { EditerNoeudCourant(); };
  MesurerLargeurCaractere(false);
  const double echelle = PPIDe(*this) / 96.0;
  // 16 pixels at 96 PPI, scaled and rounded: 20 at 120 PPI, 24 at 144.
  g.SetDefaultRowHeight(echelle == 1.0 ? 16 : int32_t(std::lround(16 * echelle)));
  g.SetFixedRows(0);
  ColorerNiveaux();
}

void TVrTreeviewListe::SetParent(TWinControl* AParent) {
  TVrCustomSkinListe::SetParent(AParent);
  // The panel arranges its bars and captions only once it has a window: the rows are bound then.
  if (AParent && !GetInterfaceurListe()) {
    SetScrollBars(TScrollStyle::ssVertical);
    SetAvecBouton(bDeploiement, true);
    // The provider has to be bound before Reconstruire, which returns at once without one. The
    // test above keeps a later change of parent from binding it again.
    SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FModele->Interface().get()));
    Reconstruire();
    CalculerDisposition();
  }
}

TVrTreeviewListe::~TVrTreeviewListe() {
  // Marked first, because Reconstruire and CalculerDisposition test Destroying() and must not
  // resize the grid during the teardown. The paint hook and OnActualise, which both capture this,
  // are then cut, and the list lets go of the provider while the model still exists.
  MarquerDestruction();
  Liste().SurEtapePeinture = nullptr;
  if (GetInterfaceurListe()) SetInterfaceurListe(nullptr);
  FModele->OnActualise = nullptr;
}

void TVrTreeviewListe::ColorerNiveaux() {
  // The tree does not colour its levels; on the plain background a collapsed node's button is
  // filled with its outline colour, else white on white it would not show.
  TPaletteListe& p = Liste().Peintre()->Palette();
  const TColor fond = p.CouleurFondEtat(0);
  // Runs again in each paint phase 0, so it does nothing but overwrite palette entries and can be
  // repeated at will.
  p.FCouleursNiveaux.fill(fond);
  p.FCouleursBoutonsCumul[1] = p.FCouleursBoutonsCumul[2];
}

// Both the painting and the click test in DoMouseUp take the check control's width from here, so
// the active area follows the drawing. The cast is needed because the list is reached through a
// non-const accessor.
int TVrTreeviewListe::LargeurCoche() const { return const_cast<TVrTreeviewListe*>(this)->Liste().HauteurLigneStandard(); }

// Brings the grid in line with the model's index of shown nodes. Only the number and heights of
// the rows are set; their content is read from the model when they are painted.
void TVrTreeviewListe::Reconstruire() {
  // Not bound yet (no parent window): the rows are built when the panel gets one.
  if (Destroying() || !GetInterfaceurListe()) return;
  TTremalinListe& g = Liste();
  xi::TIndexXi* index = FModele->Interface()->GetIndexTri();
  if (!index) return;
  // With the path title and 5 shown nodes the grid has 6 rows; without the title it has 5.
  const int32_t n = g.FixedRows() + index->Nombre();
  // An unchanged count does not mean unchanged rows: the same number may now show other nodes,
  // which is why the list is invalidated at the end in any case.
  if (g.RowCount() != n) g.ChangerTaille(g.ColCount(), n, false);
  if (FVariableRowHeight) {
    g.DebuterMiseAJour();
    // Heights belong to grid rows while nodes move between rows, so all of them are set again at
    // each rebuild. An unreadable node or a NombreLignes below 1 counts as one line.
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) {
      TypeTreeNode noeud;
      const int lignes = LireNoeud(NoeudDeLigne(r), noeud) ? std::max(1, noeud.NombreLignes) : 1;
      g.SetRowHeights(r, g.DefaultRowHeight() * lignes);
    }
    g.TerminerMiseAJour();
  }
  g.Invalidate();
}

void TVrTreeviewListe::CalculerDisposition() {
  if (!Parent()) return;
  // The column takes the whole width left of the vertical bar.
  TTremalinListe& g = Liste();
  if (FColonne && !Destroying() && g.ColCount() > 0) {
    // With a width of 200, a line width of 1 and a visible bar of 17, the column gets 200 - 1 - 17
    // - 1 = 181; with the bar hidden it gets 197.
    const int largeur = std::max(1, Width() - 1 - (AscenseurVVisible() ? GetLargeurAscenseurV() : 1) -
                                        g.DrawInfo().EffectiveHorzLineWidth);
    if (g.GetColWidths(0) != largeur) g.SetColWidths(0, largeur);
  }
  TVrCustomSkinListe::CalculerDisposition();
}

// ---- Options ---------------------------------------------------------------------------------------

void TVrTreeviewListe::SetShowLines(bool A) {
  FShowLines = A;
  Liste().Invalidate();
}

void TVrTreeviewListe::SetShowNodePath(bool A) {
  if (FShowNodePath == A) return;
  FShowNodePath = A;
  TTremalinListe& g = Liste();
  if (A) {
    // The title becomes fixed row 0, so the grid must have a row before one is declared fixed; an
    // empty tree has none.
    if (g.RowCount() < 1) g.SetRowCount(1);
    g.SetFixedRows(1);
    g.SetRowHeights(0, g.DefaultRowHeight());
  } else {
    g.SetFixedRows(0);
  }
  // Adds or removes the title's row, as the row count includes FixedRows().
  Reconstruire();
}

void TVrTreeviewListe::SetVariableRowHeight(bool A) {
  FVariableRowHeight = A;
  Reconstruire();
}

void TVrTreeviewListe::SetVariableIconSpacing(bool A) {
  FVariableIconSpacing = A;
  Reconstruire();
}

void TVrTreeviewListe::SetActiverCreation(bool A) {
  FActiverCreation = A;
  SetAvecBouton(bPlus, A);
}

// The setting lives in the grid's options alone, where CompleterInfosCumul and DoBeforeMouseDown
// read it.
void TVrTreeviewListe::SetActiverDragDrop(bool A) {
  SetOruOptions(A ? Avec(GetOruOptions(), AvecDragDrop) : Sans(GetOruOptions(), AvecDragDrop));
}

// Editing has three entries to keep in step: FActiverEdition guards the F2 key, the pencil is the
// button, and the grid option becomes ocEditable in CompleterInfosCumul.
void TVrTreeviewListe::SetActiverEdition(bool A) {
  FActiverEdition = A;
  SetAvecBouton(bCrayon, A);
  SetOruOptions(A ? Avec(GetOruOptions(), AvecModification) : Sans(GetOruOptions(), AvecModification));
}

void TVrTreeviewListe::SetActiverMultiSelection(bool A) {
  SetOruOptions(A ? Avec(GetOruOptions(), AvecMultiSelec) : Sans(GetOruOptions(), AvecMultiSelec));
}

void TVrTreeviewListe::SetActiverSuppression(bool A) {
  SetAvecBouton(bPoubelle, A);
  SetOruOptions(A ? Avec(GetOruOptions(), AvecSuppression) : Sans(GetOruOptions(), AvecSuppression));
}

// ---- Nodes -----------------------------------------------------------------------------------------

uint32_t TVrTreeviewListe::AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode) {
  return FModele->AjouterFils(APere, APosition, ANode);
}

void TVrTreeviewListe::SupprimerNoeuds(const std::vector<uint32_t>& ANumeros) {
  // EndUpdate is called only if this call reported true. It also puts back the selection of the
  // nodes that survive the deletion.
  const bool maj = BeginUpdate();
  FModele->SupprimerNoeuds(ANumeros);
  if (maj) EndUpdate();
}

void TVrTreeviewListe::Vider() {
  FModele->Vider();
  Reconstruire();
}

// Throws when the number is unknown; use LireNoeud where a node may be gone.
TypeTreeNode TVrTreeviewListe::GetNoeud(uint32_t ANumero) {
  TypeTreeNode n;
  if (!FModele->LireNoeud(ANumero, n)) throw xi::EExceptionArticleInexistant(FModele.get(), ANumero);
  return n;
}

// Copies the content fields onto the stored record instead of replacing it. The parent, children,
// level and expanded state stay as the model has them, even if the caller's copy is out of date. A
// field not listed here is not stored, so a new content field needs its own line.
void TVrTreeviewListe::ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  TypeTreeNode n;
  if (ANumero == 0 || !FModele->LireNoeud(ANumero, n)) return;
  // Compared before the copy, which overwrites the old CheckType.
  const bool coche = ANode.Checked != n.Checked || ANode.CheckType != n.CheckType;
  n.IdString = ANode.IdString;
  n.ClassInfo = ANode.ClassInfo;
  n.ExtendedInfo = ANode.ExtendedInfo;
  n.Data = ANode.Data;
  n.Tag = ANode.Tag;
  n.NumeroData = ANode.NumeroData;
  n.Numeros = ANode.Numeros;
  n.Caption = ANode.Caption;
  n.Enabled = ANode.Enabled;
  n.LockEnableCheck = ANode.LockEnableCheck;
  n.CheckType = ANode.CheckType;
  n.CheckCtrls = ANode.CheckCtrls;
  n.LeftImageIndex = ANode.LeftImageIndex;
  n.LeftImageIndexExpanded = ANode.LeftImageIndexExpanded;
  n.RightImageIndex = ANode.RightImageIndex;
  n.CustomIdInteger = ANode.CustomIdInteger;
  n.CustomSortIndex = ANode.CustomSortIndex;
  n.NombreLignes = ANode.NombreLignes;
  n.HasChildren = ANode.HasChildren;
  n.ActionDrop = ANode.ActionDrop;
  n.IndexDropIn = ANode.IndexDropIn;
  n.FontColor = ANode.FontColor;
  n.FontStyles = ANode.FontStyles;
  n.HtmlDocument = ANode.HtmlDocument;
  FModele->EcrireNoeud(ANumero, n);
  // Checked is not among the copied fields: it goes through CocherNoeud, after the new CheckType
  // is stored, so that the model can apply its check rules.
  if (coche) FModele->CocherNoeud(ANumero, ANode.Checked, ccConstraints);
  Liste().Invalidate();
}

// Walks all nodes in row order, those under collapsed parents included, with ranks starting at 1.
// The first match wins when several nodes carry the same pointer, and 0 means none. The cost grows
// with the size of the tree.
uint32_t TVrTreeviewListe::ChercherNoeudParData(const void* AData) {
  xi::TIndexXi* tous = FModele->IndexTous();
  for (int32_t i = 1; i <= tous->Nombre(); ++i) {
    const uint32_t n = tous->NumeroParRang(i);
    TypeTreeNode noeud;
    if (LireNoeud(n, noeud) && DataNoeud(noeud) == AData) return n;
  }
  return 0;
}

// ---- Rows and selection ----------------------------------------------------------------------------

int32_t TVrTreeviewListe::LigneDeNoeud(uint32_t ANumero) {
  if (!GetInterfaceurListe()) return -1;  // no rows before the panel has its window
  xi::TIndexXi* index = FModele->Interface()->GetIndexTri();
  // Ranks count from 1 and 0 stands for a node that is not shown. With one fixed row, rank 3 is
  // grid row 3; with none, it is row 2. Number 0 and nodes without a rank give -1.
  const int32_t rang = index && ANumero ? index->RangDeNumero(ANumero) : 0;
  return rang > 0 ? Liste().FixedRows() + rang - 1 : -1;
}

// The title row and rows outside the grid, negative ones included, give 0, which callers treat as
// no node.
uint32_t TVrTreeviewListe::NoeudDeLigne(int32_t ALigne) {
  if (ALigne < Liste().FixedRows() || ALigne >= Liste().RowCount()) return 0;
  return Liste().NumeroArticle(ALigne);
}

// ALigneDonnees counts from 1 and AbsoluteIndex from 0, both without the title row: data row 1 has
// AbsoluteIndex 0. Index is the position among siblings. Numero is filled only when the node could
// be read.
bool TVrTreeviewListe::NodeInfoDeLigne(int32_t ALigneDonnees, TypeNodeInfo& AInfo) {
  AInfo = TypeNodeInfo{};
  const uint32_t n = NoeudDeLigne(ALigneDonnees + Liste().FixedRows() - 1);
  if (!LireNoeud(n, AInfo.Node)) return false;
  AInfo.Numero = n;
  AInfo.AbsoluteIndex = ALigneDonnees - 1;
  AInfo.Index = FModele->IndiceDansPere(n);
  return true;
}

void TVrTreeviewListe::DeployerNoeud(uint32_t ANumero, bool ARecursif) {
  const bool maj = BeginUpdate();
  FModele->Deployer(ANumero, ARecursif);
  if (maj) EndUpdate();
}

void TVrTreeviewListe::SelectionnerNoeud(uint32_t ANumero) {
  // Comes before the row lookup: a node under a collapsed parent has no row yet, and expanding
  // ancestors shifts the rows below them.
  FModele->RendreVisible(ANumero);
  const int32_t ligne = LigneDeNoeud(ANumero);
  if (ligne < 0) return;
  TTremalinListe& g = Liste();
  // The selection takes data rows counted from 1, while the current cell takes the grid row.
  g.RemplacerLignesSelectionnees({uint32_t(ligne - g.FixedRows() + 1)});
  g.SetCelluleCourante(0, ligne);
  g.RendreVisible({0, ligne});
  g.Invalidate();
}

void TVrTreeviewListe::AfficherNoeud(uint32_t ANumero) {
  SelectionnerNoeud(ANumero);
  TypeTreeNode n;
  // The event is raised here by hand, and only if the node did get a row.
  if (LigneDeNoeud(ANumero) >= 0 && LireNoeud(ANumero, n) && OnNodeChange) OnNodeChange(ANumero, n);
  if (!FModele->EnMiseAJour()) Liste().Invalidate();
}

std::vector<uint32_t> TVrTreeviewListe::GetNumerosSelection() {
  std::vector<uint32_t> r;
  TTremalinListe& g = Liste();
  for (uint32_t rang : g.LignesSelectionnees().EnTableauCopie()) {
    // Ranks whose row has no node any more are dropped, so the result can be shorter than the
    // grid's own selection.
    if (const uint32_t n = NoeudDeLigne(int32_t(rang) + g.FixedRows() - 1)) r.push_back(n);
  }
  return r;
}

void TVrTreeviewListe::SetNumerosSelection(const std::vector<uint32_t>& ANumeros) {
  if (!GetInterfaceurListe()) return;
  TTremalinListe& g = Liste();
  g.ViderLignesSelectionnees();
  // All nodes are revealed before the first row is computed. In a single pass, expanding a parent
  // for the second node could shift the row already noted for the first.
  for (uint32_t n : ANumeros) FModele->RendreVisible(n);
  std::vector<uint32_t> rangs;
  for (uint32_t n : ANumeros)
    if (const int32_t l = LigneDeNoeud(n); l >= 0) rangs.push_back(uint32_t(l - g.FixedRows() + 1));
  g.RemplacerLignesSelectionnees(rangs);
  g.Invalidate();
}

// The current node is the last of the selection, whereas editing, the space key and the plus
// button act on the first; with a single selected node they are the same.
uint32_t TVrTreeviewListe::GetNumeroNoeudCourant() {
  const std::vector<uint32_t> s = GetNumerosSelection();
  return s.empty() ? 0 : s.back();
}

void TVrTreeviewListe::EditerNoeudCourant() {
  const std::vector<uint32_t> s = GetNumerosSelection();
  if (s.empty()) return;
  const int32_t ligne = LigneDeNoeud(s.front());
  if (ligne < 0) return;
  if (Liste().CanFocus()) Liste().SetFocus();
  (void)Liste().EditerCellule({0, ligne});
}

void TVrTreeviewListe::BasculerCoche(uint32_t ANumero) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n) || n.CheckType == ncNone || !n.Enabled) return;
  // The context tells the model that the user asked for this change, unlike ccConstraints in
  // ModifierNoeud.
  FModele->CocherNoeud(ANumero, !n.Checked, ccUserAction);
  Liste().Invalidate();
}

std::string TVrTreeviewListe::CheminNoeudCourant(int ALargeurMax) {
  const std::vector<uint32_t> s = GetNumerosSelection();
  if (s.empty()) return {};
  std::vector<std::string> parties;
  std::unordered_set<uint32_t> vus;
  // Climbs from the first selected node to the root, number 0; vus ends the climb if the parents
  // form a loop.
  for (uint32_t n = s.front(); n != 0 && vus.insert(n).second; n = FModele->GetNumeroPere(n)) {
    TypeTreeNode noeud;
    if (!LireNoeud(n, noeud)) break;
    std::string t = TexteNoeud(noeud);
    // Only the first line of a multi-line text goes into the path.
    if (const size_t fin = t.find_first_of("\r\n"); fin != std::string::npos) t.resize(fin);
    parties.insert(parties.begin(), t);
  }
  auto joindre = [&](bool ACourt) {
    std::string r;
    for (size_t i = 0; i < parties.size(); ++i) {
      std::string p = parties[i];
      // Shortens each part but the last, the selected node, which stays whole. A part over 12
      // units keeps 9 and gains three dots, so "Documentation" becomes "Documenta..." and parts of
      // 12 or fewer are untouched.
      if (ACourt && i + 1 < parties.size() && LongueurUtf16(p) > 12) p = CopieUtf16(p, 0, 9) + "...";
      if (i) r += "\\";
      r += p;
    }
    return r;
  };
  std::string chemin = joindre(false);
  TCanvas& c = Liste().GetCanvasPeinture();
  Liste().PreparerPolice(c, true);
  // The short form is used as soon as the full one is too wide, even if it does not fit either.
  if (c.TextWidth(" \\" + chemin) > ALargeurMax) chemin = joindre(true);
  return chemin;
}

// ---- Buttons and keys ------------------------------------------------------------------------------

void TVrTreeviewListe::AjouterParBoutonPlus() {
  const std::vector<uint32_t> s = GetNumerosSelection();
  // With nothing selected the new node goes under the root, as the first top-level node.
  const uint32_t pere = s.empty() ? 0 : s.front();
  const uint32_t n = FModele->AjouterFils(pere, pnPremier, NouveauNoeud(std::string()));
  if (n == 0) return;
  // Editing needs a row, and a child of a collapsed parent has none.
  if (pere != 0) FModele->Deployer(pere, false);
  SelectionnerNoeud(n);
  const int32_t ligne = LigneDeNoeud(n);
  if (Liste().CanFocus()) Liste().SetFocus();
  if (ligne < 0 || !Liste().EditerCellule({0, ligne})) {
    // The list would not edit it: an empty node is not left behind.
    FModele->SupprimerNoeuds({n});
    return;
  }
  SelectionnerNoeud(n);
}

void TVrTreeviewListe::SupprimerSelectionNoeuds() {
  const std::vector<uint32_t> s = GetNumerosSelection();
  if (s.empty()) return;
  // The selection was turned into node numbers beforehand, as its ranks lose their meaning once
  // rows disappear. What is selected afterwards is announced through AfficherNoeud.
  SupprimerNoeuds(s);
  if (const uint32_t n = GetNumeroNoeudCourant()) AfficherNoeud(n);
}

void TVrTreeviewListe::DoKeyDown(uint16_t& AKey, TShiftState AShift) {
  // The inherited handling goes first and may change AKey. A key handled below is set to 0 so that
  // it is not acted on again; the space bar is consumed even when nothing is selected.
  TVrCustomSkinListe::DoKeyDown(AKey, AShift);
  if (AKey == VK_SPACE && (AShift & ssCtrl) == 0) {  // Ctrl+Space stays the grid's row toggle
    const std::vector<uint32_t> s = GetNumerosSelection();
    if (!s.empty()) BasculerCoche(s.front());
    AKey = 0;
  } else if (AKey == KToucheAjout && FActiverCreation) {
    AjouterParBoutonPlus();
    AKey = 0;
  } else if (AKey == KToucheF2 && FActiverEdition) {
    EditerNoeudCourant();
    AKey = 0;
  }
}

void TVrTreeviewListe::DoBoutonFlecheClick(intptr_t ATag) {
  const std::vector<uint32_t> s = GetNumerosSelection();
  if (s.size() == 1) {
    // A tag of 0 or more moves the node down, towards its next sibling; a negative tag moves it
    // up.
    const int32_t sens = ATag >= 0 ? 1 : -1;
    TypeNodeInfo origine;
    const int32_t ligne = LigneDeNoeud(s.front());
    bool accepte = NodeInfoDeLigne(ligne - Liste().FixedRows() + 1, origine);
    const uint32_t voisin = accepte ? (sens == 1 ? FModele->FrereSuivant(s.front()) : FModele->FrerePrecedent(s.front())) : 0;
    // The owner is asked only when there is a sibling on that side. Without one, MonterDescendre
    // alone decides what becomes of the request.
    if (accepte && OnNodeUpDown && voisin != 0) {
      TypeNodeInfo destination;
      destination.Numero = voisin;
      (void)LireNoeud(voisin, destination.Node);
      destination.Index = FModele->IndiceDansPere(voisin);
      const int32_t l = LigneDeNoeud(voisin);
      // A sibling without a row is reported with an AbsoluteIndex of -1.
      destination.AbsoluteIndex = l < 0 ? -1 : l - Liste().FixedRows();
      OnNodeUpDown(origine, destination, accepte);
    }
    if (accepte && FModele->MonterDescendre(s.front(), sens)) SelectionnerNoeud(s.front());
  }
  TVrCustomSkinListe::DoBoutonFlecheClick(ATag);
}

bool TVrTreeviewListe::DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  ABasEnabled = AHautEnabled = false;
  const std::vector<uint32_t> s = GetNumerosSelection();
  // A handler replaces the default rule entirely and may enable the arrows for several nodes. By
  // default a single selected node is required, and both arrows are off otherwise.
  if (OnNodeAcceptUpDown)
    OnNodeAcceptUpDown(s, ABasEnabled, AHautEnabled);
  else if (s.size() == 1)
    FModele->PeutMonterDescendre(s.front(), ABasEnabled, AHautEnabled);
  return true;
}

void TVrTreeviewListe::MettreAJour() {
  if (!Parent()) return;
  TVrCustomSkinListe::MettreAJour();
  if (!FModele || Destroying()) return;
  const bool selection = GetNombreSelectionnees() > 0;
  bool suppression = selection;
  if (selection && SurRequeteSuppression) {
    const int32_t ligne = int32_t(GetLigneSelectionnee(1)) + Liste().FixedRows() - 1;
    // Asked about the first selected row only; the answer sets the button for the whole selection.
    suppression = SurRequeteSuppression(this, {0, ligne});
  }
  GetBouton(bPoubelle).SetEnabled(suppression);
  const bool lignes = Liste().RowCount() > Liste().FixedRows();
  GetBouton(bDeploiement).SetEnabled(lignes);
  GetBouton(bExport).SetEnabled(lignes);
  GetBouton(bCrayon).SetEnabled(selection);
}

void TVrTreeviewListe::DoDeploiement(bool ADeployer) {
  TVrCustomSkinListe::DoDeploiement(ADeployer);
  // Read after the inherited call has done its work, so the handlers get the node in its new
  // state. If the current cell is on no node, they get a blank one.
  const uint32_t n = NoeudDeLigne(Liste().CelluleCourante().Y);
  TypeTreeNode noeud;
  if (!LireNoeud(n, noeud)) noeud = TypeTreeNode{};
  if (ADeployer && OnNodeExpanded) OnNodeExpanded(n, noeud);
  if (!ADeployer && OnNodeCollapsed) OnNodeCollapsed(n, noeud);
}

bool TVrTreeviewListe::BeginUpdate() {
  const bool r = TVrCustomSkinListe::BeginUpdate();
  if (FModele && FModele->DebutMiseAJour()) {
    // Remembers that this control took the model's lock, so EndUpdate releases it only in that
    // case. A nested BeginUpdate that does not obtain the lock leaves the saved selection alone.
    FMiseAJourModele = true;
    FSelectionSauvee = GetNumerosSelection();
  }
  return r;
}

void TVrTreeviewListe::EndUpdate() {
  if (FMiseAJourModele) {
    FMiseAJourModele = false;
    // The model is unlocked before the selection is restored, because the restore looks up rows.
    // Nodes deleted during the batch are filtered out first.
    if (FModele->FinMiseAJour() && !FSelectionSauvee.empty()) {
      std::vector<uint32_t> restants;
      for (uint32_t n : FSelectionSauvee)
        if (FModele->ArticleExiste(n)) restants.push_back(n);
      SetNumerosSelection(restants);
    }
    FSelectionSauvee.clear();
  }
  TVrCustomSkinListe::EndUpdate();
}

// ---- Mouse: checks, second click, drag within the list ---------------------------------------------

void TVrTreeviewListe::DoBeforeMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  TVrCustomSkinListe::DoBeforeMouseDown(AButton, AShift, AX, AY);
  // Cleared on a press of any button, so a gesture cut short earlier cannot carry over into this
  // one.
  FSecondClic = FAppuiGlisser = FGlisser = FDepotValide = false;
  if (AButton != TBoutonSouris::mbLeft) return;
  // Before the grid moves its selection: a press on the current node's row starts a second click.
  const TListCoord cell = Liste().CoordDepuisPoint(AX, AY);
  const uint32_t n = NoeudDeLigne(cell.Y);
  if (n == 0) return;
  // The press of a double click does not count as a second click. The edit itself waits for the
  // release in DoMouseUp, since the press may still turn into a drag.
  if ((AShift & ssDouble) == 0 && n == GetNumeroNoeudCourant()) FSecondClic = true;
  // Only arms the drag. The origin is captured now, with its AbsoluteIndex, and DoMouseMove starts
  // the drag once the threshold is passed.
  if (Liste().AOruOption(AvecDragDrop) && NodeInfoDeLigne(cell.Y - Liste().FixedRows() + 1, FOrigineGlisser)) {
    FAppuiGlisser = true;
    FPointAppui = {AX, AY};
  }
}

void TVrTreeviewListe::DoMouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  TVrCustomSkinListe::DoMouseMove(AShift, AX, AY);
  if (!FAppuiGlisser || (AShift & ssLeft) == 0) return;
  if (!FGlisser) {
    if (std::abs(AX - FPointAppui.X) <= KSeuilGlisser && std::abs(AY - FPointAppui.Y) <= KSeuilGlisser) return;
    // The owner is asked once, when the threshold is crossed; a refusal disarms the gesture until
    // the next press.
    FGlisser = !OnDragCreate || OnDragCreate(FOrigineGlisser);
    if (!FGlisser) {
      FAppuiGlisser = false;
      return;
    }
  }
  FDepotValide = CalculerDepot(AX, AY, FDestinationGlisser, FGenreGlisser);
  if (OnDragInfos) OnDragInfos(FOrigineGlisser, FDestinationGlisser, FGenreGlisser, FDepotValide);
  Liste().Invalidate();
}

bool TVrTreeviewListe::CalculerDepot(int32_t AX, int32_t AY, TypeNodeInfo& ADestination, TypeDropKind& AGenre) {
  TTremalinListe& g = Liste();
  const TListCoord cell = g.CoordDepuisPoint(AX, AY);
  if (!NodeInfoDeLigne(cell.Y - g.FixedRows() + 1, ADestination)) return false;
  // The origin's index excludes the title row, so it is added back to compare grid rows.
  const int32_t ligneOrigine = FOrigineGlisser.AbsoluteIndex + g.FixedRows();
  if (cell.Y == ligneOrigine) return false;
  // Never into the node's own subtree.
  if (FModele->EstDescendantDe(ADestination.Numero, FOrigineGlisser.Numero)) return false;
  const bool versLeBas = cell.Y > ligneOrigine;
  const TRect r = g.CellRect(0, cell.Y);
  // The near half is the one the pointer meets first coming from the origin. For a row from 40 to
  // 60, y = 45 is in the near half when dragging down and in the far half when dragging up.
  const bool moitieProche = versLeBas ? AY < (r.Top + r.Bottom) / 2 : AY >= (r.Top + r.Bottom) / 2;
  const TypeActionDrop& a = ADestination.Node.ActionDrop;
  const bool dedans = a.Contient(adDropIn), place = a.Contient(adMovePos);
  if (!dedans && !place) return false;
  // A node that accepts both kinds takes the drop inside on its near half and beside it on the far
  // half. One that accepts a single kind uses its whole height for it.
  if (dedans && (!place || moitieProche))
    AGenre = dkInside;
  else
    AGenre = versLeBas ? dkBottom : dkUp;
  return true;
}

bool TVrTreeviewListe::CalculerDepotExterne(int32_t ALigne, int32_t AY, TypeNodeInfo& ADestination,
                                            TypeDropKind& AGenre) {
  TTremalinListe& g = Liste();
  if (ALigne < g.FixedRows() || !NodeInfoDeLigne(ALigne - g.FixedRows() + 1, ADestination)) return false;
  const TRect r = g.CellRect(0, ALigne);
  const bool moitieHaute = AY < (r.Top + r.Bottom) / 2;
  const TypeActionDrop& a = ADestination.Node.ActionDrop;
  const bool dedans = a.Contient(adDropIn), place = a.Contient(adMovePos);
  if (!dedans && !place) return false;
  // The origin is not a row of this list, so the halves are fixed: with both kinds accepted, the
  // upper half means inside and the lower half after. A drop before the node arises only when it
  // accepts positions alone.
  if (dedans && (!place || moitieHaute))
    AGenre = dkInside;
  else
    AGenre = moitieHaute ? dkUp : dkBottom;
  return true;
}

void TVrTreeviewListe::DoDragInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDragStateListe AEtat,
                                   const TListCoord& AOrigine, const TListCoord& ADestination) {
  // Drags that start in this list are followed by DoMouseMove; here only those of another control
  // are handled.
  if (ADrag && ADrag->Control() != &Liste()) {
    FDepotValide = false;
    FSurvolExterne = AEtat != dsDragLeave;
    if (FSurvolExterne) {
      // The drag object is the source's: it is only read while the handlers run.
      FGlisserExterne = ADrag;
      TSystemeFenetres* systeme = TSystemeFenetres::Courant();
      // The grid passes a cell but no y, and the choice between inside and beside depends on the
      // half of the row, so the pointer position is fetched separately.
      const int32_t y = systeme ? Liste().ScreenToClient(systeme->PositionSouris()).Y : 0;
      FDepotValide = CalculerDepotExterne(ADestination.Y, y, FDestinationGlisser, FGenreGlisser);
      if (FDepotValide) {
        ADrag->SetLookDragAction(FGenreGlisser == dkInside ? dlaInsererDedans : dlaChangerPosition);
        ADrag->OverlayRect = Liste().CellRect(0, ADestination.Y);
        ADrag->OverlayLine = FGenreGlisser == dkInside ? TDragControlTremalin::dlpInside
                             : FGenreGlisser == dkUp   ? TDragControlTremalin::dlpTop
                                                       : TDragControlTremalin::dlpBottom;
      }
      ADrag->SetAcceptDrag(FDepotValide);
      // The origin is blank because the dragged object is not a node of this tree.
      if (OnDragInfos) OnDragInfos(TypeNodeInfo{}, FDestinationGlisser, FGenreGlisser, FDepotValide);
      FGlisserExterne = nullptr;
    }
  }
  TVrCustomSkinListe::DoDragInfos(AGrille, ADrag, AEtat, AOrigine, ADestination);
}

void TVrTreeviewListe::DoDropInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDropTargetInfo AInfo,
                                   const TListCoord& AOrigine, const TListCoord& ADestination) {
  if (AInfo == dtiReceiveDrop && ADrag && ADrag->Control() != &Liste()) {
    // A drop from elsewhere moves nothing here: the owner decides what it means.
    TypeNodeInfo destination;
    TypeDropKind genre = dkUp;
    TSystemeFenetres* systeme = TSystemeFenetres::Courant();
    const int32_t y = systeme ? Liste().ScreenToClient(systeme->PositionSouris()).Y : 0;
    // Worked out again at the moment of the drop instead of relying on the last hover.
    if (CalculerDepotExterne(ADestination.Y, y, destination, genre)) {
      FGlisserExterne = ADrag;
      bool accepte = true;
      if (OnDropInfos) OnDropInfos(TypeNodeInfo{}, destination, genre, accepte);
      FGlisserExterne = nullptr;
    }
    FSurvolExterne = FDepotValide = false;
    Liste().Invalidate();
  }
  TVrCustomSkinListe::DoDropInfos(AGrille, ADrag, AInfo, AOrigine, ADestination);
}

bool TVrTreeviewListe::DestinationGlisser(TypeNodeInfo& ADestination, TypeDropKind& AGenre) {
  // A drag from elsewhere counts while the grid still has a destination for it (a cancelled
  // drag leaves none).
  const bool externe = FSurvolExterne && !(Liste().Glisser().DestinationDrag() == TListCoord::Aucune());
  // The output parameters are written only when the result is true.
  if (!(FGlisser || externe) || !FDepotValide) return false;
  ADestination = FDestinationGlisser;
  AGenre = FGenreGlisser;
  return true;
}

void TVrTreeviewListe::DoMouseUp(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  TVrCustomSkinListe::DoMouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  TTremalinListe& g = Liste();
  if (FGlisser) {
    TypeNodeInfo destination;
    TypeDropKind genre = dkUp;
    const bool valide = CalculerDepot(AX, AY, destination, genre);
    // The origin is copied and the flags are cleared before the handler and the move run, since
    // DessinerRetourGlisser reads those flags and would go on drawing the feedback if a repaint
    // came in between.
    const TypeNodeInfo origine = FOrigineGlisser;
    FGlisser = FAppuiGlisser = FDepotValide = false;
    if (valide) {
      // The side follows the order of the rows: index 2 dropped on index 5 goes after it, index 5
      // dropped on index 2 goes before it.
      genre = genre == dkInside ? dkInside : origine.AbsoluteIndex < destination.AbsoluteIndex ? dkBottom : dkUp;
      bool accepte = true;
      if (OnDropInfos) OnDropInfos(origine, destination, genre, accepte);
      // The node is selected by number after the move, because its row has changed.
      if (accepte && FModele->DeplacerNoeud(origine.Numero, destination.Numero, genre)) SelectionnerNoeud(origine.Numero);
    }
    g.Invalidate();
    return;
  }
  FAppuiGlisser = false;
  const TListCoord cell = g.CoordDepuisPoint(AX, AY);
  const uint32_t numero = NoeudDeLigne(cell.Y);
  TypeTreeNode n;
  if (!LireNoeud(numero, n) || !n.Enabled) return;
  TypeInfoCumul cumul;
  if (!g.InfosCumulLigne(cell.Y, cumul)) return;
  // Made relative to the cell, as the prefix width is, so that the two can be compared.
  const int x = AX - g.CellRect(0, cell.Y).Left;
  const int prefixe = g.Peintre()->LargeurPrefixeCumul(cumul);
  const bool avecCoche = n.CheckType != ncNone;
  // With a prefix of 20 and a control of 16, x from 20 to 36 toggles the check and a second click
  // from 37 on edits the caption. The expand button lies in the prefix and triggers neither.
  if (avecCoche && x >= prefixe && x <= prefixe + LargeurCoche()) {
    bool accepte = true;
    if (OnNodeChecking) OnNodeChecking(numero, n, accepte);
    if (accepte) BasculerCoche(numero);
    FSecondClic = false;
    return;
  }
  if (FSecondClic && x > prefixe + (avecCoche ? LargeurCoche() : 0)) {
    FSecondClic = false;
    EditerNoeudCourant();
  }
}

// ---- Level lines and the drop feedback -------------------------------------------------------------

void TVrTreeviewListe::DessinerLignesNiveaux(TCanvas& C) {
  // Emptied before the exits below, so it does not keep segments of an earlier painting once lines
  // are turned off.
  FSegments.clear();
  TTremalinListe& g = Liste();
  if (!FShowLines || g.RowCount() <= g.FixedRows()) return;
  TPeintreCellules& p = *g.Peintre();
  if (p.EstPeintureSansHandle()) return;
  const TListOruDrawInfo& info = g.DrawInfo();
  const int bouton = p.TailleBoutonCumul(false);
  // Asks the painter for the indentation through a made-up row of that level, so the lines follow
  // the painter's own layout and run through the middle of the expand buttons.
  auto xNiveau = [&](int32_t ANiveau) {
    const TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, ANiveau, ANiveau + 1, xi::dcLigneCustom);
    return g.CellRect(0, g.FixedRows()).Left + p.IndentationCumul(c, true) + bouton / 2;
  };
  const int32_t haut = std::max(g.TopRow(), g.FixedRows());
  const int32_t bas = std::min(info.LastRowVisible, g.RowCount() - 1);
  if (bas < haut) return;
  auto milieu = [&](int32_t ARow) {
    const TRect r = g.CellRect(0, ARow);
    return (r.Top + r.Bottom) / 2;
  };
  // Nothing lies above the first data row, so a line starts at its middle; elsewhere it starts at
  // the row's top and joins the row above.
  auto debut = [&](int32_t ARow) { return ARow == g.FixedRows() ? milieu(ARow) : g.CellRect(0, ARow).Top; };
  const TColor ancienne = C.Pen.Color;
  const TBrush ancienneBrosse = C.Brush;
  auto pointille = [&](TPoint A, TPoint B) {
    // Clipped to the visible rows.
    const int yMin = g.CellRect(0, haut).Top, yMax = g.CellRect(0, bas).Bottom;
    // Serves vertical and horizontal strokes alike: one wholly above or below the visible rows
    // ends up with B.Y below A.Y and is dropped.
    A.Y = std::max(A.Y, yMin);
    B.Y = std::min(B.Y, yMax);
    if (B.Y < A.Y || B.X < A.X) return;
    FSegments.push_back({A, B});
    // One pixel drawn, one skipped.
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = KCouleurLignesNiveaux;
    // From 10 to 16 this paints 10, 12, 14 and 16; a stroke whose two ends share a coordinate gets
    // a single pass on that axis.
    for (int y = A.Y; y <= B.Y; y += 2)
      for (int x = A.X; x <= B.X; x += 2) C.FillRect({x, y, x + 1, y + 1});
  };
  struct TLevelLine {
    int32_t RowStart;
    int32_t Level;
    uint32_t NumeroPere;
  };
  // A stack of vertical lines still running, the deepest last. The sweep over the rows opens a
  // line when the level goes deeper and closes lines when it comes back up. The first level is not
  // kept here and is drawn after the sweep.
  std::vector<TLevelLine> ouvertes;
  auto fermer = [&](const TLevelLine& L, int32_t ARowFin) {
    pointille({xNiveau(L.Level), debut(L.RowStart)}, {xNiveau(L.Level), milieu(ARowFin)});
  };
  int32_t niveauPrecedent = 0;
  int32_t lignePrecedente = -1;
  for (int32_t r = haut; r <= g.RowCount() - 1 && r <= bas; ++r) {
    // Rows of height 0 are skipped and do not count as the previous row either.
    if (g.GetRowHeights(r) == 0) continue;
    const uint32_t numero = NoeudDeLigne(r);
    TypeTreeNode n;
    if (!LireNoeud(numero, n)) continue;
    if (lignePrecedente < 0) {
      // The first row: one line per level above it, joined to its ancestors.
      std::vector<uint32_t> ancetres;
      std::unordered_set<uint32_t> vus;
      for (uint32_t a = n.NumeroPere; a != 0 && vus.insert(a).second; a = FModele->GetNumeroPere(a))
        ancetres.insert(ancetres.begin(), a);
      // The line at level l links the children of the ancestor at level l - 1, found at index l -
      // 2. For a node of level 3 under A, then B, level 2 belongs to A and level 3 to B.
      for (int32_t l = 2; l <= n.Level && size_t(l - 2) < ancetres.size(); ++l) ouvertes.push_back({r, l, ancetres[size_t(l - 2)]});
    } else if (n.Level < niveauPrecedent) {
      // Going from level 4 back to level 2 closes the lines of levels 4 and 3, both at the middle
      // of the last row handled.
      while (!ouvertes.empty() && ouvertes.back().Level > n.Level) {
        fermer(ouvertes.back(), lignePrecedente);
        ouvertes.pop_back();
      }
    } else if (n.Level > niveauPrecedent) {
      ouvertes.push_back({r, n.Level, n.NumeroPere});
    }
    const int x = xNiveau(n.Level);
    pointille({x + 2, milieu(r)}, {x + bouton, milieu(r)});
    niveauPrecedent = n.Level;
    lignePrecedente = r;
  }
  // Still open: down to the row of the last child of their parent.
  for (const TLevelLine& L : ouvertes) {
    // The last child may lie below the visible rows; the stroke is then clipped at the bottom,
    // which shows that the line goes on. If that child has no row, the line stops at the last
    // visible row.
    const uint32_t dernier = FModele->DernierFils(L.NumeroPere);
    const int32_t ligne = LigneDeNoeud(dernier);
    if (ligne >= 0) fermer(L, ligne);
    else fermer(L, bas);
  }
  // The first level: down to the last top-level node when it has children, else to the last row.
  const uint32_t dernierHaut = FModele->DernierFils(0);
  TypeTreeNode d;
  int32_t fin = bas;
  if (LireNoeud(dernierHaut, d) && !d.NumerosFils.empty() && LigneDeNoeud(dernierHaut) >= 0) fin = LigneDeNoeud(dernierHaut);
  // When rows follow below the view, the line runs to the bottom of the last visible row instead
  // of its middle, as it continues further down.
  const int yFin = fin == bas && bas < g.RowCount() - 1 ? g.CellRect(0, bas).Bottom : milieu(fin);
  pointille({xNiveau(1), debut(haut)}, {xNiveau(1), yFin});
  C.Pen.Color = ancienne;
  C.Brush = ancienneBrosse;
  // The expand buttons over the lines.
  for (int32_t r = haut; r <= bas; ++r) {
    TypeInfoCumul cumul;
    // The order of the tests matters: cumul is filled by InfosCumulLigne and its article number is
    // used right after. Rows without children have no button to draw again.
    if (g.GetRowHeights(r) == 0 || !g.InfosCumulLigne(r, cumul) || !g.LigneAvecFils(cumul.NumeroArticle)) continue;
    TypeInfosCell cellule;
    if (!g.InfosCumulCellule(0, r, cumul, cellule)) continue;
    (void)p.DessinerPrefixeCumul(C, cumul.NumeroArticle, g.CellRect(0, r), cumul, 0, false);
  }
}

void TVrTreeviewListe::DessinerRetourGlisser(TCanvas& C) {
  // Covers drags within the list; for one from another control, DoDragInfos sets the overlay on
  // the drag object instead.
  if (!FGlisser || !FDepotValide) return;
  TTremalinListe& g = Liste();
  // Looked up at each painting, because the destination's row may have moved or disappeared since
  // the last mouse move.
  const int32_t ligne = LigneDeNoeud(FDestinationGlisser.Numero);
  if (ligne < 0) return;
  const TRect r = g.CellRect(0, ligne);
  const TColor ancienne = C.Pen.Color;
  C.Pen.Color = g.Peintre()->Palette().CouleurAccent();
  C.Pen.Width = 2;
  switch (FGenreGlisser) {
    case dkInside: C.FrameRect(r); break;
    case dkUp:
      // Drawn one pixel inside the row, so that the bar of width 2 stays within the destination's
      // own rectangle.
      C.MoveTo(r.Left, r.Top + 1);
      C.LineTo(r.Right, r.Top + 1);
      break;
    case dkBottom:
      C.MoveTo(r.Left, r.Bottom - 1);
      C.LineTo(r.Right, r.Bottom - 1);
      break;
  }
  C.Pen.Width = 1;
  C.Pen.Color = ancienne;
}
