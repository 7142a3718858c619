/*
 * Keeps application settings in an XML document held in memory and backed by one file. The
 * constructor works out the path, creates the named lock and loads the file; callers then reach or
 * add nodes under the root, and nothing they change is on disk until EcrireFichier runs. Reads and
 * writes of the file take the same lock. FEtat remembers the file's state as last seen, which lets
 * both a write and the optional watcher notice a change made from outside and pass it to
 * FTraitement.
 */
#include "shell/PersistanceParametresApplicatif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <ctime>

#include "platform/thread/Horloge.h"
#include "platform/thread/HeureUnix.h"
#include "core/VrWinCrypt.h"
#include "core/XMLUtils.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Hexadecimal.h"
#include "shell/SurveillantModificationFichier.h"

namespace {

// A dot counts only after the last slash: "/a/p.xcfg" loses ".xcfg", but "/a.d/p" has no
// extension, so the new one is appended to the whole path.
std::string RemplacerExtension(const std::string& AChemin, const std::string& AExtension) {
  size_t barre = AChemin.find_last_of('/');
  size_t point = AChemin.find_last_of('.');
  if (point == std::string::npos || (barre != std::string::npos && point < barre)) return AChemin + AExtension;
  return AChemin.substr(0, point) + AExtension;
}

std::string Extension(const std::string& AChemin) {
  size_t barre = AChemin.find_last_of('/');
  size_t point = AChemin.find_last_of('.');
  if (point == std::string::npos || (barre != std::string::npos && point < barre)) return {};
  return AChemin.substr(point);
}

bool Existe(const std::string& AChemin) {
  struct stat st;
  return ::stat(AChemin.c_str(), &st) == 0;
}

// Holds the lock for the length of a scope, so that every exit, exceptions included, releases it.
// If the wait runs out the constructor throws, the destructor does not run, and a lock that was
// never obtained is not released.
class TVerrouTenu {
 public:
  TVerrouTenu(TMutexNomme& AVerrou, const std::string& AChemin) : FVerrou(AVerrou) {
    if (!FVerrou.Acquerir(TPersistanceParametresApplicatif::DelaiVerrouMs))
      throw EInOutError(FormatRes(PersistanceParametresApplicatif_RS_VerrouIndisponible_S, {AChemin}));
  }
  ~TVerrouTenu() { FVerrou.Liberer(); }

 private:
  TMutexNomme& FVerrou;
};

// Adapter between the watcher and the settings file, holding the file without a count.
class TTraitementModifExternePersistanceApplicatif : public TObjetInterfacable, public ITraitementSurModificationFichier {
 public:
  explicit TTraitementModifExternePersistanceApplicatif(TPersistanceParametresApplicatif* APersistance)
      : TObjetInterfacable(true), FPersistance(APersistance) {}
  // The path is ignored because the adapter serves a single object, which compares its own file's
  // state before telling anyone.
  void SurModificationFichier(const std::string&) override { FPersistance->VerifierModifExterne(); }
  void SurErreurSurveillance(const std::string&, const std::exception&) override {}

 private:
  TPersistanceParametresApplicatif* FPersistance;
};

IPtr<IPersistanceParametresApplicatif> Fabrique(const std::string& AFichier, const std::string& AVersion) {
  return CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(AFichier, AVersion);
}

}  // namespace

std::string TPersistanceParametresApplicatif::CheminPourFichier(const std::string& AFichier) {
  // An empty name gives the executable's path with ".xcfg"; a name ending in a slash is a folder
  // that receives the executable's base name, so "/x/" with "/opt/p" gives "/x/p.xcfg".
  if (AFichier.empty()) return RemplacerExtension(CheminExecutable(), ".xcfg");
  if (AFichier.back() == '/') {
    std::string exe = CheminExecutable();
    size_t barre = exe.find_last_of('/');
    return AFichier + RemplacerExtension(exe.substr(barre == std::string::npos ? 0 : barre + 1), ".xcfg");
  }
  return AFichier;
}

// Objects and processes that use the same path must get the same name. Hashing keeps slashes and
// long paths out of it, and lowercasing makes paths that differ only by case share one lock.
std::string TPersistanceParametresApplicatif::NomVerrou(const std::string& AChemin) {
  std::string minuscules;
  icu::UnicodeString::fromUTF8(AChemin).toLower().toUTF8String(minuscules);
  return "Global\\" + OctetsEnHexa(HacherMd5Chaine(minuscules));
}

TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(
    const std::string& AFichier, const std::string& AVersion, const IPtr<IProprietairePersistanceApplicatif>& AProprietaire)
    : TObjetInterfacable(true), FChemin(CheminPourFichier(AFichier)), FVersion(AVersion), FProprietaire(AProprietaire) {
  // The lock must exist before LireFichier, which takes it at once.
  FVerrou = std::make_unique<TMutexNomme>(NomVerrou(FChemin));
  LireFichier();
}

TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() {
  try {
    // The watcher's adapter keeps a bare pointer to this object, so watching stops before the
    // object goes. An exception leaving a destructor would end the program, hence the catch.
    SetAvecServiceTremalinSurveillance(false);
  } catch (...) {
  }
}

// The extension is kept at the end: "/a/p.xcfg" gives "/a/p.corrompu.xcfg".
std::string TPersistanceParametresApplicatif::CheminCorrompu() const {
  return RemplacerExtension(FChemin, ".corrompu" + Extension(FChemin));
}

void TPersistanceParametresApplicatif::InitialiserDocumentVide() {
  FDocument = TXMLUtils::NouveauDocumentAvecRacine("ROOT");
}

void TPersistanceParametresApplicatif::LireFichier() {
  // An empty document comes first, so a missing file leaves a usable root.
  InitialiserDocumentVide();
  TVerrouTenu verrou(*FVerrou, FChemin);
  // The set-aside file itself is the record of corruption: the flag comes back at each load until
  // EffacerCorruption removes that file.
  FCorrompu = Existe(CheminCorrompu());
  if (!Existe(FChemin)) return;
  std::string texte;
  {
    // Can't read it now (rights, descriptors, a folder in its place...): the file may be
    // perfectly good; keep it where it is.
    auto echec = [&](int ACode) {
      throw EInOutError(FormatRes(PersistanceParametresApplicatif_RS_LectureImpossible_SS,
                                  {FChemin, std::string(strerror(ACode))}));
    };
    int fd = ::open(FChemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) echec(errno);
    struct stat st{};
    // Opening a folder read-only succeeds, so the type is checked here, and anything other than a
    // regular file is turned into an errno value for the message.
    int code = ::fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : (S_ISREG(st.st_mode) ? 0 : EINVAL));
    if (code != 0) {
      ::close(fd);
      echec(code);
    }
    char tampon[65536];
    for (;;) {
      ssize_t n = ::read(fd, tampon, sizeof tampon);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Saved first because close may change errno.
        int code = errno;
        ::close(fd);
        echec(code);
      }
      if (n == 0) break;
      texte.append(tampon, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  try {
    TNoeudXml doc;
    try {
      doc = TNoeudXml::ChargerDocument(texte);
    } catch (const EXmlErreur& e) {
      throw EXmlErreur(LoadResString(PersistanceParametresApplicatif_RS_ErreurLecture) + " : " + e.Message());
    }
    auto racine = doc.ElementRacine();
    std::string nom = racine ? racine.Nom() : std::string();
    // The root's name is compared without regard to case. The cast to unsigned char is needed
    // because toupper is undefined for negative char values.
    for (auto& c : nom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nom != "ROOT") throw EXmlErreur(LoadResString(PersistanceParametresApplicatif_RS_RootInvalide));
    // The document is replaced only once the parse and the root check have passed. FEtat is taken
    // while the lock is still held, so that it matches the text just read.
    FDocument = doc;
    FEtat = EtatFichier(FChemin);
  } catch (const Exception& e) {
    // The content was read but is not a valid settings document: it is moved aside, replacing any
    // earlier one, with the reason in a ".txt" beside it. The load then ends normally on an empty
    // document.
    std::string corrompu = CheminCorrompu();
    ::unlink(corrompu.c_str());
    (void)::rename(FChemin.c_str(), corrompu.c_str());
    try {
      RemplacerFichier(corrompu + ".txt", "\xEF\xBB\xBF" + e.Message(), 0600);
    } catch (const Exception&) {
    }
    InitialiserDocumentVide();
    FCorrompu = true;
  }
}

// Asking also accepts the new state, so one change is reported once. After a refused write, a
// second EcrireFichier goes through unless the file has changed again.
bool TPersistanceParametresApplicatif::FichierModifieDepuisLecture() {
  TEtatFichier etat = EtatFichier(FChemin);
  bool modifie = !(etat == FEtat);
  FEtat = etat;
  return modifie;
}

// Returns false when an outside change was found: the file is then left alone and the handler
// decides what to do.
bool TPersistanceParametresApplicatif::EcrireFichier() {
  TXMLUtils::AffecterAttribut(GetNodeRoot(), "VERSION", FVersion);
  bool modifie = false;
  {
    TVerrouTenu verrou(*FVerrou, FChemin);
    // Without a handler no comparison is made and the write replaces whatever is there. The check
    // and the write share one hold of the lock, so no other holder can write between them.
    if (FTraitement) modifie = FichierModifieDepuisLecture();
    if (!modifie) {
      size_t barre = FChemin.find_last_of('/');
      // The folder part is skipped for a bare file name and for a file directly under "/", where
      // there is nothing to create.
      if (barre != std::string::npos && barre > 0) CreerDossiers(FChemin.substr(0, barre), true);
      RemplacerFichier(FChemin, TXMLUtils::DocumentEnChaine(FDocument, true), 0600);
      // Records our own write; otherwise the next check would take it for an outside change.
      FEtat = EtatFichier(FChemin);
    }
  }
  if (modifie) {
    // Called once the lock is released, so its work does not keep other holders waiting. The local
    // reference stays usable even if the handler replaces FTraitement.
    IPtr<ITraitementModifExternePersistanceApplicatif> t = FTraitement;
    t->SurModificationExterne(IPtr<IPersistanceParametresApplicatif>(this), true);
    return false;
  }
  if (FProprietaire) {
    IPtr<IProprietairePersistanceApplicatif> p = FProprietaire;
    p->SurEcritureFichier(FDocument);
  }
  return true;
}

TNoeudXml TPersistanceParametresApplicatif::GetNodeRoot() {
  return FDocument ? FDocument.ElementRacine() : TNoeudXml();
}

// Looks in the user's document first, then in the owner's model. When AModele comes back true the
// node belongs to the model, which EcrireFichier does not save, so changes made to it would not
// reach the file. On false, AVersion is left untouched.
bool TPersistanceParametresApplicatif::AtteindreNoeud(const std::string& ANom, TNoeudXml& ANoeud, bool& AModele,
                                                      int32_t& AVersion) {
  AModele = false;
  ANoeud = TXMLUtils::SelectionnerNoeud(GetNodeRoot(), ANom);
  if (!ANoeud) {
    // The model is requested on the first miss only, then kept for later searches.
    if (!FDocumentModele && FProprietaire) {
      IPtr<IProprietairePersistanceApplicatif> p = FProprietaire;
      p->GetDocumentModele(FDocumentModele);
    }
    if (!FDocumentModele) return false;
    ANoeud = TXMLUtils::SelectionnerNoeud(FDocumentModele.ElementRacine(), ANom);
    if (!ANoeud) return false;
    AModele = true;
  }
  AVersion = TXMLUtils::ValeurAttributInt(ANoeud, "VERSION", 1);
  return true;
}

// An existing node is reused with its content unless ARecreer asks for a fresh one. An AVersion of
// 0 leaves the VERSION attribute as it is.
TNoeudXml TPersistanceParametresApplicatif::AjouterNoeud(const std::string& ANom, int32_t AVersion, bool ARecreer) {
  auto racine = GetNodeRoot();
  auto n = TXMLUtils::SelectionnerNoeud(racine, ANom);
  if (n && ARecreer) {
    TXMLUtils::SupprimerNoeud(n);
    n = TNoeudXml();
  }
  if (!n) n = TXMLUtils::AjouterNoeudFils(racine, ANom);
  if (AVersion != 0) TXMLUtils::AffecterAttribut(n, "VERSION", std::to_string(AVersion));
  return n;
}

void TPersistanceParametresApplicatif::ReInitialiserDocument(bool AConserverAncienFichier) {
  if (AConserverAncienFichier && Existe(FChemin)) {
    size_t barre = FChemin.find_last_of('/');
    std::string dossier = barre == std::string::npos ? std::string() : FChemin.substr(0, barre + 1);
    std::string nom = FChemin.substr(barre == std::string::npos ? 0 : barre + 1);
    std::string ext = Extension(nom);
    // Splits the name so the date goes before the extension: "p.xcfg" becomes "p", then "p_"
    // followed by the date and ".xcfg".
    nom = nom.substr(0, nom.size() - ext.size());
    time_t t = Ms1601VersTimeT(HorlogeCourante().HeureSystemeMs());
    tm local{};
    localtime_r(&t, &local);
    char date[32];
    strftime(date, sizeof date, "%Y_%m_%d_%H_%M", &local);
    std::string copie = dossier + nom + "_" + date + ext;
    // The date stops at the minute, so a second reset within the same minute keeps the first copy.
    // A failed copy does not stop the reset.
    if (!Existe(copie)) {
      std::ifstream f(FChemin, std::ios::binary);
      std::ostringstream o;
      o << f.rdbuf();
      try {
        RemplacerFichier(copie, o.str(), 0600);
      } catch (const Exception&) {
      }
    }
  }
  // Comes after the copy, since the write that follows replaces the file.
  InitialiserDocumentVide();
  (void)EcrireFichier();
}

void TPersistanceParametresApplicatif::EffacerCorruption() {
  ::unlink(CheminCorrompu().c_str());
  FCorrompu = false;
}

// Splits on dots, so "1.20.3" gives {1, 20, 3}. A part that is not an integer, is negative or
// exceeds UINT32_MAX raises EConvertError.
TypeVersion TPersistanceParametresApplicatif::GetVersion() {
  std::string v = TXMLUtils::ValeurAttribut(GetNodeRoot(), "VERSION");
  std::vector<uint32_t> numeros;
  size_t debut = 0;
  for (;;) {
    size_t point = v.find('.', debut);
    std::string partie = v.substr(debut, point == std::string::npos ? std::string::npos : point - debut);
    int64_t n;
    if (!TryStrToInt64(partie, n) || n < 0 || n > UINT32_MAX)
      throw EConvertError(Format("'%s' n'est pas une valeur entière correcte", {partie}));
    numeros.push_back(static_cast<uint32_t>(n));
    if (point == std::string::npos) break;
    debut = point + 1;
  }
  return TypeVersion(std::move(numeros));
}

bool TPersistanceParametresApplicatif::VerifierModifExterne() {
  // The handler is tested first: without one the state is not compared, and so not accepted
  // either. The false passed below tells the handler that no write was under way, unlike the true
  // from EcrireFichier.
  if (!FTraitement || !FichierModifieDepuisLecture()) return false;
  IPtr<ITraitementModifExternePersistanceApplicatif> t = FTraitement;
  t->SurModificationExterne(IPtr<IPersistanceParametresApplicatif>(this), false);
  return true;
}

void TPersistanceParametresApplicatif::SetAvecServiceTremalinSurveillance(bool AAvecService) {
  if (AAvecService == GetAvecServiceTremalinSurveillance()) return;
  if (AAvecService) {
    IPtr<ITraitementSurModificationFichier> adaptateur(Creer<TTraitementModifExternePersistanceApplicatif>(this));
    // One object seen through two interfaces: FSurveillant to detach the handler later, FService
    // for the application's service list.
    auto* s = Creer<TSurveillantModificationFichier>(FChemin, adaptateur);
    FSurveillant = IPtr<IServiceTremalinSurveillantModificationFichier>(s);
    FService = IPtr<IServiceTremalin>(s);
    TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, true);
  } else {
    // The local reference keeps the service alive while the fields are cleared and until it has
    // been stopped and taken off the list. The handler is detached first because it points back to
    // this object.
    IPtr<IServiceTremalin> s = FService;
    FSurveillant->DetacherTraitement();
    FSurveillant = nullptr;
    FService = nullptr;
    s->Activer(false);
    TServicesApplication::Enlever(s);
  }
}

// Registers the local factory, so that code elsewhere can obtain the interface without knowing
// this class.
void RecenserPersistanceParametresApplicatif() { DefinirFabriquePersistanceParametres(Fabrique); }
