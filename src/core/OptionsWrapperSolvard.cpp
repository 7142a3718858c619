/*
 * Ties an internal options record to named options: DeclarerOptions walks the record and, for each
 * option, passes the base class a path, the live variable, its default and a description. The base
 * class keeps the trees and the option file, so this class holds just the two records. Recenser
 * hands the base a factory, and the wrapper it builds binds the global record through the
 * constructor's default arguments.
 */
#include "core/OptionsWrapperSolvard.h"

const TInfoTypeEnum& InfoTypeOptionGenerationMotDePasse() {
  // Names are listed from ordinal 0 up, so their order must follow the set's elements: the third
  // name stands for ordinal 2. Static, because DeclarerOptions passes the table's address.
  static const TInfoTypeEnum i{"TypeOptionsGenerationMotDePasse",
                               {"OGMDP_AvecAuMoinsUneLettre", "OGMDP_AvecAuMoinsUnChiffre", "OGMDP_AvecAuMoinsUnCaractereSpecial",
                                "OGMDP_AvecMelangeMinusculeMajuscule", "OGMDP_AvecControleIdentifiantDifferent"},
                               0};
  return i;
}

TOptionsWrapperSolvard::TOptionsWrapperSolvard(TypeOptionsSolvard& ARecord, const TypeOptionsSolvard& ADefauts)
    : FDonnees(ARecord), FDefauts(ADefauts) {
  SetNom(NomOptionsSolvard);
}

void TOptionsWrapperSolvard::DeclarerOptions(bool V) {
  // In the record's declaration order, as the options table lists them.
  TypeOptionsSolvard& o = FDonnees;
  // This FDefauts is the record copied by the constructor; it hides the base class's property tree
  // of the same name.
  const TypeOptionsSolvard& d = FDefauts;
  LierBoolean("debug", o.debug, d.debug, LoadResString(OptionsSolvard_RS_Debug), V);
  LierString("UrlWSInstallationHebergement", o.UrlWSInstallationHebergement, d.UrlWSInstallationHebergement,
             LoadResString(OptionsSolvard_RS_UrlWSInstallationHebergement), V);
  LierString("UrlWSUrlSolvard", o.UrlWSUrlSolvard, d.UrlWSUrlSolvard, LoadResString(OptionsSolvard_RS_UrlWSUrlSolvard), V);
  LierBoolean("EffacerCertificatExpire", o.EffacerCertificatExpire, d.EffacerCertificatExpire,
              LoadResString(OptionsSolvard_RS_EffacerCertificatExpire), V);
  LierBoolean("DoublerUtilisationToken", o.DoublerUtilisationToken, d.DoublerUtilisationToken,
              LoadResString(OptionsSolvard_RS_DoublerUtilisationToken), V);
  LierBoolean("NePasInstallerCertificat", o.NePasInstallerCertificat, d.NePasInstallerCertificat,
              LoadResString(OptionsSolvard_RS_NePasInstallerCertificat), V);
  TypeSimulerGeneMdp& s = o.SimulerGeneMdp;
  const TypeSimulerGeneMdp& sd = d.SimulerGeneMdp;
  LierBoolean("SimulerGeneMdp.Simuler", s.Simuler, sd.Simuler, LoadResString(OptionsSolvard_RS_Simuler), V);
  LierString("SimulerGeneMdp.EmailUtilise", s.EmailUtilise, sd.EmailUtilise, LoadResString(OptionsSolvard_RS_EmailUtilise), V);
  LierString("SimulerGeneMdp.IdentifiantEnvoiMail", s.IdentifiantEnvoiMail, sd.IdentifiantEnvoiMail,
             LoadResString(OptionsSolvard_RS_IdentifiantEnvoiMail), V);
  LierBoolean("SimulerGeneMdp.ForcerPersonnalisationMdP", s.ForcerPersonnalisationMdP, sd.ForcerPersonnalisationMdP,
              LoadResString(OptionsSolvard_RS_ForcerPersonnalisationMdP), V);
  LierString("SimulerGeneMdp.ErreurCodeActivation", s.ErreurCodeActivation, sd.ErreurCodeActivation,
             LoadResString(OptionsSolvard_RS_ErreurCodeActivation), V);
  LierInteger("SimulerGeneMdp.TailleMinMdp", s.TailleMinMdp, sd.TailleMinMdp, LoadResString(OptionsSolvard_RS_TailleMinMdp), V);
  // The 1 is the set's size in bytes; five names take ordinals 0 to 4, which fit in its eight
  // bits.
  LierSet("SimulerGeneMdp.OptionsMdp", &s.OptionsMdp.Bits, 1, &sd.OptionsMdp.Bits, LoadResString(OptionsSolvard_RS_OptionsMdp),
          &InfoTypeOptionGenerationMotDePasse(), V);
}

void TOptionsWrapperSolvard::Recenser() {
  TOptionsWrapper::RecenserClasse([] { return std::make_unique<TOptionsWrapperSolvard>(); });
}
