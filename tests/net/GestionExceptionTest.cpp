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
  EXPECT_GT(html.find("API_SEND_REQUEST - 0x00002EFD"), details) << html;
  EXPECT_EQ(html.rfind("<b>Connexion impossible</b>" + CDebutBloc, 0), 0u) << html;
  EXPECT_LT(html.find("<b>Solution proposée</b>"), details);
  EXPECT_EQ(html.find("Configuration HTTP"), std::string::npos) << html;
  // Without a code's text, the main text is the failure's first words.
  const std::string sansTexte = FormaterMessageException(EExceptionWinhttp(0, "WinHttpSendRequest"));
  EXPECT_NE(sansTexte.find(CDebutBloc + "Échec de la requête http</div>"), std::string::npos) << sansTexte;
}

TEST(GestionException, OtherExceptionsAreTheirMessageOrClassName) {
  EXPECT_EQ(FormaterMessageException(Exception("a\nb<")), "a<br/>b&lt;");
  EXPECT_EQ(FormaterMessageException(EAbort("")), "EAbort");
  EXPECT_EQ(FormaterMessageException(std::runtime_error("x")), "x");
}

}  // namespace
