// The window of a proxy's page: the page shows as text, its markup never runs nor renders.

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "services/FrameAfficHtml.h"
#include "services/ImplClientSvcMaj.h"

namespace {
// The page mixes accented text, an image with an address to fetch and a script, so one constant
// checks both that the words survive and that each kind of markup is neutralised.
const char* const KPage = "<html><body><b>Accès refusé</b> <img src=\"http://127.0.0.1:1/x.png\"><script>alert(1)</script></body></html>";

class FrameAfficHtmlTest : public FormesTest {
 protected:
  // Answers null when no window is on top or when the top one holds another content, so callers
  // must test the result before reading it.
  static TFrameAfficHtml* Cadre() {
    auto* d = Dessus();
    return d ? dynamic_cast<TFrameAfficHtml*>(d->Contenu()) : nullptr;
  }
};
}  // namespace

TEST_F(FrameAfficHtmlTest, TheProxysPageShowsAsTextAndCloses) {
  std::string visible, titre, message;
  // Queued before the window opens, because the call below returns once this script has closed it.
  // The texts are copied out here, while the window and its controls still exist.
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TFrameAfficHtml* c = Cadre();
    ASSERT_NE(c, nullptr);
    titre = Dessus()->Caption();
    message = c->MessageErreurComp->Caption();
    visible = c->HTMLViewer->HTML();
    Cliquer(Dessus()->Bouton(VrBFermer));
  });
  TFrameAfficHtml::AfficherErreurHtml(LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche),
                                      LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur),
                                      "Le Type Mime n'est pas valide : text/html", KPage);
  EXPECT_EQ(titre, "Mise à jour impossible");
  EXPECT_EQ(message, "Erreur : Le Type Mime n'est pas valide : text/html");
  // The viewer gets the markup as text: no element of the page reaches it (the picture shows the tags).
  EXPECT_EQ(visible.find('<'), std::string::npos) << visible;
  // The markup is escaped once, so "<b>" becomes "&lt;b&gt;", while the accented letters stay as
  // they were.
  EXPECT_NE(visible.find("&lt;b&gt;Accès refusé&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(visible.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(Application().ActiveForm(), Principale);
}

TEST_F(FrameAfficHtmlTest, EscapeClosesIt) {
  // Stays false if the script does not run or finds another content, so the last check proves that
  // Escape was sent to this very window.
  bool vu = false;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    vu = Cadre() != nullptr;
    E.Pilote.Touche(VK_ESCAPE);
  });
  TFrameAfficHtml::AfficherErreurHtml("Mise à jour impossible", "", "x", "");
  EXPECT_TRUE(vu);
}

TEST_F(FrameAfficHtmlTest, MatchesItsReferenceInTheLightTheme) {
  // A one-pixel placeholder: the script replaces it with the real picture, which has to be taken
  // before Escape destroys the window.
  TImage image(1, 1);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(Dessus()->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  TFrameAfficHtml::AfficherErreurHtml(LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche),
                                      LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur),
                                      "Le Type Mime n'est pas valide : text/html", KPage);
  ComparerAvecReference(image, "formes_page_proxy_clair");
}
