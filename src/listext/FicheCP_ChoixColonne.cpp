/*
 * Runs a dialog in which the user chooses the columns to show, their order and how many of them
 * are grouped, plus a variant whose combos add and remove columns. Initialiser loads the
 * descriptors, numbers the names and builds the transfer panel, whose callbacks then apply the
 * rules and keep the shared state in step. That state is the full order in FOrdre, the descriptors
 * by name, the grouped names in FCumulees and their number. DefinirSurcolonnes has to come before
 * Initialiser, which reads what it sets. The result is read back from the panel's lists combined
 * with FOrdre.
 */
#include "listext/FicheCP_ChoixColonne.h"

#include <algorithm>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/I_MessageSimple.h"
#include "forms/Theme.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/I_GestionCacheImages.h"
#include "html/VrHTMLUtils.h"
#include "listext/AjusterGridPanel.h"
#include "listext/InfoColChoixColonne.h"
#include "platform/rtl/Format.h"

namespace {

// Margin in pixels, shared by the footer and the grouping box.
constexpr int KMarge = 6;

template <class T>
bool Contient(const std::vector<T>& AValeurs, const T& AValeur) {
  return std::find(AValeurs.begin(), AValeurs.end(), AValeur) != AValeurs.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and layout

TFicheCPChoixColonne::TFicheCPChoixColonne(TComponent* AOwner) : TVrSkinForm(AOwner, 1), TObjetInterfacable(true) {
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  SetRedimensionnable(true);
  LargeurBordure = 1;
  SetBounds(0, 0, 467, 424);
  PanelPiedDePage = new TVrSkinPanel(this);
  PanelPiedDePage->SetParent(this);
  // 37 pixels: a button 25 high with a margin above and below it.
  PanelPiedDePage->SetHeight(25 + 2 * KMarge);
  PanelPiedDePage->SetAlign(TAlign::alBottom);
  // The width given is a minimum, exceeded when the translated caption needs more room. The left
  // edge stays at 0 here because Disposer places the buttons.
  auto bouton = [this](const TResourceString* ATexte, const char* ACaption, int ALargeur) {
    auto* b = new TVrButton(PanelPiedDePage);
    b->SetParent(PanelPiedDePage);
    b->SetCaption(ATexte ? LoadResString(*ATexte) : std::string(ACaption));
    b->SetBounds(0, KMarge, std::max(ALargeur, b->LargeurNaturelle()), 25);
    b->TabStop = true;
    return b;
  };
  BtnFermer = bouton(&FicheCP_ChoixColonne_RS_Valider, nullptr, 71);
  BtnFermer->ModalResult = mrOk;
  BtnFermer->Default = true;
  BtnAnnuler = bouton(&FicheCP_ChoixColonne_RS_Annuler, nullptr, 75);
  BtnAnnuler->ModalResult = mrCancel;
  BtnAnnuler->Cancel = true;
  BtnLargeursParDefaut = bouton(&FicheCP_ChoixColonne_RS_LargeursParDefaut, nullptr, 195);
  // Stays hidden until DefinirActionLargeursParDefaut gives it something to do.
  BtnLargeursParDefaut->Hide();
  BtnFicheAide = bouton(nullptr, "?", 20);
  BtnFicheAide->OnClick = [this](TControl* S) { AideDemandee(S); };

  GB_DefinitionCumul = new TVrGroupBox(this);
  GB_DefinitionCumul->SetParent(this);
  GB_DefinitionCumul->SetCaption(LoadResString(FicheCP_ChoixColonne_RS_TitreGBDefinition));
  GB_DefinitionCumul->SetHeight(88);
  GB_DefinitionCumul->SetAlign(TAlign::alTop);
  PanelDefinitionCumuls = new TVrGridPanel(GB_DefinitionCumul);
  PanelDefinitionCumuls->SetParent(GB_DefinitionCumul);
  PanelDefinitionCumuls->ParentBackground = true;
  PanelDefinitionCumuls->SetAlign(TAlign::alTop);
  HTMLViewerDefinitionCumuls = new TVrHTMLViewer(PanelDefinitionCumuls);
  HTMLViewerDefinitionCumuls->AutoScroll = false;
  HTMLViewerDefinitionCumuls->RemoveScroll = true;
  ChargerDefinitionCumuls();
  PanelDefinitionCumuls->Placer(HTMLViewerDefinitionCumuls, 0, 0, 2, 1, true);
  PanelDefinitionCumuls->DefinirMarges(HTMLViewerDefinitionCumuls, KMarge, 0, KMarge, 4);
  LabelNombreCumuls = new TVrLabel(PanelDefinitionCumuls);
  LabelNombreCumuls->SetCaption(LoadResString(FicheCP_ChoixColonne_RS_NombreCumuls));
  PanelDefinitionCumuls->Placer(LabelNombreCumuls, 0, 1, 1, 1, true);
  PanelDefinitionCumuls->DefinirMarges(LabelNombreCumuls, KMarge, 3, 0, 0);
  CBNombresCumuls = new TVrComboBox(PanelDefinitionCumuls);
  CBNombresCumuls->SetStyle(TComboBoxStyle::csDropDownList);
  CBNombresCumuls->SetBounds(0, 0, 60, 20);
  PanelDefinitionCumuls->Placer(CBNombresCumuls, 1, 1, 1, 1, true);
  // The combo follows the label's right edge, as far as the label is from the box's edge.
  PanelDefinitionCumuls->DefinirMarges(CBNombresCumuls, KMarge, 0, 0, 0);
  CBNombresCumuls->OnChange = [this](TControl*) { CBNombresCumulsChange(); };
  // FTransfert is null until Initialiser has built the panel, and the form can be closed before
  // that.
  OnClose = [this](TForm*, TCloseAction&) {
    if (FTransfert) FTransfert->ViderColonnes();
  };
  // Alignment comes first because Disposer reads the widths of the footer and of the grid panel.
  Realign();
  Disposer();
}

// FTransfert is an interface onto the panel this form owns, so it is released here, before the
// base class destructor runs.
TFicheCPChoixColonne::~TFicheCPChoixColonne() {
  FTransfert.reset();
  FDecorateur.reset();
}

// Each change of size replaces the footer buttons and measures the explanation again, since its
// height depends on its width.
void TFicheCPChoixColonne::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TVrSkinForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  Disposer();
}

void TFicheCPChoixColonne::Disposer() {
  // The constructor's own SetBounds arrives here before any control exists. The combo is the last
  // control created, so once it is there the whole layout can be computed.
  if (!PanelPiedDePage || !CBNombresCumuls) return;
  // The footer: from the right, "Valider", "Annuler", the default widths, the help.
  int x = PanelPiedDePage->Width() - KMarge;
  // The array runs from right to left. In a footer 467 wide, a first button of 71 starts at 461 -
  // 71 = 390, and the next one, 75 wide, at 384 - 75 = 309.
  for (TVrButton* b : {BtnFermer, BtnAnnuler, BtnLargeursParDefaut, BtnFicheAide}) {
    // Skipped before x moves, so a hidden button leaves no gap.
    if (!b->Visible()) continue;
    x -= b->Width();
    b->SetBounds(x, KMarge, b->Width(), b->Height());
    x -= KMarge;
  }
  AjusterDefinitionCumuls();
}

void TFicheCPChoixColonne::ChargerDefinitionCumuls() {
  // Remembers the theme the HTML was made for; AjusterDefinitionCumuls compares it with the
  // current one to know when the text and its image must be made again.
  FThemeDefinitionCumuls = ThemeCourant().Nom();
  HTMLViewerDefinitionCumuls->SetHTML(
      Format("<div style=\"text-overflow:clip;\"> %s %s </div>",
             {GestionCacheImages::BaliseImg("Sigma", {}, "", ""),
              EncoderTexteHtml(LoadResString(FicheCP_ChoixColonne_RS_DefinitionCumuls))}));
}

void TFicheCPChoixColonne::AjusterDefinitionCumuls() {
  if (!PanelDefinitionCumuls) return;
  // Has to precede the measurement below, which works on the content now loaded.
  if (FThemeDefinitionCumuls != ThemeCourant().Nom()) ChargerDefinitionCumuls();
  // The explanation takes the box's width and the height its text needs there; the grid panel's
  // rows and columns then fit their controls, and the box its grid panel.
  const int largeur = std::max(1, PanelDefinitionCumuls->Width() - 2 * KMarge);
  LabelNombreCumuls->SetBounds(0, 0, LabelNombreCumuls->Canvas().TextWidth(LabelNombreCumuls->Caption()) + 4, 18);
  TVrHTMLViewer* v = HTMLViewerDefinitionCumuls;
  const int hauteur = v->TailleNecessaire(largeur).Height();
  // Reloading is limited to a real change of size, as this runs at every layout.
  if (v->Width() != largeur || v->Height() != hauteur) {
    v->SetBounds(0, 0, largeur, hauteur);
    v->Recharger();  // shown at its new width at once, in the colours of the theme in force
  }
  // Works from the inside out: the grid panel must have its final height before the box takes its
  // own from it.
  AjusterGridPanel(PanelDefinitionCumuls);
  GB_DefinitionCumul->AjusterHauteur(PanelDefinitionCumuls->ClientRect().Height());
}

// ---------------------------------------------------------------------------------------------
// Names and elements

uint32_t TFicheCPChoixColonne::ElementDe(const std::string& ANom) const {
  // An element number is the position in FNoms plus one, so 0 is free to mean an unknown name. In
  // {"a", "b"}, "b" is element 2. Reordering FNoms while the panel holds elements would make its
  // numbers point to other columns.
  const auto it = std::find(FNoms.begin(), FNoms.end(), ANom);
  return it == FNoms.end() ? 0 : static_cast<uint32_t>(it - FNoms.begin()) + 1;
}

std::string TFicheCPChoixColonne::NomDe(uint32_t AElement) const {
  // Inverse of ElementDe; 0 or a number past the end gives an empty name.
  return AElement >= 1 && AElement <= FNoms.size() ? FNoms[AElement - 1] : std::string();
}

const TypeDescriptifColonne& TFicheCPChoixColonne::Descriptif(const std::string& ANom) const {
  // A name without a descriptor makes at() throw, so callers must hold a known name. Where the
  // name may be missing, as in TexteGlisser, find is used instead.
  return FDescripteurs.at(ANom);
}

// Answers from the list last computed by RecalculerCumuls, so it is out of date between a change
// of order or visibility and the next recalculation.
bool TFicheCPChoixColonne::Groupee(const std::string& ANom) const { return Contient(FCumulees, ANom); }

std::string TFicheCPChoixColonne::GetNomColonne(TypeListeSelection AZone, int32_t ALigne) {
  // Lines count from 1. Before the panel exists, or for a line outside the zone, the name is
  // empty.
  if (!FTransfert) return {};
  const std::vector<uint32_t> e =
      AZone == TypeListeSelection::Destination ? FTransfert->GetElementsDestination() : FTransfert->GetElementsOrigine();
  if (ALigne < 1 || ALigne > static_cast<int32_t>(e.size())) return {};
  return NomDe(e[static_cast<size_t>(ALigne - 1)]);
}

std::vector<std::string> TFicheCPChoixColonne::NomsSelectionnesDestination() {
  std::vector<std::string> r;
  // The selection holds line numbers from 1, not elements, so each goes through the destination
  // list to reach its name. Lines outside that list are dropped.
  const std::vector<uint32_t> e = FTransfert->GetElementsDestination();
  for (uint32_t ligne : FTransfert->GetSelectionDestination())
    if (ligne >= 1 && ligne <= e.size()) r.push_back(NomDe(e[ligne - 1]));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Filling

void TFicheCPChoixColonne::Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                       int32_t ANombreMaxPropose, const std::string& ATitre,
                                       bool AAutoriserZeroCumul, int32_t ANombreCumuls, int32_t ANombreCumulsMax,
                                       bool AAvecLibelleCourt) {
  FAutoriserZeroCumul = AAutoriserZeroCumul;
  FNombreCumuls = ANombreCumuls;
  FNombreCumulsMax = ANombreCumulsMax;
  // A maximum of 0 turns grouping off altogether: the box goes away and the number is forced to 0,
  // whatever was asked for.
  if (FNombreCumulsMax == 0) {
    GB_DefinitionCumul->Hide();
    FNombreCumuls = 0;
  } else {
    GB_DefinitionCumul->Show();
    if (FNombreCumuls == 0 && !FAutoriserZeroCumul) FNombreCumuls = 1;
    // A proposal outside 1 to 8 counts as 8. With a proposal of 0, a maximum of 3 and zero not
    // allowed, the combo offers 1, 2 and 3.
    const int32_t plafond = ANombreMaxPropose < 1 || ANombreMaxPropose > 8 ? 8 : ANombreMaxPropose;
    std::vector<std::string> items;
    for (int32_t n = FAutoriserZeroCumul ? 0 : 1; n <= plafond && n <= 8 && n <= FNombreCumulsMax; ++n)
      items.push_back(Format("%d", {n}));
    CBNombresCumuls->SetItems(items);
    // Needs the new items in place, since an index beyond them is turned into no selection.
    SynchroniserCombo();
  }
  ChargerDescriptifs(ADescriptifs);
  FAvecLibelleCourt = AAvecLibelleCourt;
  // The names are rebuilt from all the descriptors held, then sorted by long label; the stable
  // sort leaves equal labels in the order they were collected. These positions become the element
  // numbers, so the sort must be finished before ConstruireTransfert hands them to the panel.
  FNoms.clear();
  for (const auto& [nom, d] : FDescripteurs) FNoms.push_back(nom);
  std::stable_sort(FNoms.begin(), FNoms.end(), [this](const std::string& A, const std::string& B) {
    int32_t r = 0;
    (void)ComparerTexte(FDescripteurs.at(A).LibelleLong, FDescripteurs.at(B).LibelleLong, r);
    return r < 0;
  });
  ConstruireTransfert();
  // Comes after the panel is filled because the listener reads the displayed names from it. The
  // call that follows changes nothing if the shown columns cannot carry the number, and the
  // grouping computed during the build then stands.
  if (FSurModification) FSurModification();
  (void)DefinirNombreCumuls(FNombreCumuls);
  SetCaption(ATitre);
  // FToutesFixes was settled by ChargerDescriptifs: with every column fixed the order cannot
  // change, and another help page applies.
  SetIdentifiantAide(FToutesFixes ? "MFichePersoListeSaufOrdre" : "MFichePersonnaliserLaListe");
}

void TFicheCPChoixColonne::SynchroniserCombo() {
  // When 0 is not offered, the items start at 1 and the index is one less than the number: 3
  // groups are at index 2. With 0 offered, the two are equal.
  const int index = !FAutoriserZeroCumul && FNombreCumuls > 0 ? FNombreCumuls - 1 : FNombreCumuls;
  CBNombresCumuls->SetItemIndex(index < static_cast<int>(CBNombresCumuls->Items().size()) ? index : -1);
}

// Adds to what is already loaded: a known name gets its new descriptor but keeps its place in
// FOrdre. Reinitialiser must run first for a fresh list. Columns under a parent are not listed one
// by one; the parent stands for them in the order, the descriptors and the counts.
void TFicheCPChoixColonne::ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& ADescriptifs) {
  int32_t fixes = 0, nombre = 0;
  std::vector<int32_t> parents;
  for (const TypeDescriptifColonne& d : ADescriptifs) {
    if (d.Nom.empty()) continue;
    // An index below 1 means no parent. When parents are not in use, every named column takes this
    // path.
    if (!FAvecSurcolonnes || d.IndexSurcolonne < 1) {
      if (!Contient(FOrdre, d.Nom)) FOrdre.push_back(d.Nom);
      FDescripteurs[d.Nom] = d;
      ++nombre;
      fixes += d.Fixe;
      continue;
    }
    const int32_t k = d.IndexSurcolonne;
    auto it = FSurcolonnes.find(k);
    if (it == FSurcolonnes.end()) {
      // The first subcolumn of an unknown parent creates it, with its own long label as the title.
      // EstAutogen marks it so that later subcolumns are added to it.
      TypeDescriptifColonne p = TypeDescriptifColonne::CreateSurcol(d.LibelleLong, d);
      p.EstAutogen = true;
      FOrdre.push_back(p.Nom);
      it = FSurcolonnes.emplace(k, p).first;
    } else if (!it->second.EstAutogen) {
      // A parent supplied through DefinirSurcolonnes keeps the subcolumns it came with; it just
      // has to enter the order once.
      if (!Contient(FOrdre, it->second.Nom)) FOrdre.push_back(it->second.Nom);
    } else {
      it->second.AjouterSouscolonne(d);
    }
    if (!Contient(parents, k)) parents.push_back(k);
  }
  // Done after the loop because a generated parent goes on gaining subcolumns until the last
  // descriptor is read, and the map receives a copy.
  for (int32_t k : parents) {
    const auto it = FSurcolonnes.find(k);
    if (it == FSurcolonnes.end()) continue;
    FDescripteurs[it->second.Nom] = it->second;
    ++nombre;
    fixes += it->second.Fixe;
  }
  // A parent counts as one column here. An empty list gives 0 == 0 and so also counts as all
  // fixed.
  FToutesFixes = nombre == fixes;
}

