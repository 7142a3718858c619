// The certificate windows of the administration screen over stores in a temporary folder: the
// import of PKCS #12 and PEM files (right and wrong passwords, keys that match or not, files too
// large or empty), the import assistant driven as a user would, the choice of a certificate, and
// the viewer with its properties, in both themes.
#include "services/DialoguesCertificats.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>

#include "Commande.h"
#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrMerePatience.h"
#include "graphics/ReferencesImages.h"
#include "listext/VrSelec.h"
#include "net/MagasinsTemporaires.h"
#include "platform/certstore/CoutDerivation.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Base64.h"
#include "shell/MessagesEnregistres.h"

namespace {

namespace fs = std::filesystem;

void Ecrire(const fs::path& AChemin, const std::string& AContenu) {
  std::ofstream f(AChemin, std::ios::binary);
  f << AContenu;
}

std::string Octets(const std::vector<uint8_t>& A) { return std::string(A.begin(), A.end()); }

// A DER element of the given tag around its content.
std::string Der(uint8_t ATag, const std::string& AContenu) {
  std::string r(1, static_cast<char>(ATag));
  std::string longueur;
  for (size_t n = AContenu.size(); n > 0; n >>= 8) longueur.insert(longueur.begin(), static_cast<char>(n & 0xFF));
  if (AContenu.size() < 0x80) r += static_cast<char>(AContenu.size());
  else r += static_cast<char>(0x80 | longueur.size()) + longueur;
  return r + AContenu;
}

// A PKCS #12 file as no exporter writes it: the certificate in clear beside its key, whose bag is
// wrapped in ANiveaux bags of bags; the key asks for AIterations, the MAC for one.
std::string PfxAClesImbriquees(const testpki::TIdentiteTest& AIdentite, int AIterations, int ANiveaux) {
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(AIdentite.Cle.get());
  PKCS12_SAFEBAG* cle = PKCS12_SAFEBAG_create_pkcs8_encrypt(NID_aes_256_cbc, "secret", -1, nullptr, 0, AIterations, p8);
  PKCS8_PRIV_KEY_INFO_free(p8);
  unsigned char* der = nullptr;
  const int taille = i2d_PKCS12_SAFEBAG(cle, &der);
  PKCS12_SAFEBAG_free(cle);
  std::string sac(reinterpret_cast<char*>(der), static_cast<size_t>(taille));
  OPENSSL_free(der);
  static const std::string KSacDeSacs("\x06\x0B\x2A\x86\x48\x86\xF7\x0D\x01\x0C\x0A\x01\x06", 13);
  for (int i = 0; i < ANiveaux; ++i) sac = Der(0x30, KSacDeSacs + Der(0xA0, Der(0x30, sac)));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(sac.data());
  STACK_OF(PKCS12_SAFEBAG)* sacs = sk_PKCS12_SAFEBAG_new_null();
  sk_PKCS12_SAFEBAG_push(sacs, PKCS12_SAFEBAG_create_cert(AIdentite.Certificat.get()));
  sk_PKCS12_SAFEBAG_push(sacs, d2i_PKCS12_SAFEBAG(nullptr, &p, static_cast<long>(sac.size())));
  STACK_OF(PKCS7)* parties = sk_PKCS7_new_null();
  sk_PKCS7_push(parties, PKCS12_pack_p7data(sacs));
  sk_PKCS12_SAFEBAG_pop_free(sacs, PKCS12_SAFEBAG_free);
  PKCS12* p12 = PKCS12_add_safes(parties, 0);
  sk_PKCS7_pop_free(parties, PKCS7_free);
  EXPECT_EQ(PKCS12_set_mac(p12, "secret", -1, nullptr, 0, 1, nullptr), 1);
  der = nullptr;
  const int tailleP12 = i2d_PKCS12(p12, &der);
  PKCS12_free(p12);
  std::string r(reinterpret_cast<char*>(der), static_cast<size_t>(tailleP12));
  OPENSSL_free(der);
  return r;
}

// The key in PEM, encrypted with the password ("secret").
std::string CleChiffreePem(const testpki::TIdentiteTest& AIdentite) {
  std::unique_ptr<BIO, decltype(&BIO_free)> b(BIO_new(BIO_s_mem()), BIO_free);
  EXPECT_EQ(PEM_write_bio_PKCS8PrivateKey(b.get(), AIdentite.Cle.get(), EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                          const_cast<char*>("secret")), 1);
  char* texte = nullptr;
  const long taille = BIO_get_mem_data(b.get(), &texte);
  return std::string(texte, static_cast<size_t>(taille));
}

class DialoguesCertificatsTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    FormesCouleursTest::SetUp();
    Dossier = fs::path(Magasins.Dossier()) / "fichiers";
    fs::create_directories(Dossier);
    Serveur = Autorite.EmettreServeur({"serveur.exemple.fr"});
    Autre = Autorite.EmettreServeur({"autre.exemple.fr"});
  }
  void TearDown() override {
    FormesCouleursTest::TearDown();
    GardeMessages.reset();
  }
  IPtr<IMagasinCertificats> MY() { return OuvrirMagasinCertificats("MY", true); }
  std::string Chemin(const std::string& ANom) const { return (Dossier / ANom).string(); }

  TMagasinsTemporaires Magasins;
  fs::path Dossier;
  IPtr<TMessagesEnregistres> Messages;
  std::optional<TGardeMessagesEnregistres> GardeMessages;
  testpki::TAutoriteTest Autorite{"Autorite Essai"};
  testpki::TIdentiteTest Serveur, Autre;
};

