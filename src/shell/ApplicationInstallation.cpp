/*
 * Installs or uninstalls the program for the desktop without a window, from the words of the
 * command line. Initialiser turns these into fields, then Executer goes to Installer or
 * Desinstaller, which write or erase the files below the folders of FEmplacements. Both sides
 * recompute file names from the program's path, so an uninstall finds its files only if it runs
 * with the path used to install. The derived class adds a record of the installed path to the
 * settings file. Failures come out as a message on the error output and a code in
 * CodeSortieProcessus.
 */
#include "shell/ApplicationInstallation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/ChangementDeLangue.h"
#include "core/LigneDeCommande.h"
#include "core/Mathematique.h"
#include "core/XMLUtils.h"
#include "platform/rtl/Format.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/IdentiteProcessus.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Exception.h"

namespace fs = std::filesystem;

// The code lives in a local static, so it exists from the first call on, and the caller writes
// through the returned reference. It stays 0 until a mode sets it.
int& CodeSortieProcessus() {
  static int code = 0;
  return code;
}

namespace {

// Changes the ASCII letters only, whatever the locale: "INSTALL" gives "install", while the bytes
// of an accented letter pass unchanged.
std::string Minuscules(std::string A) {
  for (char& c : A)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return A;
}

void Ecrire(const std::string& AChemin, const std::string& AContenu, mode_t AMode = 0644) {
  CreerDossiers(fs::path(AChemin).parent_path().string());
  // The atomic write keeps a reader from seeing a half-written file. A failure becomes an
  // exception that names the function, the path and the system's reason.
  if (auto e = EcrireFichierAtomique(AChemin, AContenu, AMode))
    throw Exception(std::string(e.Fonction) + ": " + AChemin + ": " + std::strerror(e.Code));
}

// The error code is taken and dropped, so a file that is already gone or cannot be removed does
// not throw and the caller's remaining removals still run.
void Effacer(const std::string& AChemin) {
  std::error_code ec;
  fs::remove(AChemin, ec);
}

// The program's picture for the desktop: a blue shield with a white key hole.
constexpr const char* IconeSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
    "<path d=\"M32 4 L56 12 V30 C56 46 45 56 32 60 C19 56 8 46 8 30 V12 Z\" fill=\"#1f5fa8\"/>"
    "<circle cx=\"32\" cy=\"28\" r=\"7\" fill=\"#fff\"/><rect x=\"29\" y=\"32\" width=\"6\" height=\"14\" fill=\"#fff\"/>"
    "</svg>\n";

// A desktop entry's Exec value: the path quoted as the desktop-entry rules want.
std::string ExecQuote(const std::string& AChemin) {
  std::string r = "\"";
  for (char c : AChemin) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') r += '\\';
    // A percent sign starts a field code in an Exec value, so it is doubled: "50%off" becomes
    // "50%%off".
    if (c == '%') r += '%';
    r += c;
  }
  return r + "\"";
}

}  // namespace

TypeEmplacementsInstallation TypeEmplacementsInstallation::ParDefaut() {
  // The values are matched to the fields by position. All are strings, so a change in the struct's
  // field order would compile and silently send files to the wrong folders.
  const std::string donnees = DossierDonneesApplicationCommunes();
  return {donnees + "/Tremalin", donnees + "/applications", donnees + "/icons/hicolor", donnees + "/Tremalin/Journaux/Sources",
          DossierConfigurationUtilisateur() + "/Tremalin"};
}

TApplicationInstallation::TApplicationInstallation(const IPtr<IInformationApplication>& AInformationApplication,
                                                   std::string ACheminExe, TypeEmplacementsInstallation AEmplacements)
    : TApplicationTremalin(AInformationApplication, nullptr),
      FCheminExe(ACheminExe.empty() ? CheminExecutable() : std::move(ACheminExe)),
      FEmplacements(std::move(AEmplacements)) {}

bool TApplicationInstallation::GereCePremierParametre(const std::string& AMot) {
  const std::string m = Minuscules(AMot);
  return m == "install" || m == "uninstall";
}

