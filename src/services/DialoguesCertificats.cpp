/*
 * Shows certificates, lets the user pick one from a store, and imports PEM or PKCS #12 files into
 * a store. An import reads the file under a size limit, opens it into a temporary source store,
 * and only then copies its certificates to the target. When a wait object is given, the opening
 * runs on its own thread, and the two sides share one locked state object until the result, an
 * error or an interruption ends the wait. Passwords and file bytes are wiped along the way, and
 * failures reach the user as messages naming the file.
 */
#include "services/DialoguesCertificats.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "core/DateHeure.h"
#include "core/AttenteApplication.h"
#include "core/I_Attente.h"
#include "core/I_MessageSimple.h"
#include "core/VrTickCount.h"
#include "forms/VrSkinPanel.h"
#include "ipc/FabriqueProgression.h"
#include "listext/VrSelec.h"
#include "platform/certstore/CoutDerivation.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Hexadecimal.h"
#include "platform/ws/DialogueFichiers.h"
#include "shell/Type_ParamConfigAdminWindows.h"

namespace {

// The certificate sheet puts labels and values in two columns with a gap of 8, so its content is
// 190 + 8 + 420 = 618 wide. The row height also serves the labels of the import window.
constexpr int KLargeurLibelle = 190;
constexpr int KLargeurValeur = 420;
constexpr int KHauteurLigne = 20;

// In this format mm is the month, so the minutes are written nn.
std::string DateLocale(int64_t AInstant) {
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", MillisecondesVersDateHeure(AInstant, false));
}

// The thumbprint as the system shows it: pairs of digits separated by blanks.
std::string EmpreinteLisible(const std::vector<uint8_t>& AEmpreinte) {
  const std::string h = OctetsEnHexa(AEmpreinte, true);
  std::string r;
  // Steps through two hexadecimal digits per byte, with the blank added before every pair but the
  // first: "012345" becomes "01 23 45".
  for (size_t i = 0; i < h.size(); i += 2) {
    if (!r.empty()) r += ' ';
    r += h.substr(i, 2);
  }
  return r;
}

// Reads a whole regular file, or raises with its path. An empty file gives an empty vector, and
// one that shrank after its size was taken fails as unreadable, since the read then comes up
// short.
std::vector<uint8_t> LireFichier(const std::string& AChemin) {
  std::error_code ec;
  const uintmax_t taille = std::filesystem::file_size(AChemin, ec);
  if (ec || !std::filesystem::is_regular_file(AChemin, ec))
    throw Exception(FormatRes(DialoguesCertificats_RS_FichierIllisible_S, {AChemin}));
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly the limit is accepted.
  if (taille > KTailleMaxFichierCertificats)
    throw Exception(FormatRes(DialoguesCertificats_RS_FichierTropGrand_S, {AChemin}));
  std::ifstream f(AChemin, std::ios::binary);
  std::vector<uint8_t> r(static_cast<size_t>(taille));
  if (!f || !f.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size())))
    throw Exception(FormatRes(DialoguesCertificats_RS_FichierIllisible_S, {AChemin}));
  // A file that grew meanwhile is read no further than its announced size.
  return r;
}

// The marker is searched for anywhere, not just at the start, because a PEM file may carry free
// text before its first block.
bool EstPem(const std::vector<uint8_t>& AOctets) {
  static const std::string KDebut = "-----BEGIN ";
  return std::search(AOctets.begin(), AOctets.end(), KDebut.begin(), KDebut.end()) != AOctets.end();
}

// OpenSSL's password callback: it answers the length copied, without a final zero. A password
// longer than the buffer gives -1, so the reading fails instead of trying a truncated password.
int RappelMotDePasse(char* ATampon, int ATaille, int, void* AMotDePasse) {
  const std::string& m = *static_cast<const std::string*>(AMotDePasse);
  if (ATaille <= 0 || m.size() > static_cast<size_t>(ATaille)) return -1;
  std::memcpy(ATampon, m.data(), m.size());
  return static_cast<int>(m.size());
}

