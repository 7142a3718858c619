#include "diagnostics/VrFicParametrageTremalin.h"

#include <algorithm>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/OptionsWrapperSolvard.h"
#include "diagnostics/FrameSaisieDiverse.h"
#include "list/TremalinListe.h"
#include "shell/FicheLanceurSolvard.h"
#include "xi/BTree.h"

namespace {

// The column of one kind of the options list.
class TInfoColonneOption : public TInfoColonne {
 public:
  TInfoColonneOption(TypeColonneListe AGenre, TVrFicheParametrageTremalin& AFiche) : FGenre(AGenre), FFiche(AFiche) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    TypeOption l{};
    if (!FFiche.Table().Lire(ANumero, l) || l.FEstGroupe) return false;
    switch (FGenre) {
      case TypeColonneListe::colId: ACell.CreateStd(std::to_string(l.FIdxWrapper + 1), taRightJustify, ""); break;
      case TypeColonneListe::colProp: ACell.CreateStd(l.FProp, taLeftJustify, ""); break;
      case TypeColonneListe::colDesc: ACell.CreateStd(l.FDesc, taLeftJustify, ""); break;
      case TypeColonneListe::colType: ACell.CreateStd(l.FType, taLeftJustify, ""); break;
      case TypeColonneListe::colVal: ACell.CreateStd(l.FVal, taLeftJustify, ""); break;
      case TypeColonneListe::colDefault:
        if (l.FDefault) ACell.CreateImage("CocheVerte", taCenter, "", TVerticalAlignment::taVerticalCenter);
        else ACell.CreateStd("", taLeftJustify, "");
        break;
    }
    if (!l.FDefault && FGenre != TypeColonneListe::colId && FGenre != TypeColonneListe::colDefault)
      ACell.SetFontStyle(fsBold);
    ACell.FHint = l.FDesc;
    return true;
  }
  void AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&, bool& AContinuer) override {
    AContinuer = false;
    uint32_t n = 0;
    if (OruStringList && OruStringList->NumeroArticleLigne(ARow, n, true) && n) FFiche.EditerCellule(n, FGenre);
  }

 private:
  TypeColonneListe FGenre;
  TVrFicheParametrageTremalin& FFiche;
};

int32_t ComparerTextes(const std::string& A, const std::string& B) {
  int32_t r = 0;
  (void)ComparerTexte(A, B, r);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table

TTableAffOptions::TTableAffOptions() {
  DefinirTris("FNumeroPere", "FEstGroupe", "", "FEstDeploye", "FChampTri", "FVisible");
  SetArborescence(true);
}

int32_t TTableAffOptions::Comparer(const TypeOption& A, const TypeOption& B) {
  // Group rows: by their wrapper's name, always ascending.
  if (A.FEstGroupe || B.FEstGroupe) {
    if (A.FEstGroupe && B.FEstGroupe) return ComparerTextes(A.FDesc, B.FDesc);
    return A.FEstGroupe ? -1 : 1;
  }
  const int32_t sens = Interfaceur() && Interfaceur()->GetSensTris()[0] < 0 ? -1 : 1;
  int32_t r = 0;
  switch (ColonneTri) {
    case TypeColonneListe::colId: r = A.FIdxWrapper < B.FIdxWrapper ? -1 : A.FIdxWrapper > B.FIdxWrapper; break;
    case TypeColonneListe::colDefault: r = A.FDefault == B.FDefault ? 0 : (A.FDefault ? 1 : -1); break;
    case TypeColonneListe::colProp: r = ComparerTextes(A.FProp, B.FProp); break;
    case TypeColonneListe::colDesc: r = ComparerTextes(A.FDesc, B.FDesc); break;
    case TypeColonneListe::colType: r = ComparerTextes(A.FType, B.FType); break;
    case TypeColonneListe::colVal: r = ComparerTextes(A.FVal, B.FVal); break;
  }
  return sens * r;
}

void TTableAffOptions::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeOption& E) {
  if (!E.FEstGroupe) {
    AInfo = xi::TypeInfoCumul{};
    AInfo.NumeroArticle = ANumero;
    return;
  }
  AInfo = xi::TypeInfoCumul::CreateLigneSeule(E.FEstDeploye, xi::dcLigne);
  AInfo.NumeroArticle = ANumero;
  AInfo.Texte = E.FDesc;
}

// ---------------------------------------------------------------------------------------------
// The window

