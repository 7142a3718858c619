#pragma once
// Path operations: joining, combining with a check of forbidden characters, existence,
// environment references, the user's temporary folder and the program's own ("bin") folder.
// Paths use "/"; an absolute path (beginning with "/") plays the part of a path with a drive.

#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrPath_RS_CaracteresInterdits_S, "%0:s contient des caractères interdits.");

// The platform folder of a development layout: <bin>/<configuration>/<platform>/.
inline constexpr const char* PlateformeDeveloppement = "linux64";

struct TypeNomEtPlateformeDossierBin {
  std::string Nom;            // the bin folder, ending with "/"
  std::string Plateforme;     // PlateformeDeveloppement in a development layout, else empty
  std::string Configuration;  // the build configuration's folder in a development layout

  // Fills the record, when Nom is still empty, from the main executable's file (both files are
  // the same here: the program is one executable).
  void Init(bool AExePrincipal);
  // Fills the record from the given program file, whatever it held.
  void InitDepuisFichier(const std::string& AFichier);
};

class TPath : public TClasseNonInstanciable {
 public:
  // ADirectory + "/" + AFileName, or AFileName alone when ADirectory is empty or AFileName is
  // absolute; made absolute (current folder, "." and ".." resolved) when AExpand.
  static std::string Make(const std::string& ADirectory, const std::string& AFileName, bool AExpand = false);
  // Joins the non-empty parts with single separators; an absolute part restarts the path.
  // Raises EArgumentException when a part holds '"', '<', '>', '|' or a control character.
  static std::string Combine(const std::vector<std::string>& AChemins);
  // True for an existing file or folder (links followed).
  static bool Exists(const std::string& APath);
  // Expands %NAME% references; references to unknown variables stay as written.
  static std::string SubstituerVariablesDEnvironnement(const std::string& APath);
  // The user's private temporary folder, ending with "/".
  static std::string DossierTemporaire();

  static const TypeNomEtPlateformeDossierBin& InfosDossierBin(bool AExePrincipal = true);
  static std::string CheminStandard(bool AExePrincipal = true);
  static std::string SousDossierBin(const std::string& ASousDossier, bool AExePrincipal = true);

  // True when the path has a root ("/...") — the counterpart of a drive or UNC prefix.
  static bool AUnLecteur(const std::string& APath);
  // An absolute form of the path: relative to the current folder, "." and ".." removed.
  static std::string CheminAbsolu(const std::string& APath);

 private:
  friend class TPathTestApi;
  static TypeNomEtPlateformeDossierBin& Infos(bool AExePrincipal);
};
