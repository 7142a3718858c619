// The update settings on the headless screen over a client that records what it is given: the
// connection line for each state of the service, the two presentations, the settings sent at each
// change, the update time in minutes, the newer-version line and the journal's categories.
#include "services/FrameConfigMaj.h"

#include "services/ActionMiseAJour.h"

#include <gtest/gtest.h>

#include "core/ImplInformationApplication.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "platform/services/GestionnaireServices.h"
#include "services/ServiceControlManager.h"

namespace {

class TClientEssai : public TObjetInterfacable, public IClientSvcMaj {
 public:
  TClientEssai() : TObjetInterfacable(true) {
    Info = CreerInterface<IInformationApplication, TInformationApplication>("SOLVARDKC", PVR_SolvardKc, GAT_Client,
                                                                            TypeVersion{5, 2, 0, 0}, uint8_t(1), ITALIE,
                                                                            SEN_Aucune);
  }
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t) override { return {}; }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
  bool GetPretAServir() override { return Pret; }
  bool ServiceTelechargementAccessible() override { return Telechargement; }
  TypeParamClientSvcMajV1 GetParametres() override { return Parametres; }
  void SetParametres(const TypeParamClientSvcMajV1& A) override { Envoyes.push_back(A); }
  IPtr<IInformationApplication> GetInformationApplication() override { return Info; }
  TypeVersion GetVersionConnue() override { return Connue; }
  void SetVersionConnue(const TypeVersion& A) override { Connue = A; }
  void Demarrer() override {}
  void Arreter() override {}
  void AttendrePretAServir() override { ++Attentes; }
  bool VerifierMiseAJour() override {
    ++Recherches;
    Connue = TypeVersion{5, 3, 0, 0};
    return false;
  }
  bool MajProgrammee(TypeProduitTremalin&, TypeGenreApplicationTremalin&, TypeVersion&, int32_t&, TypeNatureDelaiAvantMaj&) override {
    return false;
  }
  void Abonner(const IPtr<IAbonneClientSvcMaj>&) override {}
  void Desabonner(const IPtr<IAbonneClientSvcMaj>&) override {}
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }

  IPtr<IInformationApplication> Info;
  bool Pret = true;
  bool Telechargement = true;
  TypeParamClientSvcMajV1 Parametres;
  TypeVersion Connue;
  std::vector<TypeParamClientSvcMajV1> Envoyes;
  int Attentes = 0;
  int Recherches = 0;
};

TypeOptionsSvcMaj Options(std::initializer_list<TypeOptionSvcMaj> A) {
  TypeOptionsSvcMaj o;
  for (auto v : A) o.Inclure(v);
  return o;
}

class FrameConfigMaj : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Services = CreerInterface<TGestionnaireServicesMemoire>();
    TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(Services.get()));
    Client = IPtr<TClientEssai>(Creer<TClientEssai>());
    Client->Parametres.Options = Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion});
    Client->Parametres.HeureMaj = 120;
  }
  void TearDown() override {
    Cadre.reset();
    TServiceControlManager::DefinirGestionnaire(nullptr);
    FormesCouleursTest::TearDown();
  }
  TFrameConfigMaj& Ouvrir(TShiftState AModificateurs = 0) {
    Cadre.reset(new TFrameConfigMaj(Principale, AModificateurs));
    Cadre->Initialiser(IPtr<IClientSvcMaj>(Client.get()));
    E.Pilote.JusquAuRepos();
    return *Cadre;
  }
  IPtr<TGestionnaireServicesMemoire> Services;
  IPtr<TClientEssai> Client;
  std::unique_ptr<TFrameConfigMaj> Cadre;
};

