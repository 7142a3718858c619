/*
 * Checks the mail value types in memory, with no server: cleaning of names, gathering of
 * recipients, validity of addresses, and when accounts and SMTP settings count as complete. The
 * completeness tests build one object step by step and ask EstIncomplet again after each change,
 * so their lines cannot be reordered freely: a later expectation rests on the fields set before
 * it.
 */
#include "mail/TypesEMail.h"

#include <gtest/gtest.h>

#include "platform/thread/Horloge.h"

namespace {

TEST(TypesEMailTest, NameLosesBracketsQuotesAndLineBreaks) {
  // Each quote or angle bracket becomes one underscore, hence two on either side of Chef, and CR
  // and LF become one space each. The Bcc text therefore stays inside the name instead of starting
  // a header line of its own.
  auto n = TypeNomEtAdresseEMail::Create("Jean \"<Chef>\"\r\nBcc: x@y.fr", "jean@exemple.fr");
  EXPECT_EQ(n.Nom, "Jean __Chef__  Bcc: x@y.fr");
  EXPECT_EQ(n.EnTexte(), "\"Jean __Chef__  Bcc: x@y.fr\" <jean@exemple.fr>");
  EXPECT_EQ(TypeNomEtAdresseEMail::Create("", "a@b.fr").EnTexte(), "a@b.fr");
}

TEST(TypesEMailTest, RecipientAddressesAreSortedUniqueAndChecked) {
  TypeCourrierSmtp c;
  c.Destinataires[gdeDirect] = {TypeNomEtAdresseEMail::Create("", "b@x.fr"), TypeNomEtAdresseEMail::Create("", "a@x.fr")};
  c.Destinataires[gdeEnCopie] = {TypeNomEtAdresseEMail::Create("B", "b@x.fr")};
  c.Destinataires[gdeEnCopieCachee] = {TypeNomEtAdresseEMail::Create("", "B@x.fr")};
  EXPECT_EQ(c.AdressesDestinataires(), (std::vector<std::string>{"B@x.fr", "a@x.fr", "b@x.fr"}));
  // The entry is filled by braces, without Create, so the exception has to come from the check
  // made while the addresses are gathered.
  c.Destinataires[gdeEnCopieCachee].push_back({"", "evil@x.fr>\r\nRCPT TO:<autre@x.fr"});
  EXPECT_THROW((void)c.AdressesDestinataires(), EEMail);
  // A mail without a single recipient throws too, rather than giving an empty list.
  EXPECT_THROW((void)TypeCourrierSmtp().AdressesDestinataires(), EEMail);
}

struct TCasAdresse {
  const char* Nom;
  const char* Adresse;
  bool Valide;
};
class AdresseEMailTest : public ::testing::TestWithParam<TCasAdresse> {};
TEST_P(AdresseEMailTest, Validity) { EXPECT_EQ(EstAdresseEMailValide(GetParam().Adresse), GetParam().Valide); }
INSTANTIATE_TEST_SUITE_P(Cas, AdresseEMailTest,
                         ::testing::Values(TCasAdresse{"Simple", "jean@exemple.fr", true},
                                           TCasAdresse{"DottedLocal", "jean.dupont@mail.exemple.fr", true},
                                           TCasAdresse{"NonAsciiLocal", "josé@exemple.fr", true},
                                           TCasAdresse{"DomainWithoutDot", "jean@localhost", false},
                                           TCasAdresse{"TwoAts", "a@b@c.fr", false},
                                           TCasAdresse{"Blank", "je an@exemple.fr", false},
                                           TCasAdresse{"LineBreak", "a@b.fr\r\nDATA", false},
                                           TCasAdresse{"EmptyLabel", "a@b..fr", false},
                                           TCasAdresse{"Bracket", "a@b.fr>", false},
                                           TCasAdresse{"Empty", "", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(TypesEMailTest, AccountInUseAndCompleteness) {
  TypeComptesExpediteur comptes;
  comptes.CompteUtilise = "moi@exemple.fr";
  // The account in use has no entry in InfoExpediteurs yet. That counts as incomplete, but
  // ExpediteurUtilise still answers with defaults that carry its address.
  EXPECT_TRUE(comptes.EstIncomplet());
  TypeInfoExpediteurSmtp defaut = comptes.ExpediteurUtilise();
  EXPECT_EQ(defaut.NomEtAdresse.Adresse, "moi@exemple.fr");
  EXPECT_TRUE(defaut.TousEnCopieCachee && defaut.EnvoyerSurLeServeur && defaut.UtiliserIdentiteConnecte);
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Moi", "moi@exemple.fr");
  e.Confirmes = true;
  comptes.InfoExpediteurs.push_back(e);
  EXPECT_FALSE(comptes.EstIncomplet());
  // Keeping a copy asks for more than a confirmed account: with nothing else filled in, it is
  // incomplete again.
  comptes.InfoExpediteurs[0].ConserverUneCopie = true;
  EXPECT_TRUE(comptes.EstIncomplet());

  TypeParametresSmtp p;
  p.ComptesExpediteur = comptes;
  p.ComptesExpediteur.InfoExpediteurs[0].ConserverUneCopie = false;
  // This flag belongs to the whole set of accounts, not to one sender. While it is true, p is
  // complete with its other settings left at their defaults.
  p.ComptesExpediteur.EnvoyerSurLeServeur = true;
  EXPECT_FALSE(p.EstIncomplet());
  p.ComptesExpediteur.EnvoyerSurLeServeur = false;
  EXPECT_TRUE(p.EstIncomplet());
}

TEST(TypesEMailTest, SmtpSettingsCompletenessAndTokenExpiry) {
  THorlogeVirtuelle horloge;
  THorlogeInstallee installee(horloge);
  TypeConfigSmtp c;
  c.Initialiser();
  c.NomServeur = "smtp.exemple.fr";
  c.PortTcpServeur = 587;
  EXPECT_TRUE(c.EstIncomplet());
  c.Confirmes = true;
  EXPECT_FALSE(c.EstIncomplet());
  c.AvecAuthentification = true;
  c.Identifiant.Affecter("moi");
  EXPECT_TRUE(c.EstIncomplet());
  EXPECT_THROW(c.VerifierComplet(), EEMail);
  c.MotDePasse.Affecter("secret");
  EXPECT_FALSE(c.EstIncomplet());
  // One millisecond before the virtual clock's present time. The date counts only under gasOAuth,
  // so the same value gives false, then true once the kind changes.
  c.ConfigOAuth.ExpirationJetonAcces = horloge.TickCountMs() - 1;
  EXPECT_FALSE(c.JetonExpire());
  c.GenreAuthentification = gasOAuth;
  EXPECT_TRUE(c.JetonExpire());
  EXPECT_TRUE(c.EstIncomplet());
  c.ConfigOAuth.PointTermJeton = "https://jeton";
  c.ConfigOAuth.PointTermAutorisation = "https://auth";
  c.ConfigOAuth.Etendue = "smtp";
  c.ConfigOAuth.IdClient.Affecter("client");
  c.ConfigOAuth.AvecJetons = true;
  // The access token's date is still in the past: expiry and completeness are separate questions.
  EXPECT_FALSE(c.EstIncomplet());
  TypeConfigSmtp d = c.Copier();
  EXPECT_TRUE(d.Egal(c));
  // Also shows that the copy has its own password: if it were shared, c would change as well and
  // the two would stay equal.
  d.MotDePasse.Affecter("autre");
  EXPECT_FALSE(d.Egal(c));
}

TEST(TypesEMailTest, FormEncoding) {
  // A space becomes "+", so a real "+" must be written %2B to be told apart. The é is encoded by
  // its two UTF-8 bytes, C3 and A9.
  EXPECT_EQ(EncoderValeurFormulaire("a b+c/é~_.-"), "a+b%2Bc%2F%C3%A9~_.-");
}

}  // namespace