// The certificates of a PEM file (a chain, in order), each with the file's private key when it is
// the matching one; a temporary store holds them.
IPtr<IMagasinCertificats> OuvrirPem(const std::vector<uint8_t>& AOctets, const std::string& AMotDePasse,
                                    const std::string& AChemin) {
  std::vector<X509*> certificats;
  EVP_PKEY* cle = nullptr;
  // Releases what is still held on every way out, the exceptions included. It keeps references to
  // the vector and the pointer, not copies, because both are filled after it is built. Both
  // OpenSSL free functions accept null, which the loop below relies on when it clears entries.
  struct TLiberation {
    std::vector<X509*>& C;
    EVP_PKEY*& K;
    ~TLiberation() {
      for (X509* x : C) X509_free(x);
      EVP_PKEY_free(K);
    }
  } liberation{certificats, cle};
  const int taille = static_cast<int>(AOctets.size());
  {
    std::unique_ptr<BIO, decltype(&BIO_free)> b(BIO_new_mem_buf(AOctets.data(), taille), BIO_free);
    // Each call resumes after the previous block, which keeps the file's order. The loop ends at
    // the first failed read, normally the end of the data, and that failure leaves an entry in
    // OpenSSL's error queue.
    while (X509* x = PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr)) {
      certificats.push_back(x);
      if (certificats.size() > 64) break;  // no chain is that long
    }
    // Without this, the entry left by the end of the loop could be mistaken below for an error in
    // reading the key.
    ERR_clear_error();
  }
  {
    // The cost of the key derivation is checked before the key is read, because
    // PEM_read_bio_PrivateKey would run that derivation at once, whatever its length.
    try {
      certstore::VerifierCoutPem(AOctets);
    } catch (const certstore::EDerivationTropCouteuse&) {
      throw Exception(FormatRes(DialoguesCertificats_RS_DerivationTropLongue_S, {AChemin}));
    } catch (const certstore::EFichierCleTropComplexe&) {
      throw Exception(FormatRes(DialoguesCertificats_RS_StructureInhabituelle_S, {AChemin}));
    }
    // A new BIO starts again from the first byte: the certificate loop has consumed the other one,
    // and the key may stand before or after the certificates.
    std::unique_ptr<BIO, decltype(&BIO_free)> b(BIO_new_mem_buf(AOctets.data(), taille), BIO_free);
    // The callback works on a local copy, which is wiped as soon as the key has been read or
    // refused.
    std::string motDePasse = AMotDePasse;
    cle = PEM_read_bio_PrivateKey(b.get(), nullptr, RappelMotDePasse, &motDePasse);
    crypto::Effacer(motDePasse);
    // The error is taken before the queue is cleared, as the test below needs it.
    const unsigned long erreur = ERR_peek_last_error();
    ERR_clear_error();
    static const std::string KCle = "PRIVATE KEY-----";
    // A file with no key also makes the key reading fail, so failure alone proves nothing. The
    // ending "PRIVATE KEY-----" is common to the plain, "RSA" and "ENCRYPTED" headers; only when
    // it is present is a failed reading reported as a wrong password.
    const bool cleAnnoncee = std::search(AOctets.begin(), AOctets.end(), KCle.begin(), KCle.end()) != AOctets.end();
    if (!cle && cleAnnoncee && erreur != 0)
      throw Exception(FormatRes(DialoguesCertificats_RS_MotDePasseIncorrect_S, {AChemin}));
  }
  if (certificats.empty()) throw Exception(FormatRes(DialoguesCertificats_RS_AucunCertificat_S, {AChemin}));
  IPtr<IMagasinCertificats> m = CreerInterface<IMagasinCertificats, TMagasinCertificats>(certstore::CreerMagasinMemoire("PEM"));
  // Starts true when the file has no key, so that a file of certificates alone passes the final
  // test. With a key, one certificate at least must match it.
  bool cleUtilisee = cle == nullptr;
  for (X509*& x : certificats) {
    certstore::PContexte ctx = certstore::CreerContexte(x);  // takes the reference over
    // The context now holds the reference; clearing the entry keeps the guard from freeing the
    // certificate a second time.
    x = nullptr;
    if (cle && X509_check_private_key(ctx->Certificat, cle) == 1) {
      // The context gets a reference of its own, since the guard still releases the original one
      // on return. Several certificates may match the same key, and each then takes one more.
      EVP_PKEY_up_ref(cle);
      ctx->CleEnMemoire = certstore::PartagerCle(cle);
      cleUtilisee = true;
    }
    // A key that does not match also leaves an error in the queue; in a chain this is the normal
    // case for the issuers' certificates.
    ERR_clear_error();
    (void)m->AjouterCertificat(CreerCertificatDepuisContexte(ctx, false), "");
  }
  if (!cleUtilisee) throw Exception(FormatRes(DialoguesCertificats_RS_CleSansCertificat_S, {AChemin}));
  return m;
}

