/*
 * Keeps an event journal per source in a text file, one entry per line, and reads it back.
 * TJournalEvenementsSysteme::Ecrire stamps an entry with time and process, offers it to the
 * systemd journal where that is built in and present, then appends the line made by
 * LigneEntreeJournal under a file lock. LireFichierJournal goes the other way through
 * LireEntreesJournal and LireLigneEntreeJournal. Writer and reader share one format, five numbers
 * and an escaped message separated by tabs, so a change to either needs the same change in the
 * other.
 */
#include "platform/eventlog/JournalEvenementsSysteme.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Format.h"

#ifdef SOLVARD_AVEC_SYSTEMD
#include <syslog.h>
#include <systemd/sd-journal.h>
#endif


namespace {

// One switch for the whole process, atomic because threads may write entries while another changes
// it.
std::atomic<bool> GSystemdActif{true};

// The error code is a parameter because callers may have to close the file first, and that can
// overwrite errno.
[[noreturn]] void Echec(const std::string& AFichier, const char* AFonction, int ACode) {
  throw EJournalEvenementsSysteme(Format(LoadResString(JournalEvenementsSysteme_RS_EcritureImpossible_SDS),
                                         {AFichier, static_cast<uint32_t>(ACode),
                                          std::string(AFonction) + ", " + std::strerror(ACode)}));
}

// Folders of the journal: owner only.
void CreerDossier(const std::string& AFichier) {
  std::filesystem::path dossier = std::filesystem::path(AFichier).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (dossier.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dossier, ec);
  if (ec) Echec(AFichier, "mkdir", ec.value());
}

// Accepts a field only if the number uses all of it and fits T: "12" passes, while "12x", an empty
// field or an overflowing value is refused.
template <class T>
bool Nombre(std::string_view A, T& AValeur) {
  if (A.empty()) return false;
  auto [p, ec] = std::from_chars(A.data(), A.data() + A.size(), AValeur);
  return ec == std::errc() && p == A.data() + A.size();
}

}  // namespace

std::string DossierJournauxSysteme() {
  const char* etat = std::getenv("XDG_STATE_HOME");
  std::string base;
  // Only an absolute XDG_STATE_HOME counts. Otherwise the base is .local/state under HOME, or
  // under /tmp when HOME is unset or empty.
  if (etat && *etat == '/') {
    base = etat;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.local/state";
  }
  return base + "/solvard/journaux";
}

std::string FichierJournalSource(const std::string& ASource, const std::string& ADossier) {
  std::string nom;
  // Replacing slashes keeps the source a single file name inside ADossier: "App/Web" gives
  // "App_Web.journal". The unsigned type matters, because UTF-8 bytes above 0x7F would count as
  // below 0x20 if char were signed.
  for (unsigned char c : ASource) nom += (c == '/' || c < 0x20) ? '_' : static_cast<char>(c);
  if (nom.empty() || nom == "." || nom == "..") nom = "_" + nom;
  return ADossier + "/" + nom + ".journal";
}

std::string LigneEntreeJournal(const TEntreeJournalSysteme& E) {
  std::string l = std::to_string(E.HeureMs) + '\t' + std::to_string(E.Type) + '\t' + std::to_string(E.Identifiant) +
                  '\t' + std::to_string(E.Categorie) + '\t' + std::to_string(E.Processus) + '\t';
  // Escaping leaves no raw tab or line end in the message, so a line feed always ends an entry and
  // the first five tabs always separate the numbers. A message of "a", a tab and "b" is stored as
  // a, backslash, t, b.
  for (char c : E.Message) {
    switch (c) {
      case '\\': l += "\\\\"; break;
      case '\t': l += "\\t"; break;
      case '\n': l += "\\n"; break;
      case '\r': l += "\\r"; break;
      default: l += c;
    }
  }
  return l + '\n';
}

// Undoes LigneEntreeJournal for a line without its line feed. The entry is built in a local and
// moved out only when the whole line is valid, so AEntree is untouched when the answer is false.
bool LireLigneEntreeJournal(std::string_view ALigne, TEntreeJournalSysteme& AEntree) {
  std::string_view champs[5];
  // Cuts off five fields, each ended by a tab; what remains in ALigne is the message, which may be
  // empty.
  for (auto& c : champs) {
    size_t tab = ALigne.find('\t');
    if (tab == std::string_view::npos) return false;
    c = ALigne.substr(0, tab);
    ALigne.remove_prefix(tab + 1);
  }
  TEntreeJournalSysteme e;
  if (!Nombre(champs[0], e.HeureMs) || !Nombre(champs[1], e.Type) || !Nombre(champs[2], e.Identifiant) ||
      !Nombre(champs[3], e.Categorie) || !Nombre(champs[4], e.Processus))
    return false;
  for (size_t i = 0; i < ALigne.size(); ++i) {
    char c = ALigne[i];
    // The writer escapes these characters, so a raw one here means the line did not come from it
    // intact.
    if (c == '\t' || c == '\n') return false;
    if (c != '\\') {
      e.Message += c;
      continue;
    }
    // Steps on to the character after the backslash; a backslash ending the line has none and the
    // line is refused.
    if (++i >= ALigne.size()) return false;
    switch (ALigne[i]) {
      case '\\': e.Message += '\\'; break;
      case 't': e.Message += '\t'; break;
      case 'n': e.Message += '\n'; break;
      case 'r': e.Message += '\r'; break;
      default: return false;
    }
  }
  AEntree = std::move(e);
  return true;
}

