/*
 * Edits phone numbers with one masked line per kind, all kept in step with one model. Typing
 * travels from an edit to its line's event, then to the model, whose callbacks are passed on to
 * the owner. Values set by the program go to the model first, and a layout follows if the model
 * has asked for one since the last and a parent exists. The layout writes the model back into the
 * lines before it measures them. One flag mutes edit events during that writing, and another stops
 * a layout from starting inside another.
 */
#include "inputs/VrTelephones.h"

#include "platform/ui/Formes.h"

#include <algorithm>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "inputs/CanvasMesure.h"

namespace {
int Marge(const TControl& AControl) { return MulDiv96(20, PPIDe(AControl)); }

// The symbol-font glyph of each kind: home, mobile phone, briefcase, fax.
constexpr const char* KGlyphes[] = {"\xEF\x80\x95", "\xEF\x84\x8B", "\xEF\x82\xB1", "\xEE\xA4\xB6"};
}  // namespace

TPanelTelephoneEdition::TPanelTelephoneEdition(TComponent* AOwner, TypeGenreTelephone AGenre)
    : TVrSkinPanel(AOwner), FGenre(AGenre) {
  // The line's enabled state reaches its edits and its SMS box.
  GestionActivation = true;
  ParentBackground = true;
  Font().Style |= fsBold;
  // The event is taken by reference to the member, so a handler assigned after construction is
  // still found when the edit changes.
  auto masque = [this](const std::string& AMasque, TEvenementControle& AEvenement) {
    auto* e = new TVrEditMask(this);
    e->SetEditMask(AMasque);
    e->TabStop = true;
    e->SetParent(this);
    e->OnChange = [this, &AEvenement](TControl*) {
      if (!FEcriture && AEvenement) AEvenement(this);
    };
    return e;
  };
  FIndicatif = masque(TModeleTelephones::MasqueIndicatifSaisie(), OnIndicatif);
  FNumero = masque(TModeleTelephones::MasqueNumeroSaisie(), OnNumero);
  FSMS = new TVrCheckBox(this);
  FSMS->SetCaption(LoadResString(ModeleTelephones_RS_SMS));
  FSMS->TabStop = true;
  FSMS->SetParent(this);
  FSMS->OnClick = [this](TControl*) {
    if (OnSMS) OnSMS(this);
  };
  Disposer();
}

void TPanelTelephoneEdition::Disposer() {
  TCanvas& c = CanvasMesure(FNumero->Font());
  const int ppi = PPIDe(*this), marge = Marge(*this), trois = MulDiv96(3, ppi);
  // As high as the edits it holds (the standard height of an edit is the standard margin).
  SetHeight(marge);
  // Centres the edits; y goes negative if they are taller than the line, for instance -1 for a
  // 22-pixel edit in a 20-pixel line.
  const int h = FNumero->Height(), y = (Height() - h) / 2;
  // Room for five places: the "+", the space and up to three digits.
  FIndicatif->SetBounds(marge + trois, y, c.TextWidth("_____") + MulDiv96(4, ppi), h);
  FNumero->SetBounds(FIndicatif->Left() + FIndicatif->Width() + trois, y,
                     6 * c.TextWidth("\xE2\x80\x93\xE2\x80\x93 ") + MulDiv96(4, ppi), h);
  // The canvas held the number's font until here. The caption is measured in the box's own font,
  // so this must stay after both edit widths.
  c.Font = FSMS->Font();
  const int largeurSMS = FSMS->Visible() ? c.TextWidth(FSMS->Caption()) + MulDiv96(24, ppi) : 0;
  FSMS->SetBounds(FNumero->Left() + FNumero->Width() + trois, y, largeurSMS, h);
}

// Reads the bounds left by the last Disposer, so it is valid only once that has run for the
// current fonts and box visibility.
int TPanelTelephoneEdition::LargeurNecessaire() const {
  return FNumero->Left() + FNumero->Width() + (FSMS->Visible() ? FSMS->Width() + MulDiv96(3, PPIDe(*this)) : 0);
}

void TPanelTelephoneEdition::Rafraichir(const TModeleTelephones& AModele) {
  // Raised so that a change event from SetText is not taken for typing. An edit already holding
  // the same digits is left alone, which matters because this also runs from inside the number
  // edit's own change event.
  FEcriture = true;
  // The masks place the digits (the literals are not part of the value).
  if (TypeTelephone::ChiffresSeuls(FNumero->Text()) != AModele.GetNumero(FGenre)) FNumero->SetText(AModele.GetNumero(FGenre));
  if (TypeTelephone::ChiffresSeuls(FIndicatif->Text()) != AModele.GetIndicatif(FGenre))
    FIndicatif->SetText(AModele.GetIndicatif(FGenre));
  FEcriture = false;
  const bool visible = FGenre == TGTMobile && AModele.SmsVisible();
  FSMS->SetVisible(visible);
  FSMS->SetEnabled(visible && AModele.SmsActif());
  // Set by the program: the box's click would store the shown state as the person's choice.
  FSMS->SetCocheSansEvenement(visible && AModele.SmsAffiche());
  // The box's visibility has just been set and a hidden box takes no width, so the positions are
  // worked out again.
  Disposer();
}