TEST_F(DialoguesCertificatsTest, FilesAreImportedWithTheirKeysOrRefusedWithNothingAdded) {
  Ecrire(Chemin("serveur.pfx"), Octets(Serveur.ExporterPkcs12("secret", "Serveur")));
  Ecrire(Chemin("blancs.pfx"), Octets(Serveur.ExporterPkcs12(" secret ", "Serveur")));
  Ecrire(Chemin("serveur.pem"), Serveur.ChainePem() + Serveur.ClePem());
  Ecrire(Chemin("certificat.crt"), Serveur.CertificatPem());
  Ecrire(Chemin("cle-d-un-autre.pem"), Serveur.CertificatPem() + Autre.ClePem());
  Ecrire(Chemin("vide.pem"), "-----BEGIN NOTHING-----\n-----END NOTHING-----\n");
  Ecrire(Chemin("grand.pfx"), std::string(KTailleMaxFichierCertificats + 1, 'x'));
  struct Cas {
    const char* Nom;
    const char* Fichier;
    const char* MotDePasse;
    size_t Importes;     // 0: refused
    bool AvecCle;
    std::string Message;  // the refusal's beginning
  };
  const Cas cas[] = {
      {"PKCS #12 with its password", "serveur.pfx", "secret", 1, true, ""},
      {"PKCS #12, wrong password", "serveur.pfx", "faux", 0, false, "Le fichier " + Chemin("serveur.pfx") + " ne peut pas être ouvert"},
      {"a password with blanks at its ends, as typed", "blancs.pfx", " secret ", 1, true, ""},
      {"the same without its blanks", "blancs.pfx", "secret", 0, false, "Le fichier " + Chemin("blancs.pfx") + " ne peut pas être ouvert"},
      {"PEM chain and key", "serveur.pem", "", 1, true, ""},
      {"PEM certificate alone", "certificat.crt", "", 1, false, ""},
      {"PEM key of another certificate", "cle-d-un-autre.pem", "", 0, false,
       "La clé privée du fichier " + Chemin("cle-d-un-autre.pem") + " ne correspond"},
      {"no certificate", "vide.pem", "", 0, false, "Le fichier " + Chemin("vide.pem") + " ne contient aucun certificat."},
      {"too large", "grand.pfx", "", 0, false, "Le fichier " + Chemin("grand.pfx") + " est trop volumineux"},
      {"missing", "absent.pfx", "", 0, false, "Le fichier " + Chemin("absent.pfx") + " ne peut pas être lu."},
  };
  for (const Cas& c : cas) {
    for (const auto& x : MY()->GetCertificats()) MY()->SupprimerCertificat(x);
    size_t n = 0;
    std::string message;
    try {
      n = ImporterFichierCertificats(Chemin(c.Fichier), c.MotDePasse, MY(), true);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(n, c.Importes) << c.Nom;
    if (c.Importes == 0) {
      EXPECT_EQ(message.rfind(c.Message, 0), 0u) << c.Nom << ": " << message;
      EXPECT_TRUE(MY()->GetCertificats().empty()) << c.Nom;
      continue;
    }
    IPtr<ICertificat> trouve = MY()->ChercherParEmpreinte(Serveur.Empreinte());
    ASSERT_TRUE(trouve) << c.Nom;
    EXPECT_EQ(trouve->AClePrivee(), c.AvecCle) << c.Nom;
  }
}

// A key file names its own iteration counts: one that asks for millions is refused before any key
// is derived (the screen keeps answering), while the counts the exporters write import as before.
TEST_F(DialoguesCertificatsTest, AFileThatAsksForEndlessKeyDerivationIsRefusedBeforeAnyRuns) {
  Ecrire(Chemin("certificat.pem"), Serveur.CertificatPem());
  Ecrire(Chemin("cle.pem"), Serveur.ClePem());
  const std::string d = "'" + Dossier.string() + "/";
  int code = -1;
  const std::string sortie =
      ExecuterCommande("openssl pkcs12 -export -in " + d + "certificat.pem' -inkey " + d + "cle.pem' -passout pass:secret -iter 32768 "
                       "-maciter -out " + d + "ordinaire.pfx' && openssl pkcs8 -topk8 -in " + d + "cle.pem' -v2 aes-256-cbc -iter 32768 "
                       "-passout pass:secret -out " + d + "cle-chiffree.pem' && openssl pkcs12 -export -in " + d + "certificat.pem' -inkey " + d +
                       "cle.pem' -passout pass:secret -iter 32768 -certpbe NONE -nomaciter -out " + d + "cle-seule.pfx'", &code);
  ASSERT_EQ(code, 0) << sortie;
  // The same files asking for 8,388,607 iterations (the three-byte counts rewritten in place).
  auto lourd = [](std::string ATexte) {
    const std::string de("\x02\x03\x00\x80\x00", 5), vers("\x02\x03\x7F\xFF\xFF", 5);
    for (size_t p = ATexte.find(de); p != std::string::npos; p = ATexte.find(de, p + 5)) ATexte.replace(p, 5, vers);
    return ATexte;
  };
  auto lire = [&](const std::string& ANom) {
    std::ifstream f(Chemin(ANom), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string pfx = lire("ordinaire.pfx");
  ASSERT_EQ(lourd(pfx).size(), pfx.size());
  ASSERT_NE(lourd(pfx), pfx);
  Ecrire(Chemin("lourd.pfx"), lourd(pfx));
  // Only the key's count is heavy (the MAC at one iteration, the certificate in clear): the refusal
  // comes from within the bags already opened.
  const std::string cleSeule = lire("cle-seule.pfx");
  ASSERT_NE(lourd(cleSeule), cleSeule);
  Ecrire(Chemin("cle-lourde.pfx"), lourd(cleSeule));
  // The key's DER inside its PEM armour: rewritten once decoded.
  const std::string clePem = lire("cle-chiffree.pem");
  const std::string debut = "-----BEGIN ENCRYPTED PRIVATE KEY-----\n", fin = "-----END ENCRYPTED PRIVATE KEY-----\n";
  ASSERT_EQ(clePem.rfind(debut, 0), 0u);
  std::string base64 = clePem.substr(debut.size(), clePem.size() - debut.size() - fin.size());
  base64.erase(std::remove(base64.begin(), base64.end(), '\n'), base64.end());
  std::vector<uint8_t> der;
  ASSERT_TRUE(Base64Decoder(base64, der));
  const std::string derLourd = lourd(std::string(der.begin(), der.end()));
  ASSERT_NE(derLourd, std::string(der.begin(), der.end()));
  Ecrire(Chemin("ordinaire.pem"), Serveur.CertificatPem() + clePem);
  Ecrire(Chemin("lourd.pem"), Serveur.CertificatPem() + debut + Base64Encoder(derLourd, 64) + "\n" + fin);

  for (const char* ordinaire : {"ordinaire.pfx", "ordinaire.pem"}) {
    for (const auto& x : MY()->GetCertificats()) MY()->SupprimerCertificat(x);
    EXPECT_EQ(ImporterFichierCertificats(Chemin(ordinaire), "secret", MY(), true), 1u) << ordinaire;
    IPtr<ICertificat> c = MY()->ChercherParEmpreinte(Serveur.Empreinte());
    ASSERT_TRUE(c) << ordinaire;
    EXPECT_TRUE(c->AClePrivee()) << ordinaire;
  }
  for (const auto& x : MY()->GetCertificats()) MY()->SupprimerCertificat(x);
  std::string refus;
  try {
    (void)ImporterFichierCertificats(Chemin("cle-lourde.pfx"), "secret", MY(), true);
  } catch (const Exception& e) {
    refus = e.Message();
  }
  EXPECT_EQ(refus.rfind("Le fichier " + Chemin("cle-lourde.pfx") + " protège ses clés par un calcul bien plus long", 0), 0u) << refus;
  EXPECT_TRUE(MY()->GetCertificats().empty());

  // In the assistant, as the user gives them.
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheImportCertificats*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    for (const char* nom : {"lourd.pfx", "lourd.pem"}) {
      f->EdFichier->SetText(Chemin(nom));
      f->EdMotDePasse->SetText("");
      f->EdMotDePasse->SetFocus();
      E.Pilote.Taper("secret");
      Cliquer(f->Bouton(VrBOK));
      E.Pilote.JusquAuRepos();
      EXPECT_TRUE(f->Visible()) << nom;
    }
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_EQ(LancerAssistantImportCertificats(Principale, "Import de certificats", MY(), true), 0u);
  ASSERT_EQ(Messages->Textes.size(), 2u);
  for (const char* nom : {"lourd.pfx", "lourd.pem"}) {
    const std::string attendu = "Le fichier " + Chemin(nom) + " protège ses clés par un calcul bien plus long que ceux des outils "
                                "d'exportation : il n'est pas importé. Exportez-le à nouveau avec les réglages habituels.";
    EXPECT_EQ(std::count(Messages->Textes.begin(), Messages->Textes.end(), attendu), 1) << nom;
  }
  EXPECT_TRUE(MY()->GetCertificats().empty());
}

// The cost check reads bags nested eight deep and the first 64 blocks of a PEM text; the readers go
// further and would derive a key found beyond. Such a file is refused whole, before any derivation;
// what stays within the check imports as before.
TEST_F(DialoguesCertificatsTest, AKeyFileLaidOutBeyondWhatTheCostCheckReadsIsRefusedWhole) {
  std::string brouillage;
  for (int i = 0; i < 64; ++i) brouillage += "-----BEGIN X-----\n-----END X-----\n";
  Ecrire(Chemin("neuf-niveaux.pfx"), PfxAClesImbriquees(Serveur, 5'000'000, 9));
  Ecrire(Chemin("deux-niveaux.pfx"), PfxAClesImbriquees(Serveur, 2048, 2));
  Ecrire(Chemin("brouille.pem"), Serveur.CertificatPem() + brouillage + CleChiffreePem(Serveur));
  Ecrire(Chemin("peu-brouille.pem"), Serveur.CertificatPem() + brouillage.substr(0, 60 * 34) + CleChiffreePem(Serveur));
  const struct {
    const char* Nom;
    const char* Fichier;
    bool Importe;
  } cas[] = {
      {"a key nine bags deep", "neuf-niveaux.pfx", false},
      {"a key two bags deep", "deux-niveaux.pfx", true},
      {"a key after 64 other blocks", "brouille.pem", false},
      {"a key after 60 other blocks", "peu-brouille.pem", true},
  };
  for (const auto& c : cas) {
    for (const auto& x : MY()->GetCertificats()) MY()->SupprimerCertificat(x);
    std::string message;
    try {
      EXPECT_EQ(ImporterFichierCertificats(Chemin(c.Fichier), "secret", MY(), true), 1u) << c.Nom;
    } catch (const Exception& e) {
      message = e.Message();
    }
    if (c.Importe) {
      EXPECT_EQ(message, "") << c.Nom;
      IPtr<ICertificat> trouve = MY()->ChercherParEmpreinte(Serveur.Empreinte());
      ASSERT_TRUE(trouve) << c.Nom;
      EXPECT_TRUE(trouve->AClePrivee()) << c.Nom;
    } else {
      EXPECT_EQ(message, "Le fichier " + Chemin(c.Fichier) + " est organisé comme aucun outil d'exportation ne le fait : il "
                         "n'est pas importé. Exportez-le à nouveau avec les réglages habituels.") << c.Nom;
      EXPECT_TRUE(MY()->GetCertificats().empty()) << c.Nom;
    }
  }
}

// The assistant opens the file on a thread of its own behind an interruptible wait window: the
// window keeps answering while the key is derived, and "Interrompre" gives it back at once with
// nothing imported.
TEST_F(DialoguesCertificatsTest, TheAssistantDerivesTheKeyBehindAWaitWindowThatTheUserCanInterrupt) {
  // A derivation long enough to be seen: a second or so, under limits raised for the test.
  const certstore::TLimitesDerivation limites = certstore::LimitesDerivation();
  certstore::DefinirLimitesDerivation({2'000'000, 2'000'000});
  struct TRemise {
    certstore::TLimitesDerivation L;
    ~TRemise() { certstore::DefinirLimitesDerivation(L); }
  } remise{limites};
  Ecrire(Chemin("lent.pfx"), PfxAClesImbriquees(Serveur, 1'500'000, 0));
  auto fenetreAttente = [] () -> TVrMerePatience* {
    for (TForm* f : Application().Formes())
      if (auto* w = dynamic_cast<TVrMerePatience*>(f); w && w->Visible() && (w->Options() & VrPOAvecInterruption)) return w;
    return nullptr;
  };
  bool vueEnAttente = false;
  // Looks for the wait window at each turn of the loop until it shows, then clicks "Interrompre".
  int tours = 0;
  std::function<void()> interrompre = [&] {
    TVrMerePatience* w = fenetreAttente();
    if (!w) {
      if (++tours < 100) Ensuite(interrompre);
      return;
    }
    vueEnAttente = true;
    E.Pilote.JusquAuRepos();  // laid out and painted, as the user sees it
    Cliquer(w->BoutonInterrompre());
  };
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheImportCertificats*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    f->EdFichier->SetText(Chemin("lent.pfx"));
    f->EdMotDePasse->SetText("secret");
    // The search for the wait window starts with the import, as the user's click asks for it.
    auto fermeture = f->OnCloseQuery;
    f->OnCloseQuery = [&, fermeture](TForm* AFiche, bool& APeutFermer) {
      if (!vueEnAttente) Ensuite(interrompre);
      fermeture(AFiche, APeutFermer);
    };
    f->EdMotDePasse->SetFocus();
    E.Pilote.Touche(VK_RETURN);
    E.Pilote.JusquAuRepos();
    EXPECT_TRUE(vueEnAttente) << "no interruptible wait window during the import";
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(fenetreAttente(), nullptr);
    EXPECT_TRUE(Messages->Textes.empty());
    EXPECT_TRUE(MY()->GetCertificats().empty());
    // Once more, left to its end.
    Cliquer(f->Bouton(VrBOK));
    if (Messages->Textes.size() != 1) E.Pilote.Touche(VK_ESCAPE);  // a failure above: the window must not stay
  });
  EXPECT_EQ(LancerAssistantImportCertificats(Principale, "Import de certificats", MY(), true), 1u);
  EXPECT_TRUE(vueEnAttente);
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "L'importation s'est terminée correctement (1 certificat(s)).");
  EXPECT_TRUE(MY()->ChercherParEmpreinte(Serveur.Empreinte()));
}

