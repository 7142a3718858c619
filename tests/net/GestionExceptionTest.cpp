#include "net/GestionException.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "net/ExceptionAvecTitre.h"
#include "net/ExceptionSoapWinhttp.h"
#include "core/ExceptionWinhttp.h"

namespace {

const std::string CDebutBloc = "<div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">";

TEST(GestionException, FaultWithTitleIsOneBlockEscaped) {
  TExceptionAvecTitre e("Titre <b>", "ligne 1\r\nligne 2\rligne 3\nfin & <script>", "C1");
  EXPECT_EQ(FormaterMessageException(e),
            "<b>Titre &lt;b&gt;</b>" + CDebutBloc + "ligne 1<br/>ligne 2<br/>ligne 3<br/>fin &amp; &lt;script&gt;</div>");
  EXPECT_EQ(FormaterMessageException(TExceptionAvecTitre("T", "", "")), "<b>T</b>" + CDebutBloc + "TExceptionAvecTitre</div>");
}

TEST(GestionException, HttpErrorShowsTheStatusAndTheBody) {
  EXPECT_EQ(FormaterMessageException(EExceptionSoapWinhttp("<html>Internal</html>", 500)),
            "<b>Connexion impossible</b>" + CDebutBloc +
                "Une exception SOAP a été déclenchée - Code Statut : 500<br/>&lt;html&gt;Internal&lt;/html&gt;</div>");
  EXPECT_NE(FormaterMessageException(EExceptionSoapWinhttp("", 407)).find("Code Statut : 407<br/></div>"),
            std::string::npos);
}

TEST(GestionException, TransportFailureKeepsItsCodeInTheDetails) {
  const std::string html = FormaterMessageException(EExceptionWinhttp(12029, "API_SEND_REQUEST"));
  const size_t details = html.find("<b>Détails</b>");
  ASSERT_NE(details, std::string::npos) << html;
  // The call and the code only in the details, at the end; the main text is the code's text.
  EXPECT_EQ(html.find("0x00002EFD"), html.rfind("0x00002EFD"));
  EXPECT_GT(html.find("connexion refusée ou serveur injoignable (code 12029, 0x00002EFD, API_SEND_REQUEST)"), details) << html;
  EXPECT_EQ(html.rfind("<b>Connexion impossible</b>" + CDebutBloc, 0), 0u) << html;
  EXPECT_LT(html.find("<b>Solution proposée</b>"), details);
  EXPECT_EQ(html.find("Configuration HTTP"), std::string::npos) << html;
  // Without a code's text, the main text is the failure's first words.
  const std::string sansTexte = FormaterMessageException(EExceptionWinhttp(0, "WinHttpSendRequest"));
  EXPECT_NE(sansTexte.find(CDebutBloc + "Échec de la requête http</div>"), std::string::npos) << sansTexte;
}

TEST(GestionException, TheDetailsOfATransportFailureNameItsCauseInWordsThenItsCode) {
  struct TCas {
    const char* Nom;
    uint32_t Code;
    std::string Details;
  } cas[] = {
      {"refused connection", 12029, "connexion refusée ou serveur injoignable (code 12029, 0x00002EFD, API_SEND_REQUEST)"},
      {"name not found", 12007, "nom du serveur introuvable (code 12007, 0x00002EE7, API_SEND_REQUEST)"},
      {"time-out", 12002, "délai d'attente dépassé (code 12002, 0x00002EE2, API_SEND_REQUEST)"},
      {"untrusted authority", 12045, "certificat du serveur refusé (code 12045, 0x00002F0D, API_SEND_REQUEST)"},
      {"certificate name", 12038, "certificat du serveur refusé (code 12038, 0x00002F06, API_SEND_REQUEST)"},
      {"dropped connection", 12030, "connexion interrompue (code 12030, 0x00002EFE, API_SEND_REQUEST)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::string html = FormaterMessageException(EExceptionWinhttp(c.Code, "API_SEND_REQUEST"));
    EXPECT_NE(html.find("<b>Détails</b> : " + c.Details + "</div>"), std::string::npos) << html;
  }
}

TEST(GestionException, OtherExceptionsAreTheirMessageOrClassName) {
  EXPECT_EQ(FormaterMessageException(Exception("a\nb<")), "a<br/>b&lt;");
  EXPECT_EQ(FormaterMessageException(EAbort("")), "EAbort");
  EXPECT_EQ(FormaterMessageException(std::runtime_error("x")), "x");
}

}  // namespace