std::string TApplicationInstallation::NomRegleParefeu(const std::string& ACheminExe, TypeGenreApplicationTremalin AGenre) {
  const std::string nom = fs::path(ACheminExe).stem().string();
  if (AGenre == GAT_ServeurHttp) return nom + " (http.sys)";
  char hexa[16];
  // The checksum is printed without leading zeros: 0x00AB12CD gives "ab12cd". At most eight digits
  // and the final zero byte go into the 16 bytes.
  std::snprintf(hexa, sizeof hexa, "%x", TMethodesMathematique::Crc32_Old(ACheminExe));
  return nom + " (" + hexa + ")";
}

std::string TApplicationInstallation::NomSourceJournal(const std::string& ACheminExe,
                                                       const IPtr<IInformationApplication>& AInfo) {
  // Installer and Desinstaller both name the ".source" file with this, so the program name and the
  // version label must be the same in both runs to reach the same file.
  return fs::path(ACheminExe).stem().string() + " " + AInfo->GetLibelleVersion();
}

void TApplicationInstallation::Initialiser() {
  TApplicationTremalin::Initialiser();
  const std::string mot = TLigneDeCommande::ParamStr(1);
  const std::string m = Minuscules(mot);
  if (m == "install")
    FDesinstallation = false;
  else if (m == "uninstall")
    FDesinstallation = true;
  else
    throw Exception(LoadResString(ApplicationInstallation_RS_ParametreNonGere) + mot);
  // "serveur" wins when both words are present; with neither, the kind stays GI_Standard.
  if (TLigneDeCommande::ParametrePresent("serveur"))
    FGenreInstallation = GI_Serveur;
  else if (TLigneDeCommande::ParametrePresent("admin"))
    FGenreInstallation = GI_Admin;
  std::string langue;
  if (TLigneDeCommande::ValeurParam("lang", langue)) {
    char* fin = nullptr;
    const long v = std::strtol(langue.c_str(), &fin, 10);
    // The whole text must be a number that fits 16 bits. "1036" is kept, "12a" is refused because
    // reading stops at the "a", and 65536 is refused because the cast below would turn it into 0.
    if (langue.empty() || !fin || *fin != '\0' || v < 0 || v > 0xFFFF)
      throw Exception("'" + langue + "' n'est pas une valeur entière valide");
    FLangue = static_cast<uint16_t>(v);
  }
  FAvecService = TLigneDeCommande::ParametrePresent("service");
}

void TApplicationInstallation::Executer() {
  auto info = GetExtension<IInformationApplication>();
  if (FDesinstallation)
    Desinstaller(info);
  else
    Installer(info);
}

std::string TApplicationInstallation::CheminEntreeBureau() const {
  // The checksum of the path makes the name repeatable: installing again in the same folder
  // replaces the entry, and copies in different folders normally get separate ones.
  char hexa[16];
  std::snprintf(hexa, sizeof hexa, "%x", TMethodesMathematique::Crc32_Old(FCheminExe));
  return FEmplacements.DossierApplications + "/solvard-" + hexa + ".desktop";
}

std::string TApplicationInstallation::CheminIcone() const { return FEmplacements.DossierIcones + "/scalable/apps/solvard.svg"; }

