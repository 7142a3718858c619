/*
 * Builds the identity of the running program once, in the constructor, and then serves names,
 * titles and environment from the stored fields. Titles come from two steps: TitreSelonGenre joins
 * a product name to a kind, and TitreComplet adds the year or version and the architecture on
 * request. The environment is read at the end of construction and changes afterwards through
 * SetEnvironnement, which also stores it when the registry is the source. The derived class fills
 * the same fields from the executable itself, then corrects the country or marks the installation
 * as incorrect.
 */
#include "core/ImplInformationApplication.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/InfosVersionExecutable.h"
#include "core/LigneDeCommande.h"
#include "core/Texte.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/Format.h"

namespace {
// Kind first, product second: "Client" and "Alpha" give "Client Alpha". The single-user title uses
// the opposite order and so does not go through here.
std::string Espace(const TResourceString& ARes, const std::string& ANom) { return LoadResString(ARes) + " " + ANom; }
}  // namespace

// The base is built with the two names derived from AProduit and AGenre or, for an undefined kind,
// from ANom alone. The country given here can still be replaced by a derived constructor.
TInformationApplication::TInformationApplication(const std::string& ANom, TypeProduitTremalin AProduit,
                                                 TypeGenreApplicationTremalin AGenre, const TypeVersion& AVersion,
                                                 uint8_t AArchitecture, TypePaysDistribution APays,
                                                 TypeSourceEnvironnement ASourceEnvironnement)
    : TObjetInterfacable(true),
      FCodeProduit(ANom),
      FProduit(AProduit),
      FGenre(AGenre),
      FVersion(AVersion),
      FArchitecture(AArchitecture),
      FPaysDistribution(APays),
      FSourceEnvironnement(ASourceEnvironnement) {
  // With an undefined kind the product's display name is not used: ANom serves as both product
  // name and title, and FNomGenre stays empty.
  if (AGenre != GAT_Indefini) {
    FNomProduit = NomAffiche(AProduit);
    FTitreApplication = TitreSelonGenre(FNomProduit, AGenre);
    FNomGenre = VersChaine(AGenre);
  } else {
    FNomProduit = ANom;
    FTitreApplication = ANom;
  }
  FNomProduitEtAnnee = FNomProduit;
  // The test protects the read of Numeros[0]. Without a version, FAnneeVersion stays empty and
  // FNomProduitEtAnnee is the bare product name; with first number 2024 they become "2024" and
  // "Alpha 2024".
  if (!FVersion.EstVide()) {
    // AnneeTexte reaches virtual methods, but during this constructor the calls resolve to this
    // class, so an override of AnneeProduit in a derived class has no effect on these two fields.
    FAnneeVersion = AnneeTexte(FVersion.Numeros[0]);
    FNomProduitEtAnnee = FNomProduit + " " + FAnneeVersion;
  }
  // FSourceEnvironnement must already be set, since it selects where the value is looked up.
  LireEnvironnement();
}