TEST_F(FrameConfigMaj, TheConnectionLineFollowsTheServicesState) {
  struct TCas {
    const char* Nom;
    bool Arrete, Pret, Telechargement, Avance;
    const char* Ligne;  // "" : no line
    TColor Couleur;
    bool Boutons, Lien;
  };
  const TCas cas[] = {
      {"arrêté", true, true, true, false, "Le service de mise à jour est arrêté.", RGBCouleur(255, 0, 0), true, true},
      {"injoignable", false, false, true, false, "Client SOLVARDKC ne parvient pas à accéder au service de mise à jour.",
       RGBCouleur(255, 0, 0), false, false},
      {"sans internet", false, true, false, false,
       "Client SOLVARDKC est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.",
       RGBCouleur(255, 165, 0), true, false},
      {"connecté, simple", false, true, true, false, "", 0, true, false},
      {"connecté, avancé", false, true, true, true, "Client SOLVARDKC est connecté au service de mise à jour.", RGBCouleur(0, 128, 0),
       true, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    (void)Services->Supprimer(NomServiceMaj);
    if (c.Arrete) {
      TDefinitionServiceSysteme d;
      d.Nom = NomServiceMaj;
      d.Arguments = {"/opt/tremalin/majservice"};
      ASSERT_EQ(Services->Creer(d), 0);
    }
    Client->Pret = c.Pret;
    Client->Telechargement = c.Telechargement;
    TFrameConfigMaj& f = Ouvrir(c.Avance ? TShiftState(ssShift | ssCtrl) : TShiftState(0));
    EXPECT_EQ(f.LabelConnecte->Visible(), *c.Ligne != 0);
    if (*c.Ligne) {
      EXPECT_EQ(f.LabelConnecte->Caption(), c.Ligne);
      EXPECT_EQ(f.LabelConnecte->Font().Color, c.Couleur);
    }
    EXPECT_EQ(f.btnJournal->Enabled(), c.Boutons);
    EXPECT_EQ(f.btnRechercherMaj->Enabled(), c.Boutons);
    EXPECT_EQ(f.hlAction->Visible(), c.Lien);
    if (c.Lien) {
      EXPECT_EQ(f.hlAction->Caption(), "Démarrer le service de mise à jour");
    }
  }
  EXPECT_EQ(Client->Attentes, 5);
}

TEST_F(FrameConfigMaj, SimpleFixedTimeUncheckedKeepsTheModeAndDisablesTheTime) {
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_FALSE(f.Avance());
  EXPECT_TRUE(f.PanelMajHeureFixe->Visible());
  EXPECT_FALSE(f.cbMajDesQuePossible->Visible());
  EXPECT_FALSE(f.gbMajAutomatique->Visible());
  EXPECT_TRUE(f.cbMajHeureFixe->Checked());
  EXPECT_TRUE(f.edHeureMaj->Enabled());
  EXPECT_EQ(f.edHeureMaj->Caption(), "02h00");
  EXPECT_TRUE(f.cbMajDemarrage->Visible());
  EXPECT_EQ(f.cbMajDemarrage->Caption(), "Mettre à jour à chaque démarrage de Client SOLVARDKC");
  EXPECT_TRUE(Client->Envoyes.empty());  // showing sends nothing
  Cliquer(f.cbMajHeureFixe);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(f.edHeureMaj->Enabled());
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].Options, Options({osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_EQ(Client->Envoyes[0].HeureMaj, 120);
}

TEST_F(FrameConfigMaj, SimpleAsSoonAsPossibleShowsOnlyItsBox) {
  Client->Parametres.Options = Options({osmMajAutomatique});
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_TRUE(f.cbMajDesQuePossible->Visible());
  EXPECT_EQ(f.cbMajDesQuePossible->Caption(), "Activer la mise à jour automatique");
  EXPECT_FALSE(f.PanelMajHeureFixe->Visible());
  EXPECT_FALSE(f.cbMajDemarrage->Visible());
  EXPECT_EQ(f.cbMajDemarrage->Caption(), "Mettre à jour à chaque connexion");
  // No latest-version mode and no known version: no search button, the journal takes its place.
  EXPECT_FALSE(f.btnRechercherMaj->Visible());
  EXPECT_EQ(f.btnJournal->Left(), f.btnRechercherMaj->Left());
  Cliquer(f.cbMajDesQuePossible);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].Options, TypeOptionsSvcMaj{});
}

