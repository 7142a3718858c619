#include "services/ImplAdminServeur_JournalEvenement.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/VrTickCount.h"
#include "core/XMLUtils.h"
#include "platform/fs/MutexNomme.h"
#include "platform/thread/HeureUnix.h"
#include "services/StockageParametresXml.h"
#include "services/VrDirectory.h"
#include "shell/PersistanceParametresApplicatif.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* DocumentVide = "<ROOT><JOURNAUXPRECEDENTS INDICEMAX=\"0\"/><EVENTS/></ROOT>";

std::string LireFichier(const std::string& AChemin, bool& ALu) {
  std::ifstream f(AChemin, std::ios::binary);
  ALu = static_cast<bool>(f);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TNoeudXml Enfant(const TNoeudXml& ANoeud, const char* ANom) {
  if (!ANoeud) return {};
  for (const TNoeudXml& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == ANom) return e;
  return {};
}

std::vector<TNoeudXml> EnfantsElements(const TNoeudXml& ANoeud, const char* ANom) {
  std::vector<TNoeudXml> r;
  if (!ANoeud) return r;
  for (const TNoeudXml& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == ANom) r.push_back(e);
  return r;
}

std::string TexteElement(const TNoeudXml& AElement) {
  std::string r;
  for (const TNoeudXml& t : AElement.Enfants())
    if (t.Type() == TypeNoeudXml::ntTexte || t.Type() == TypeNoeudXml::ntCData) r += t.Valeur();
  return r;
}

TNoeudXml ElementTexte(TNoeudXml AParent, const char* ANom, const std::string& ATexte) {
  TNoeudXml e = AParent.AjouterEnfant(AParent.CreerElement(ANom));
  e.AjouterEnfant(e.CreerTexte(TXMLUtils::TexteAdmisXml(ATexte)));
  return e;
}

// The attributes an event wrote itself hold only what the file can be read back with.
void AdmettreAttributs(TNoeudXml AElement) {
  for (const TNoeudXml& a : AElement.Attributs()) {
    const std::string valeur = a.Valeur();
    const std::string admise = TXMLUtils::TexteAdmisXml(valeur);
    if (admise != valeur) AElement.SetAttribut(a.Nom(), admise);
  }
}

// An archive is named by the journal file itself: only a plain file name of the journal's folder.
bool NomArchiveAdmis(const std::string& ANom) {
  return !ANom.empty() && ANom != "." && ANom != ".." && ANom.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A copy of ASource (an element with its attributes, texts and child elements) at the end of ADest.
void CopierElement(TNoeudXml ADest, const TNoeudXml& ASource) {
  TNoeudXml e = ADest.AjouterEnfant(ADest.CreerElement(ASource.Nom()));
  for (const TNoeudXml& a : ASource.Attributs()) e.SetAttribut(a.Nom(), a.Valeur());
  for (const TNoeudXml& c : ASource.Enfants()) {
    if (c.Type() == TypeNoeudXml::ntElement)
      CopierElement(e, c);
    else if (c.Type() == TypeNoeudXml::ntTexte || c.Type() == TypeNoeudXml::ntCData)
      e.AjouterEnfant(e.CreerTexte(c.Valeur()));
  }
}

// How long a save waits for another copy's: a journal that cannot be saved now keeps its events
// for the next save.
constexpr int64_t DelaiVerrouJournalMs = 5000;

}  // namespace

std::string DateHeureJournal(int64_t AHeureSystemeMs) {
  const int64_t unixMs = Ms1601VersUnix(AHeureSystemeMs);
  std::time_t secondes = Ms1601VersTimeT(AHeureSystemeMs);
  std::tm local{};
  ::localtime_r(&secondes, &local);
  char tampon[64];
  std::strftime(tampon, sizeof tampon, "%Y-%m-%dT%H:%M:%S", &local);
  std::string r = tampon;
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>(unixMs - static_cast<int64_t>(secondes) * 1000));
  r += ms;
  long decalage = local.tm_gmtoff / 60;
  if (decalage == 0) return r + "Z";
  char zone[48];
  long a = decalage < 0 ? -decalage : decalage;
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", decalage < 0 ? '-' : '+', a / 60, a % 60);
  return r + zone;
}

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(const std::string& AFolder)
    : TAdminServeurJournalEvenement(AFolder, "", "JournalOperations", "JournalOperations_%d.xml",
                                    "JournalOperations.xml", 500, 50, 512000) {}

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(const std::string& AFolder,
                                                             const std::string& AMessageDemarrage,
                                                             const std::string& ADossierJournal,
                                                             const std::string& AModeleArchive,
                                                             const std::string& ANomFichier,
                                                             int32_t AEvenementsParRotation,
                                                             int32_t ANombreMaxJournaux, int64_t ATailleMax)
    : TObjetInterfacable(true), FModeleArchive(AModeleArchive), FEvenementsParRotation(AEvenementsParRotation),
      FNombreMaxJournaux(ANombreMaxJournaux), FTailleMax(ATailleMax) {
  FDossierJournal = AFolder + "/" + ADossierJournal;
  FChemin = FDossierJournal + "/" + ANomFichier;
  // The lock every copy of the program takes for this file, as for a settings file.
  FVerrou = std::make_unique<TMutexNomme>(TPersistanceParametresApplicatif::NomVerrou(FChemin));
  Charger();
  if (ElaguerArchives(FNombreMaxJournaux)) Sauver();
  if (!AMessageDemarrage.empty()) AjouterEvenement({"HIST"}, 0, AMessageDemarrage);
}