void TFicheCPChoixColonne::ConstruireTransfert() {
  // The panel is created on the first call; later calls empty it and fill it again. FTransfert and
  // FPanneauTransfert are two views of the same object.
  if (!FPanneauTransfert) {
    FPanneauTransfert = new TVrSkinTransfert(this);
    FPanneauTransfert->ToutSelectionnerSurToutTransferer = true;
    FTransfert = IPtr<ITransfertOrigineDestination>(static_cast<ITransfertOrigineDestination*>(FPanneauTransfert));
    FPanneauTransfert->SetParent(this);
    FPanneauTransfert->SetAlign(TAlign::alClient);
    FPanneauTransfert->SetTabOrder(1);
  }
  FTransfert->Vider();
  // Both lists get the same columns. With short labels the widths are 50 and 130, which add up to
  // the 180 a single label column has.
  for (bool destination : {true, false}) {
    const std::string titre = LoadResString(destination ? FicheCP_ChoixColonne_RS_ColonnesAffichees
                                                        : FicheCP_ChoixColonne_RS_ColonnesDisponibles);
    const TypeListeSelection zone = destination ? TypeListeSelection::Destination : TypeListeSelection::Origine;
    if (FAvecLibelleCourt) {
      auto* court = new TInfoColonneChoixColonne(this, zone);
      court->CreateChxCol("1", titre, 50);
      FTransfert->AjouterColonne(destination, court);
    }
    auto* libelle = new TInfoColonneChoixColonne(this, zone);
    libelle->CreateChxCol("2", titre, FAvecLibelleCourt ? 130 : 180);
    FTransfert->AjouterColonne(destination, libelle);
  }
  FTransfert->RegrouperTitresColonnes();
  FTransfert->DefinirLibellesTousAucun(LoadResString(FicheCP_ChoixColonne_RS_Toutes),
                                       LoadResString(FicheCP_ChoixColonne_RS_Aucune));
  // The recalculation comes first because it can lower FNombreCumuls, which the listener receives.
  FTransfert->SetOnListeChange([this](TComponent*) {
    RecalculerCumuls();
    if (FSurModification) FSurModification();
  });
  FTransfert->SetSurRequetePassage([this](TComponent*, uint32_t E, TypeRequete R) { return ReglePassage(E, R); });
  // Nothing is refused at this stage; the limits on what may change lists are in ReglePassage.
  FTransfert->SetSurRequeteTransfert([](TComponent*, uint32_t, uint32_t) { return true; });
  FTransfert->SetOnAcceptMove([this](TComponent*, int32_t A, int32_t B) { return RegleDeplacement(A, B); });
  FTransfert->SetSurInfoDragDestination([this](TComponent*, int32_t, int32_t L) { return TexteGlisser(true, L); });
  FTransfert->SetSurInfoDragOrigine([this](TComponent*, int32_t, int32_t L) { return TexteGlisser(false, L); });
  FTransfert->SetSurPassageVersOrigine([this](TComponent*, const std::vector<uint32_t>& E) { MettreAJourVisible(E); });
  // The panel's own order is replaced by that of FOrdre, which keeps hidden columns too. With A,
  // B, C in FOrdre, hiding B and showing it again gives A, B, C, not A, C, B.
  FTransfert->SetSurPassageVersDestination([this](TComponent*, const std::vector<uint32_t>& E) {
    MettreAJourVisible(E);
    // A column shown again takes back its place among the shown ones.
    FTransfert->TrierDestination([this](uint32_t A, uint32_t B) {
      const auto pa = std::find(FOrdre.begin(), FOrdre.end(), NomDe(A));
      const auto pb = std::find(FOrdre.begin(), FOrdre.end(), NomDe(B));
      return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
  });
  // The first selected line serves to express the distance, but RegleDeplacement checks the whole
  // selection with it. No selection disables both buttons.
  auto premiere = [this](int32_t ADistance) {
    const std::vector<uint32_t> s = FTransfert->GetSelectionDestination();
    if (s.empty()) return false;
    const int32_t r = static_cast<int32_t>(s.front());
    return RegleDeplacement(r, r + ADistance);
  };
  FTransfert->SetSurAutoriserBoutonHaut([premiere](TComponent*) { return premiere(-1); });
  FTransfert->SetSurAutoriserBoutonBas([premiere](TComponent*) { return premiere(+1); });
  FTransfert->SetOnMoveItem([this](TComponent*, uint32_t A, uint32_t B) { DeplacerColonne(A, B); });
  FPanneauTransfert->ViderHints();
  // Elements go in following FOrdre, so the shown list starts in the right order. A FixedRight
  // column is shown even when its descriptor says it is not visible.
  for (const std::string& nom : FOrdre) {
    const TypeDescriptifColonne& d = Descriptif(nom);
    const uint32_t e = ElementDe(nom);
    (void)FTransfert->AjouterElement(e, d.Visible || d.FixedRight, false);
    FPanneauTransfert->AjouterHint(e, d.Hint.empty() ? d.LibelleLong : d.Hint);
  }
  RecalculerCumuls();
  FTransfert->MettreAJour();
}

void TFicheCPChoixColonne::MettreAJourVisible(const std::vector<uint32_t>& AElements) {
  // Visibility is read from the list where the elements now are, which lets the same code serve
  // both directions of transfer.
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  for (uint32_t e : AElements) {
    const auto it = FDescripteurs.find(NomDe(e));
    if (it != FDescripteurs.end()) it->second.Visible = Contient(destination, e);
  }
}

std::string TFicheCPChoixColonne::TexteGlisser(bool ADestination, int32_t APosition) {
  // Drag positions count from 0 and GetNomColonne's lines from 1.
  const std::string nom =
      GetNomColonne(ADestination ? TypeListeSelection::Destination : TypeListeSelection::Origine, APosition + 1);
  const auto it = FDescripteurs.find(nom);
  if (it == FDescripteurs.end()) return {};
  const TypeDescriptifColonne& d = it->second;
  // The text is encoded before the image tags are put in front; encoding afterwards would show the
  // tags as text. The long label is preferred, then the short one, then the hint.
  std::string texte = EncoderTexteHtml(!d.LibelleLong.empty() ? d.LibelleLong : !d.LibelleCourt.empty() ? d.LibelleCourt : d.Hint);
  if (d.Image) texte = ImageVersBaliseImg(d.Image, ifPng, {}, "", "") + " " + texte;
  // Put in front last, so the glyph precedes the image when a column has both.
  if (d.InfoSarpFont.Initialized()) texte = BaliseSarpFont(d.InfoSarpFont, "", 0, "", "") + " " + texte;
  return MarquerContenuHtml(texte, 0);
}

// ---------------------------------------------------------------------------------------------
// Grouping levels

void TFicheCPChoixColonne::RecalculerCumuls() {
  // In the mode that depends on order, the grouped columns are the first visible ones. In the
  // independent mode, those marked Cumulee are taken first, then other groupable columns fill the
  // remaining levels: with A, B, C groupable, C marked and 2 levels, the result is C, A.
  FCumulees.clear();
  for (const std::string& nom : FOrdre) {
    if (static_cast<int32_t>(FCumulees.size()) >= FNombreCumuls) break;
    const TypeDescriptifColonne& d = Descriptif(nom);
    if (!d.Visible) continue;
    if (!FCumulsIndependantsOrdre) {
      // A visible column that cannot be grouped ends the series and lowers the number itself. With
      // 3 asked for and A, B groupable but not C, A and B stay and the combo goes to 2.
      if (!d.Cumulable) {
        FNombreCumuls = static_cast<int32_t>(FCumulees.size());
        SynchroniserCombo();
        break;
      }
      FCumulees.push_back(nom);
    } else if (d.Cumulee) {
      FCumulees.push_back(nom);
    }
  }
  // Second pass, for the levels the marked columns left open; the Groupee test prevents taking a
  // column twice.
  if (FCumulsIndependantsOrdre)
    for (const std::string& nom : FOrdre) {
      if (static_cast<int32_t>(FCumulees.size()) >= FNombreCumuls) break;
      const TypeDescriptifColonne& d = Descriptif(nom);
      if (d.Visible && d.Cumulable && !Groupee(nom)) FCumulees.push_back(nom);
    }
}

bool TFicheCPChoixColonne::NombreCumulsValide(int32_t N) {
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  // When order matters, the first N shown columns must all be groupable. Otherwise it is enough
  // that N of them are, wherever they stand. N = 0 passes in both modes.
  if (!FCumulsIndependantsOrdre) {
    // Also keeps the index within the list in the loop below.
    if (static_cast<int32_t>(destination.size()) < N) return false;
    for (int32_t i = 0; i < N; ++i)
      if (!Descriptif(NomDe(destination[static_cast<size_t>(i)])).Cumulable) return false;
    return true;
  }
  int32_t cumulables = 0;
  for (uint32_t e : destination) cumulables += Descriptif(NomDe(e)).Cumulable;
  return cumulables >= N;
}

bool TFicheCPChoixColonne::DefinirNombreCumuls(int32_t N) {
  // A refusal leaves the number, the grouping and the display as they were; the caller learns of
  // it from the result.
  if (!NombreCumulsValide(N)) return false;
  FNombreCumuls = N;
  RecalculerCumuls();
  FTransfert->MettreAJour();
  return true;
}

void TFicheCPChoixColonne::CBNombresCumulsChange() {
  // Converts the index back to a number, the reverse of SynchroniserCombo: index 0 means 1 group
  // when zero is not offered.
  const int32_t n = CBNombresCumuls->ItemIndex() + (FAutoriserZeroCumul ? 0 : 1);
  if (DefinirNombreCumuls(n)) {
    if (FSurModification) FSurModification();
    return;
  }
  // The combo already shows the refused choice, so it is put back to the number still in force
  // before the message appears.
  SynchroniserCombo();
  (void)AfficherInformationSimple(LoadResString(FicheCP_ChoixColonne_RS_ProblemeCumul),
                                  LoadResString(FicheCP_ChoixColonne_RS_ModificationImpossible));
}

// ---------------------------------------------------------------------------------------------
// Rules

bool TFicheCPChoixColonne::ReglePassage(uint32_t AElement, TypeRequete ARequete) {
  // Decides whether a column may change lists. Without grouping, or for an ungrouped column, the
  // protected flags are the whole rule; for a grouped one, the walk below looks further down
  // FOrdre for a column to take over its level.
  const std::string n = NomDe(AElement);
  const TypeDescriptifColonne& d = Descriptif(n);
  if (d.ToujoursVisible || d.FixedRight) return false;
  if (FNombreCumuls <= 0 || !Groupee(n)) return true;
  // A grouped column leaves only when a later column can take its level.
  const std::vector<std::string> s = NomsSelectionnesDestination();
  size_t i = static_cast<size_t>(std::find(FOrdre.begin(), FOrdre.end(), n) - FOrdre.begin());
  std::string c = n;
  // groupees starts at 1 for the column itself and counts the levels met from there on; libres
  // counts the visible, groupable, unselected columns able to fill them.
  int32_t groupees = 1, libres = 0;
  while (true) {
    const TypeDescriptifColonne& dc = Descriptif(c);
    // Stops on a column that stays, is not yet grouped and brings enough candidates. With A
    // grouped and selected and B groupable after it, B gives 1 level and 1 candidate, so A may
    // leave.
    if (dc.Visible && !Groupee(c) && !Contient(s, c) && groupees <= libres) break;
    if (i + 1 >= FOrdre.size()) break;
    c = FOrdre[++i];
    const TypeDescriptifColonne& dn = Descriptif(c);
    if (dn.Visible && Groupee(c)) ++groupees;
    if (dn.Visible && dn.Cumulable && !Contient(s, c)) ++libres;
    // A visible column that cannot be grouped blocks the series: nothing after it can move up to a
    // level.
    if (dn.Visible && !dn.Cumulable) break;
  }
  const TypeDescriptifColonne& dc = Descriptif(c);
  // Either no later column was reached, or the walk ended on one that cannot be grouped.
  if (c == n || !dc.Cumulable) return false;
  // With a groupable column reached, ending before the last one means the walk stopped on a valid
  // replacement. On the last column, it may simply have run out, so the conditions are checked
  // again.
  if (i + 1 < FOrdre.size()) return true;
  const bool tout = ARequete == ToutVersOrig || ARequete == ToutVersDest;
  // When everything moves at once, the selection no longer rules out the last column.
  return groupees >= libres && dc.Visible && !Groupee(c) && (tout || !Contient(s, c));
}

bool TFicheCPChoixColonne::RegleDeplacement(int32_t AAncienne, int32_t ANouvelle) {
  // Grouping that ignores order puts no limit on moves, not even for fixed columns.
  if (FCumulsIndependantsOrdre) return true;
  // Each selected line moves by this same distance, and one line that cannot move refuses the
  // whole move. Lines count from 1.
  const int32_t d = ANouvelle - AAncienne;
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  const int32_t n = static_cast<int32_t>(destination.size());
  auto nomLigne = [&](int32_t r) { return NomDe(destination[static_cast<size_t>(r - 1)]); };
  for (uint32_t ligne : FTransfert->GetSelectionDestination()) {
    const int32_t r = static_cast<int32_t>(ligne);
    if (r < 1 || r > n || r + d < 1 || r + d > n) return false;
    const TypeDescriptifColonne& col = Descriptif(nomLigne(r));
    if (col.Fixe || col.FixedRight) return false;
    if (d == 0) continue;
    const TypeDescriptifColonne& cible = Descriptif(nomLigne(r + d));
    // The column at the target is displaced as well, so it must not be fixed either.
    if (cible.Fixe || cible.FixedRight) return false;
    // Where at least one group is required, a column that cannot be grouped may not take the place
    // of a grouped one. Where zero is allowed the move passes, and RecalculerCumuls lowers the
    // number.
    if (!FAutoriserZeroCumul && !col.Cumulable && Groupee(nomLigne(r + d))) return false;
    if (FNombreCumuls >= 1 && ANouvelle > FNombreCumuls && Groupee(nomLigne(r)) && FNombreCumuls + 1 <= n &&
        !Descriptif(nomLigne(FNombreCumuls + 1)).Cumulable)
      return false;
  }
  return true;
}

// Moves A to the place B holds, in the panel and in FOrdre. Both have to change: the shown list is
// sorted again from FOrdre when a column comes back, and the results follow it.
void TFicheCPChoixColonne::DeplacerColonne(uint32_t A, uint32_t B) {
  if (FToutesFixes) return;
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  const auto pa = std::find(destination.begin(), destination.end(), A);
  const auto pb = std::find(destination.begin(), destination.end(), B);
  if (pa == destination.end() || pb == destination.end()) return;
  FTransfert->DeplacerDestination(static_cast<int32_t>(pa - destination.begin()),
                                  static_cast<int32_t>(pb - destination.begin()));
  const std::string na = NomDe(A), nb = NomDe(B);
  const auto oa = std::find(FOrdre.begin(), FOrdre.end(), na);
  const auto ob = std::find(FOrdre.begin(), FOrdre.end(), nb);
  if (oa != FOrdre.end() && ob != FOrdre.end()) {
    // Taken as an index before the erase, which invalidates the iterator. In A, B, C, moving A to
    // C gives index 2, and inserting there after the erase gives B, C, A; moving C to A gives C,
    // A, B.
    const size_t cible = static_cast<size_t>(ob - FOrdre.begin());
    FOrdre.erase(oa);
    FOrdre.insert(FOrdre.begin() + static_cast<std::ptrdiff_t>(std::min(cible, FOrdre.size())), na);
  }
  if (FSurModification) FSurModification();
  if (Descriptif(nb).Cumulable) RecalculerCumuls();
}

// ---------------------------------------------------------------------------------------------
// The other entries of the interface

void TFicheCPChoixColonne::DefinirActionLargeursParDefaut(std::function<void()> AAction) {
  BtnLargeursParDefaut->OnClick = [AAction = std::move(AAction)](TControl*) {
    if (AAction) AAction();
  };
  // Once visible, the button takes part in the layout, so its place in the footer has to be
  // computed again.
  BtnLargeursParDefaut->Show();
  Realign();
  Disposer();
}

void TFicheCPChoixColonne::DefinirDecorateur(const IPtr<IDecorateurChoixColonne>& ADecorateur) {
  if (!ADecorateur) return;
  FDecorateur = ADecorateur;
  // A decorator may come without a control and just listen to changes.
  if (TControl* c = FDecorateur->GetControle()) {
    c->SetParent(this);
    // Beside its neighbour: just above the footer, or just below the grouping box.
    if (c->Align() == TAlign::alBottom) (void)AjusterTailleAuContenu({PanelPiedDePage, c});
    else if (c->Align() == TAlign::alTop) (void)AjusterTailleAuContenu({GB_DefinitionCumul, c});
  }
  // The listener reads the names from the panel, so it may not be called before the panel is
  // built. The places that call it test it first, an empty function meaning nobody listens.
  if (FDecorateur->AvecNotification())
    FSurModification = [this] {
      std::vector<std::string> noms;
      GetNomsAffiches(noms);
      if (FDecorateur) FDecorateur->Notifier(noms, FNombreCumuls);
    };
  Realign();
  Disposer();
}

void TFicheCPChoixColonne::RetirerDecorateur() {
  if (!FDecorateur) return;
  // The control is detached while the decorator that supplies it is still held; after the reset it
  // could no longer be asked for.
  if (TControl* c = FDecorateur->GetControle()) c->SetParent(nullptr);
  FDecorateur.reset();
  FSurModification = nullptr;
  Realign();
  Disposer();
}

// Empties the lists ChargerDescriptifs adds to, so that the next Initialiser starts afresh. FNoms
// is left alone, as Initialiser rebuilds it.
void TFicheCPChoixColonne::Reinitialiser() {
  FDescripteurs.clear();
  FOrdre.clear();
  if (FTransfert) FTransfert->SetOnMoveItem([this](TComponent*, uint32_t A, uint32_t B) { DeplacerColonne(A, B); });
  FToutesFixes = false;
}

void TFicheCPChoixColonne::DefinirSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes,
                                              bool AValeur) {
  // The keys are matched with the IndexSurcolonne of the descriptors, and an index below 1 is
  // treated as no parent. This has no effect on columns already loaded.
  FSurcolonnes = ASurcolonnes;
  FAvecSurcolonnes = AValeur;
}

int32_t TFicheCPChoixColonne::GetEtatColonnes(std::vector<std::pair<std::string, bool>>& AEtat) {
  AEtat.clear();
  int32_t affichees = 0;
  const std::vector<uint32_t> origine = FTransfert->GetElementsOrigine();
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  for (const std::string& nom : FOrdre) {
    const uint32_t e = ElementDe(nom);
    const bool affichee = Contient(destination, e);
    // A column in neither list is left out; that is the case of one withdrawn by the dynamic
    // chooser, whose name stays in FOrdre.
    if (!affichee && !Contient(origine, e)) continue;
    AEtat.emplace_back(nom, affichee);
    affichees += affichee;
  }
  return affichees;
}

void TFicheCPChoixColonne::GetNomsAffiches(std::vector<std::string>& ANoms) {
  ANoms.clear();
  // Follows the order of display, where GetEtatColonnes follows FOrdre and includes the hidden
  // columns.
  for (uint32_t e : FTransfert->GetElementsDestination()) ANoms.push_back(NomDe(e));
}

void TFicheCPChoixColonne::GetDescripteursResultat(std::vector<TypeDescriptifColonne>& ADescriptifs) {
  ADescriptifs.clear();
  const std::vector<uint32_t> destination = FTransfert->GetElementsDestination();
  // Extra places taken so far by subcolumns. With A, a parent of three and B, the ranks are 1,
  // then 2, 3, 4, then 2 + 2 + 1 = 5 for B.
  int32_t o = 0;
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    const auto it = FDescripteurs.find(FOrdre[i]);
    if (it == FDescripteurs.end()) continue;
    const TypeDescriptifColonne& d = it->second;
    const bool visible = Contient(destination, ElementDe(d.Nom));
    const bool groupee = Groupee(d.Nom);
    if (!FAvecSurcolonnes || d.Souscolonnes.empty()) {
      TypeDescriptifColonne c = d;
      c.Rang = static_cast<int32_t>(i) + o + 1;
      c.Visible = visible;
      c.Cumulee = groupee;
      ADescriptifs.push_back(std::move(c));
      continue;
    }
    int32_t j = 0;
    // A grouped parent uses one level, so its first groupable subcolumn alone carries the mark.
    bool premiereCumulable = true;
    for (const TypeDescriptifColonne& sous : d.Souscolonnes) {
      TypeDescriptifColonne c = sous;
      c.Rang = static_cast<int32_t>(i) + o + j + 1;
      c.Visible = visible;
      c.Cumulee = groupee && sous.Cumulable && premiereCumulable;
      if (sous.Cumulable) premiereCumulable = false;
      ADescriptifs.push_back(std::move(c));
      ++j;
    }
    // The parent already has one place through i, so its j subcolumns add j - 1.
    if (j > 1) o += j - 1;
  }
}

