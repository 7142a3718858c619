// The assertion interceptor and its breakpoint dialog on the headless screen: the modes of the
// main thread and of the other threads, the dialog's answers, and the freezing of the other threads.

#include <sched.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "diagnostics/Debug_BreakPoint.h"
#include "diagnostics/Debug_IntercepteurAssert.h"
#include "diagnostics/Debug_PointDArret.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrMessagesNCheckBox.h"
#include "graphics/ReferencesImages.h"
#include "platform/rtl/Assertion.h"
#include "platform/thread/Horloge.h"
#include "platform/ws/Timer.h"

namespace {
// What the stand-ins saw.
std::atomic<int> GStandards{0};
std::atomic<int> GArrets{0};
std::atomic<bool> GDebogueur{false};

void StandardEnregistre(const char*, const char*, const char*, int, const void*) { ++GStandards; }
bool DebogueurSimule() { return GDebogueur.load(); }
void ArretSimule() { ++GArrets; }
void EnvoiSimule(const std::string&) {}

// One place in the code: failing it twice is the same assertion.
void EchouerIci(const char* AMessage) { VR_ASSERT_MSG(false, AMessage); }
constexpr int KLigneEchouerIci = __LINE__ - 1;

TVrConfirmationNCheckBox* BoiteOuverte() { return dynamic_cast<TVrConfirmationNCheckBox*>(Application().ActiveForm()); }
std::string TitreDe(TVrConfirmationNCheckBox* ABoite) { return ABoite->Titre()->Caption(); }

char EtatThread(pid_t AId) {
  std::ifstream f("/proc/self/task/" + std::to_string(AId) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t p = s.rfind(')');
  return p != std::string::npos && p + 2 < s.size() ? s[p + 2] : '?';
}
}  // namespace

class IntercepteurTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    FOptions = OptionsLibrairiesGlobales().assertions;
    FOutils = OutilsDebogueur();
    OutilsDebogueur() = TOutilsDebogueur{&DebogueurSimule, &ArretSimule, &EnvoiSimule};
    GStandards = 0;
    GArrets = 0;
    GDebogueur = false;
    FAncien = DefinirGestionnaireAssertion(&StandardEnregistre);
    InstallerIntercepteurAssert();
  }
  void TearDown() override {
    RestaurerIntercepteurAssert();
    DefinirGestionnaireAssertion(FAncien == &GestionnaireAssertionStandard ? nullptr : FAncien);
    OutilsDebogueur() = FOutils;
    OptionsLibrairiesGlobales().assertions = FOptions;
    FormesCouleursTest::TearDown();
  }
  void Modes(TypeOptionAssert APrincipal, TypeOptionAssert AAutre) {
    OptionsLibrairiesGlobales().assertions.OptionAssertThreadPrincipal = APrincipal;
    OptionsLibrairiesGlobales().assertions.OptionAssertAutreThread = AAutre;
  }
  // Once a breakpoint dialog is up (asked from any thread), runs AScript on it. The call keeps
  // coming back on the loop until then.
  void QuandBoite(std::function<void(TVrConfirmationNCheckBox*)> AScript) {
    // The posted calls own the attempt; it refers to itself weakly, so it goes with the last one.
    auto essai = std::make_shared<std::function<void()>>();
    *essai = [this, moi = std::weak_ptr<std::function<void()>>(essai), AScript] {
      if (TVrConfirmationNCheckBox* b = BoiteOuverte()) {
        E.Pilote.JusquAuRepos();
        AScript(b);
      } else if (auto encore = moi.lock()) {
        E.Systeme.Poster([encore] { (*encore)(); });
      }
    };
    E.Systeme.Poster([essai] { (*essai)(); });
  }
  // Presses a button of the box and, when ASuite is given, waits for the next box.
  void Presser(TVrConfirmationNCheckBox* ABoite, TVrBDBouton ABouton) { Cliquer(ABoite->Bouton(ABouton)); }
  // Fails EchouerIci on a thread of its own while the main thread runs its loop.
  void EchouerSurAutreThread(const char* AMessage) {
    std::atomic<bool> fini{false};
    std::thread t([&] {
      EchouerIci(AMessage);
      fini = true;
      E.Systeme.Reveiller();
    });
    while (!fini) E.Systeme.TraiterUnMessage(0);
    t.join();
  }

  decltype(TypeOptionsLibrairies::assertions) FOptions;
  TOutilsDebogueur FOutils;
  TGestionnaireAssertion FAncien = nullptr;
};