void TPanelTelephoneEdition::Paint() {
  TVrSkinPanel::Paint();
  TCanvas& c = Canvas();
  const int deux = MulDiv96(2, PPIDe(*this));
  const TRect r = Rect(0, deux, FIndicatif->Left(), Height() - deux);
  // The kind's numeric value is the index, so the table must keep the order of the enumeration.
  DessinerSarpFontCode(c, r, KGlyphes[FGenre], taCenter, taVerticalCenter, clNone, clNone);
}

TVrTelephonesEdit::TVrTelephonesEdit(TComponent* AOwner) : TVrSkinPanel(AOwner) {
  GestionActivation = true;
  FTitre = new TVrLabel(this);
  FTitre->SetCaption(LoadResString(ModeleTelephones_RS_Telephones));
  FTitre->SetParent(this);
  for (int g = TGTFixe; g <= TGTFax; ++g) {
    auto genre = static_cast<TypeGenreTelephone>(g);
    auto* l = new TPanelTelephoneEdition(this, genre);
    l->SetParent(this);
    // A typed number refreshes the whole line, as the SMS box's state depends on the model; a
    // typed prefix is only stored.
    l->OnNumero = [this, genre](TControl*) {
      const std::string t = FLignes[genre]->EditNumero().Text();
      FModele.NumeroSaisi(genre, t);
      FLignes[genre]->Rafraichir(FModele);
    };
    l->OnIndicatif = [this, genre](TControl*) { FModele.IndicatifSaisi(genre, FLignes[genre]->EditIndicatif().Text()); };
    l->OnSMS = [this](TControl*) { FModele.SmsCoche(FLignes[TGTMobile]->CaseSMS().Checked()); };
    FLignes[genre] = l;
  }
  // The relays test the public callbacks at the time of the call, so the owner may set or clear
  // them at any moment.
  FModele.NumeroDuGenreChanged = [this](TypeGenreTelephone G, const std::string& T) {
    if (NumeroDuGenreChanged) NumeroDuGenreChanged(G, T);
  };
  FModele.IndicatifDuGenreChanged = [this](TypeGenreTelephone G, const std::string& T) {
    if (IndicatifDuGenreChanged) IndicatifDuGenreChanged(G, T);
  };
  FModele.AccepteSMSChanged = [this](bool A) {
    if (AccepteSMSChanged) AccepteSMSChanged(A);
  };
}

void TVrTelephonesEdit::SetParent(TWinControl* AParent) {
  TVrSkinPanel::SetParent(AParent);
  if (AParent) MiseEnPage();
}

void TVrTelephonesEdit::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  MiseEnPage();
}

void TVrTelephonesEdit::SetGenreTelephones(TypeGenresTelephones AGenres) {
  FModele.SetGenreTelephones(AGenres);
  MiseEnPageSiDemandee();
}

void TVrTelephonesEdit::SetGestionSMS(bool AValeur) {
  FModele.SetGestionSMS(AValeur);
  MiseEnPageSiDemandee();
}

void TVrTelephonesEdit::SetNumero(TypeGenreTelephone AGenre, const std::string& AValeur) {
  FModele.SetNumero(AGenre, AValeur);
  MiseEnPageSiDemandee();
}

void TVrTelephonesEdit::SetIndicatif(TypeGenreTelephone AGenre, const std::string& AValeur) {
  FModele.SetIndicatif(AGenre, AValeur);
  MiseEnPageSiDemandee();
}

// Without a parent the request stays pending: three setters called before SetParent cost one
// layout, done when the parent arrives.
void TVrTelephonesEdit::MiseEnPageSiDemandee() {
  if (FModele.DemandesDeMiseEnPage() != FDemandesFaites && Parent()) MiseEnPage();
}

void TVrTelephonesEdit::MiseEnPage() {
  // Resizing or refreshing below may lead back here; such a nested call is dropped.
  if (FRafraichissement) return;
  FRafraichissement = true;
  // Noted before the work starts, so a request the model makes during this pass still differs from
  // the count and is served by the next setter.
  FDemandesFaites = FModele.DemandesDeMiseEnPage();
  ++FMisesEnPage;
  TCanvas& c = CanvasMesure(FTitre->Font());
  FTitre->SetBounds(0, 0, c.TextWidth(FTitre->Caption()) + 4, c.TextHeight("0") + 4);
  int haut = FTitre->Height(), largeur = FTitre->Width();
  for (TPanelTelephoneEdition* l : FLignes) {
    const bool visible = FModele.LigneVisible(l->Genre());
    l->SetVisible(visible);
    // Must come before LargeurNecessaire, since it settles the SMS box and the line's height.
    // Hidden lines are refreshed too.
    l->Rafraichir(FModele);
    if (!visible) continue;
    l->SetBounds(0, haut, l->LargeurNecessaire(), l->Height());
    haut += l->Height() + 1;
    largeur = std::max(largeur, l->LargeurNecessaire());
  }
  // The widest line is known only after the first pass, hence a second one to give all lines the
  // same width.
  for (TPanelTelephoneEdition* l : FLignes) l->SetWidth(largeur);
  // A docked side belongs to the parent, so only the free dimension is set: height at top or
  // bottom, width at left or right, nothing for other alignments.
  switch (Align()) {
    case TAlign::alNone: SetBounds(Left(), Top(), largeur, haut); break;
    case TAlign::alTop:
    case TAlign::alBottom: SetHeight(haut); break;
    case TAlign::alLeft:
    case TAlign::alRight: SetWidth(largeur); break;
    default: break;
  }
  FRafraichissement = false;
}
