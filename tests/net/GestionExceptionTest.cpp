/*
 * Checks the HTML that FormaterMessageException makes from an exception. Titled, SOAP and
 * transport exceptions give a bold title followed by an indented block, and others give just their
 * message. Whole strings are compared where the layout is fixed; for transport failures the tests
 * look for fragments and their relative positions.
 */
#include "net/GestionException.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "net/ExceptionAvecTitre.h"
#include "net/ExceptionSoapWinhttp.h"
#include "core/ExceptionWinhttp.h"

namespace {

// Has to match the formatter's opening tag to the character, since it is part of the whole strings
// compared below.
const std::string CDebutBloc = "<div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">";

TEST(GestionException, FaultWithTitleIsOneBlockEscaped) {
  // Mixes the three line endings: the pair \r\n must give one break, not two, and a lone \r or \n
  // gives one each. Title and text are both escaped.
  TExceptionAvecTitre e("Titre <b>", "ligne 1\r\nligne 2\rligne 3\nfin & <script>", "C1");
  EXPECT_EQ(FormaterMessageException(e),
            "<b>Titre &lt;b&gt;</b>" + CDebutBloc + "ligne 1<br/>ligne 2<br/>ligne 3<br/>fin &amp; &lt;script&gt;</div>");
  // An empty message is replaced by the class name.
  EXPECT_EQ(FormaterMessageException(TExceptionAvecTitre("T", "", "")), "<b>T</b>" + CDebutBloc + "TExceptionAvecTitre</div>");
}

TEST(GestionException, HttpErrorShowsTheStatusAndTheBody) {
  EXPECT_EQ(FormaterMessageException(EExceptionSoapWinhttp("<html>Internal</html>", 500)),
            "<b>Connexion impossible</b>" + CDebutBloc +
                "Une exception SOAP a été déclenchée - Code Statut : 500<br/>&lt;html&gt;Internal&lt;/html&gt;</div>");
  // With an empty body the break after the status remains and nothing follows it.
  EXPECT_NE(FormaterMessageException(EExceptionSoapWinhttp("", 407)).find("Code Statut : 407<br/></div>"),
            std::string::npos);
}

TEST(GestionException, TransportFailureNamesWhatItMetInTheDetailsNeverAWindowsCode) {
  const std::string html = FormaterMessageException(
      EExceptionWinhttp(12029, "API_SEND_REQUEST", "Failed to connect to 127.0.0.1 port 1 after 0 ms: Couldn't connect to server"));
  const size_t details = html.find("<b>Détails</b>");
  ASSERT_NE(details, std::string::npos) << html;
  // What the transport met, in the details at the end; the main text is the code's text; no
  // Windows code or call anywhere.
  const size_t rencontre = html.find("connexion refusée ou serveur injoignable (Failed to connect to 127.0.0.1 port 1 after 0 ms: "
                                     "Couldn't connect to server)");
  ASSERT_NE(rencontre, std::string::npos) << html;
  EXPECT_GT(rencontre, details) << html;
  // 0x00002EFD is 12029 in hexadecimal, so the code is ruled out in both notations.
  for (const char* windows : {"12029", "0x00002EFD", "API_SEND_REQUEST"}) EXPECT_EQ(html.find(windows), std::string::npos) << html;
  // Searching backwards from position 0 can only match at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(html.rfind("<b>Connexion impossible</b>" + CDebutBloc, 0), 0u) << html;
  // Also proves that the solution is present: if it were missing, find would give npos, which is
  // not below details.
  EXPECT_LT(html.find("<b>Solution proposée</b>"), details);
  EXPECT_EQ(html.find("Configuration HTTP"), std::string::npos) << html;
  // Without a code's text, the main text is the failure's first words.
  const std::string sansTexte = FormaterMessageException(EExceptionWinhttp(0, "WinHttpSendRequest"));
  // The closing tag right after the sentence shows that no details are added when there is nothing
  // to report.
  EXPECT_NE(sansTexte.find(CDebutBloc + "Échec de la requête http</div>"), std::string::npos) << sansTexte;
}

TEST(GestionException, TheDetailsOfATransportFailureNameItsCauseInWordsThenWhatWasMet) {
  // Each row pairs a code with the words expected for it. What was met follows in parentheses, and
  // when it is empty, as for 12002, the parentheses go too. Codes 12045 and 12038 share the same
  // words.
  struct TCas {
    const char* Nom;
    uint32_t Code;
    const char* Rencontre;
    std::string Details;
  } cas[] = {
      {"refused connection", 12029, "Couldn't connect to server", "connexion refusée ou serveur injoignable (Couldn't connect to server)"},
      {"name not found", 12007, "Could not resolve host: x.invalid", "nom du serveur introuvable (Could not resolve host: x.invalid)"},
      {"time-out", 12002, "", "délai d'attente dépassé"},
      {"untrusted authority", 12045, "SSL certificate problem: unable to get local issuer certificate",
       "certificat du serveur refusé (SSL certificate problem: unable to get local issuer certificate)"},
      {"certificate name", 12038, "", "certificat du serveur refusé"},
      {"dropped connection", 12030, "Recv failure: Connection reset by peer", "connexion interrompue (Recv failure: Connection reset by peer)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::string html = FormaterMessageException(EExceptionWinhttp(c.Code, "API_SEND_REQUEST", c.Rencontre));
    // Including the closing tag checks that nothing comes after the cause.
    EXPECT_NE(html.find("<b>Détails</b> : " + c.Details + "</div>"), std::string::npos) << html;
  }
}

TEST(GestionException, OtherExceptionsAreTheirMessageOrClassName) {
  EXPECT_EQ(FormaterMessageException(Exception("a\nb<")), "a<br/>b&lt;");
  EXPECT_EQ(FormaterMessageException(EAbort("")), "EAbort");
  // An exception from the standard library, outside the application's own classes, is accepted as
  // well.
  EXPECT_EQ(FormaterMessageException(std::runtime_error("x")), "x");
}

}  // namespace
