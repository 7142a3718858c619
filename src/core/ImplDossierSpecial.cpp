/*
 * Builds the paths of the special folders and creates them on request. The constructor settles the
 * data and documents bases once, from the overrides or else from the system. Dossier supplies the
 * name of the application kind to DossierApplication, which assembles the levels; DossierContexte
 * and DossierDonnees build on Dossier. FDossierDonnees caches the data folder and can be filled by
 * the constructor, by SetDossierDonnees or by the first DossierDonnees.
 */
#include "core/ImplDossierSpecial.h"

#include <cstdlib>
#include <filesystem>

#include "core/ImplSurchargeRepertoiresWindows.h"
#include "core/LigneDeCommande.h"
#include "core/Version.h"
#include "core/VrPath.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"

namespace {
std::string AvecSeparateurFinal(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Keeps the instance name to a single folder level: "a/b" and ".." are refused because they would
// lead elsewhere.
bool EstNomSimple(const std::string& ANom) {
  if (ANom.empty() || ANom == "." || ANom == "..") return false;
  // The unsigned type matters: as negative chars, the UTF-8 bytes of accented letters would be
  // below 32 and be refused.
  for (unsigned char c : ANom)
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  return true;
}
}  // namespace

std::string ParametreInstance() {
  std::string valeur;
  if (!TLigneDeCommande::ParametrePresent("instance")) return {};
  // A switch in the value's place ("-instance -admin") is no name: it must not become a folder level.
  const bool aValeur = TLigneDeCommande::ValeurParam("instance", valeur);
  // Raising stops the program from silently using the folders of the unnamed instance.
  if (!aValeur || !EstNomSimple(valeur))
    throw EInstanceInvalide(FormatRes(ImplDossierSpecial_RS_InstanceInvalide_S, {valeur}));
  return valeur;
}

TDossierSpecial::TDossierSpecial(const IPtr<IInformationApplication>& AInformationApplication,
                                 const IPtr<IContexteExecution>& AContexteExecution,
                                 const IPtr<ISurchargeRepertoiresWindows>& ASurcharges)
    : TObjetInterfacable(true), FInformationApplication(AInformationApplication) {
  // Must precede the reading below, so that overrides handed in here can already count for this
  // object.
  if (ASurcharges) EcrireSurchargesRepertoires(ASurcharges);
  TypeSurchargesRepertoires surcharges = LireSurchargesRepertoires();
  FDossierDonneesApplication =
      surcharges.DonneesApplication.empty() ? DossierDonneesApplicationCommunes() : surcharges.DonneesApplication;
  FDossierDocuments = surcharges.Documents.empty() ? DossierDocumentsUtilisateur() : surcharges.Documents;
  // Must stay last, since DossierContexte uses the base folder and the identity set above. Without
  // a context the field stays empty and DossierDonnees computes it on demand.
  if (AContexteExecution) FDossierDonnees = DossierContexte(AContexteExecution);
}

std::string TDossierSpecial::Dossier(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint8_t AOptions,
                                     const std::string& ASousDossier) {
  std::string genre = FInformationApplication ? FInformationApplication->GetNomGenre() : std::string();
  return DossierApplication(genre, ABase, ANiveau, AOptions, ASousDossier);
}

std::string TDossierSpecial::DossierApplication(const std::string& ANomApplication, uint8_t ABase,
                                                TypeNiveauDossierSpecial ANiveau, uint8_t AOptions,
                                                const std::string& ASousDossier) {
  // Read first, so that an invalid instance name raises before any folder is created.
  std::string instance = ParametreInstance();
  std::string r;
  switch (ABase) {
    case BDS_DonneesApplication:
      r = FDossierDonneesApplication;
      break;
    case BDS_Documents:
      r = FDossierDocuments;
      break;
    case BDS_Temporaire: {
      const char* temp = std::getenv("TEMP");
      // An explicit TEMP is the user's choice; without one the private per-user folder, never a shared one.
      r = (temp && temp[0] == '/') ? std::string(temp) : TPath::DossierTemporaire();
      break;
    }
    default:
      break;
  }
  // An unknown or empty base takes the standard path and skips the maker, product, application and
  // version levels; country, subfolder and instance are still added.
  if (r.empty()) {
    r = TPath::CheminStandard();
  } else {
    r = TPath::Make(r, NomDossierSociete);
    // These comparisons rely on the order of TypeNiveauDossierSpecial: NDS_AppliVersionnee passes
    // both tests, then gets its version level below.
    if (ANiveau >= NDS_Produit) r = TPath::Make(r, FInformationApplication ? FInformationApplication->GetNom() : "");
    if (ANiveau >= NDS_Application) r = TPath::Make(r, ANomApplication);
    if (ANiveau == NDS_ApplicationCommun) {
      r = TPath::Make(r, NomDossierToutesVersions);
    } else if (ANiveau == NDS_AppliVersionnee) {
      TypeVersion version = FInformationApplication ? FInformationApplication->GetVersion() : TypeVersion();
      std::string texte = version.EnChaine("-");
      std::string libelle = FInformationApplication ? FInformationApplication->GetLibelleVersion() : std::string();
      // The label is shown only when it differs from the first number. With the text "12-3" and
      // first number 12, the label "2024" gives "VERSION 12-3 (2024)" and the label "12" gives
      // "VERSION 12-3".
      if (!libelle.empty() && libelle != std::to_string(version.GetNumeroOuZero(0)))
        r = TPath::Make(r, Format("VERSION %s (%s)", {texte, libelle}));
      else
        r = TPath::Make(r, Format("VERSION %s", {texte}));
    }
  }
  if ((AOptions & ODS_AvecPays) && FInformationApplication)
    r = TPath::Make(r, CodePays(FInformationApplication->GetPaysDistribution()));
  if (!ASousDossier.empty()) r = TPath::Make(r, ASousDossier);
  // The instance comes after the subfolder, so instances share the parent levels and separate only
  // at the end.
  if (!instance.empty()) r = TPath::Make(r, instance);
  r = AvecSeparateurFinal(r);
  if (AOptions & ODS_Creer) CreerDossiers(r);
  return r;
}

std::string TDossierSpecial::DossierContexte(const IPtr<IContexteExecution>& AContexte) {
  int32_t genre = AContexte ? AContexte->GetGenre() : 3;
  // The application itself gets no country level here, unlike the other kinds below.
  if (genre == 3) return Dossier(BDS_DonneesApplication, NDS_AppliVersionnee, ODS_Creer, {});
  // ODS_Creer covers the path up to this point; the level added below is only appended to the
  // text.
  std::string r = Dossier(BDS_DonneesApplication, NDS_AppliVersionnee, ODS_Creer | ODS_AvecPays, {});
  switch (genre) {
    case 0:
      return AvecSeparateurFinal(TPath::Make(r, "Serveurs"));
    case 1:
      return AvecSeparateurFinal(TPath::Make(r, "Plannings"));
    case 2:
      return AvecSeparateurFinal(TPath::Make(r, "Installations"));
    default:
      // AContexte cannot be null here: a null context counts as kind 3 and has already returned.
      return AvecSeparateurFinal(TPath::Make(r, AContexte->GetNom()));
  }
}

std::string TDossierSpecial::DossierDonnees() {
  // Empty means not yet computed. A missing identity or PRODUIT_OUTIL_INTERNE gets a folder
  // without version and country levels.
  if (FDossierDonnees.empty()) {
    if (FInformationApplication && FInformationApplication->GetProduit() != PRODUIT_OUTIL_INTERNE)
      FDossierDonnees = Dossier(BDS_DonneesApplication, NDS_AppliVersionnee, ODS_Creer | ODS_AvecPays, {});
    else
      FDossierDonnees = Dossier(BDS_DonneesApplication, NDS_Application, ODS_Creer, {});
  }
  return FDossierDonnees;
}

void TDossierSpecial::SetDossierDonnees(const std::string& AChemin) {
  // Kept as given, with no final slash added; an empty path makes the next DossierDonnees compute
  // the folder again.
  FDossierDonnees = AChemin;
  CreerDossiers(AChemin);
}

// Flattens the program's whole path into one folder name, so that copies in different places get
// different folders: "/opt/vr/prog.exe" loses its extension and becomes "#opt#vr#prog". Neither
// instance nor version takes part.
std::string DossierInterneApplication(const std::string& ACheminProgramme) {
  TypeSurchargesRepertoires surcharges = LireSurchargesRepertoires(ACheminProgramme);
  std::string donnees =
      surcharges.DonneesApplication.empty() ? DossierDonneesApplicationCommunes() : surcharges.DonneesApplication;
  std::string programme = std::filesystem::path(ACheminProgramme.empty() ? CheminExecutable() : ACheminProgramme)
                              .replace_extension()
                              .string();
  std::string nom;
  for (char c : programme) {
    if (c == '/' || c == '\\')
      nom += '#';
    else if (c != ':')
      nom += c;
  }
  return AvecSeparateurFinal(TPath::Combine({donnees, NomDossierSociete, "_Interne", "Applications", nom}));
}