// What a failed assertion leads to on one thread.
enum class Issue { Standard, Arret, Rien, Dialogue };

struct CasModes {
  const char* Nom;
  TypeOptionAssert Principal;
  TypeOptionAssert Autre;
  bool Debogueur;
  Issue SurPrincipal;
  Issue SurAutre;
};

class ModesTest : public IntercepteurTest, public ::testing::WithParamInterface<CasModes> {
 protected:
  // Fails one assertion on the main thread or another, answers "Continuer" to a dialog, and says
  // what happened.
  Issue Echouer(bool ASurPrincipal) {
    const int standards = GStandards, arrets = GArrets;
    std::atomic<int> dialogues{0};
    const Issue attendue = ASurPrincipal ? GetParam().SurPrincipal : GetParam().SurAutre;
    if (attendue == Issue::Dialogue)
      QuandBoite([&](TVrConfirmationNCheckBox* b) {
        ++dialogues;
        Presser(b, VrBNo);
      });
    if (ASurPrincipal)
      EchouerIci("invariant rompu");
    else
      EchouerSurAutreThread("invariant rompu");
    E.Pilote.JusquAuRepos();
    if (dialogues > 0) return Issue::Dialogue;
    if (GStandards > standards) return Issue::Standard;
    if (GArrets > arrets) return Issue::Arret;
    return Issue::Rien;
  }
};

TEST_P(ModesTest, EachThreadFollowsItsOwnOption) {
  const CasModes c = GetParam();
  Modes(c.Principal, c.Autre);
  GDebogueur = c.Debogueur;
  EXPECT_EQ(Echouer(true), c.SurPrincipal) << "main thread";
  EXPECT_EQ(Echouer(false), c.SurAutre) << "other thread";
}