TAdminServeurJournalEvenement::~TAdminServeurJournalEvenement() {
  // Events a save could not write (another copy held the lock past the wait) would be lost with
  // this copy: they are written now.
  if (!FNonEnregistres.empty()) Sauver();
}

TNoeudXml TAdminServeurJournalEvenement::Liste() { return Enfant(FDocument.ElementRacine(), "JOURNAUXPRECEDENTS"); }
TNoeudXml TAdminServeurJournalEvenement::Evenements() { return Enfant(FDocument.ElementRacine(), "EVENTS"); }

void TAdminServeurJournalEvenement::Charger() {
  FEtatConnu = EtatFichier(FChemin);  // taken first: a write after it is merged at the next save
  bool lu = false;
  std::string texte = LireFichier(FChemin, lu);
  std::error_code ec;
  // Another copy may have written the journal between the open that found nothing and this look:
  // it is read again before being taken as unreadable (a first run of two copies lost all the
  // events of the one that then never wrote).
  if (!lu && fs::exists(FChemin, ec)) texte = LireFichier(FChemin, lu);
  if (!lu && fs::exists(FChemin, ec)) {
    // There but unreadable: it is kept as it is and nothing is written over it.
    FEcritureInterdite = true;
    FDocument = TNoeudXml::ChargerDocument(DocumentVide);
    return;
  }
  if (lu) {
    try {
      TNoeudXml doc = TNoeudXml::ChargerDocument(texte);
      TNoeudXml racine = doc.ElementRacine();
      if (racine && racine.Nom() == "ROOT" && Enfant(racine, "EVENTS")) {
        FDocument = doc;
        TNoeudXml liste = Liste();
        int32_t indice = -1;
        if (liste && (!liste.AAttribut("INDICEMAX") || !TryStrToInt(liste.Attribut("INDICEMAX"), indice) || indice == -1)) {
          int32_t plusHaut = 0;
          for (const TNoeudXml& j : EnfantsElements(liste, "JOURNAL")) {
            std::string nom = TexteElement(j);
            nom = nom.substr(0, nom.find_last_of('.'));
            size_t souligne = nom.find('_');
            int32_t n = 0;
            if (souligne != std::string::npos && TryStrToInt(nom.substr(souligne + 1), n) && n > plusHaut) plusHaut = n;
          }
          liste.SetAttribut("INDICEMAX", std::to_string(plusHaut));
        }
        return;
      }
    } catch (const Exception&) {
    }
    // Unreadable: moved aside whole (a former copy aside goes first); never written over.
    const std::string cote = (fs::path(FChemin).parent_path() / (fs::path(FChemin).stem().string() + ".corrompu.xml")).string();
    fs::remove(cote, ec);
    fs::rename(FChemin, cote, ec);
    if (ec) {
      FEcritureInterdite = true;
      FDocument = TNoeudXml::ChargerDocument(DocumentVide);
      return;
    }
  }
  FDocument = TNoeudXml::ChargerDocument(DocumentVide);
  Sauver();
}