// ---------------------------------------------------------------------------------------------
// The dynamic chooser

TFicheCPChoixColonneDynamique::TFicheCPChoixColonneDynamique(
    TComponent* AOwner, std::vector<IPtr<IUtilitaireAffichageColonneDynamique>> ASources)
    : TFicheCPChoixColonne(AOwner), FDynamiques(std::move(ASources)) {
  for (auto& s : FDynamiques) s->Demarrer();
  FZoneDynamique = new TVrSkinPanel(this);
  FZoneDynamique->SetParent(this);
  std::vector<TControl*> lignes;
  for (size_t i = 0; i < FDynamiques.size(); ++i) {
    const std::string libelle = FDynamiques[i]->Libelle();
    if (libelle.empty()) {
      // The null entry keeps Combos at the same index as FDynamiques.
      Combos.push_back(nullptr);
      continue;
    }
    auto* ligne = new TVrSkinPanel(FZoneDynamique);
    ligne->SetParent(FZoneDynamique);
    auto* l = new TVrLabel(ligne);
    l->SetParent(ligne);
    l->SetCaption(libelle);
    auto* cb = new TVrComboBox(ligne);
    cb->SetParent(ligne);
    cb->SetStyle(TComboBoxStyle::csDropDownList);
    std::vector<std::string> items;
    // Values start at 0 without a gap, so the item's index is the value itself; OnChange relies on
    // this when it passes ItemIndex.
    for (int32_t v = 0; v <= FDynamiques[i]->ValeurMax(); ++v) items.push_back(Format("%d", {v}));
    cb->SetItems(items);
    (void)cb->SelectionnerTexte(Format("%d", {FDynamiques[i]->ValeurCourante()}));
    cb->Tag = static_cast<intptr_t>(i);
    cb->OnChange = [this, cb](TControl*) { ChangerValeur(static_cast<size_t>(cb->Tag), cb->ItemIndex()); };
    // A row as high as its combo, 5 pixels below the one before; its label as wide as its text,
    // 5 pixels before the combo.
    ligne->SetBounds(0, 0, 400, cb->Height());
    ligne->SetMargins({.Left = TMargins{}.Left, .Top = 5, .Right = TMargins{}.Right, .Bottom = TMargins{}.Bottom});
    ligne->SetAlignWithMargins(true);
    ligne->SetAlign(TAlign::alTop);
    l->SetBounds(0, 0, l->Canvas().TextWidth(libelle) + 4, cb->Height());
    l->SetMargins({.Left = TMargins{}.Left, .Top = TMargins{}.Top, .Right = 5, .Bottom = TMargins{}.Bottom});
    l->SetAlignWithMargins(true);
    l->SetAlign(TAlign::alLeft);
    cb->SetBounds(0, 0, 60, cb->Height());
    cb->SetAlign(TAlign::alLeft);
    (void)AjusterTailleAuContenu({l, cb});
    lignes.push_back(ligne);
    Combos.push_back(cb);
  }
  // The zone is as high as its rows with their margins.
  FZoneDynamique->SetHeight(std::max(0, AjusterTailleAuContenu(lignes)));
  FZoneDynamique->SetMargins({.Left = TMargins{}.Left, .Top = TMargins{}.Top, .Right = TMargins{}.Right, .Bottom = TMargins{}.Bottom});
  FZoneDynamique->SetAlignWithMargins(true);
  FZoneDynamique->SetAlign(TAlign::alTop);
  // Cancelling has to reach each source, as their Demarrer was called when the form was made.
  BtnAnnuler->OnClick = [this](TControl*) {
    for (auto& s : FDynamiques) s->Annuler();
  };
  Realign();
  // The base constructor could only run its own Disposer, before the zone existed, so the layout
  // is done again here.
  Disposer();
}