// The opening of a key file on a thread of its own, while the wait window shows: its derivations
// take up to half a second at the limits, and the window keeps answering meanwhile. The thread works
// on its own copies; once it has said it is done it touches nothing more. An interruption leaves it
// to finish alone, and what it opened is dropped there.
struct TOuvertureFichier {
  // The first four fields are set before the thread starts and not changed while it works. Verrou
  // guards the next three, which the thread writes together at its end.
  std::vector<uint8_t> Octets;
  std::string MotDePasse;
  std::string Nom;
  bool Machine = false;
  std::mutex Verrou;
  bool Finie = false;
  IPtr<IMagasinCertificats> Resultat;
  std::exception_ptr Erreur;
  // Runs when the last holder lets go: the waiting side or, after an interruption, possibly the
  // thread. The copies of the file and of the password therefore stay valid for as long as the
  // opening needs them.
  ~TOuvertureFichier() {
    crypto::Effacer(Octets);
    crypto::Effacer(MotDePasse);
  }
};

// The opening threads still running, joined before the program's libraries are torn down.
class TThreadsOuverture {
 public:
  void Lancer(std::shared_ptr<TOuvertureFichier> AOuverture) {
    std::lock_guard<std::mutex> v(FVerrou);
    // The thread shares ownership of the state, so the caller may give up and return while the
    // opening goes on.
    FThreads.emplace_back([o = std::move(AOuverture)] {
      IPtr<IMagasinCertificats> m;
      std::exception_ptr e;
      // An exception leaving a thread's function would end the program, so each one is kept and
      // handed to the waiting side.
      try {
        m = OuvrirFichierCertificats(o->Octets, o->MotDePasse, o->Nom, o->Machine);
      } catch (...) {
        e = std::current_exception();
      }
      // Result, error and flag change under one lock, so whoever sees Finie also sees the outcome.
      // The state outlives this lock, because the thread's own pointer is released after it.
      std::lock_guard<std::mutex> fin(o->Verrou);
      o->Resultat = std::move(m);
      o->Erreur = e;
      o->Finie = true;
    });
  }
  ~TThreadsOuverture() {
    for (std::thread& t : FThreads) t.join();
  }

 private:
  std::mutex FVerrou;
  std::vector<std::thread> FThreads;
};

TThreadsOuverture& ThreadsOuverture() {
  // Built at the first opening and destroyed at program exit, where its destructor waits for the
  // threads, interrupted ones included.
  static TThreadsOuverture threads;
  return threads;
}

// The wait's end condition: the opening has finished, the user has asked to interrupt, or the
// application is stopping.
class TFinOuverture : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TFinOuverture(std::shared_ptr<TOuvertureFichier> AOuverture, IPtr<IProgression> AProgression)
      : TObjetInterfacable(true), FOuverture(std::move(AOuverture)), FProgression(std::move(AProgression)) {}
  bool EstTerminee(bool AArretApplication, bool) override {
    // Tested before Finie, so an interruption wins even when the opening has just ended, and its
    // result is then dropped.
    if (AArretApplication || FProgression->InterruptionDemandee()) {
      FInterrompue = true;
      return true;
    }
    std::lock_guard<std::mutex> v(FOuverture->Verrou);
    return FOuverture->Finie;
  }
  bool Interrompue() const { return FInterrompue; }

 private:
  std::shared_ptr<TOuvertureFichier> FOuverture;
  IPtr<IProgression> FProgression;
  bool FInterrompue = false;
};