// Another copy of the program may have saved the journal since this one read it: the journal is
// then what is on disk, with this copy's events since its last save added after it.
void TAdminServeurJournalEvenement::Fusionner() {
  const TEtatFichier etat = EtatFichier(FChemin);
  if (!etat.Existe() || etat == FEtatConnu) return;
  bool lu = false;
  const std::string texte = LireFichier(FChemin, lu);
  if (!lu) return;
  TNoeudXml doc;
  try {
    doc = TNoeudXml::ChargerDocument(texte);
  } catch (const Exception&) {
    return;  // not a journal any more: this copy's own is written in its place
  }
  TNoeudXml racine = doc.ElementRacine();
  TNoeudXml evenements = Enfant(racine, "EVENTS");
  if (!racine || racine.Nom() != "ROOT" || !evenements || !Enfant(racine, "JOURNAUXPRECEDENTS")) return;
  if (!FNonEnregistres.empty()) {
    std::string ajoutes = "<EVENTS>";
    for (const std::string& e : FNonEnregistres) ajoutes += e;
    const TNoeudXml nouveaux = TNoeudXml::ChargerDocument(ajoutes + "</EVENTS>");
    for (const TNoeudXml& e : EnfantsElements(nouveaux.ElementRacine(), "EVENT")) CopierElement(evenements, e);
  }
  FDocument = doc;
}

void TAdminServeurJournalEvenement::Sauver() {
  if (!FDocument || FChemin.empty() || FEcritureInterdite) return;
  // A journal never stops the program: what cannot be saved now is saved with the next event.
  try {
    if (!TDirectory::CreateDirectory(FDossierJournal)) return;
    if (!FVerrou->Acquerir(DelaiVerrouJournalMs)) return;
    struct TLiberer {
      TMutexNomme& V;
      ~TLiberer() { V.Liberer(); }
    } liberer{*FVerrou};
    Fusionner();
    VerifierRotation();
    EcrireFichierAtomique(FChemin, Declaration + FDocument.ElementRacine().Xml());
    FEtatConnu = EtatFichier(FChemin);
    FNonEnregistres.clear();
  } catch (...) {
  }
}

void TAdminServeurJournalEvenement::AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                                                     const std::string& AMessage) {
  Ajouter(ACategories, APriorite, AMessage, nullptr);
}

void TAdminServeurJournalEvenement::AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                                                     const IPtr<IEvenementJournal>& AEvenement) {
  try {
    Ajouter(ACategories, APriorite, AEvenement->GetMessageJournal(), AEvenement);
  } catch (...) {
  }
}

void TAdminServeurJournalEvenement::Ajouter(const std::vector<std::string>& ACategories, int32_t APriorite,
                                            const std::string& AMessage, const IPtr<IEvenementJournal>& AEvenement) {
  try {
    if (!FDocument) Charger();
    TNoeudXml evenements = Evenements();
    TNoeudXml e = evenements.AjouterEnfant(evenements.CreerElement("EVENT"));
    if (AEvenement) {
      e.SetAttribut("metainfo", TXMLUtils::TexteAdmisXml(AEvenement->GetMetaInfo()));
      AEvenement->EcrireAttributs(e);
      AdmettreAttributs(e);
    }
    for (const std::string& c : ACategories) ElementTexte(e, "CATEGORIE", c);
    ElementTexte(e, "STATUT", std::to_string(APriorite));
    ElementTexte(e, "MESSAGE", AMessage);
    ElementTexte(e, "DATE", DateHeureJournal(HeureSystemeMs()));
    FNonEnregistres.push_back(e.Xml());
    Sauver();
  } catch (...) {
  }
}

std::vector<std::string> TAdminServeurJournalEvenement::Archives() {
  std::vector<std::string> r;
  for (const TNoeudXml& j : EnfantsElements(Liste(), "JOURNAL")) r.push_back(TexteElement(j));
  return r;
}

void TAdminServeurJournalEvenement::DefinirArchives(const std::vector<std::string>& ANoms) {
  TNoeudXml liste = Liste();
  for (const TNoeudXml& j : EnfantsElements(liste, "JOURNAL")) liste.RetirerEnfant(j);
  for (const std::string& n : ANoms) ElementTexte(liste, "JOURNAL", n);
}

void TAdminServeurJournalEvenement::VerifierRotation() {
  try {
    TNoeudXml evenements = Evenements();
    std::vector<TNoeudXml> tous = EnfantsElements(evenements, "EVENT");
    int32_t n = static_cast<int32_t>(tous.size());
    int32_t m = FEvenementsParRotation;
    std::error_code ec;
    auto taille = fs::file_size(FChemin, ec);
    if (!ec && static_cast<int64_t>(taille) >= FTailleMax) m = n / 2;
    if (n < 2 * m || m <= 0) return;
    ElaguerArchives(FNombreMaxJournaux - 1);
    TNoeudXml liste = Liste();
    int32_t indice = -1;
    if (!liste.AAttribut("INDICEMAX") || !TryStrToInt(liste.Attribut("INDICEMAX"), indice)) indice = -1;
    std::string nom;
    for (;;) {
      ++indice;
      nom = FModeleArchive;
      nom.replace(nom.find("%d"), 2, std::to_string(indice));
      fs::path p = fs::path(FDossierJournal) / nom;
      if (!fs::exists(p, ec) || fs::remove(p, ec)) break;
    }
    std::string archive = Declaration + std::string("<ROOT><EVENTS>");
    for (int32_t i = 0; i < m; ++i) archive += tous[static_cast<size_t>(i)].Xml();
    archive += "</EVENTS></ROOT>";
    EcrireFichierAtomique(FDossierJournal + "/" + nom, archive);
    liste.SetAttribut("INDICEMAX", std::to_string(indice));
    for (int32_t i = 0; i < m; ++i) evenements.RetirerEnfant(tous[static_cast<size_t>(i)]);
    std::vector<std::string> archives = Archives();
    archives.insert(archives.begin(), nom);
    DefinirArchives(archives);
  } catch (...) {
  }
}