TEST_F(DialoguesCertificatsTest, TheAssistantImportsTheFileTypedWithItsMaskedPasswordAndStaysOpenOnAFailure) {
  Ecrire(Chemin("serveur.pfx"), Octets(Serveur.ExporterPkcs12("secret", "Serveur")));
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheImportCertificats*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Import de certificats");
    Cliquer(f->Bouton(VrBOK));  // no file yet
    E.Pilote.JusquAuRepos();
    f->EdFichier->SetText(Chemin("serveur.pfx"));
    f->EdMotDePasse->SetFocus();
    E.Pilote.Taper("faux");
    Cliquer(f->Bouton(VrBOK));
    E.Pilote.JusquAuRepos();
    EXPECT_TRUE(f->Visible()) << "a refused import leaves the window open";
    f->EdMotDePasse->SetText("");
    f->EdMotDePasse->SetFocus();
    E.Pilote.Taper("secret");
    Cliquer(f->Bouton(VrBOK));
    if (Messages->Textes.size() < 3) E.Pilote.Touche(VK_ESCAPE);  // a failure above: the window must not stay
  });
  EXPECT_EQ(LancerAssistantImportCertificats(Principale, "Import de certificats", MY(), true), 1u);
  ASSERT_EQ(Messages->Textes.size(), 3u);
  EXPECT_EQ(Messages->Textes[0], "Veuillez indiquer le fichier à importer.");
  EXPECT_EQ(Messages->Textes[1].rfind("Le fichier " + Chemin("serveur.pfx") + " ne peut pas être ouvert", 0), 0u);
  EXPECT_EQ(Messages->Textes[2], "L'importation s'est terminée correctement (1 certificat(s)).");
  EXPECT_TRUE(MY()->ChercherParEmpreinte(Serveur.Empreinte()));
  for (const std::string& m : Messages->Textes) EXPECT_EQ(m.find("secret"), std::string::npos) << "the password is never shown";
}