INSTANTIATE_TEST_SUITE_P(
    Assertions, ModesTest,
    ::testing::Values(
        CasModes{"StdStd", cAssertStd, cAssertStd, true, Issue::Standard, Issue::Standard},
        CasModes{"StdInt3", cAssertStd, cAssertAsmInt3, true, Issue::Standard, Issue::Arret},
        CasModes{"StdDialogue", cAssertStd, cAssertDialogue, true, Issue::Standard, Issue::Dialogue},
        CasModes{"Int3Std", cAssertAsmInt3, cAssertStd, true, Issue::Arret, Issue::Standard},
        CasModes{"Int3Int3", cAssertAsmInt3, cAssertAsmInt3, true, Issue::Arret, Issue::Arret},
        CasModes{"Int3Dialogue", cAssertAsmInt3, cAssertDialogue, true, Issue::Arret, Issue::Dialogue},
        CasModes{"DialogueStd", cAssertDialogue, cAssertStd, true, Issue::Dialogue, Issue::Standard},
        CasModes{"DialogueInt3", cAssertDialogue, cAssertAsmInt3, true, Issue::Dialogue, Issue::Arret},
        CasModes{"DialogueDialogue", cAssertDialogue, cAssertDialogue, true, Issue::Dialogue, Issue::Dialogue},
        // Without a debugger the breakpoint mode lets the run go on.
        CasModes{"Int3Int3SansDebogueur", cAssertAsmInt3, cAssertAsmInt3, false, Issue::Rien, Issue::Rien}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(IntercepteurTest, RestoringPutsTheSavedHandlerBack) {
  EXPECT_EQ(GestionnaireAssertion(), &IntercepteurAssert);
  InstallerIntercepteurAssert();  // a second installation keeps the first saved handler
  RestaurerIntercepteurAssert();
  EXPECT_EQ(GestionnaireAssertion(), &StandardEnregistre);
  RestaurerIntercepteurAssert();  // not in place any more: nothing changes
  EXPECT_EQ(GestionnaireAssertion(), &StandardEnregistre);
  EchouerIci("hors intercepteur");
  EXPECT_EQ(GStandards, 1);
  InstallerIntercepteurAssert();
}

TEST_F(IntercepteurTest, AlwaysIgnoreConfirmedSilencesThatAssertion) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::string confirmation;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    EXPECT_EQ(TitreDe(b), "Assertion non valide : invariant rompu");
    EXPECT_EQ(b->Bouton(VrBYes)->Caption(), "Arrêter (INT3)");
    EXPECT_EQ(b->Bouton(VrBNo)->Caption(), "Continuer");
    EXPECT_EQ(b->Bouton(VrBCancel)->Caption(), "Tjs ignorer");
    Presser(b, VrBCancel);
    QuandBoite([&](TVrConfirmationNCheckBox* c) {
      EXPECT_EQ(TitreDe(c), "Confirmation");
      confirmation = c->NCheck().GetTextePrincipal();
      // The confirmation opens on "Oui".
      E.Pilote.Touche(VK_RETURN);
    });
  });
  EchouerIci("invariant rompu");
  EXPECT_NE(confirmation.find("Etes vous certains de vouloir désactiver cette assertion ?"), std::string::npos);
  EXPECT_NE(confirmation.find("Debug_IntercepteurAssertTest.cpp\nLigne : "), std::string::npos);
  EXPECT_NE(confirmation.find("(Cliquez sur \"Non\" pour revenir à l'écran précédent)"), std::string::npos);
  // Later failures of the same assertion, on any thread, return at once.
  EchouerIci("invariant rompu");
  EchouerSurAutreThread("invariant rompu");
  EXPECT_EQ(BoiteOuverte(), nullptr);
  EXPECT_EQ(GStandards, 0);
  EXPECT_TRUE(AssertionIgnoree(__FILE__, KLigneEchouerIci));
  // Installing again forgets the ignored assertions.
  InstallerIntercepteurAssert();
  EXPECT_FALSE(AssertionIgnoree(__FILE__, KLigneEchouerIci));
}

TEST_F(IntercepteurTest, NoToTheConfirmationShowsTheFirstBoxAgain) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::vector<std::string> titres;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    titres.push_back(TitreDe(b));
    Presser(b, VrBCancel);
    QuandBoite([&](TVrConfirmationNCheckBox* c) {
      titres.push_back(TitreDe(c));
      Presser(c, VrBNo);
      QuandBoite([&](TVrConfirmationNCheckBox* d) {
        titres.push_back(TitreDe(d));
        Presser(d, VrBNo);
      });
    });
  });
  EchouerIci("invariant rompu");
  EXPECT_EQ(titres, (std::vector<std::string>{"Assertion non valide : invariant rompu", "Confirmation",
                                              "Assertion non valide : invariant rompu"}));
  EXPECT_FALSE(AssertionIgnoree(__FILE__, KLigneEchouerIci));
  // Not ignored: it asks again.
  int encore = 0;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    ++encore;
    Presser(b, VrBNo);
  });
  EchouerIci("invariant rompu");
  EXPECT_EQ(encore, 1);
}

TEST_F(IntercepteurTest, BreakWithoutADebuggerSaysSoThenAsksAgain) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::vector<std::string> titres;
  std::string texte;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    titres.push_back(TitreDe(b));
    Presser(b, VrBYes);
    QuandBoite([&](TVrConfirmationNCheckBox* c) {
      titres.push_back(TitreDe(c));
      texte = c->NCheck().GetTextePrincipal();
      Presser(c, VrBOK);
      QuandBoite([&](TVrConfirmationNCheckBox* d) {
        titres.push_back(TitreDe(d));
        Presser(d, VrBNo);
      });
    });
  });
  EchouerIci("invariant rompu");
  EXPECT_EQ(titres, (std::vector<std::string>{"Assertion non valide : invariant rompu", "Opération impossible",
                                              "Assertion non valide : invariant rompu"}));
  EXPECT_EQ(texte.rfind("Aucun débugger n'a été détecté.\nVeuiller attacher un debugger au processus actuel.\n\n", 0), 0u);
  EXPECT_NE(texte.find(" (" + std::to_string(getpid()) + ")"), std::string::npos);
  EXPECT_EQ(GArrets, 0);
}

