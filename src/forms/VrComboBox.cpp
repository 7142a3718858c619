#include "forms/VrComboBox.h"

#include <algorithm>

#include "forms/VrListBox.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Assertion.h"

namespace {
constexpr int KLargeurBarreVerticale = 17;  // px at 96 pixels per inch

// The pop-up list of the toolkit behind the class library's drop-down interface.
class TListeDeroulanteVr : public IListeDeroulante {
 public:
  explicit TListeDeroulanteVr(TVrCustomComboBox& ACombo) : FCombo(ACombo), FLien(&ACombo) {
    FLien.SetOnSelection([this] {
      if (OnChoix) OnChoix(FLien.GetElementChoisi());
    });
    FLien.SetOnFermeture([this] {
      if (OnFermeture) OnFermeture();
    });
  }
  void Ouvrir(TWinControl& AHote, const std::vector<std::string>& AItems, int AChoisi, int ALargeur,
              int ALignes) override {
    const bool dessine = FCombo.OnComboBoxDrawItem || FCombo.IndexEntete >= 0;
    if (dessine)
      FLien.SetOnDrawItem([this](void*, int AIndex, const TRect& ARect, uint32_t AEtat) {
        FCombo.DrawItem(FLien.GetCanvas(), AIndex, ARect, AEtat);
      });
    else
      FLien.SetOnDrawItem(nullptr);
    FLien.SetDropDownCount(ALignes);
    // The box's font, at the box's resolution: the list's window takes it first.
    FLien.Liste().PrendreResolutionHote();
    FLien.Liste().Font() = FCombo.Font();
    // The row height in force now: ItemHeight as set at this opening, measured by the owner.
    int hauteur = FCombo.ItemHeight;
    if (FCombo.OnMeasureItem) {
      int plus = 0;
      for (int i = 0; i < static_cast<int>(AItems.size()); ++i) {
        int h = hauteur;
        FCombo.OnMeasureItem(&FCombo, i, h);
        plus = std::max(plus, h);
      }
      hauteur = plus;
    }
    FLien.Liste().HauteurElementImposee = std::max(0, hauteur);
    FLien.DropDown({0, 0}, AItems, ALargeur, AHote.Height(), AChoisi);
    // The list is exactly as wide as the box asked (its own measure may be wider).
    TRect b = FLien.Liste().BornesListe();
    b.SetWidth(ALargeur);
    FLien.Liste().SetBornesListe(b);
    FLien.Liste().FenetreListe().SetBounds(b.Left, b.Top, b.Width(), b.Height());
    FLien.Liste().SetWidth(b.Width());
  }
  void Fermer() override { FLien.Hide(); }
  bool Ouverte() const override { return const_cast<TAutoCloseListBoxAbstractLinker&>(FLien).DroppedDown(); }

 private:
  TVrCustomComboBox& FCombo;
  TAutoCloseListBoxAbstractLinker FLien;
};
}  // namespace

TVrCustomComboBox::TVrCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(TComboBoxStyle::csDropDownList);
  InitialiserPoliceControle(&Font(), CouleurTexteParDefaut(true));
  SetColor(CouleurFondSaisie(false));
  ShowHint = true;
  DropDownCount = 30;
  PreparerControleSaisie(this, seFont | seClient | seBorder);
  TCustomComboBox::SetBounds(0, 0, 145, HauteurStandard());
}

int TVrCustomComboBox::PPI() const {
  return PPIDe(*this);
}

int TVrCustomComboBox::HauteurStandard() const { return MulDiv96(FHauteurBase, PPI()); }

void TVrCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TCustomComboBox::SetBounds(ALeft, ATop, AWidth, HauteurStandard());
}

void TVrCustomComboBox::ScaleBy(int AM, int AD) {
  TCustomComboBox::ScaleBy(AM, AD);
  InitialiserPoliceControle(&Font(), CouleurTexteParDefaut(true));
  Font().PixelsPerInch = PPI();
  SetBounds(Left(), Top(), Width(), 0);
}