// Opens the file on another thread while AAttente waits, then gives the store or rethrows the
// thread's exception here. An interruption raises EAbort, which callers can tell from a failure.
IPtr<IMagasinCertificats> OuvrirEnArrierePlan(const std::vector<uint8_t>& AOctets, const std::string& AMotDePasse,
                                              const std::string& ANom, bool AMachine, const IPtr<IAttente>& AAttente) {
  // The state receives copies of the bytes and password, so the caller can wipe its own at once,
  // even if the thread is still working after an interruption.
  auto ouverture = std::make_shared<TOuvertureFichier>();
  ouverture->Octets = AOctets;
  ouverture->MotDePasse = AMotDePasse;
  ouverture->Nom = ANom;
  ouverture->Machine = AMachine;
  IPtr<IFabriqueProgression> fabrique;
  GetFabriqueMerePatience(fabrique, false);
  IPtr<IProgression> progression = fabrique->CreerProgression(VrPOInfinie | VrPOAvecInterruption, "");
  progression->Afficher();
  ThreadsOuverture().Lancer(ouverture);
  // The raw pointer is kept only to ask Interrompue() afterwards; condition holds the object
  // meanwhile.
  TFinOuverture* fin = Creer<TFinOuverture>(ouverture, progression);
  IPtr<IConditionFinDAttente> condition(fin);
  try {
    AAttente->Attendre(condition, 50);
  } catch (...) {
    progression->Masquer();
    throw;
  }
  progression->Masquer();
  // Must come before the result is looked at: after an interruption the thread may still be
  // running, with neither Resultat nor Erreur set.
  if (fin->Interrompue()) throw EAbort(LoadResString(DialoguesCertificats_RS_ImportInterrompu));
  std::lock_guard<std::mutex> v(ouverture->Verrou);
  if (ouverture->Erreur) std::rethrow_exception(ouverture->Erreur);
  return std::move(ouverture->Resultat);
}

TVrLabel* Libelle(TWinControl* AParent, const std::string& ATexte, int AX, int AY, int ALargeur) {
  auto* l = new TVrLabel(AParent);
  l->SetParent(AParent);
  l->SetCaption(ATexte);
  l->SetBounds(AX, AY, ALargeur, KHauteurLigne);
  return l;
}

}  // namespace

// Gives the label and value rows in display order. Six are always there; the DNS names and the
// friendly name are added only when they are not empty, so there are at most eight.
std::vector<std::pair<std::string, std::string>> ProprietesCertificat(ICertificat& C) {
  std::vector<std::pair<std::string, std::string>> r;
  r.emplace_back(LoadResString(DialoguesCertificats_RS_DelivreA), C.GetNomSujet(CERT_SIMPLE_NAME_STR));
  r.emplace_back(LoadResString(DialoguesCertificats_RS_DelivrePar), C.GetNomEmetteur(CERT_SIMPLE_NAME_STR));
  r.emplace_back(LoadResString(DialoguesCertificats_RS_ValideDu), DateLocale(C.GetDebutValidite()));
  r.emplace_back(LoadResString(DialoguesCertificats_RS_ValideAu), DateLocale(C.GetFinValidite()));
  std::string dns;
  // Joins the names with the separator before each one but the first: "a" and "b" give "a, b".
  for (const std::string& n : C.GetNomsDns()) dns += (dns.empty() ? "" : ", ") + n;
  if (!dns.empty()) r.emplace_back(LoadResString(DialoguesCertificats_RS_NomsDns), dns);
  if (const std::string nom = C.GetNomConvivial(); !nom.empty())
    r.emplace_back(LoadResString(DialoguesCertificats_RS_NomConvivial), nom);
  r.emplace_back(LoadResString(DialoguesCertificats_RS_Empreinte), EmpreinteLisible(C.GetEmpreinte(crypto::AlgoSha1)));
  r.emplace_back(LoadResString(DialoguesCertificats_RS_ClePrivee),
                 LoadResString(C.AClePrivee() ? DialoguesCertificats_RS_AvecClePrivee : DialoguesCertificats_RS_SansClePrivee));
  return r;
}