TEST_F(FrameConfigMaj, AdvancedSwitchFromFixedTimeToAsSoonAsPossible) {
  TFrameConfigMaj& f = Ouvrir(ssShift | ssCtrl);
  EXPECT_TRUE(f.Avance());
  EXPECT_TRUE(f.gbMajAutomatique->Visible());
  EXPECT_FALSE(f.PanelMajHeureFixe->Visible());
  EXPECT_TRUE(f.rbMajHeureFixe->Checked());
  EXPECT_TRUE(f.edHeureMaj->Enabled());
  EXPECT_EQ(f.edHeureMaj->Parent(), f.gbMajAutomatique);
  Cliquer(f.rbMajDesQuePossible);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(f.edHeureMaj->Enabled());
  ASSERT_FALSE(Client->Envoyes.empty());
  EXPECT_EQ(Client->Envoyes.back().Options, Options({osmMajAutomatique, osmDerniereVersion}));
  // Shift, Ctrl and Alt is not the advanced presentation.
  EXPECT_FALSE(Ouvrir(ssShift | ssCtrl | ssAlt).Avance());
}

TEST_F(FrameConfigMaj, TheUpdateTimeIsStoredInMinutes) {
  TFrameConfigMaj& f = Ouvrir();
  f.DefinirHeureMaj(7.0 / 24 + 5.0 / 1440, "07:05");
  EXPECT_EQ(f.MinutesMaj(), 425);
  EXPECT_EQ(f.edHeureMaj->Caption(), "07:05");
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].HeureMaj, 425);
}

TEST_F(FrameConfigMaj, TheNewerVersionLine) {
  Client->Connue = TypeVersion{5, 2, 0, 0};
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_EQ(f.LabelMeilleureVersion->Caption(), "");
  Cliquer(f.btnRechercherMaj);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Client->Recherches, 1);
  EXPECT_NE(f.LabelMeilleureVersion->Caption().find("Il existe une mise à jour plus récente : "), std::string::npos);
  EXPECT_NE(f.LabelMeilleureVersion->Caption().find("5.3"), std::string::npos) << f.LabelMeilleureVersion->Caption();
}

TEST_F(FrameConfigMaj, TheJournalShowsTheHistoryOrEveryCategoryWithShiftAndCtrl) {
  TFrameConfigMaj& f = Ouvrir();
  std::vector<bool> ouvertures;
  f.OuvrirJournal = [&](const IPtr<IClientSvcMaj>& C, bool AToutes) {
    EXPECT_EQ(C.get(), static_cast<IClientSvcMaj*>(Client.get()));
    ouvertures.push_back(AToutes);
  };
  Cliquer(f.btnJournal);
  E.Pilote.JusquAuRepos();
  f.LireModificateurs = [] { return TShiftState(ssShift | ssCtrl); };
  Cliquer(f.btnJournal);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ouvertures, (std::vector<bool>{false, true}));
}

TEST_F(FrameConfigMaj, TheActionShowsTheSettingsOfTheRegisteredClientInADialog) {
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IClientSvcMaj::IID, IPtr<IInterface>(static_cast<IInterface*>(static_cast<IClientSvcMaj*>(Client.get()))));
  TAction_MiseAJour action(Principale);
  EXPECT_EQ(action.Caption(), "Mise à jour ...");
  std::string titre;
  Ensuite([&] {
    auto* boite = Dessus();
    ASSERT_NE(boite, nullptr);
    titre = boite->Caption();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_TRUE(action.Execute());
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IClientSvcMaj::IID);
  EXPECT_EQ(titre, "Mise à jour");
  EXPECT_EQ(Client->Attentes, 1);
}

class ImagesFrameConfigMaj : public FrameConfigMaj, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesFrameConfigMaj, TheAdvancedPresentationInBothThemes) {
  Skin()->SetThemeSombre(GetParam());
  Principale->SetBounds(0, 0, 480, 320);
  Client->Connue = TypeVersion{5, 3, 0, 0};
  Client->Telechargement = false;
  TFrameConfigMaj& f = Ouvrir(ssShift | ssCtrl);
  f.SetTop(0);
  E.Pilote.Avancer(1000);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("config_maj") + (GetParam() ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFrameConfigMaj, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