TVrFicheParametrageTremalin::TVrFicheParametrageTremalin(TComponent* AOwner, std::vector<TOptionsWrapper*> AWrappers,
                                                         bool AAppliquerImmediatement)
    : TVrSkinForm(AOwner, 1), TObjetInterfacable(false), FWrappers(std::move(AWrappers)),
      FAppliquerImmediatement(AAppliquerImmediatement) {
  KeyPreview = true;
  SetRedimensionnable(true);
  Position = TPosition::poOwnerFormCenter;
  SetCaption(LoadResString(VrFicParametrageTremalin_RS_Titre));
  SetBounds(0, 0, 1167, 624);
  auto panneau = [this](int AHauteur) {
    auto* p = new TVrSkinPanel(this);
    p->SetParent(this);
    p->SetHeight(AHauteur);
    p->SetAlign(TAlign::alBottom);
    return p;
  };
  auto bouton = [](TVrSkinPanel* AParent, const TResourceString& ATexte, int ALargeur, TAlign AAlign) {
    auto* b = new TVrButton(AParent);
    b->SetParent(AParent);
    b->SetCaption(LoadResString(ATexte));
    b->SetWidth(ALargeur);
    b->SetAlign(AAlign);
    b->TabStop = true;
    return b;
  };
  PanelBouton = panneau(26);
  BtnFermer = bouton(PanelBouton, VrFicParametrageTremalin_RS_Ok, 69, TAlign::alRight);
  BtnAnnuler = bouton(PanelBouton, VrFicParametrageTremalin_RS_Annuler, 69, TAlign::alRight);
  if (FAppliquerImmediatement) {
    BtnFermer->OnClick = [this](TControl*) { Close(); };
    BtnAnnuler->Hide();
  } else {
    BtnFermer->ModalResult = mrOk;
    BtnAnnuler->ModalResult = mrCancel;
  }
  PanelValeursParDefaut = panneau(26);
  BtnValeursParDefaut = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_ValeursParDefaut, 256, TAlign::alLeft);
  BtnValeursParDefaut->OnClick = [this](TControl*) { ValeursParDefaut(); };
  BtnSave = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_Sauvegarder, 93, TAlign::alLeft);
  BtnSave->OnClick = [this](TControl*) { Sauvegarder(); };
  BtnDelete = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_SupprimerSauvegarde, 140, TAlign::alLeft);
  BtnDelete->OnClick = [this](TControl*) { SupprimerSauvegarde(); };
  BtnDelete->Hint = LoadResString(VrFicParametrageTremalin_RS_HintSauvegarder);
  BtnSave->Hint = LoadResString(VrFicParametrageTremalin_RS_HintSauvegarder);

  FTable = std::make_unique<TTableAffOptions>();
  ListeParam = new TVrSkinListe(this);
  ListeParam->SetParent(this);
  ListeParam->SetAlign(TAlign::alClient);
  ListeParam->SetOruOptions(static_cast<TOruOptions>((1u << AvecMultiSelec) | (1u << AvecModification)));
  struct Def { TypeColonneListe Genre; const char* Nom; const char* Titre; int Largeur; };
  for (const Def& d : {Def{TypeColonneListe::colId, "colId", "", 40}, Def{TypeColonneListe::colProp, "colProp", "Identifiant", 260},
                       Def{TypeColonneListe::colDesc, "colDesc", "Description", 380}, Def{TypeColonneListe::colType, "colType", "Type", 120},
                       Def{TypeColonneListe::colVal, "colVal", "Valeur", 220}, Def{TypeColonneListe::colDefault, "colDefault", "Défaut", 60}}) {
    auto c = std::make_unique<TInfoColonneOption>(d.Genre, *this);
    c->Create(d.Nom, d.Titre, d.Titre, d.Largeur, "", false, nullptr);
    c->SetEditable(true);
    (void)ListeParam->AjouterInfoColonne(c.release());
  }
  ListeParam->SetNombreTris(1);
  ListeParam->SurTrierColonnes = [this](TVrCustomSkinListe* L, TypeTrisChanges) {
    const int c = L->GetCurseurTri(1).NumeroColonne();
    if (c >= 1 && c <= 6) FTable->ColonneTri = static_cast<TypeColonneListe>(c - 1);
    FTable->Reinitialiser();
  };
  ListeParam->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
  ListeParam->SetNomColonneTri(1, "colProp");
  for (TOptionsWrapper* w : FWrappers) w->SetSaisieValeur(this);
  Remplir();
}

TVrFicheParametrageTremalin::~TVrFicheParametrageTremalin() {
  for (TOptionsWrapper* w : FWrappers) w->SetSaisieValeur(nullptr);
  if (FAppliquerImmediatement)
    for (TOptionsWrapper* w : FWrappers) delete w;
  delete ListeParam;
  ListeParam = nullptr;
  FTable.reset();
}