// The content panel is created without an owner and handed to the base class, so this class
// deletes it in its destructor.
TFicheCertificat::TFicheCertificat(TComponent* AOwner, const IPtr<ICertificat>& ACertificat)
    : TVrCustomBoiteDeDialogue(AOwner, BoutonsBD({VrBFermer}), "", new TVrSkinPanel(nullptr)) {
  Name = "FicheCertificat";
  auto* panneau = static_cast<TVrSkinPanel*>(Contenu());
  panneau->ParentBackground = true;
  int y = 0;
  for (const auto& [libelle, valeur] : ProprietesCertificat(*ACertificat)) {
    Libelles.push_back(Libelle(panneau, FormatRes(ChainesStd_RS_Libelle_S, {libelle}), 0, y, KLargeurLibelle));
    Valeurs.push_back(Libelle(panneau, valeur, KLargeurLibelle + 8, y, KLargeurValeur));
    // Each row takes 20 + 6 = 26, and y ends as the content's height: 156 for six rows, 208 for
    // eight.
    y += KHauteurLigne + 6;
  }
  Initialiser(LoadResString(DialoguesCertificats_RS_TitreCertificat));
  SetTailleContenu(KLargeurLibelle + 8 + KLargeurValeur, y);
}

TFicheCertificat::~TFicheCertificat() { delete Contenu(); }

// A null AAttente is replaced by a TAttenteApplication, so imports from this window take the
// background path. The panel is built without an owner and deleted in the destructor, as for the
// certificate sheet.
TFicheImportCertificats::TFicheImportCertificats(TComponent* AOwner, const std::string& ATitre,
                                                 const IPtr<IMagasinCertificats>& AMagasin, bool AMachine,
                                                 const IPtr<IAttente>& AAttente)
    : TVrCustomBoiteDeDialogue(AOwner, BoutonsBD({VrBOK, VrBCancel}), "", new TVrSkinPanel(nullptr)),
      FMagasin(AMagasin),
      FMachine(AMachine),
      FAttente(AAttente ? AAttente : CreerInterface<IAttente, TAttenteApplication>()) {
  Name = "FicheImportCertificats";
  auto* panneau = static_cast<TVrSkinPanel*>(Contenu());
  panneau->ParentBackground = true;
  LabelFichier = Libelle(panneau, LoadResString(DialoguesCertificats_RS_Fichier), 0, 0, 480);
  EdFichier = new TVrEdit(panneau);
  EdFichier->SetParent(panneau);
  EdFichier->SetBounds(0, 24, 440, 24);
  EdFichier->MaxLength = 4096;
  EdFichier->SetTabOrder(0);
  BtnParcourir = new TVrButton(panneau);
  BtnParcourir->SetParent(panneau);
  BtnParcourir->SetCaption("...");
  BtnParcourir->SetBounds(448, 22, 32, 28);
  BtnParcourir->OnClick = [this](TControl*) {
    TDemandeFichiers d;
    d.Titre = Caption();
    d.Types = {{"PKCS #12, PEM", "*.pfx;*.p12;*.pem;*.crt;*.cer"}, {"*", "*"}};
    std::vector<std::string> choisis;
    // A cancelled or empty choice leaves the path already typed as it was. Only the first file
    // chosen is kept.
    if (ChoisirFichiersSysteme(d, choisis) && !choisis.empty()) EdFichier->SetText(choisis.front());
  };
  LabelMotDePasse = Libelle(panneau, LoadResString(DialoguesCertificats_RS_MotDePasse), 0, 60, 480);
  EdMotDePasse = new TVrEditPassword(panneau);
  EdMotDePasse->SetParent(panneau);
  EdMotDePasse->SetBounds(0, 84, 440, 24);
  EdMotDePasse->MaxLength = 1024;
  EdMotDePasse->SetTabOrder(1);
  Initialiser(ATitre);
  if (TVrButton* b = Bouton(VrBOK)) {
    b->SetCaption(LoadResString(DialoguesCertificats_RS_Importer));
    b->Default = true;
  }
  if (TVrButton* b = Bouton(VrBCancel)) b->Cancel = true;
  SetTailleContenu(480, 112);
  // The import runs while the window is asked to close: after OK, a failure refuses the closing
  // and the user can correct the path or password. Closing in another way imports nothing.
  OnCloseQuery = [this](TForm*, bool& APeutFermer) {
    if (BoutonClique() == VrBOK && !Importer()) APeutFermer = false;
  };
}

