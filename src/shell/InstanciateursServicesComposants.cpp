#include "shell/InstanciateursServicesComposants.h"

#include <algorithm>

#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {

struct TGenreToast {
  char32_t Glyphe;
  TColor Fond;
};
constexpr TGenreToast GenresToast[] = {{0xF00C, TColor(0x345700)}, {0xE931, TColor(0xA85900)}, {0xF12A, TColor(0xB40091)},
                                       {0xF071, TColor(0x0000B5)}};

class TInstanciateurToast : public TObjetInterfacable, public IInstanciateurToast {
 public:
  TInstanciateurToast() : TObjetInterfacable(true) {}
  IPtr<IToast> CreerToast(TControl* AProprietaire) override {
    if (!AProprietaire) return nullptr;
    return IPtr<IToast>(static_cast<IToast*>(Creer<TVrToastForm>(AProprietaire)));
  }
};

TForm* FormeDe(TControl* AControle) {
  for (TControl* c = AControle; c; c = c->Parent())
    if (auto* f = dynamic_cast<TForm*>(c)) return f;
  return nullptr;
}

}  // namespace

IPtr<IInstanciateurToast> TInstanciateursServicesComposants::InstanciateurToast() {
  if (Toast) return Toast;
  return CreerInterface<IInstanciateurToast, TInstanciateurToast>();
}

TVrToastForm::TVrToastForm(TControl* AProprietaire)
    : TForm(FormeDe(AProprietaire) ? FormeDe(AProprietaire) : Application().MainForm(), TGenreFenetre::gfPopup),
      TObjetInterfacable(false),
      FAncre(AProprietaire ? AProprietaire : Application().MainForm()) {
  BorderStyle = TFormBorderStyle::bsNone;
  SetBounds(0, 0, 240, 50);
  OnClick = [this](TControl*) { Masquer(); };
}

void TVrToastForm::Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) {
  FGenre = AGenre < 4 ? AGenre : 1;
  FTexte = ATexte;
  SetColor(GenresToast[FGenre].Fond);
  if (FAncre) {
    const TPoint o = FAncre->ClientToScreen({0, 0});
    const TRect r = Rect(o.X, o.Y, o.X + FAncre->Width(), o.Y + FAncre->Height());
    if (ADansLeCoin)
      SetBounds(r.Right - Width() - 2, r.Bottom - Height() - 2, Width(), Height());
    else
      SetBounds((r.Left + r.Right) / 2 - Width() / 2, (r.Top + r.Bottom) / 2 - Height() / 2, Width(), Height());
  }
  Show();
  Invalidate();
}

void TVrToastForm::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(r);
  c.Brush.Style = TBrushStyle::bsClear;
  std::string glyphe;
  AjouterCodePoint(glyphe, GenresToast[FGenre].Glyphe);
  c.Font.Name = "Sarp-Font";
  c.Font.Color = clWhite;
  c.Font.SetSize(12);
  TRect g = Rect(8, 13, 28, 37);
  c.DrawText(glyphe, g, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Font.Name = "Arial";
  c.Font.SetSize(10);
  // Wrapped lines are centred as a block: measured first.
  const TRect zone = Rect(33, 5, r.Right - 8, r.Bottom - 5);
  TRect mesure = zone;
  c.DrawText(FTexte, mesure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  const int h = std::min(mesure.Height(), zone.Height());
  TRect t = Rect(zone.Left, zone.Top + (zone.Height() - h) / 2, zone.Right, zone.Top + (zone.Height() - h) / 2 + h);
  c.DrawText(FTexte, t, DT_CENTER | DT_WORDBREAK);
}
