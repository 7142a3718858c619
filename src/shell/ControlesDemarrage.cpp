/*
 * Start-up checks that return quietly when their condition holds and throw an exception with a
 * displayable message when it does not. The XML check writes a small document, reads it back and
 * queries it, counting its steps through a reference so that the failure can tell how far it got.
 * The folder check tries a silent repair before it asks the user. The journal hooks at the end are
 * function slots kept for the life of the process.
 */
#include "shell/ControlesDemarrage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/I_MessageSimple.h"
#include "core/Version.h"
#include "ipc/VrFile.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/xml/DocumentXml.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/LanceurSolvard.h"

namespace {

constexpr const char* EspaceEssai = "http://essai.tremalin.invalid/dom";

// AEtape is set before each step's test, so at a throw it holds the step reached. A throw while
// the document is being built leaves 0, and one while it is read back leaves 1.
void EssaiDom(int& AEtape, int AEtapeEnPanne) {
  TNoeudXml doc = TNoeudXml::NouveauDocument();
  TNoeudXml racine = doc.CreerElement("racine");
  TNoeudXml element = doc.CreerElement("truc:element");
  element.SetAttribut("xmlns:truc", EspaceEssai);
  element.AjouterEnfant(doc.CreerTexte("valeur"));
  racine.AjouterEnfant(element);
  doc.AjouterEnfant(racine);
  // The declaration is the library's own: a library that cannot write it fails here.
  const std::string xml = doc.XmlDocument();
  AEtape = 1;
  if (AEtapeEnPanne == 1 || xml.size() <= 5 || xml.rfind("<?xml", 0) != 0) throw Exception("Entête XML manquant");
  TNoeudXml relu = TNoeudXml::ChargerDocument(xml);
  relu.SetSelectionNamespaces(std::string("xmlns:truc='") + EspaceEssai + "'");
  AEtape = 2;
  TNoeudXml n = relu.SelectionnerNoeud("//truc:element/text()");
  if (AEtapeEnPanne == 2 || !n || n.Valeur() != "valeur") throw Exception("Erreur IDOMNodeSelect");
  AEtape = 3;
  n = relu.SelectionnerNoeud("//*[name()=\"truc:element\"]/text()");
  if (AEtapeEnPanne == 3 || !n || n.Valeur() != "valeur") throw Exception("Erreur IDOMNodeSelect");
  AEtape = 4;
  if (AEtapeEnPanne == 4) throw Exception("attributs");
  (void)relu.SelectionnerNoeud("//truc:element").Attributs();
}

}  // namespace

void VerifierDomXml(int AEtapeEnPanne) {
  int etape = 0;
  try {
    EssaiDom(etape, AEtapeEnPanne);
  } catch (const std::exception&) {
    throw Exception(LoadResString(ApplicationCommuneTremalin_RS_CapacitesMsXmlInsuffisantes) + "\r\n" +
                    Format(LoadResString(ApplicationCommuneTremalin_RS_CodeEtape_D), {etape}));
  }
}

void VerifierIcu(IInformationApplication& AInfo, IGestionIcu& AIcu) {
  // Strictly later: version 2025 itself passes, and the library's state is then not even asked.
  if (TypeVersion::Comparer(AInfo.GetVersion(), TypeVersion{2025}) > 0 && !AIcu.IcuCharge())
    throw Exception(LoadResString(I_GestionIcu_RS_LibIcuNonChargee));
}

void VerifierDossierDonnees(const std::string& ADossier, const IPtr<IAttente>& AAttente) {
  try {
    CreerDossiers(ADossier);
  } catch (const std::exception&) {
  }
  (void)AjouterDroitDossier(ADossier, false);  // a refusal shows in the write test below
  // This test alone decides. The creation and the rights repair above may both fail without
  // consequence if the folder turns out to be writable.
  if (TFile::DroitReelDEcrireDansRepertoire(ADossier)) return;
  if (DemanderConfirmationSimple(Format(LoadResString(ApplicationCommuneGraphique_RS_ElevationNecessaire_S), {ADossier}), "") == 6) {
    TypeParamConfigAdminWindows p;
    p.Titre = LoadResString(ApplicationCommuneGraphique_RS_ModificationDroits);
    p.DossierConfig = ADossier;
    (void)AfficherConfigAdminWindows(p, AAttente);
    if (TFile::DroitReelDEcrireDansRepertoire(ADossier)) return;
  }
  throw Exception(LoadResString(ApplicationCommuneGraphique_RS_DroitsInsuffisants));
}

// The slot is built at the first call, so it can be filled whatever the order of static
// initialisation. It starts empty, and calling an empty std::function throws, so a caller tests it
// first.
std::function<void(TApplicationTremalin&)>& TJournauxApplication::Enregistrer() {
  static std::function<void(TApplicationTremalin&)> f;
  return f;
}

std::function<void(TApplicationTremalin&)>& TJournauxApplication::Retirer() {
  static std::function<void(TApplicationTremalin&)> f;
  return f;
}