// Static and free of object state, so TitreComplet can also use it for a product or kind other
// than the program's own. For "Alpha", GAT_ServeurHttp gives "Alpha.net" and GAT_AdminServeurHttp
// "Administration Alpha.net".
std::string TInformationApplication::TitreSelonGenre(const std::string& ANom, TypeGenreApplicationTremalin AGenre) {
  switch (AGenre) {
    case GAT_Monoposte:
      return ANom + " " + LoadResString(ImplInformationApplication_RS_Monoposte);
    case GAT_Client:
      return Espace(ImplInformationApplication_RS_Client, ANom);
    case GAT_ServeurDonnees:
      return Espace(ImplInformationApplication_RS_Serveur, ANom);
    case GAT_Relais:
      return Espace(ImplInformationApplication_RS_Relais, ANom);
    case GAT_ServeurHttp:
      return ANom + ".net";
    case GAT_Controleur:
      return Espace(ImplInformationApplication_RS_Controleur, ANom);
    case GAT_ServiceWeb:
      return Espace(ImplInformationApplication_RS_ServiceWeb, ANom);
    case GAT_AdminServeurDonnees:
      return Espace(ImplInformationApplication_RS_AdminServeur, ANom);
    case GAT_AdminRelais:
      return Espace(ImplInformationApplication_RS_AdminRelais, ANom);
    case GAT_AdminServeurHttp:
      return FormatRes(ImplInformationApplication_RS_Administration_SS, {ANom, ".net"});
    case GAT_AdminControleur:
      return Espace(ImplInformationApplication_RS_AdminControleur, ANom);
    case GAT_AdminServiceWeb:
      return FormatRes(ImplInformationApplication_RS_AdministrationEspace_SS,
                       {LoadResString(ImplInformationApplication_RS_ServiceWeb), ANom});
    // The reserved kind shares the generic "Application" title with the undefined one.
    case GAT_Reserve12:
    case GAT_Indefini:
      return Espace(ImplInformationApplication_RS_Application, ANom);
    case GAT_Surveillant:
      return Espace(ImplInformationApplication_RS_Surveillant, ANom);
    case GAT_AdminClientEchangeData:
      return FormatRes(ImplInformationApplication_RS_Administration_SS, {ANom, ".data"});
    case GAT_ClientEchangeData:
      return ANom + ".data";
  }
  // Reached when AGenre holds a value that has no case above; the bare name is then the title.
  return ANom;
}

// FEnvironnement keeps its initial EDP_Production when no source supplies a value.
void TInformationApplication::LireEnvironnement() {
  std::string valeur;
  // The switch wins over both other sources and returns before they are consulted. Its value is
  // kept in memory and not stored here, so it applies to this run.
  if (TLigneDeCommande::ValeurParam("env", valeur)) {
    FEnvironnement = EnvironnementDepuisNom(valeur);
    return;
  }
  if (FSourceEnvironnement == SEN_Registre) {
    TRegistre registre(rrUtilisateur);
    std::string texte;
    if (registre.OuvrirCleLectureSeule(CleEnvironnementDeploiement) && registre.TryLireChaine(CheminExecutable(), texte))
      FEnvironnement = EnvironnementDepuisNom(texte);
  } else if (FSourceEnvironnement == SEN_VariableEnvironnement) {
    const char* v = std::getenv(VariableEnvironnementDeploiement);
    // A variable that is set but empty counts as absent.
    if (v && *v) FEnvironnement = EnvironnementDepuisNom(v);
  }
}

// An unchanged value returns before the registry is touched. Otherwise memory is updated first, so
// the new environment holds for this run even if the key cannot be opened.
void TInformationApplication::SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) {
  if (AEnvironnement == FEnvironnement) return;
  FEnvironnement = AEnvironnement;
  // With the other sources nothing is written: the change lasts as long as this object.
  if (FSourceEnvironnement != SEN_Registre) return;
  TRegistre registre(rrUtilisateur);
  if (registre.OuvrirCle(CleEnvironnementDeploiement, true))
    registre.EcrireChaine(CheminExecutable(), NomEnvironnement(AEnvironnement));
}

std::string TInformationApplication::TitreVersion(int ANombreNumeros, uint32_t AOptions) {
  return TitreComplet(FVersion, ANombreNumeros, AOptions, FProduit, FGenre);
}

std::string TInformationApplication::TitreVersionDonnee(const TypeVersion& AVersion, int ANombreNumeros,
                                                        uint32_t AOptions) {
  return TitreComplet(AVersion, ANombreNumeros, AOptions, FProduit, FGenre);
}