bool TAdminServeurJournalEvenement::ElaguerArchives(int32_t ALimite) {
  try {
    std::vector<std::string> archives = Archives();
    if (static_cast<int32_t>(archives.size()) < ALimite) return false;
    bool enleve = false;
    std::error_code ec;
    while (!archives.empty() && static_cast<int32_t>(archives.size()) >= ALimite) {
      // A name that is not a plain file of the folder leaves the list; nothing is removed for it.
      fs::path p = fs::path(FDossierJournal) / archives.back();
      if (NomArchiveAdmis(archives.back()) && fs::exists(p, ec) && !fs::remove(p, ec)) break;
      archives.pop_back();
      enleve = true;
    }
    if (enleve) DefinirArchives(archives);
    return enleve;
  } catch (...) {
    return false;
  }
}

bool TAdminServeurJournalEvenement::JournalExiste(int32_t AIndice) {
  if (AIndice == 0) return true;
  std::vector<std::string> archives = Archives();
  if (AIndice < 0 || static_cast<int32_t>(archives.size()) < AIndice) return false;
  const std::string& nom = archives[static_cast<size_t>(AIndice - 1)];
  std::error_code ec;
  return NomArchiveAdmis(nom) && fs::exists(fs::path(FDossierJournal) / nom, ec);
}

std::string TAdminServeurJournalEvenement::Extrait(const std::vector<std::string>& ACategories, int32_t AIndice) {
  try {
    if (!FDocument) Charger();
    if (!Liste()) return {};
    TNoeudXml source = FDocument;
    bool precedent = false, suivant = false;
    if (AIndice == 0) {
      suivant = JournalExiste(1);
    } else {
      precedent = JournalExiste(AIndice - 1);
      suivant = JournalExiste(AIndice + 1);
      if (!JournalExiste(AIndice)) return {};
      bool lu = false;
      std::string texte = LireFichier(FDossierJournal + "/" + Archives()[static_cast<size_t>(AIndice - 1)], lu);
      if (!lu) return {};
      source = TNoeudXml::ChargerDocument(texte);
    }
    std::string condition;
    for (const std::string& c : ACategories) {
      std::string propre;
      for (char ch : c)
        if (ch != '/' && ch != '.' && ch != '"') propre += ch;
      if (!condition.empty()) condition += " or ";
      condition += ".=\"" + propre + "\"";
    }
    std::string filtre = ACategories.empty() ? "" : "/CATEGORIE[" + condition + "]/..";
    std::string resultat = "<ROOT><JOURNALPRECEDENT>" + std::string(precedent ? "true" : "false") +
                           "</JOURNALPRECEDENT><JOURNALSUIVANT>" + (suivant ? "true" : "false") +
                           "</JOURNALSUIVANT><EVENTS>";
    for (const TNoeudXml& e : source.SelectionnerNoeuds("/ROOT/EVENTS/EVENT" + filtre)) resultat += e.Xml();
    return resultat + "</EVENTS></ROOT>";
  } catch (...) {
    return {};
  }
}

std::string TAdminServeurJournalEvenement::GetJournalXml(const std::vector<std::string>& ACategories,
                                                         int32_t AIndiceJournal) {
  return Extrait(ACategories, AIndiceJournal);
}

TNoeudXml TAdminServeurJournalEvenement::GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) {
  std::string texte = Extrait(ACategories, AIndiceJournal);
  try {
    if (!texte.empty()) return TNoeudXml::ChargerDocument(texte);
  } catch (const Exception&) {
    // An archive written by an older copy may hold what XML cannot: no extract then.
  }
  return TNoeudXml::NouveauDocument();
}

TNoeudXml TAdminServeurJournalEvenement::GetExtraction(const std::vector<std::string>&) {
  // No extractor exists in the program: the extraction text is empty.
  return TNoeudXml::NouveauDocument();
}
