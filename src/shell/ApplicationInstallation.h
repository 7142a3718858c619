#pragma once
// The installation mode: run once by the setup with "install" after copying the program and once
// with "uninstall" before removing it. No window: the data folder and its marker file, the desktop
// entry and icon, the event-log source, the chosen language and where the program is installed;
// the outcome is only the process exit code.
#include <cstdint>
#include <string>
#include <vector>
#include "core/ApplicationTremalin.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ApplicationInstallation_RS_ParametreNonGere, "Paramètre non géré ");
RESOURCESTRING(ApplicationInstallation_RS_ServiceNonSupporte, "Option --service non supportée");
RESOURCESTRING(ApplicationInstallation_RS_CheminIncorrect_S,
               "Le chemin du programme contient un caractère de contrôle, l'installation est impossible : %s");

enum TypeGenreInstallation : uint8_t { GI_Standard, GI_Serveur, GI_Admin };

// The exit code of the process, set by the modes that report through it.
int& CodeSortieProcessus();

// Where the installation writes, all under the user's XDG folders; tests give their own.
struct TypeEmplacementsInstallation {
  std::string DossierDonnees;      // the maker's data folder (marker file "install.txt")
  std::string DossierApplications; // desktop entries
  std::string DossierIcones;       // hicolor theme root
  std::string DossierJournal;      // event-log sources of the program's journal
  std::string DossierConfig;       // the installation record
  static TypeEmplacementsInstallation ParDefaut();
};

class TApplicationInstallation : public TApplicationTremalin {
 public:
  explicit TApplicationInstallation(const IPtr<IInformationApplication>& AInformationApplication,
                                    std::string ACheminExe = {},
                                    TypeEmplacementsInstallation AEmplacements = TypeEmplacementsInstallation::ParDefaut());
  // "install" or "uninstall", whole word, without regard to case.
  static bool GereCePremierParametre(const std::string& AMot);
  // The firewall rule's name: the program's name and the CRC-32 of its path.
  static std::string NomRegleParefeu(const std::string& ACheminExe, TypeGenreApplicationTremalin AGenre);
  // The event-log source of the program: its file name without extension, a blank and the year.
  static std::string NomSourceJournal(const std::string& ACheminExe, const IPtr<IInformationApplication>& AInfo);

  bool Desinstallation() const { return FDesinstallation; }
  TypeGenreInstallation GenreInstallation() const { return FGenreInstallation; }
  uint16_t Langue() const { return FLangue; }
  const TypeEmplacementsInstallation& Emplacements() const { return FEmplacements; }

 protected:
  void Initialiser() override;
  void Executer() override;
  void TraiterErreurInitialisation(const std::string&, const std::string& AMessage) override;
  void TraiterErreurExecution(const std::string&, const std::string& AMessage) override;
  void TraiterErreurFinalisation(const std::string&, const std::string& AMessage) override;
  virtual void MemoriserInstallation(const IPtr<IInformationApplication>&, TypeGenreInstallation) {}
  virtual void OublierInstallation(const IPtr<IInformationApplication>&, TypeGenreInstallation) {}
  virtual void InstallerService();

  std::string FCheminExe;

 private:
  void Installer(const IPtr<IInformationApplication>& AInfo);
  void Desinstaller(const IPtr<IInformationApplication>& AInfo);
  std::string CheminEntreeBureau() const;
  std::string CheminIcone() const;
  TypeEmplacementsInstallation FEmplacements;
  bool FDesinstallation = false;
  TypeGenreInstallation FGenreInstallation = GI_Standard;
  uint16_t FLangue = 0;
  bool FAvecService = false;
};

// Remembers in the settings folder where the program is installed.
class TApplicationInstallationSolvard : public TApplicationInstallation {
 public:
  using TApplicationInstallation::TApplicationInstallation;
  // The installation record: the settings file that holds the program's path.
  std::string CheminEnregistrement() const;
  std::string CheminAncienEnregistrement() const;

 protected:
  void MemoriserInstallation(const IPtr<IInformationApplication>& AInfo, TypeGenreInstallation AGenre) override;
  void OublierInstallation(const IPtr<IInformationApplication>& AInfo, TypeGenreInstallation AGenre) override;

 private:
  void EcrireEnregistrement(bool AInstallation);
};