// Appends up to three parts: title, year or version, architecture. For product "Alpha", kind
// GAT_Client and version 2024.3 with ANombreNumeros 1, no options give "Alpha 2024" and
// OTV_AvecGenre gives "Client Alpha 2024".
std::string TInformationApplication::TitreComplet(const TypeVersion& AVersion, int ANombreNumeros, uint32_t AOptions,
                                                  TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre) {
  std::string r;
  if (!(AOptions & OTV_SansTitre)) {
    // The program's own product and kind use the stored names, because these may come from ANom or
    // from a derived class's setter; recomputing them would lose that text.
    if (!(AOptions & OTV_AvecGenre))
      r = AProduit == FProduit ? FNomProduit : NomAffiche(AProduit);
    else if (AProduit == FProduit)
      r = AGenre == FGenre ? FTitreApplication : TitreSelonGenre(FNomProduit, AGenre);
    else
      r = TitreSelonGenre(NomAffiche(AProduit), AGenre);
  }
  // Zero asks for no version part at all.
  if (ANombreNumeros != 0) {
    int32_t annee = AnneeProduit(AProduit, AVersion.GetNumeroOuZero(0), 0);
    // A first number below 2001 is not shown as a year: 12 leads to " - " and the dotted version,
    // while 2024 leads to " 2024", followed by further numbers only if more than one was asked for
    // and the version has more than one.
    if (annee < 2001) {
      r += " - " + TypeVersion(AVersion, ANombreNumeros, false).EnChaine(".");
    } else {
      r += " " + std::to_string(annee);
      if (ANombreNumeros > 1 && AVersion.Nombre() > 1) r += "." + AVersion.EnChaine(".", 1);
    }
  }
  // The index is limited to the entries 0 to 2; an architecture of 3 or more takes the name of
  // entry 1.
  if (AOptions & OTV_AvecArchitecture)
    r += std::string(" (") + NomsPlateformesExecutables[FArchitecture < 3 ? FArchitecture : 1] + ")";
  return r;
}

// AProduit plays no part in the result: 2024 with an ADecalage of 1 gives 2025. Annee and
// TitreComplet both pass through here, so a change of numbering belongs in this method.
int32_t TInformationApplication::AnneeProduit(TypeProduitTremalin AProduit, uint32_t ANumero, int32_t ADecalage) {
  // Every product this program deals with numbers its versions by year.
  return static_cast<int32_t>(ANumero) + ADecalage;
}

int32_t TInformationApplication::Annee(uint32_t ANumero) { return AnneeProduit(FProduit, ANumero, 0); }

std::string TInformationApplication::AnneeTexte(uint32_t ANumero) { return std::to_string(Annee(ANumero)); }

// The base is complete before the file is read, with the default country already in place; without
// ALirePaysDistribution that country stays and the installation is not marked.
TInformationApplicationCommuneTremalin::TInformationApplicationCommuneTremalin(
    TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre, bool ALirePaysDistribution,
    TypePaysDistribution APaysParDefaut, TypeSourceEnvironnement ASourceEnvironnement)
    : TInformationApplication(VersCode(AProduit), AProduit, AGenre, VersionExecutable(), IndicateurExecutableB(),
                              APaysParDefaut, ASourceEnvironnement) {
  if (!ALirePaysDistribution) return;
  TypePaysDistribution pays = APaysParDefaut;
  if (LirePaysDistribution(FichierDistribution(CheminExecutable()), pays))
    SetPaysDistribution(pays);
  else
    SetInstallationIncorrecte(true);
}

// "/opt/alpha/prog" and "/opt/alpha/prog.bin" both give "/opt/alpha/prog.distrib".
std::string TInformationApplicationCommuneTremalin::FichierDistribution(const std::string& ACheminProgramme) {
  return std::filesystem::path(ACheminProgramme).replace_extension(".distrib").string();
}

// APays is written only on success, so a caller's default survives a false result.
bool TInformationApplicationCommuneTremalin::LirePaysDistribution(const std::string& AFichier,
                                                                   TypePaysDistribution& APays) {
  std::ifstream f(AFichier, std::ios::binary);
  if (!f) return false;
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return false;
  // The UTF-8 byte order mark goes before the trimming, as it would otherwise stand in front of
  // the key and defeat the comparison of the whole text.
  if (contenu.rfind("\xEF\xBB\xBF", 0) == 0) contenu.erase(0, 3);
  contenu = Trim(contenu);
  // Only ASCII letters are raised. NomPays is compared as it stands, so a country can match only
  // if its name there has no lower-case ASCII letters.
  for (char& c : contenu)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int i = 0; i < NombrePaysDistribution; ++i) {
    auto pays = static_cast<TypePaysDistribution>(i);
    if (contenu == "PAYSDISTRIBUTION=" + NomPays(pays)) {
      APays = pays;
      return true;
    }
  }
  return false;
}