bool TVrFicheParametrageTremalin::SaisirValeur(TypeValeurProp& AValeur, const std::string& ATitre, intptr_t,
                                               const std::vector<std::string>& ANoms, int32_t AMinOrdinal) {
  return SaisirValeurPropriete(AValeur, ATitre, ListeParam, ANoms, AMinOrdinal);
}

void TVrFicheParametrageTremalin::RemplirTextes(uint32_t ANumero) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  TOptionsWrapper& w = *FWrappers.at(static_cast<size_t>(l.FIndexWrapper));
  std::string chemin;
  TypeValeurProp v;
  (void)w.TrouverOption(l.FIdxWrapper, chemin, v);
  l.FProp = chemin;
  l.FDesc = w.GetDescriptionOption(l.FIdxWrapper);
  l.FType = w.GetNomTypeOption(l.FIdxWrapper);
  l.FVal = w.GetTexteValeurOption(l.FIdxWrapper);
  l.FDefault = w.EstValeurParDefaut(l.FIdxWrapper);
  (void)FTable->Modifier(ANumero, l);
}

void TVrFicheParametrageTremalin::Remplir() {
  FTable->ToutSupprimer();
  for (size_t i = 0; i < FWrappers.size(); ++i) {
    TOptionsWrapper& w = *FWrappers[i];
    w.Reinitialiser();
    TypeOption g{};
    g.FEstGroupe = true;
    g.FVisible = true;
    g.FEstDeploye = true;
    g.FDesc = w.Nom();
    g.FIndexWrapper = static_cast<int32_t>(i);
    const uint32_t groupe = FTable->Ajouter(g);
    for (int n = 0; n < w.NbOptions(); ++n) {
      TypeOption o{};
      o.FVisible = true;
      o.FNumeroPere = groupe;
      o.FIdxWrapper = n;
      o.FIndexWrapper = static_cast<int32_t>(i);
      RemplirTextes(FTable->Ajouter(o));
    }
  }
  FTable->Rafraichir();
  FTable->Reinitialiser();
}

uint32_t TVrFicheParametrageTremalin::LigneOption(int32_t AWrapper, int32_t AOption) {
  for (uint32_t n : FTable->NumerosArticles()) {
    TypeOption l{};
    if (FTable->Lire(n, l) && !l.FEstGroupe && l.FIndexWrapper == AWrapper && l.FIdxWrapper == AOption) return n;
  }
  return 0;
}

TypeOption TVrFicheParametrageTremalin::Ligne(uint32_t ANumero) {
  TypeOption l{};
  (void)FTable->Lire(ANumero, l);
  return l;
}

void TVrFicheParametrageTremalin::Appliquer(int32_t AWrapper) {
  if (FAppliquerImmediatement) FWrappers.at(static_cast<size_t>(AWrapper))->RelierValeurs();
}

void TVrFicheParametrageTremalin::EditerCellule(uint32_t ANumero, TypeColonneListe AColonne) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  if (AColonne == TypeColonneListe::colDefault) {
    if (!l.FDefault) RetablirDefaut(ANumero);
    return;
  }
  (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->ModifierOption(l.FIdxWrapper, 0);
  Appliquer(l.FIndexWrapper);
  RemplirTextes(ANumero);
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::RetablirDefaut(uint32_t ANumero) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->RetablirDefaut(l.FIdxWrapper);
  Appliquer(l.FIndexWrapper);
  RemplirTextes(ANumero);
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::ValeursParDefaut() {
  for (uint32_t n : FTable->NumerosArticles()) {
    TypeOption l{};
    if (!FTable->Lire(n, l) || l.FEstGroupe) continue;
    (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->RetablirDefaut(l.FIdxWrapper);
    RemplirTextes(n);
  }
  for (size_t i = 0; i < FWrappers.size(); ++i) Appliquer(static_cast<int32_t>(i));
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::Sauvegarder() {
  for (TOptionsWrapper* w : FWrappers) w->EcrireFichier();
}

void TVrFicheParametrageTremalin::SupprimerSauvegarde() {
  for (TOptionsWrapper* w : FWrappers) w->EffacerFichier();
}

void RecenserAfficheurOptionsDebug() {
  TFicheLanceurSolvard::AfficheurOptionsDebug() = [](TForm* AOwner, const std::string& ATitre) {
    auto* w = new TOptionsWrapperSolvard();
    w->DeclarerOptions(false);
    auto* f = new TVrFicheParametrageTremalin(AOwner, {w}, true);
    f->SetCaption(ATitre);
    f->OnClose = [](TForm*, TCloseAction& AAction) { AAction = TCloseAction::caFree; };
    f->Show();
  };
}

void RetirerAfficheurOptionsDebug() { TFicheLanceurSolvard::AfficheurOptionsDebug() = nullptr; }