TFicheImportCertificats::~TFicheImportCertificats() { delete Contenu(); }

// Answers whether the window may close. Every failure has been shown to the user before it answers
// false, except an interruption, which is silent.
bool TFicheImportCertificats::Importer() {
  const std::string chemin = EdFichier->Text();
  // Refuses a path made only of blanks and tabs; any other is used exactly as typed, blanks at its
  // ends included.
  if (chemin.find_first_not_of(" \t") == std::string::npos) {
    (void)AfficherMessageOk(LoadResString(DialoguesCertificats_RS_FichierObligatoire));
    return false;
  }
  // This local copy is wiped on each of the three ways out below. The field itself is emptied only
  // on success, so that after a failure the user need not type the password again.
  std::string motDePasse = EdMotDePasse->Text();
  try {
    FNombreImportes = ImporterFichierCertificats(chemin, motDePasse, FMagasin, FMachine, FAttente);
  } catch (const EAbort&) {
    // The user interrupted the wait: nothing was added, the window stays as it was.
    crypto::Effacer(motDePasse);
    return false;
  } catch (const Exception& e) {
    crypto::Effacer(motDePasse);
    (void)AfficherMessageOk(e.Message());
    return false;
  }
  crypto::Effacer(motDePasse);
  EdMotDePasse->SetText("");
  (void)AfficherMessageOk(Format(LoadResString(DialoguesCertificats_RS_ImportReussi_D), {static_cast<int32_t>(FNombreImportes)}));
  return true;
}

// Tells the format by content, not by the file's extension: a PEM marker leads to OuvrirPem, and
// anything else is tried as PKCS #12. AMachine chooses the kind of key store for PKCS #12 only.
// The size is checked here too, for callers that bring bytes not read by LireFichier.
IPtr<IMagasinCertificats> OuvrirFichierCertificats(const std::vector<uint8_t>& AOctets, const std::string& AMotDePasse,
                                                   const std::string& ANom, bool AMachine) {
  if (AOctets.size() > KTailleMaxFichierCertificats)
    throw Exception(FormatRes(DialoguesCertificats_RS_FichierTropGrand_S, {ANom}));
  if (EstPem(AOctets)) return OuvrirPem(AOctets, AMotDePasse, ANom);
  // The password as typed: blanks at its ends belong to it.
  try {
    return CreerInterface<IMagasinCertificats, TMagasinCertificats>(certstore::ImporterPfx(
        AOctets, AMotDePasse, AMachine ? certstore::TypeGenreCles::Machine : certstore::TypeGenreCles::Utilisateur, false));
  } catch (const certstore::EDerivationTropCouteuse&) {
    throw Exception(FormatRes(DialoguesCertificats_RS_DerivationTropLongue_S, {ANom}));
  } catch (const certstore::EFichierCleTropComplexe&) {
    throw Exception(FormatRes(DialoguesCertificats_RS_StructureInhabituelle_S, {ANom}));
  } catch (const certstore::EErreurMagasin&) {
    // The two cases with a message of their own are caught above; the remaining store errors are
    // all told as a wrong password.
    throw Exception(FormatRes(DialoguesCertificats_RS_MotDePasseIncorrect_S, {ANom}));
  }
}