std::vector<TEntreeJournalSysteme> LireEntreesJournal(std::string_view ATexte) {
  std::vector<TEntreeJournalSysteme> r;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find('\n', debut);
    // A last line without its end is an entry being written: left for the next reading.
    if (fin == std::string_view::npos) break;
    TEntreeJournalSysteme e;
    // An invalid line is skipped and reading goes on with the next, so one damaged entry does not
    // hide those after it.
    if (LireLigneEntreeJournal(ATexte.substr(debut, fin - debut), e)) r.push_back(std::move(e));
    debut = fin + 1;
  }
  return r;
}

// A file that cannot be opened yields empty text and so an empty list, not an error.
std::vector<TEntreeJournalSysteme> LireFichierJournal(const std::string& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  std::stringstream texte;
  texte << f.rdbuf();
  return LireEntreesJournal(texte.str());
}

// The default file name reads FSource because ASource has already been moved from; FSource must
// therefore be declared before FFichier in the class.
TJournalEvenementsSysteme::TJournalEvenementsSysteme(std::string ASource, std::string AFichier)
    : FSource(std::move(ASource)), FFichier(AFichier.empty() ? FichierJournalSource(FSource) : std::move(AFichier)) {}

void TJournalEvenementsSysteme::Ecrire(TypeEvenementSysteme AType, uint32_t AIdentifiant, uint16_t ACategorie,
                                       const std::string& AMessage) {
  TEntreeJournalSysteme e;
  e.HeureMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  e.Type = static_cast<uint32_t>(AType);
  e.Identifiant = AIdentifiant;
  e.Categorie = ACategorie;
  e.Processus = static_cast<int32_t>(::getpid());
  e.Message = AMessage;
#ifdef SOLVARD_AVEC_SYSTEMD
  if (JournalSystemdPresent()) {
    int priorite = LOG_INFO;
    switch (AType) {
      case TypeEvenementSysteme::tesErreur: priorite = LOG_ERR; break;
      case TypeEvenementSysteme::tesAvertissement: priorite = LOG_WARNING; break;
      case TypeEvenementSysteme::tesEchecAudit: priorite = LOG_WARNING; break;
      case TypeEvenementSysteme::tesSuccesAudit: priorite = LOG_NOTICE; break;
      default: break;
    }
    // Best effort: the file below is the journal of record.
    sd_journal_send("MESSAGE=%s", AMessage.c_str(), "PRIORITY=%d", priorite, "SYSLOG_IDENTIFIER=%s", FSource.c_str(),
                    "SOLVARD_EVENT_ID=%u", AIdentifiant, "SOLVARD_EVENT_TYPE=%u", e.Type, "SOLVARD_CATEGORY=%u",
                    static_cast<unsigned>(ACategorie), nullptr);
  }
#endif
  // Checked at each write, so a folder removed since the last entry is created again.
  CreerDossier(FFichier);
  std::string ligne = LigneEntreeJournal(e);
  // O_APPEND places each write at the current end of the file, even if another process has
  // extended it since the open. Mode 0600 applies only when the file is created.
  int fd = ::open(FFichier.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) Echec(FFichier, "open", errno);
  // One write of the whole line under the lock: another process's line comes before or after.
  if (::flock(fd, LOCK_EX) != 0) {
    // Saved before the close, which may change errno.
    int code = errno;
    ::close(fd);
    Echec(FFichier, "flock", code);
  }
  size_t ecrit = 0;
  int code = 0;
  // A write may take only part of the line, so the loop resumes at ecrit. An interruption by a
  // signal is retried, and any other error stops it.
  while (ecrit < ligne.size()) {
    ssize_t n = ::write(fd, ligne.data() + ecrit, ligne.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno;
      break;
    }
    ecrit += static_cast<size_t>(n);
  }
  if (code != 0 && ecrit > 0) {
    // A partial line would tear the next entry: cut it off again.
    struct stat s {};
    // The lock is still held, so the bytes at the end are this entry's own. If 30 bytes of a line
    // reached a file of 1000, the size is now 1030 and is cut back to 1000. Only regular files are
    // truncated.
    if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) (void)!::ftruncate(fd, s.st_size - static_cast<off_t>(ecrit));
  }
  ::close(fd);
  // Raised after the close, so neither the descriptor nor the lock outlives a failed write.
  if (code != 0) Echec(FFichier, "write", code);
}

bool TJournalEvenementsSysteme::JournalSystemdPresent() {
#ifdef SOLVARD_AVEC_SYSTEMD
  // The socket is tested on each call, so a systemd journal that appears or goes away is noticed
  // at the next entry.
  return GSystemdActif && ::access("/run/systemd/journal/socket", W_OK) == 0;
#else
  return false;
#endif
}

void TJournalEvenementsSysteme::DefinirJournalSystemd(bool AActif) { GSystemdActif = AActif; }