TEST_F(IntercepteurTest, BreakWithADebuggerStopsInIt) {
  Modes(cAssertDialogue, cAssertDialogue);
  GDebogueur = true;
  QuandBoite([&](TVrConfirmationNCheckBox* b) { Presser(b, VrBYes); });
  EchouerIci("invariant rompu");
  EXPECT_EQ(GArrets, 1);
}

TEST_F(IntercepteurTest, AnAssertionWithoutMessageIsTitledByItsPlace) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::string titre, texte;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    titre = TitreDe(b);
    texte = b->NCheck().GetTextePrincipal();
    Presser(b, VrBNo);
  });
  EchouerIci(" \t\n");
  EXPECT_EQ(titre.rfind("Assertion non valide : Debug_IntercepteurAssertTest.cpp (ligne ", 0), 0u) << titre;
  EXPECT_NE(texte.find("\n\n(Aucun message)"), std::string::npos) << texte;
}

TEST_F(IntercepteurTest, TheRuntimesDefaultMessageIsTheTitleItself) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::string titre;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    titre = TitreDe(b);
    Presser(b, VrBNo);
  });
  EchouerIci("Echec de l'assertion");
  EXPECT_EQ(titre, "Echec de l'assertion");
}

// A worker of the test that counts as fast as it can until it goes; ready once it has counted.
struct TOuvrierQuiCompte {
  std::atomic<bool> Arreter{false};
  std::atomic<pid_t> Id{0};
  std::atomic<uint64_t> Compteur{0};
  std::thread Fil;
  TOuvrierQuiCompte()
      : Fil([this] {
          Id = IdThreadNoyau();
          while (!Arreter) Compteur.fetch_add(1, std::memory_order_relaxed);
        }) {
    while (Id == 0 || Compteur == 0) sched_yield();
  }
  ~TOuvrierQuiCompte() {
    Arreter = true;
    Fil.join();
  }
};

TEST_F(IntercepteurTest, OtherThreadsDoNotRunWhileTheBoxShows) {
  Modes(cAssertDialogue, cAssertDialogue);
  TOuvrierQuiCompte ouvrier;
  std::atomic<uint64_t>& compteur = ouvrier.Compteur;
  const pid_t idOuvrier = ouvrier.Id;
  // The worker's state and whether its counter moved, seen from inside a box.
  struct TVu {
    char Etat = '?';
    bool Immobile = false;
  };
  auto observer = [&] {
    TVu v;
    const uint64_t avant = compteur.load();
    for (int i = 0; i < 2000; ++i) sched_yield();
    v.Immobile = compteur.load() == avant;
    v.Etat = EtatThread(idOuvrier);
    return v;
  };
  TVu premiere, confirmation, retour;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    premiere = observer();
    Presser(b, VrBCancel);
    QuandBoite([&](TVrConfirmationNCheckBox* c) {
      confirmation = observer();
      Presser(c, VrBNo);
      QuandBoite([&](TVrConfirmationNCheckBox* d) {
        retour = observer();
        Presser(d, VrBNo);
      });
    });
  });
  // Asked from a third thread: the main thread shows the boxes, the spinning worker stays frozen
  // from the first box to the last.
  EchouerSurAutreThread("invariant rompu");
  for (const TVu* v : {&premiere, &confirmation, &retour}) {
    EXPECT_TRUE(v->Immobile);
    EXPECT_EQ(v->Etat, 'S');
  }
  // Let go after the answer.
  const uint64_t relache = compteur.load();
  while (compteur.load() == relache) sched_yield();
}