TFicheCPChoixColonneDynamique::~TFicheCPChoixColonneDynamique() { FDynamiques.clear(); }

void TFicheCPChoixColonneDynamique::Disposer() {
  TFicheCPChoixColonne::Disposer();
  // The zone is null until this class's constructor creates it, and layout can be asked for
  // earlier.
  if (!FZoneDynamique) return;
  for (int i = 0; i < FZoneDynamique->ControlCount(); ++i) {
    TControl* ligne = FZoneDynamique->Controls(i);
    // Rows follow the zone's width and keep their top and height.
    ligne->SetBounds(0, ligne->Top(), FZoneDynamique->Width(), ligne->Height());
  }
}

void TFicheCPChoixColonneDynamique::ChangerValeur(size_t ASource, int32_t AValeur) {
  if (ASource >= FDynamiques.size() || !FTransfert) return;
  auto& s = FDynamiques[ASource];
  // Read before the names are requested, because the direction of the change decides whether they
  // are added or withdrawn. An equal value just refreshes the display.
  const int32_t ancienne = s->ValeurCourante();
  std::vector<std::string> noms;
  s->NomsColonnes(noms, AValeur);
  if (AValeur > ancienne) {
    for (const std::string& nom : noms) {
      // New names go at the end of both lists, unsorted, so the numbers of elements already in the
      // panel stay valid. A name seen before keeps its number and its place.
      if (!FDescripteurs.count(nom)) {
        FNoms.push_back(nom);
        FOrdre.push_back(nom);
      }
      const uint32_t e = ElementDe(nom);
      const bool visible = s->VisibleInitialement(nom);
      TypeDescriptifColonne d = TypeDescriptifColonne::Create(nom, s->TitreCourt(nom), s->TitreLong(nom), s->Hint(nom),
                                                              visible, false, false, static_cast<int32_t>(e), 0);
      FDescripteurs[nom] = d;
      if (visible) {
        // Tested first so that an element already shown is not added twice.
        if (!Contient(FTransfert->GetElementsDestination(), e)) FTransfert->AjouterDestination(e);
      } else {
        FTransfert->AjouterOrigine(e);
      }
    }
  } else if (AValeur < ancienne) {
    // Withdraws the elements from the panel alone; name, order and descriptor remain, so raising
    // the value again finds the same element numbers.
    for (const std::string& nom : noms) FTransfert->RetirerElement(ElementDe(nom));
  }
  FTransfert->MettreAJour();
}
