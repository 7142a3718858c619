#pragma once
// Finds the source of a unit on a developer's machine, for the control spy: where each unit's
// source lies is read from the compile database the build writes (compile_commands.json, searched
// in the executable's folder and its parents); nothing else is read from it. A unit is a .h/.cpp
// pair named after it; its "uses" are the #include lines of its header (interface) and of its
// source (implementation). On a machine without the sources nothing is found and nothing opens.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TSearchPathUses {
  std::string FilePath;
  std::vector<std::string> UsesInterfaces;
  std::vector<std::string> UsesImplementation;
  std::string ErrorNotFound;
};

inline constexpr const char* KNomBaseCompilation = "compile_commands.json";
// Larger databases are not read: the locator only needs file names.
inline constexpr uintmax_t KTailleMaxBaseCompilation = 64u << 20;
inline constexpr size_t KNombreMaxUnites = 200000;
inline constexpr uintmax_t KTailleMaxSource = 8u << 20;

// The sources named by a compile database's text, by unit name (the file name without extension);
// false when the text is no compile database (an array of entries with a "file"). Bounded by
// KNombreMaxUnites.
[[nodiscard]] bool LireBaseCompilation(const std::string& ATexte, std::map<std::string, std::string>& AUnites);

// Whether a header's text declares the class AClasse ("class AClasse" followed by its body or its
// bases; a mere forward declaration does not count).
[[nodiscard]] bool DeclareClasse(const std::string& ATexte, const std::string& AClasse);

class TRechercheSourcesUnites {
 public:
  // ADossierExecutable: the folder of the running program (the tests give their own).
  explicit TRechercheSourcesUnites(std::filesystem::path ADossierExecutable = DossierExecutable());
  static std::filesystem::path DossierExecutable();

  // Fills AResultat; true when the unit's source was found.
  [[nodiscard]] bool RechercherUnite(const std::string& AUnite, TSearchPathUses& AResultat, bool AAvecUses);
  // Opens the unit's source; false with the message in AErreur when it was not found.
  [[nodiscard]] bool OuvrirUnite(const std::string& AUnite, std::string& AErreur);
  // Opens the first of the unit's source and its uses that defines AClasse's constructor
  // ("AClasse::AClasse("); false when none does (AErreur is set only when the unit is not found).
  [[nodiscard]] bool OuvrirSourceClasse(const std::string& AUnite, const std::string& AClasse, std::string& AErreur);

  // The unit that declares a class ("class AClasse" in its header): the unit named after the class
  // without its "T" when it does, else the first header of the program that does; empty when the
  // sources are not there or none does. Remembered per class.
  [[nodiscard]] std::string UniteDeClasse(const std::string& AClasse);

  // What opens a file (the safe opener of existing files by default).
  std::function<bool(const std::string&)> Ouvrir;

 private:
  bool ChargerBase(std::string& AErreur);
  void LireUses(const std::string& AChemin, std::vector<std::string>& AUses) const;
  std::filesystem::path FDossier;
  std::map<std::string, std::string> FUnites;
  bool FChargee = false;
  std::map<std::string, std::string> FUnitesDeClasses;
};