TEST_F(DialoguesCertificatsTest, TheChoiceAnswersTheRowPickedNothingWhenCancelledAndSaysAnEmptyStore) {
  EXPECT_FALSE(ChoisirCertificatDansMagasin(MY(), Principale));
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Le magasin de certificats Personnel de l'ordinateur local ne contient aucun certificat."}));
  Ecrire(Chemin("serveur.pem"), Serveur.ChainePem() + Serveur.ClePem());
  Ecrire(Chemin("autre.pem"), Autre.ChainePem() + Autre.ClePem());
  ASSERT_EQ(ImporterFichierCertificats(Chemin("serveur.pem"), "", MY(), true), 1u);
  ASSERT_EQ(ImporterFichierCertificats(Chemin("autre.pem"), "", MY(), true), 1u);
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    TTremalinListe& g = f->ListeChoix().Liste();
    const TRect r = g.CellRect(0, 2);  // the second certificate, under the titles
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, r.Left + 10, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    Cliquer(f->BoutonValider);
  });
  IPtr<ICertificat> c = ChoisirCertificatDansMagasin(MY(), Principale);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetEmpreinte(crypto::AlgoSha1), MY()->GetCertificats()[1]->GetEmpreinte(crypto::AlgoSha1));
  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  EXPECT_FALSE(ChoisirCertificatDansMagasin(MY(), Principale));
}

