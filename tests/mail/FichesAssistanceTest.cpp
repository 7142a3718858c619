// The address check of the edits and the two small dialogs of the assistance form, on the headless
// screen, answered with the mouse.
#include <gtest/gtest.h>

#include "forms/EnvironnementFormes.h"
#include "mail/CourrierAssistance.h"
#include "mail/FicheChangementAdresseContact.h"
#include "mail/FicheCourrierParamAvances.h"
#include "mail/UtilitaireAdresseEmail.h"

class FichesAssistance : public FormesTest {};

TEST_F(FichesAssistance, MalformedAddressesTurnRedWithAHint) {
  auto* edit = new TVrEdit(Principale);
  edit->SetParent(Principale);
  struct TCas {
    const char* Texte;
    bool Rouge;
    const char* Hint;
  };
  // One edit goes through the three cases in this order, so the good pair at the end also has to
  // take back the red colour and the hint left by the two bad texts. The first two differ in
  // wording: a list with one bad entry gets the plural hint, a lone bad address the singular one.
  for (const TCas& c : {TCas{"a@exemple.fr;pas une adresse", true, "Au moins une des adresses e-mail est mal formée."},
                        TCas{"pas une adresse", true, "Adresse e-mail est mal formée."},
                        TCas{"a@exemple.fr;b@exemple.fr", false, ""}}) {
    TUtilitaireAdresseEmail::EditerDesAdresses(c.Texte, *edit);
    EXPECT_EQ(edit->Text(), c.Texte);
    EXPECT_EQ(edit->Font().Color == TUtilitaireAdresseEmail::CouleurErreur, c.Rouge) << c.Texte;
    EXPECT_EQ(edit->Hint, c.Hint);
    EXPECT_EQ(edit->ShowHint, c.Rouge);
  }
  EXPECT_EQ(edit->Font().Color, clWindowText);
  TFont f;
  EXPECT_FALSE(TUtilitaireAdresseEmail::SetFontPourAdresseMail("a@exemple.fr;b@exemple.fr", f, false)) << "one address only";
}

TEST_F(FichesAssistance, TheRecipientDialogClosesOnlyOnOneGoodAddress) {
  TFicheChangementAdresseContact f(Principale);
  f.Initialiser("a@exemple.fr;b@exemple.fr");
  bool refuse = false;
  // The clicks are handed over before ShowModal because that call returns only once the dialog has
  // closed. The variable refuse is captured by reference to carry the visibility seen after the
  // first click out to the checks below.
  Ensuite([&] {
    EXPECT_EQ(f.edtEmailContact->Text(), "a@exemple.fr;b@exemple.fr");
    Cliquer(f.btnCancel);
    refuse = f.Visible();
    f.edtEmailContact->SetText("support@exemple.fr");
    Cliquer(f.btnOk);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_TRUE(refuse) << "even the cancel button may not close it on two addresses";
  EXPECT_EQ(f.AdresseContact(), "support@exemple.fr");
  EXPECT_EQ(f.Caption(), "E-mail du destinataire :");
}

TEST_F(FichesAssistance, TheMethodDialogKeepsTheMethodItWasOpenedWith) {
  {
    // The block destroys this dialog before a second one opens. Validating with no other click
    // must give back me_Smtp, which shows that the me_Http expected further down comes from the
    // click on the other button.
    TFicheCourrierParamAvances f(Principale);
    f.Initialiser(me_Smtp);
    EXPECT_TRUE(f.rbMethodeSmtp->Checked());
    EXPECT_FALSE(f.rbMethodeHttp->Checked());
    Ensuite([&] { Cliquer(f.btnValider); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.Methode(), me_Smtp);
  }
  TFicheCourrierParamAvances f(Principale);
  f.Initialiser(me_Smtp);
  Ensuite([&] {
    Cliquer(f.rbMethodeHttp);
    Cliquer(f.btnValider);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(f.Methode(), me_Http);
  EXPECT_EQ(f.rbMethodeSmtp->Caption(), "Envoyer par e-mail (nécessite la saisie des paramètres SMTP)");
}
