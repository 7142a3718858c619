/*
 * Checks how an HTML mail becomes message text, from one encoded header word up to a whole mail
 * with attachments. The lower tests call the static encoders and TObjetMime directly and compare
 * exact strings. The higher ones fill a TCourrierHtml with recipients, subject, body and files,
 * write it out with EntetesEtContenu and often hand the text to Python's parser, so that an
 * independent reader confirms the meaning. The fixture fixes the identifier, mailer name and date,
 * which keeps its output the same from run to run; a test must finish filling the mail before it
 * calls Texte().
 */
#include "mail/CourrierHtml.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "mail/LecteurCourrier.h"
#include "platform/thread/Horloge.h"

namespace {

// Plain ASCII is neither encoded nor folded here, even at 500 letters, far beyond the usual line
// length.
TEST(EncodageEnteteMimeTest, AsciiIsUnchanged) {
  std::string long_(500, 'a');
  EXPECT_EQ(TEncodageEnteteMime::EncoderEntete("Subject: " + long_, false), "Subject: " + long_);
}

struct TCasEntete {
  const char* Nom;
  const char* Texte;
  const char* Attendu;
};
class EncodageEnteteCasTest : public ::testing::TestWithParam<TCasEntete> {};
TEST_P(EncodageEnteteCasTest, Encodes) { EXPECT_EQ(TEncodageEnteteMime::EncoderEntete(GetParam().Texte, false), GetParam().Attendu); }
// Only words with non-ASCII letters are encoded, each byte as =XX, so "é" (C3 A9) gives =C3=A9.
// Neighbouring encoded words become one, with the blank inside it as =20, because mail readers
// drop white space between two separate encoded words. A long plain run between them stays
// readable and splits the encoding in two.
INSTANTIATE_TEST_SUITE_P(
    Cas, EncodageEnteteCasTest,
    ::testing::Values(TCasEntete{"OneWord", "Réunion", "=?utf-8?Q?R=C3=A9union?="},
                      TCasEntete{"OnlyTheAccentedWord", "Subject: la Réunion de lundi", "Subject: la =?utf-8?Q?R=C3=A9union?= de lundi"},
                      TCasEntete{"NeighboursMergeOverTheBlank", "Subject: été Réunion", "Subject: =?utf-8?Q?=C3=A9t=C3=A9=20R=C3=A9union?="},
                      TCasEntete{"ShortWordBetweenIsMerged", "Subject: été à Noël", "Subject: =?utf-8?Q?=C3=A9t=C3=A9=20=C3=A0=20No=C3=ABl?="},
                      TCasEntete{"LongPlainRunStaysPlain", "Subject: été puis beaucoup de mots anglais clairs ici Noël",
                                 "Subject: =?utf-8?Q?=C3=A9t=C3=A9?= puis beaucoup de mots anglais clairs ici =?utf-8?Q?No=C3=ABl?="}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(EncodageEnteteMimeTest, LongTextIsEncodedInLinearTime) {
  std::string t = "Subject:";
  // Every third word is accented, with two short plain ones between, so the run keeps merging
  // across 20,000 words. No time is measured: work that grew with the square of the length would
  // show only as a very slow test.
  for (int i = 0; i < 20000; ++i) t += i % 3 ? " mot" : " é";
  std::string r = TEncodageEnteteMime::EncoderEntete(t, false);
  EXPECT_EQ(r.rfind("Subject: =?utf-8?Q?", 0), 0u);
  auto lu = LireCourrierAvecPython(r + "\r\nFrom: a@b.fr\r\n\r\nx\r\n");
  // Skips "Subject: ", nine characters: the eight of the initial string and the blank that comes
  // with the first word.
  std::string attendu = t.substr(9);
  EXPECT_EQ(lu["sujet"].get<std::string>(), attendu);
}

// An ASCII name goes between quotes. Otherwise the whole name is encoded, brackets included (=28
// and =29), because bare parentheses would start a comment in an address header.
TEST(EncodageEnteteMimeTest, PhraseIsQuotedOrEncodedWhole) {
  EXPECT_EQ(TEncodageEnteteMime::EncoderPhrase("Jean Dupont"), "\"Jean Dupont\"");
  EXPECT_EQ(TEncodageEnteteMime::EncoderPhrase("Zoé (équipe)"), "=?utf-8?Q?Zo=C3=A9=20=28=C3=A9quipe=29?=");
}

// The fold comes after the semicolon, and the next line starts with the blank that followed it, so
// joining the lines restores the value. The subject stays in one piece although it contains a
// semicolon.
TEST(ObjetMimeTest, FoldingKeepsTheValue) {
  EXPECT_EQ(TObjetMime::Replier("Content-Type: text/html; charset=\"us-ascii\""),
            (std::vector<std::string>{"Content-Type: text/html;", " charset=\"us-ascii\""}));
  EXPECT_EQ(TObjetMime::Replier("Subject: a ; b"), (std::vector<std::string>{"Subject: a ; b"}));
}

TEST(ObjetMimeTest, SingleChildIsWrittenInPlaceAndLeafIsTrimmed) {
  TObjetMime m("multipart/mixed; boundary=\"B\"", "");
  m.FSeparateur = "B";
  // With this flag a multipart that has one child writes the child in its place: no multipart type
  // and no boundary lines appear in the result.
  m.FReduireSiUneSeuleSection = true;
  m.AjouterSection("text/plain", "7bit").FContenu = "\r\n\r\n  bonjour  \r\n\r\n";
  std::string t;
  // True puts the MIME-Version line first. The extra headers come after the part's own and before
  // the blank line. The content loses its outer blanks and line ends and gets a single CRLF.
  m.EnChaine(t, {"X-Essai: 1"}, true);
  EXPECT_EQ(t, "MIME-Version: 1.0\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\nX-Essai: 1\r\n\r\nbonjour\r\n");
}

TEST(ObjetMimeTest, Base64LinesOf76) {
  // 200 bytes make 268 characters, written as three lines of 76 and one of 40. No CRLF follows the
  // last line, so the caller has to add it.
  std::string b = TObjetMime::EncoderEnBase64(std::string(200, 'x'));
  EXPECT_EQ(b.find("\r\n"), 76u);
  EXPECT_NE(b.substr(b.size() - 2), "\r\n");
}

class CourrierHtmlTest : public ::testing::Test {
 protected:
  CourrierHtmlTest() {
    FExpediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé Éléonore", "zoe@exemple.fr");
    FExpediteur.AdresseReponse = "reponse@exemple.fr";
    FCourrier.FIdentifiant = "2026121714000000.Solvard@machine.exemple.fr";
    FCourrier.FNomMailer = "Solvard";
    // DateRfc822 counts milliseconds from 1601, so this fixed value falls in 1658. The year does
    // not matter, only that it is the same at each run.
    FCourrier.Finaliser(TCourrierHtml::DateRfc822(1'800'000'000'000));
  }
  std::string Texte() {
    std::string t;
    FCourrier.EntetesEtContenu(t, FExpediteur);
    return t;
  }
  TCourrierHtml FCourrier{"NouvelleSection202612171400000000"};
  TypeInfoExpediteurSmtp FExpediteur;
};

TEST_F(CourrierHtmlTest, MailWithoutAttachmentIsTheHtmlPartWithAllHeaders) {
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Jean", "jean@exemple.fr")}, gdeDirect);
  FCourrier.FObjet = "Essai";
  FCourrier.SetCorpsHtml("<html><body>Bonjour</body></html>");
  std::string t = Texte();
  // rfind with position 0 succeeds only if the text starts with the expected string. This pins the
  // order of the first headers and shows that, without attachments, the HTML part itself carries
  // the mail's headers.
  EXPECT_EQ(t.rfind("MIME-Version: 1.0\r\nContent-Type: text/html;\r\n charset=\"us-ascii\"\r\nContent-Transfer-Encoding: 7bit\r\n"
                    "From: =?utf-8?Q?Zo=C3=A9=20=C3=89l=C3=A9onore?= <zoe@exemple.fr>\r\nReply-To: reponse@exemple.fr\r\n"
                    "TO: \"Jean\" <jean@exemple.fr>\r\nSubject: Essai\r\n",
                    0),
            0u)
      << t;
  EXPECT_NE(t.find("\r\nMessage-ID: <2026121714000000.Solvard@machine.exemple.fr>\r\n\r\n<html><body>Bonjour</body></html>\r\n"),
            std::string::npos);
  EXPECT_EQ(t.find("CC:"), std::string::npos);
}

TEST_F(CourrierHtmlTest, PythonReadsEverythingBack) {
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Jean Dupont", "jean@exemple.fr"),
                                         TypeNomEtAdresseEMail::Create("Ånne Müller", "anne@exemple.de")},
                                        gdeDirect);
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "copie@exemple.fr")}, gdeEnCopie);
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "cache@exemple.fr")}, gdeEnCopieCachee);
  // The CR and the LF each become a blank, hence the two blanks before "Bcc:" in the subject read
  // back. The rest stays subject text and does not start a header; the custom header on the next
  // line is held to the same rule.
  FCourrier.FObjet = "Demande d'assistance n° 12; urgent — été\r\nBcc: intrus@exemple.fr";
  FCourrier.AjouterEntetePersonnalise("X-Solvard-Hebergement: 4242\r\nX-Injecte: oui");
  FCourrier.SetCorpsHtml("<html><body><p>Déjà vu : 5 € — “guillemets” 日本</p>" + TCourrierHtml::FinHTML());
  std::string binaire;
  // 7 and 256 share no factor, so each run of 256 steps goes through every byte value, including
  // NUL, CR and LF.
  for (int i = 0; i < 3000; ++i) binaire += static_cast<char>(i * 7 % 256);
  FCourrier.AjouterPieceJointe(binaire, "Journal d'été 2026.gz");
  FCourrier.AjouterPieceJointe("", "vide.TXT");
  std::string t = Texte();
  for (char c : t) ASSERT_LT(static_cast<unsigned char>(c), 128) << "the text is 7-bit";
  auto lu = LireCourrierAvecPython(t);
  ASSERT_FALSE(lu.is_null());
  EXPECT_TRUE(lu["defauts"].empty()) << lu["defauts"].dump();
  EXPECT_EQ(lu["sujet"], "Demande d'assistance n° 12; urgent — été  Bcc: intrus@exemple.fr");
  EXPECT_EQ(lu["de"], nlohmann::json::parse(R"([["Zoé Éléonore","zoe@exemple.fr"]])"));
  EXPECT_EQ(lu["a"], nlohmann::json::parse(R"([["Jean Dupont","jean@exemple.fr"],["Ånne Müller","anne@exemple.de"]])"));
  EXPECT_EQ(lu["cc"], nlohmann::json::parse(R"([["","copie@exemple.fr"]])"));
  for (const auto& e : lu["entetes"]) {
    EXPECT_NE(e[0], "Bcc");
    EXPECT_NE(e[0], "X-Injecte");
  }
  // Blind-copy recipients must not appear anywhere in the text, since every recipient receives the
  // same text.
  EXPECT_EQ(t.find("cache@exemple.fr"), std::string::npos);
  ASSERT_EQ(lu["parties"].size(), 3u);
  EXPECT_EQ(lu["parties"][0]["type"], "text/html");
  // Characters with a named HTML entity use it; the others become decimal references, such as
  // U+65E5 written as 26085.
  EXPECT_NE(lu["parties"][0]["texte"].get<std::string>().find("D&eacute;j&agrave; vu : 5 &euro; &mdash; &ldquo;guillemets&rdquo; &#26085;&#26412;"),
            std::string::npos);
  EXPECT_EQ(lu["parties"][1]["type"], "application/x-gzip");
  // In the file name blanks become underscores and accents are dropped. The type comes from the
  // extension and is case-sensitive, which is why "vide.TXT" below ends up as
  // application/octet-stream. An empty file still gets its own part.
  EXPECT_EQ(lu["parties"][1]["nom"], "Journal_d'ete_2026.gz");
  EXPECT_EQ(lu["parties"][1]["taille"], 3000);
  EXPECT_EQ(lu["parties"][2]["type"], "application/octet-stream");
  EXPECT_EQ(lu["parties"][2]["taille"], 0);
  EXPECT_EQ(lu["date"], TCourrierHtml::DateRfc822(1'800'000'000'000));
}

