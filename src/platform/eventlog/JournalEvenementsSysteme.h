#pragma once
// The system event log: one journal file per event source (one line per event, appended whole under
// a lock, so that processes writing at once never tear an entry), and a copy of each event in the
// systemd journal where one runs.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(JournalEvenementsSysteme_RS_EcritureImpossible_SDS,
               "Le journal d'événements %0:s ne peut pas être écrit (%2:s, 0x%1:.8x)");
VR_DECLARE_EXCEPTION(EJournalEvenementsSysteme, Exception);

// Event types, with the numbers stored journals and their readers use.
enum class TypeEvenementSysteme : uint32_t {
  tesErreur = 1, tesAvertissement = 2, tesInformation = 4, tesSuccesAudit = 8, tesEchecAudit = 16
};

struct TEntreeJournalSysteme {
  int64_t HeureMs = 0;  // milliseconds since 1970-01-01 UTC
  uint32_t Type = 0;
  uint32_t Identifiant = 0;
  uint16_t Categorie = 0;
  int32_t Processus = 0;
  std::string Message;
  bool operator==(const TEntreeJournalSysteme&) const = default;
};

// The folder of the journal files: $XDG_STATE_HOME/solvard/journaux (~/.local/state/...).
std::string DossierJournauxSysteme();
// The file of a source: a name made safe for the file system, ".journal".
std::string FichierJournalSource(const std::string& ASource, const std::string& ADossier = DossierJournauxSysteme());

// One line of a journal file (tab-separated, message with \t \n \\ escaped).
std::string LigneEntreeJournal(const TEntreeJournalSysteme& AEntree);
// Nothing for a line that is not an entry.
bool LireLigneEntreeJournal(std::string_view ALigne, TEntreeJournalSysteme& AEntree);
// Every entry of a journal text; lines that are not entries are skipped.
std::vector<TEntreeJournalSysteme> LireEntreesJournal(std::string_view ATexte);
std::vector<TEntreeJournalSysteme> LireFichierJournal(const std::string& AFichier);

class TJournalEvenementsSysteme {
 public:
  // AFichier empty: the source's file in DossierJournauxSysteme().
  explicit TJournalEvenementsSysteme(std::string ASource, std::string AFichier = {});
  const std::string& Source() const { return FSource; }
  const std::string& Fichier() const { return FFichier; }
  // Appends the event to the source's file (raises EJournalEvenementsSysteme when it cannot: the
  // folder cannot be made, the disk is full) and sends it to the systemd journal when one runs.
  void Ecrire(TypeEvenementSysteme AType, uint32_t AIdentifiant, uint16_t ACategorie, const std::string& AMessage);
  // Whether events also go to the systemd journal (the library is there and its socket exists).
  static bool JournalSystemdPresent();
  // Stands the systemd journal aside (tests).
  static void DefinirJournalSystemd(bool AActif);

 private:
  std::string FSource;
  std::string FFichier;
};