void TVrCustomComboBox::SetEnabled(bool AEnabled) {
  TCustomComboBox::SetEnabled(AEnabled);
  SetColor(CouleurFondSaisie(!Enabled()));
}

void TVrCustomComboBox::SetDefaultText(const std::string& ATexte) {
  FDefaultText = ATexte;
  Invalidate();
}

bool TVrCustomComboBox::DefaultTextVisible() const {
  return ItemIndex() == -1 && !DroppedDown() && Style() != TComboBoxStyle::csSimple && !Champ() && !FDefaultText.empty();
}

int TVrCustomComboBox::SelectionnerTexte(const std::string& ATexte) {
  const int i = IndexOf(ATexte);
  if (i >= 0) SetItemIndex(i);
  return i;
}

void TVrCustomComboBox::FocusSiPossible() {
  TWinControl* c = Champ() ? static_cast<TWinControl*>(Champ()) : this;
  if (c->CanFocus()) c->SetFocus();
}

int TVrCustomComboBox::LargeurListeNecessaire() {
  TCanvas& c = Canvas();
  c.Font = Font();
  const TForm* f = FormeParente();
  const TRect travail = ZoneTravailDuControle(*this);
  const int limite = travail.Width() * 2 / 3;
  int l = 0;
  if (!Items().empty()) {
    // A row of the drop-down list: the text and a margin of 4 pixels.
    const int hauteurElement = c.TextHeight("0") + MulDiv96(4, PPI());
    for (int i = 0; i < static_cast<int>(Items().size()); ++i) {
      int w;
      if (OnCalcItemWidth) {
        w = OnCalcItemWidth(this, c, i);
      } else {
        w = c.TextWidth(Items()[static_cast<size_t>(i)]);
        if (IndexEntete >= 0) w += hauteurElement / 2;
        if (limite > 0 && w > limite) {
          l = limite;
          break;
        }
      }
      l = std::max(l, w);
    }
  } else {
    l = c.TextWidth(Text());
  }
  return l + MulDiv96(KLargeurBarreVerticale, f ? f->PixelsPerInch : 96) + 10;
}

void TVrCustomComboBox::AdjustDropDown() {
  if (FLargeurARecalculer) {
    FLargeurARecalculer = false;
    Perform(CB_SETDROPPEDWIDTH, std::max(Width(), LargeurListeNecessaire()));
  }
}

std::unique_ptr<IListeDeroulante> TVrCustomComboBox::CreerListe() { return std::make_unique<TListeDeroulanteVr>(*this); }

void TVrCustomComboBox::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
      TCustomComboBox::WndProc(M);
      FLargeurARecalculer = true;
      return;
    case CB_SETCURSEL:
      TCustomComboBox::WndProc(M);
      Invalidate();  // the default text comes and goes
      return;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      if (info && info->HintStr) {
        const std::string t = DefaultTextVisible() ? FDefaultText : Text();
        TCanvas& c = Canvas();
        c.Font = Font();
        const TRect r = CalculerRectTexte(c, 0, 0, 0, t, atGauche, {}, odtLigneUnique);
        if (!t.empty() && r.Width() > FDernierRect.Width()) {
          if (!info->HintStr->empty()) *info->HintStr += "\n";
          *info->HintStr += t;
        }
      }
      break;
    }
    default:
      break;
  }
  TCustomComboBox::WndProc(M);
}

bool TVrCustomComboBox::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (MoletteInactive) return true;
  return TCustomComboBox::DoMouseWheel(AShift, ADelta, AMousePos);
}