void TApplicationInstallation::Installer(const IPtr<IInformationApplication>& AInfo) {
  // The path goes into line-based files (the desktop entry, the journal's source): a line break or
  // another control character in it would add lines of its own. Nothing is written then.
  for (unsigned char c : FCheminExe)
    if (c < 0x20 || c == 0x7F) throw Exception(Format(LoadResString(ApplicationInstallation_RS_CheminIncorrect_S), {FCheminExe}));
  if (FGenreInstallation != GI_Serveur) {
    try {
      CreerDossiers(FEmplacements.DossierDonnees);
      std::ofstream marque(FEmplacements.DossierDonnees + "/install.txt", std::ios::trunc);
      if (!marque) throw Exception("install.txt");
    } catch (const std::exception&) {
      // The code is set here and the method returns instead of throwing, so no message is printed
      // from here and none of the later steps run.
      CodeSortieProcessus() = 70;
      return;
    }
  }
  // No firewall backend is configured on this desktop: inbound traffic is not filtered per program.
  if (FGenreInstallation != GI_Admin)
    std::fprintf(stderr, "solvard: règle de pare-feu « %s » : aucun pare-feu configuré, rien à faire\n",
                 NomRegleParefeu(FCheminExe, AInfo->GetGenre()).c_str());
  // Zero means that no language was chosen, and the stored choice is then left alone.
  if (FLangue != 0) {
    EnregistrerLangue(true, FCheminExe, FLangue);
    EffacerLangue(false, FCheminExe);
  }
  try {
    Ecrire(FEmplacements.DossierJournal + "/" + NomSourceJournal(FCheminExe, AInfo) + ".source",
           "EventMessageFile=" + FCheminExe + "\nTypesSupported=7\n");
  } catch (const std::exception&) {
    // Like a registry key that cannot be opened: the source is simply not recorded.
  }
  // Unlike the journal source above, a failure here is not caught: it leaves the method before
  // MemoriserInstallation records anything.
  Ecrire(CheminIcone(), IconeSvg);
  // StartupWMClass lets the desktop tie the program's windows to this entry. It is computed from
  // the installed path, so it has to follow the same identity rules as the running program's
  // window class.
  Ecrire(CheminEntreeBureau(), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + AInfo->GetTitre() +
                                   "\nComment=Accès à votre console d'hébergement\nExec=" + ExecQuote(FCheminExe) +
                                   "\nIcon=solvard\nTerminal=false\nCategories=Network;Security;\nStartupWMClass=" +
                                   ClasseFenetresIdentite(IdentiteProcessusAcceptee(CalculerIdentiteProcessus(FCheminExe, DossiersProgrammes()))) + "\n");
  MemoriserInstallation(AInfo, FGenreInstallation);
  if (FAvecService) InstallerService();
}

// The languages of this program's path are erased for all kinds, while the wider cleaning is left
// out for a server installation. The installation record is changed last, after the files are
// gone.
void TApplicationInstallation::Desinstaller(const IPtr<IInformationApplication>& AInfo) {
  EffacerLangue(true, FCheminExe);
  EffacerLangue(false, FCheminExe);
  if (FGenreInstallation != GI_Serveur) {
    NettoyerLangues(true);
    NettoyerLangues(false);
  }
  Effacer(FEmplacements.DossierJournal + "/" + NomSourceJournal(FCheminExe, AInfo) + ".source");
  Effacer(CheminEntreeBureau());
  Effacer(CheminIcone());
  OublierInstallation(AInfo, FGenreInstallation);
}

void TApplicationInstallation::InstallerService() { throw Exception(LoadResString(ApplicationInstallation_RS_ServiceNonSupporte)); }

// 64 marks a failure while reading the request, such as an unknown first word or a bad language;
// failures of the work itself give 70.
void TApplicationInstallation::TraiterErreurInitialisation(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = 64;
}
void TApplicationInstallation::TraiterErreurExecution(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = 70;
}
void TApplicationInstallation::TraiterErreurFinalisation(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = 70;
}

std::string TApplicationInstallationSolvard::CheminEnregistrement() const { return Emplacements().DossierConfig + "/config.xcfg"; }

std::string TApplicationInstallationSolvard::CheminAncienEnregistrement() const {
  return Emplacements().DossierConfig + "/installation.ini";
}

void TApplicationInstallationSolvard::EcrireEnregistrement(bool AInstallation) {
  auto config = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(CheminEnregistrement(), "1");
  auto section = config->AjouterNoeud("INSTALLATION", 1, true);
  if (AInstallation) TXMLUtils::AffecterAttribut(section, "CheminCompletExe", FCheminExe);
  // A failed write throws before the older record is erased, so that record survives until the
  // settings file has been written.
  if (!config->EcrireFichier()) throw Exception(CheminEnregistrement());
  // The record of older releases: the settings file now holds it.
  Effacer(CheminAncienEnregistrement());
}

void TApplicationInstallationSolvard::MemoriserInstallation(const IPtr<IInformationApplication>&, TypeGenreInstallation) {
  EcrireEnregistrement(true);
}

void TApplicationInstallationSolvard::OublierInstallation(const IPtr<IInformationApplication>&, TypeGenreInstallation) {
  EcrireEnregistrement(false);
}
