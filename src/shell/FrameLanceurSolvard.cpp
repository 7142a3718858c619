/*
 * Hosts one content frame at a time between a state picture with its text and an action button.
 * The content frame reports its changes through OnSaisie, which this frame passes on to its own
 * OnSaisie; the button's press goes out through OnValider. Neither path refreshes the button here:
 * MettreAJourAction has to be called to do so.
 */
#include "shell/FrameLanceurSolvard.h"

#include "shell/OutilsLanceur.h"

// ---- TImageEtat ----

void TImageEtat::DefinirNom(const std::string& ANom) {
  FNom = ANom;
  Invalidate();
}

void TImageEtat::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  RemplirCouleurDeSaForme(*this, c);
  // Two names have a look of their own; every other name, the empty one included, gives the third
  // colour and "!".
  const bool ok = FNom == "HebergementCertificatOk";
  const bool connexion = FNom == "HebergementConnexionConsole";
  c.Brush.Color = ok ? TColor(0x3C9A3C) : connexion ? TColor(0xA85F1F) : TColor(0x3050C0);
  c.Pen.Color = c.Brush.Color;
  c.Ellipse(Rect(4, 4, r.Width() - 4, r.Height() - 4));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clWhite;
  c.Font.SetSize(20);
  c.Font.Style = fsBold;
  TRect t = r;
  c.DrawText(ok ? "\xE2\x9C\x93" : connexion ? "\xE2\x86\x92" : "!", t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TPanneauLanceur::EffacerFond(TCanvas& C) { RemplirCouleurDeSaForme(*this, C); }

// ---- TFrameLanceurSolvard ----

void TFrameLanceurSolvard::EffacerFond(TCanvas& C) { RemplirCouleurDeSaForme(*this, C); }

TFrameLanceurSolvard::TFrameLanceurSolvard(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 620, 400);
  Image1 = new TImageEtat(this);
  Image1->SetParent(this);
  Image1->SetBounds(20, 10, 64, 64);
  LabelIndication = new TLabel(this);
  LabelIndication->SetParent(this);
  LabelIndication->SetBounds(100, 6, 500, 80);
  LabelIndication->Font().SetSize(10);
  PanelPrincipal = new TPanneauLanceur(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetBounds(100, 90, 500, 230);
  BoutonValider = new TButton(this);
  BoutonValider->SetParent(this);
  BoutonValider->SetBounds(280, 340, 320, 34);
  BoutonValider->TabStop = true;
  BoutonValider->Default = true;
  BoutonValider->OnClick = [this](TControl*) {
    if (OnValider) OnValider();
  };
}

void TFrameLanceurSolvard::DefinirContenu(TFrameLanceur* AContenu) {
  if (FContenu) {
    // The old frame's callback is cut first, so that a frame taken out no longer reports changes
    // to this host.
    FContenu->OnSaisie = nullptr;
    FContenu->Hide();
    FContenu->SetParent(nullptr);
  }
  FContenu = AContenu;
  if (!FContenu) return;
  FContenu->SetParent(PanelPrincipal);
  // Built at 96 pixels per inch, shown at the window's resolution.
  AdapterAResolutionForme(*FContenu);
  // Comes after the scaling, so the content ends up at the panel's exact size.
  FContenu->SetBounds(0, 0, PanelPrincipal->Width(), PanelPrincipal->Height());
  FContenu->OnSaisie = [this] {
    if (OnSaisie) OnSaisie();
  };
  FContenu->Show();
  FContenu->SurAffichage();
}

void TFrameLanceurSolvard::DefinirImage(const std::string& ANom) {
  Image1->DefinirNom(ANom);
  Image1->Show();
}

void TFrameLanceurSolvard::DefinirTextes(const std::string& AIndication, const std::string& ABouton) {
  LabelIndication->SetCaption(AIndication);
  BoutonValider->SetCaption(ABouton);
}

// With no content frame the button is disabled.
void TFrameLanceurSolvard::MettreAJourAction() { BoutonValider->SetEnabled(FContenu && FContenu->EstComplet()); }