TEST_F(CourrierHtmlTest, NonAsciiAddressesStayAddressesOnlyTheNameIsEncoded) {
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Dörte", "doerte@bücher.example"),
                                         TypeNomEtAdresseEMail::Create("", "zoe@bücher.example")},
                                        gdeDirect);
  FExpediteur.AdresseReponse = "Service <service@bücher.example>";
  FCourrier.FObjet = "Réunion";
  std::string t = Texte();
  // Only the display name is a MIME word; the domain takes its ASCII "xn--" form instead. Several
  // recipients are separated by a comma and a folded line that starts with a tab.
  EXPECT_NE(t.find("\r\nTO: =?utf-8?Q?D=C3=B6rte?= <doerte@xn--bcher-kva.example>,\r\n\tzoe@xn--bcher-kva.example\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\r\nReply-To: \"Service\" <service@xn--bcher-kva.example>\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\r\nSubject: =?utf-8?Q?R=C3=A9union?=\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("=3C"), std::string::npos) << "no angle bracket inside an encoded word";
  for (char c : t) ASSERT_LT(static_cast<unsigned char>(c), 128) << "the text is 7-bit";
  auto lu = LireCourrierAvecPython(t);
  EXPECT_EQ(lu["a"], nlohmann::json::parse(R"([["Dörte","doerte@xn--bcher-kva.example"],["","zoe@xn--bcher-kva.example"]])"));
  EXPECT_EQ(lu["reponse"], nlohmann::json::parse(R"([["Service","service@xn--bcher-kva.example"]])"));
  EXPECT_EQ(lu["sujet"], "Réunion");
}

// There is no ASCII form for the part before the @, so the address stays in UTF-8 as a whole,
// domain included, and sending it needs the SMTPUTF8 extension. That is why this test makes no
// 7-bit check.
TEST_F(CourrierHtmlTest, ANonAsciiLocalPartStaysUtf8ForSmtpUtf8) {
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Jürgen", "jürgen@bücher.example")}, gdeDirect);
  std::string t = Texte();
  EXPECT_NE(t.find("\r\nTO: =?utf-8?Q?J=C3=BCrgen?= <jürgen@bücher.example>\r\n"), std::string::npos) << t;
  auto lu = LireCourrierAvecPython(t);
  EXPECT_EQ(lu["a"], nlohmann::json::parse(R"([["Jürgen","jürgen@bücher.example"]])"));
}

TEST_F(CourrierHtmlTest, ABodyLineLongerThanSmtpAllowsGoesQuotedPrintable) {
  FCourrier.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "jean@exemple.fr")}, gdeDirect);
  std::string ligne;
  while (ligne.size() < 3000) ligne += "<td class=\"cellule\">valeur = 1 &eacute;t&eacute;</td> ";
  std::string html = "<html><body>\r\n<table><tr>" + ligne + "</tr></table>\r\n</body></html>";
  FCourrier.SetCorpsHtml(html);
  std::string t = Texte();
  EXPECT_NE(t.find("\r\nContent-Transfer-Encoding: quoted-printable\r\n"), std::string::npos) << t.substr(0, 400);
  EXPECT_EQ(t.find("7bit"), std::string::npos);
  size_t debut = 0;
  // Walks the text from one CRLF to the next; p - debut is the line length without its CRLF, which
  // mail standards limit to 998.
  for (size_t p = t.find("\r\n"); p != std::string::npos; debut = p + 2, p = t.find("\r\n", debut))
    ASSERT_LE(p - debut, 998u) << t.substr(debut, 80);
  auto lu = LireCourrierAvecPython(t);
  ASSERT_EQ(lu["parties"].size(), 1u);
  EXPECT_TRUE(lu["defauts"].empty()) << lu["defauts"].dump();
  // The extra CRLF is the one the writer puts after the content; all the rest must come back
  // exactly, long line included.
  EXPECT_EQ(lu["parties"][0]["texte"].get<std::string>(), html + "\r\n") << "the reader gets the body back";
}