TEST_F(IntercepteurTest, TheBoxGoesOnWhenItNeedsALockAFrozenThreadHolds) {
  Modes(cAssertDialogue, cAssertDialogue);
  std::timed_mutex verrou;
  std::atomic<bool> tenu{false}, demande{false};
  std::atomic<uint64_t> compteur{0};
  // Frozen while it holds the lock, as a library's thread inside the heap.
  std::thread ouvrier([&] {
    std::lock_guard<std::timed_mutex> l(verrou);
    tenu = true;
    while (!demande) compteur.fetch_add(1, std::memory_order_relaxed);
  });
  while (!tenu) sched_yield();
  bool immobile = false, pris = false;
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    const uint64_t avant = compteur.load();
    for (int i = 0; i < 2000; ++i) sched_yield();
    immobile = compteur.load() == avant;
    demande = true;
    // Bounded so that a freeze nobody lets go fails the test instead of hanging it.
    pris = verrou.try_lock_for(std::chrono::seconds(20));
    if (pris) verrou.unlock();
    Presser(b, VrBNo);
  });
  EchouerIci("invariant rompu");
  EXPECT_TRUE(immobile);
  EXPECT_TRUE(pris);
  EXPECT_EQ(GStandards, 0);
  ouvrier.join();
}

TEST_F(IntercepteurTest, AnIdleBoxKeepsTheOtherThreadsFrozen) {
  Modes(cAssertDialogue, cAssertDialogue);
  TOuvrierQuiCompte ouvrier;
  std::atomic<uint64_t>& compteur = ouvrier.Compteur;
  const pid_t idOuvrier = ouvrier.Id;
  IHorloge& virtuelle = HorlogeCourante();
  TTimer minuterie;
  uint64_t avant = 0;
  bool immobile = false;
  char etat = '?';
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    avant = compteur.load();
    // The box's loop sleeps in its idle wait longer than a hung main thread is given.
    DefinirHorloge(nullptr);
    minuterie.SetInterval(1500);
    minuterie.OnTimer = [&, b] {
      minuterie.SetEnabled(false);
      immobile = compteur.load() == avant;
      etat = EtatThread(idOuvrier);
      Presser(b, VrBNo);
    };
    minuterie.SetEnabled(true);
  });
  EchouerIci("invariant rompu");
  DefinirHorloge(&virtuelle);
  EXPECT_TRUE(immobile);
  EXPECT_EQ(etat, 'S');
}

TEST(PointDArretTest, FreezingAnswersTheThreadsFrozenAndLetsThemGo) {
  std::atomic<bool> arreter{false};
  std::atomic<pid_t> id{0};
  std::thread t([&] {
    id = IdThreadNoyau();
    while (!arreter) sched_yield();
  });
  while (id == 0) sched_yield();
  const auto threads = ListerThreadsProcessus(true);
  EXPECT_NE(std::find(threads.begin(), threads.end(), IdThreadNoyau()), threads.end());
  EXPECT_EQ(std::count(threads.begin(), threads.end(), id.load()), 1);
  const auto geles = SuspendreAutresThreads();
  EXPECT_NE(std::find(geles.begin(), geles.end(), id.load()), geles.end());
  EXPECT_EQ(std::find(geles.begin(), geles.end(), IdThreadNoyau()), geles.end());
  EXPECT_EQ(EtatThread(id), 'S');
  ReprendreThreads(geles);
  arreter = true;
  t.join();
}

struct CasImage {
  const char* Nom;
  bool Sombre;
};
class ImagePointDArretTest : public IntercepteurTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagePointDArretTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Modes(cAssertDialogue, cAssertDialogue);
  TImage image(1, 1);
  QuandBoite([&](TVrConfirmationNCheckBox* b) {
    image = E.Pilote.Image(b->Fenetre().Id());
    Presser(b, VrBNo);
  });
  EchouerIci("le compte des lignes est faux");
  ComparerAvecReference(image, std::string("diagnostics_pointdarret_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagePointDArretTest, ::testing::Values(CasImage{"clair", false}, CasImage{"sombre", true}),
                         [](const auto& I) { return std::string(I.param.Nom); });