TEST_F(DialoguesCertificatsTest, TheViewerShowsSubjectIssuerValidityAndThumbprint) {
  Ecrire(Chemin("serveur.pem"), Serveur.ChainePem() + Serveur.ClePem());
  ASSERT_EQ(ImporterFichierCertificats(Chemin("serveur.pem"), "", MY(), true), 1u);
  IPtr<ICertificat> c = MY()->ChercherParEmpreinte(Serveur.Empreinte());
  ASSERT_TRUE(c);
  const auto p = ProprietesCertificat(*c);
  ASSERT_GE(p.size(), 6u);
  EXPECT_EQ(p[0].first, "Délivré à");
  EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"Délivré par", "Solvard Tests, Autorite Essai"}));
  EXPECT_EQ(p[4].first, "Noms DNS");
  EXPECT_EQ(p[4].second, "serveur.exemple.fr");
  EXPECT_EQ(p.back(), (std::pair<std::string, std::string>{"Clé privée",
                                                           "Vous avez une clé privée qui correspond à ce certificat."}));
  const std::string empreinte = p[p.size() - 2].second;
  EXPECT_EQ(empreinte.size(), 59u) << "twenty pairs of digits separated by blanks: " << empreinte;
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheCertificat*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Valeurs[1]->Caption(), "Solvard Tests, Autorite Essai");
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherCertificat(c, Principale);
}