// The limit is inclusive: 998 characters still go as 7bit, 999 do not. The line end is not
// counted, and a long line is also found when a short one comes before it.
TEST(ObjetMimeTest, ShortLinesStay7Bit) {
  TObjetMime m("text/plain", "7bit");
  m.FContenu = std::string(998, 'a') + "\r\n" + std::string(998, 'b');
  std::string t;
  m.EnChaine(t, {}, false);
  EXPECT_EQ(t, "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + m.FContenu + "\r\n");
  EXPECT_FALSE(TObjetMime::ContientLigneTropLongue(m.FContenu));
  EXPECT_TRUE(TObjetMime::ContientLigneTropLongue(std::string(999, 'a')));
  EXPECT_TRUE(TObjetMime::ContientLigneTropLongue("a\n" + std::string(999, 'a') + "\r\n"));
}

// Holds std::string, unlike TCasEntete, because some rows build their text: a const char* into
// such a temporary would dangle once the table is made.
struct TCasQuotedPrintable {
  const char* Nom;
  std::string Texte;
  std::string Attendu;
};
class QuotedPrintableTest : public ::testing::TestWithParam<TCasQuotedPrintable> {};
TEST_P(QuotedPrintableTest, Encodes) { EXPECT_EQ(TObjetMime::EncoderEnQuotedPrintable(GetParam().Texte), GetParam().Attendu); }
// A blank or tab before a line end is encoded because mail relays may strip it, and so is a CR
// without its LF. A line has at most 76 characters including the final "=", so 75 letters fit.
// After 74 letters, "=3D" would reach 77, so the break comes before it and the triple stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cas, QuotedPrintableTest,
    ::testing::Values(TCasQuotedPrintable{"PlainStays", "a b=c", "a b=3Dc"},
                      TCasQuotedPrintable{"BlankBeforeLineEnd", "a \r\nb\t\nc ", "a=20\r\nb=09\r\nc=20"},
                      TCasQuotedPrintable{"EightBitAndControls", "\xC3\xA9\x01\r", "=C3=A9=01=0D"},
                      TCasQuotedPrintable{"SoftBreakAt76", std::string(80, 'x'), std::string(75, 'x') + "=\r\n" + "xxxxx"},
                      TCasQuotedPrintable{"EncodedTripleIsNotCut", std::string(74, 'x') + "==",
                                          std::string(74, 'x') + "=\r\n=3D=3D"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(CourrierHtmlTest, HtmlBodyReadsBackDecoded) {
  FCourrier.SetCorpsHtml("<p>Noël & « été » 日本</p>");
  EXPECT_EQ(FCourrier.GetCorpsHtml(), "<p>Noël & « été » 日本</p>");
}

TEST(CourrierHtmlDateTest, UtcEndsWithPlusZero) {
  const char* ancien = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the pointer returned by getenv. Afterwards
  // ancien only tells whether the variable was set.
  std::string sauve = ancien ? ancien : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // Ms1601A1970 is the distance from 1601 to 1970 in milliseconds, so it stands for the Unix epoch
  // itself. UTC must be written "+0000", and in January Paris is one hour ahead.
  EXPECT_EQ(TCourrierHtml::DateRfc822(Ms1601A1970), "Thu, 01 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(TCourrierHtml::DateRfc822(Ms1601A1970 + 1'800'000'000'000), "Fri, 15 Jan 2027 08:00:00 +0000");
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  EXPECT_EQ(TCourrierHtml::DateRfc822(Ms1601A1970), "Thu, 01 Jan 1970 01:00:00 +0100");
  // The time zone belongs to the whole process, so later tests would see Paris time without this.
  // A variable that was not set before is removed, not left empty.
  if (ancien)
    setenv("TZ", sauve.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(CourrierHtmlDateTest, TheDateHeaderIsTheSendingTimeForAReader) {
  TCourrierHtml c("B");
  c.FIdentifiant = "1.Solvard@machine.exemple.fr";
  c.Finaliser(TCourrierHtml::GetDateRfc822());
  c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "jean@exemple.fr")}, gdeDirect);
  TypeInfoExpediteurSmtp expediteur;
  expediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create("", "zoe@exemple.fr");
  std::string t;
  c.EntetesEtContenu(t, expediteur);
  auto lu = LireCourrierAvecPython(t);
  ASSERT_TRUE(lu["date_unix"].is_number()) << lu.dump();
  // Allows a minute between writing the mail and this comparison. A confusion between the 1601 and
  // 1970 origins would be off by 369 years.
  EXPECT_NEAR(lu["date_unix"].get<double>(), static_cast<double>(std::time(nullptr)), 60.0) << lu["date"];
}

struct TCasListe {
  const char* Nom;
  const char* Liste;
  std::vector<std::string> Adresses;  // empty: malformed
};
class ListeAdressesTest : public ::testing::TestWithParam<TCasListe> {};
// First and last name are trimmed and joined, and that one name is given to every address in the
// list; names written in the list itself are dropped. For a malformed list the Try form returns
// false where the other form throws EEMail.
TEST_P(ListeAdressesTest, Parses) {
  TypeNomsEtAdressesEMail r;
  bool ok = TCourrierHtml::TryConstruireNomsEtAdressesEMail(" Jean ", "Dupont ", GetParam().Liste, r);
  EXPECT_EQ(ok, !GetParam().Adresses.empty());
  if (!ok) {
    EXPECT_THROW((void)TCourrierHtml::ConstruireNomsEtAdressesEMail("", "", GetParam().Liste), EEMail);
    return;
  }
  std::vector<std::string> a;
  for (const auto& n : r) {
    a.push_back(n.Adresse);
    EXPECT_EQ(n.Nom, "Jean Dupont");
  }
  EXPECT_EQ(a, GetParam().Adresses);
}
// Both ";" and "," separate addresses, except inside quotes, as in "Chef, le". A separator inside
// angle brackets, an unclosed quote, a stray ">" or a domain without a dot makes the whole list
// malformed.
INSTANTIATE_TEST_SUITE_P(
    Cas, ListeAdressesTest,
    ::testing::Values(TCasListe{"TwoSeparated", "a@x.fr; b@y.fr", {"a@x.fr", "b@y.fr"}},
                      TCasListe{"QuotedNameDropped", "\"Chef, le\" <chef@x.fr>, c@x.fr", {"chef@x.fr", "c@x.fr"}},
                      TCasListe{"NameBeforeBracketDropped", "Chef <chef@x.fr>", {"chef@x.fr"}},
                      TCasListe{"DomainWithoutDot", "a@localhost", {}}, TCasListe{"OpenQuote", "\"a@x.fr", {}},
                      TCasListe{"SeparatorInBrackets", "<a@x.fr;b@x.fr>", {}}, TCasListe{"CloseWithoutOpen", "a@x.fr>", {}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(CourrierHtmlPieceJointeTest, ExtensionAndMediaType) {
  // The extension starts at the first dot, not the last, so "a.tar.gz" gives "tar.gz". TypeMedia
  // looks up lower-case extensions only and answers application/octet-stream for "PDF".
  EXPECT_EQ(TCourrierHtml::ExtraireExtension("a.tar.gz"), "tar.gz");
  EXPECT_EQ(TCourrierHtml::ExtraireExtension("sans"), "");
  EXPECT_EQ(TCourrierHtml::TypeMedia("PDF"), "application/octet-stream");
  EXPECT_EQ(TCourrierHtml::TypeMedia("pdf"), "application/pdf");
}

}  // namespace