// The file is opened completely before AMagasin is touched, so a failure to read or open it adds
// nothing. Without AAttente the opening runs on the calling thread and blocks it.
size_t ImporterFichierCertificats(const std::string& AChemin, const std::string& AMotDePasse,
                                  const IPtr<IMagasinCertificats>& AMagasin, bool AMachine, const IPtr<IAttente>& AAttente) {
  std::vector<uint8_t> octets = LireFichier(AChemin);
  IPtr<IMagasinCertificats> source;
  try {
    source = AAttente ? OuvrirEnArrierePlan(octets, AMotDePasse, AChemin, AMachine, AAttente)
                      : OuvrirFichierCertificats(octets, AMotDePasse, AChemin, AMachine);
  } catch (const Exception&) {
    // The bytes may contain a private key, so they are wiped on this path as well as after a
    // successful opening.
    crypto::Effacer(octets);
    throw;
  }
  crypto::Effacer(octets);
  const std::vector<IPtr<ICertificat>> certificats = source->GetCertificats();
  if (certificats.empty()) throw Exception(FormatRes(DialoguesCertificats_RS_AucunCertificat_S, {AChemin}));
  for (const IPtr<ICertificat>& c : certificats) (void)AMagasin->AjouterCertificat(c, "");
  // Counts the certificates found in the file, the issuers of a chain included.
  return certificats.size();
}

void AfficherCertificat(const IPtr<ICertificat>& ACertificat, TComponent* AOwner) {
  if (!ACertificat) return;
  TFicheCertificat f(AOwner, ACertificat);
  (void)f.ShowModal();
}

// Lets the user pick one certificate from a list; null means an empty store, which is announced
// first, or no valid choice.
IPtr<ICertificat> ChoisirCertificatDansMagasin(const IPtr<IMagasinCertificats>& AMagasin, TComponent*) {
  const std::vector<IPtr<ICertificat>> certificats = AMagasin->GetCertificats();
  if (certificats.empty()) {
    (void)AfficherMessageOk(LoadResString(DialoguesCertificats_RS_MagasinVide));
    return nullptr;
  }
  // Labels are built in the order of certificats, so the rank chosen in the list is also the index
  // in that vector. Each has the subject on its first line, then the issuer and the end of
  // validity.
  std::vector<std::string> libelles;
  for (const IPtr<ICertificat>& c : certificats)
    libelles.push_back(c->GetNomSujet(CERT_SIMPLE_NAME_STR) + "\r\n" +
                       FormatRes(DialoguesCertificats_RS_DetailChoix_SS,
                                 {c->GetNomEmetteur(CERT_SIMPLE_NAME_STR), DateLocale(c->GetFinValidite())}));
  int resultat = 0;
  const TypeRangs choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
      LoadResString(DialoguesCertificats_RS_ChoixCertificat), libelles, {}, {}, {}, {}, TRect{}, OptionSelec(cSelecModale),
      {cSelecSelectionVideNonValidable}, LoadResString(DialoguesCertificats_RS_ColonneCertificat), nullptr, resultat);
  if (resultat != rsValide || choix.empty()) return nullptr;
  const int32_t rang = choix.front();
  // The rank is checked before it is used as an index: with three certificates, 2 gives the last
  // one, while -1 or 3 gives null.
  return rang >= 0 && static_cast<size_t>(rang) < certificats.size() ? certificats[static_cast<size_t>(rang)] : nullptr;
}

// Runs the import window and answers the number imported, or 0 when it was closed without a
// successful import.
size_t LancerAssistantImportCertificats(TComponent* AOwner, const std::string& ATitre,
                                        const IPtr<IMagasinCertificats>& AMagasin, bool AMachine,
                                        const IPtr<IAttente>& AAttente) {
  TFicheImportCertificats f(AOwner, ATitre, AMagasin, AMachine, AAttente);
  return f.ShowModal() == mrOk ? f.NombreImportes() : 0;
}
