#pragma once
// The registry: a file-backed hierarchical store of keys and values, one JSON file per hive.
//
//   machine hive  /etc/solvard/registre.json       read by everyone, written only by root
//   user hive     $XDG_CONFIG_HOME/solvard/registre.json (folder 0700, file 0600)
//
// Key paths are written as stored files and callers write them, with backslashes ("SOFTWARE\Tremalin\Locales");
// a leading backslash and empty levels are ignored; key and value names are compared without
// regard to ASCII case and keep the case of their first writing. Values are strings, integers or
// binary data. Every change takes an exclusive flock on the hive's lock file, reads the hive again,
// applies the change and writes a temporary file that is renamed into place, so a crash never
// leaves a half-written hive and concurrent writers never lose each other's changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Registre_RS_CleNonOuverte, "Aucune clé de registre n'est ouverte.");
RESOURCESTRING(Registre_RS_CleLectureSeule_S, "La clé de registre %0:s est ouverte en lecture seule.");
RESOURCESTRING(Registre_RS_ValeurIntrouvable_S, "Valeur de registre introuvable : %0:s");
RESOURCESTRING(Registre_RS_TypeInvalide_S, "Type de donnée incorrect pour la valeur de registre %0:s");
RESOURCESTRING(Registre_RS_RucheIllisible_SS, "Le fichier de registre %0:s est illisible : %1:s");
RESOURCESTRING(Registre_RS_TropProfonde_D, "plus de %0:d niveaux imbriqués");
RESOURCESTRING(Registre_RS_EcritureImpossible_SSDS,
               "Impossible d'écrire le fichier de registre %0:s (%1:s, 0x%2:.8x) : %3:s");

VR_DECLARE_EXCEPTION(ERegistre, Exception);

enum TypeRacineRegistre { rrMachine, rrUtilisateur };
enum TypeValeurRegistre { tvrAucune, tvrChaine, tvrEntier, tvrBinaire };

// Lets tests act as an ordinary user while running as root.
class TRegistreTestApi {
 public:
  static void ForcerUtilisateurOrdinaire(bool AValeur);
};

class TRegistre {
 public:
  explicit TRegistre(TypeRacineRegistre ARacine = rrUtilisateur);
  TRegistre(const TRegistre&) = delete;
  TRegistre& operator=(const TRegistre&) = delete;
  ~TRegistre();

  TypeRacineRegistre Racine() const { return FRacine; }

  // Opens a key for reading and writing, creating it (and its parents) when ACreer. False when
  // the key is missing and not created, or when the hive cannot be written by this user.
  bool OuvrirCle(const std::string& AChemin, bool ACreer);
  // Opens an existing key for reading; false when it does not exist.
  bool OuvrirCleLectureSeule(const std::string& AChemin);
  void FermerCle();
  bool CleOuverte() const { return FOuverte; }
  const std::string& CheminCle() const { return FCheminCle; }

  bool CleExiste(const std::string& AChemin) const;
  bool ValeurExiste(const std::string& ANom) const;
  TypeValeurRegistre TypeValeur(const std::string& ANom) const;
  std::vector<std::string> NomsValeurs() const;
  std::vector<std::string> NomsSousCles() const;

  bool TryLireChaine(const std::string& ANom, std::string& AValeur) const;
  bool TryLireEntier(const std::string& ANom, int64_t& AValeur) const;
  bool TryLireBinaire(const std::string& ANom, std::vector<uint8_t>& AValeur) const;
  // The empty text when the value is missing; raises when it is not a string.
  std::string LireChaine(const std::string& ANom) const;
  // Raise when the value is missing or of another type.
  int64_t LireEntier(const std::string& ANom) const;
  std::vector<uint8_t> LireBinaire(const std::string& ANom) const;

  void EcrireChaine(const std::string& ANom, const std::string& AValeur);
  void EcrireEntier(const std::string& ANom, int64_t AValeur);
  void EcrireBinaire(const std::string& ANom, const std::vector<uint8_t>& AValeur);
  // False when the value did not exist.
  bool SupprimerValeur(const std::string& ANom);
  // Deletes a key (path from the hive's root) only when it has neither values nor sub-keys;
  // false otherwise, or when it is missing or the hive cannot be written.
  bool SupprimerCle(const std::string& AChemin);

  // Whether this user may change the hive (root for the machine hive; a writable folder).
  bool RucheModifiable() const;

  // Where the hives live; tests point both at a temporary folder (empty text: the default).
  static void DefinirFichiersRuches(const std::string& AFichierMachine, const std::string& AFichierUtilisateur);
  static std::string FichierRuche(TypeRacineRegistre ARacine);

 private:
  friend class TRegistreTestApi;
  struct TDonnees;
  void VerifierEcriture() const;
  template <class F>
  void Modifier(F&& AModification);

  TypeRacineRegistre FRacine;
  bool FOuverte = false;
  bool FLectureSeule = true;
  std::string FCheminCle;
};