class ImagesDialoguesCertificats : public DialoguesCertificatsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesDialoguesCertificats, TheViewerAndTheAssistantMatchTheirReferences) {
  const std::string theme = GetParam() ? "sombre" : "clair";
  Skin()->SetThemeSombre(GetParam());
  // A certificate whose texts do not change between runs: fixed names, validity shown by day.
  testpki::TDemandeCertificat d;
  d.NomCommun = "serveur.exemple.fr";
  d.Noms = {"serveur.exemple.fr"};
  d.UsageServeur = true;
  Ecrire(Chemin("serveur.pem"), Autorite.Emettre(d).CertificatPem());
  ASSERT_EQ(ImporterFichierCertificats(Chemin("serveur.pem"), "", MY(), true), 1u);
  TImage image(1, 1);
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheCertificat*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // Dates and thumbprint change with every certificate made: their values are blanked.
    for (size_t i : {size_t{2}, size_t{3}, f->Valeurs.size() - 2}) f->Valeurs[i]->SetCaption("...");
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(f->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherCertificat(MY()->GetCertificats()[0], Principale);
  ComparerAvecReference(image, "fiche_certificat_" + theme);
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheImportCertificats*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    f->EdFichier->SetText("/home/admin/serveur.pfx");
    f->EdMotDePasse->SetFocus();
    E.Pilote.Taper("secret");
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(f->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_EQ(LancerAssistantImportCertificats(Principale, "Import de certificats", MY(), true), 0u);
  ComparerAvecReference(image, "import_certificats_" + theme);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesDialoguesCertificats, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

}  // namespace
