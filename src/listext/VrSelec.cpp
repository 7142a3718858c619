#include "listext/VrSelec.h"

#include <algorithm>

#include "core/ObjetInterfacable.h"
#include "graphics/VrDPI.h"
#include "listext/ContenuSelecEnum.h"
#include "platform/ui/Application.h"

namespace {
constexpr int32_t KHauteurBoutons = 22, KMarge = 3, KLargeurBouton = 69;
}  // namespace

TPoint PositionSelecPresDe(const TRect& AAncre, int32_t ALargeur, int32_t& AHauteur, const TRect& Z) {
  int32_t x = AAncre.Right + 5, y = AAncre.Bottom + 5;
  const int32_t depasseX = x + ALargeur - Z.Right, depasseY = y + AHauteur - Z.Bottom;
  if (depasseX > 0 && depasseY <= 0) {
    x -= depasseX;
  } else if (depasseY > 0 && depasseX <= 0) {
    y -= depasseY;
  } else if (depasseX > 0 && depasseY > 0) {
    if (ALargeur > AHauteur) {
      x = std::max(Z.Left, AAncre.Left - ALargeur - 5);
      y -= depasseY;
    } else {
      y = std::max(Z.Top, AAncre.Top - AHauteur - 5);
      x -= depasseX;
    }
  }
  if (y < Z.Top) {
    AHauteur = std::max(20, AHauteur - (Z.Top - y));
    y = Z.Top;
  }
  x = std::max(x, Z.Left);
  return {x, y};
}

// The window's face for its list.
class TVrSelec::TConteneur : public TObjetInterfacable, public IContainerListeSelec {
 public:
  explicit TConteneur(TVrSelec& AFenetre) : TObjetInterfacable(true), F(AFenetre) {}
  void ActualiserValidation(IListeSelec*) override { F.ActualiserValidation(); }
  void SurFinValidation(IListeSelec*, uint8_t AResultat) override { F.SurFinValidation(AResultat); }
  void SurRequeteTraitee(IListeSelec*, uint8_t, int32_t) override {}
  void SetEditionEnCours(IListeSelec*, bool AEnCours) override { F.SetEditionEnCours(AEnCours); }
  void AjusterTaille(IListeSelec*, int32_t ALargeur, int32_t AHauteur) override { F.AjusterTaille(ALargeur, AHauteur); }

 private:
  TVrSelec& F;
};