void TVrCustomComboBox::Paint() {
  // The theme may change while the box lives.
  if (const TColor fond = CouleurFondSaisie(!Enabled()); Color() != fond) SetColor(fond);
  if (Champ() && Champ()->Color() != Color()) {
    Champ()->SetColor(Color());
    Champ()->SetFont(Font());
  }
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool focus = Focused() || (Champ() && Champ()->Focused());
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(r);
  c.Brush.Color = focus || DroppedDown() ? CouleurBordureFocus() : CouleurBordureSaisie();
  c.FrameRect(r);
  if (!Champ()) {
    const TRect e = RectElement();
    TSauvegardeCanvas s(c);
    c.IntersectClipRect(e);
    uint32_t etat = odComboBoxEdit;
    if (Focused() && !DroppedDown()) etat |= odSelected | odFocused;
    if (DefaultTextVisible()) {
      FDernierRect = e;
      FDernierRect.Left += 1;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = Color();
      c.FillRect(e);
      InitialiserPolice(&c.Font, fsItalic, 8, CouleurTexteParDefaut(false));
      c.Font.Name = "Arial";
      c.Brush.Style = TBrushStyle::bsClear;
      TRect t = e;
      t.Left += 2;
      c.DrawText(FDefaultText, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    } else {
      DrawItem(c, ItemIndex(), e, etat);
    }
  }
  PeindreBouton(c, RectBouton());
}

void TVrCustomComboBox::PeindreBouton(TCanvas& c, const TRect& ARect) {
  TRect b = ARect;
  b.Inflate(-1, -1);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = DroppedDown() ? CouleurFondSelection() : Color();
  c.FillRect(b);
  const TColor fleche = DroppedDown() ? CouleurTexteSelection() : CouleurTexteParDefaut(Enabled());
  DessinerFlecheAlignee(c, b, std::max(5, b.Height() / 3), dfBas, 2, 2, fleche, fleche);
}

void TVrCustomComboBox::DrawItem(TCanvas& c, int AIndex, const TRect& ARect, uint32_t AState) {
  FDernierRect = ARect;
  FDernierRect.Left += (AState & odComboBoxEdit) ? 1 : 2;
  if (Items().empty()) AIndex = -1;
  VR_ASSERT(AIndex >= -1 && AIndex < static_cast<int>(Items().size()));
  const bool choisi = (AState & odSelected) != 0;
  const int hauteur = ARect.Height();
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsSolid;
  if (AIndex >= 0 && AIndex == IndexEntete) {
    // A header: white on grey (the selection colours when chosen), an arrow, then the text.
    c.Brush.Color = choisi ? CouleurFondSelection() : clGrayText;
    c.Font.Color = choisi ? CouleurTexteSelection() : clWhite;
    c.FillRect(ARect);
    TRect f = ARect;
    f.Inflate(2, 2);
    const TRect fl = DessinerFlecheAlignee(c, f, std::max(3, hauteur / 2), dfDroite, 0, 2, clBlack, clWhite);
    TRect t = ARect;
    t.Left = fl.Right + hauteur / 3;
    c.Brush.Style = TBrushStyle::bsClear;
    DessinerTexteDansRect(c, t, Items()[static_cast<size_t>(AIndex)], taLeftJustify, odtLigneUnique);
    return;
  }
  const TVrDrawItem& evenement =
      AIndex == ItemIndex() && !DroppedDown() && OnClosedBoxDrawItem ? OnClosedBoxDrawItem : OnComboBoxDrawItem;
  c.Brush.Color = choisi ? CouleurFondSelection() : Color();
  c.Font.Color = choisi ? CouleurTexteSelection() : CouleurTexteParDefaut(Enabled());
  c.FillRect(ARect);
  if (evenement && AIndex >= 0) {
    evenement(this, c, AIndex, ARect.Width(), ARect.Height(), ARect, AState);
    return;
  }
  if (AIndex < 0) return;
  c.Brush.Style = TBrushStyle::bsClear;
  TRect t = ARect;
  t.Left += 2;
  c.DrawText(Items()[static_cast<size_t>(AIndex)], t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}