TVrSelec::TVrSelec(const std::string& ACaption, const TRect& AAncre)
    : TVrSkinForm(Application().MainForm()), FAncre(AAncre) {
  SetCaption(ACaption);
  KeyPreview = true;
  FConteneur = Creer<TConteneur>(*this);
  FListe = new TListeSelec(FConteneur, this);
  FListe->NombreLignesFixes = 1;
  FPanelBoutons = new TVrSkinPanel(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetHeight(KHauteurBoutons);
  FPanelBoutons->SetAlign(TAlign::alBottom);
  BoutonFermer = new TVrButton(this);
  BoutonFermer->SetParent(FPanelBoutons);
  BoutonFermer->SetCaption(LoadResString(VrSelec_RS_Annuler));
  BoutonFermer->Cancel = true;
  BoutonFermer->SetWidth(KLargeurBouton);
  BoutonFermer->SetAlign(TAlign::alRight);
  BoutonFermer->OnClick = [this](TControl*) { Fermer(rsAnnule); };
  BoutonValider = new TVrButton(this);
  BoutonValider->SetParent(FPanelBoutons);
  BoutonValider->SetCaption(LoadResString(VrSelec_RS_Valider));
  BoutonValider->Default = true;
  BoutonValider->SetEnabled(false);
  BoutonValider->SetWidth(KLargeurBouton);
  BoutonValider->SetAlign(TAlign::alRight);
  BoutonValider->OnClick = [this](TControl*) {
    if (FValiderFerme) Fermer(rsValide);
    else (void)FListe->Valider();
  };
  FListe->SetParent(this);
  FListe->SetAlign(TAlign::alClient);
  FListeChoix = &FListe->ListeInterne();
  // Escape cancels, a click elsewhere too (unless the window stays or is modal).
  OnDeactivate = [this](TControl*) {
    if (FEnCours && (FOptions & (OptionSelec(cSelecResterSurPerteFocus) | OptionSelec(cSelecModale))) == 0)
      Fermer(rsAnnule);
  };
  OnClose = [this](TForm*, TCloseAction& AAction) {
    if (FResultat < 0) FResultat = rsAnnule;
    if (ModalResult() == mrNone) SetModalResult(FResultat);
    AAction = TCloseAction::caHide;
  };
  if (!FAncre.IsEmpty()) SetDecalage({FAncre.Right + 5, FAncre.Bottom + 5});
}

TVrSelec::~TVrSelec() {
  FListe->DetacherListeChoix();
  TContenuSelec* contenu = FListe->DetacherContenu();
  if ((FOptions & OptionSelec(cSelecDetruireContenu)) != 0 && contenu) contenu->Liberer();
}

TVrButton* TVrSelec::AjouterBoutonPersonnalise(const std::string& ACaption, std::function<void()> AAction) {
  auto* b = new TVrButton(this);
  b->SetParent(FPanelBoutons);
  b->SetCaption(ACaption);
  b->SetWidth(std::max(KLargeurBouton, b->LargeurNaturelle()));
  b->SetAlign(TAlign::alLeft);
  b->OnClick = [AAction = std::move(AAction)](TControl*) { AAction(); };
  FLargeurBoutonsPersonnalises += b->Width() + KMarge;
  return b;
}

int32_t TVrSelec::LargeurBoutons() const { return 2 * KLargeurBouton + KMarge + FLargeurBoutonsPersonnalises; }

int32_t TVrSelec::HauteurSupplementaire() const { return FPanelBoutons->Visible() ? KHauteurBoutons : 0; }

int TVrSelec::Executer(TContenuSelec* AContenu, TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe) {
  FEnCours = false;
  FOptions = AOptions;
  FResultat = -1;
  SetModalResult(mrNone);
  SetRedimensionnable((AOptions & OptionSelec(cSelecResizeable)) != 0);
  if (!FListe->DefinirContenu(AContenu, AOptionsListe)) {
    Fermer(rsAbandonne);
    return rsAbandonne;
  }
  FListe->AttacherListeChoix(FListeChoix);
  // A list that only shows has one button, which closes.
  const TypeOptionsListeSelec o = FListe->Options();
  if ((o.Contient(cSelecSansColorierSelection) && !o.ContientUne({cSelecAvecCheck, cSelecEditableDoubleClic, cSelecEditableCrayon})) ||
      (AOptions & OptionSelec(cSelecAvecBoutonFermer)) != 0 || o.Contient(cSelecEditionPure)) {
    BoutonValider->SetVisible(false);
    BoutonFermer->SetCaption(LoadResString(VrSelec_RS_Fermer));
  }
  return Afficher();
}

int TVrSelec::Afficher() {
  const TypeOptionsSelec AOptions = FOptions;
  ActualiserValidation();
  FEnCours = true;
  AjusterTaille(FListe->LargeurPreferee(), std::max(FListeChoix->Height(), 120));
  if (!FAncre.IsEmpty()) {
    int32_t h = Height();
    TSystemeFenetres* systeme = TSystemeFenetres::Courant();
    const TRect zone = systeme ? systeme->ZoneTravailPres(FAncre) : FAncre;
    const TPoint p = PositionSelecPresDe(FAncre, Width(), h, zone);
    SetBounds(p.X, p.Y, Width(), h);
    SetDecalage(p);
  }
  if ((AOptions & OptionSelec(cSelecModale)) != 0) {
    const int r = ShowModal();
    FEnCours = false;
    return r;
  }
  Show();
  if ((AOptions & OptionSelec(cSelecAutodetruire)) != 0) return rsRetourImmediat;
  while (FResultat < 0 && !Application().Terminated()) Application().HandleMessage();
  FEnCours = false;
  return FResultat < 0 ? rsAbandonne : FResultat;
}

void TVrSelec::ActualiserValidation() { BoutonValider->SetEnabled(FListe->EstValidable()); }

void TVrSelec::SurFinValidation(uint8_t AResultat) {
  if (AResultat == rvValide) Fermer(rsValide);
  else if (AResultat == rvRienACharger) Fermer(rsAbandonne);
}

void TVrSelec::SetEditionEnCours(bool AEnCours) {
  BoutonFermer->SetEnabled(!AEnCours);
  BoutonValider->SetEnabled(!AEnCours && FListe->EstValidable());
}

void TVrSelec::AjusterTaille(int32_t ALargeur, int32_t AHauteur) {
  int32_t l = (FOptions & OptionSelec(cSelecSansAdapterLargeur)) != 0 ? FListeChoix->Width()
                                                                      : std::max(ALargeur, LargeurBoutons());
  int32_t h = AHauteur;
  if ((FOptions & OptionSelec(cSelecSansAdapterHauteur)) != 0 || h <= 0 || (FEnCours && h < FListeChoix->Height()))
    h = FListeChoix->Height();
  const int32_t cadreL = Width() - ClientRect().Width(), cadreH = Height() - ClientRect().Height();
  SetBounds(Left(), Top(), l + cadreL, h + HauteurSupplementaire() + cadreH);
}

void TVrSelec::Fermer(int AResultat) {
  FResultat = AResultat;
  SetModalResult(AResultat);
  if ((FOptions & OptionSelec(cSelecModale)) == 0 && Visible()) Close();
}

TypeRangs TVrSelec::ExecuterListe(TContenuSelec* AContenu, int32_t ANombre, const TypeRangs& ASelection, int& AResultat,
                                  TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe) {
  FEnCours = false;
  FOptions = static_cast<TypeOptionsSelec>(AOptions & ~(OptionSelec(cSelecResterSurPerteFocus) | OptionSelec(cSelecAutodetruire)));
  FResultat = -1;
  SetModalResult(mrNone);
  const int32_t largeur = std::max(FListe->LargeurPreferee(), ClientRect().Width());
  FListe->DefinirContenuSimple(AContenu, ANombre, ASelection, AOptionsListe, largeur);
  FListe->AttacherListeChoix(FListeChoix);
  FValiderFerme = true;
  SetRedimensionnable((FOptions & OptionSelec(cSelecResizeable)) != 0);
  AResultat = Afficher();
  if (AResultat == rsAnnule) return {};
  return FListe->GetSelection().EnTableauCopie();
}

TypeRangs TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
    const std::string& ATitre, const std::vector<std::string>& ALabels, const std::vector<std::string>& AHints,
    const std::vector<TImage*>& AGraphics, const std::vector<TypeInfoChar>& ASarpFonts, const TypeRangs& ASelection,
    const TRect& ARectProtege, TypeOptionsSelec AOptionsFiche, TypeOptionsListeSelec AOptionsListe,
    const std::string& ATitreCol, TControl* AControleParallele, int& AModalResult) {
  TContenuSelecEnum contenu(ALabels, AHints, AGraphics, ASarpFonts, ATitreCol);
  TVrSelec f(ATitre, ARectProtege);
  f.Liste().NombreLignesFixes = ATitreCol.empty() ? 0 : 1;
  TypeOptionsListeSelec options = AOptionsListe;
  options.Inclure(cSelecAvecMultiSelection);
  // The column is as wide as the longest line of the labels, pictures included.
  TCanvas& canvas = f.ListeChoix().Liste().CanvasGrille();
  f.ListeChoix().Liste().PreparerPoliceMesure(canvas);
  int32_t large = 0;
  for (size_t r = 0; r < ALabels.size(); ++r) {
    int32_t image = r < AGraphics.size() && AGraphics[r] ? AGraphics[r]->Width() + ScaleDPI(10) : 0;
    for (const std::string& ligne : TContenuSelecEnum::LignesLabel(ALabels[r]))
      large = std::max(large, canvas.TextWidth(ligne) + image);
  }
  f.Liste().Initialiser({0}, {large + ScaleDPI(10)});
  if (AControleParallele) {
    AControleParallele->SetParent(&f);
    AControleParallele->SetAlign(TAlign::alTop);
    AControleParallele->SetVisible(true);
  }
  TypeRangs r = f.ExecuterListe(&contenu, static_cast<int32_t>(ALabels.size()), ASelection, AModalResult, AOptionsFiche,
                                options);
  if (AControleParallele) AControleParallele->SetParent(nullptr);
  f.Liste().DetacherListeChoix();
  (void)f.Liste().DetacherContenu();
  return r;
}
