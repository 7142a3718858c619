/*
 * Builds the list of numeric codes and display labels offered for a given product and distribution
 * country. The overload taking an application object reads both from it and passes them to the
 * main builder, which appends the entries in display order and drops some by country for one of
 * the products. Labels are loaded from resource strings on each call, so the list holds plain
 * texts.
 */
#include "mail/Type_FonctionDemande.h"

#include <initializer_list>

// Several labels, such as Communication and Autre, serve both products under different codes, so
// changing such a text affects both lists.
RESOURCESTRING(Type_FonctionDemande_RS_Prerentree, "Prérentrée");
RESOURCESTRING(Type_FonctionDemande_RS_EmploiDuTemps, "Emploi du temps");
RESOURCESTRING(Type_FonctionDemande_RS_GestionSemaine, "Gestion par semaine et absences");
RESOURCESTRING(Type_FonctionDemande_RS_Rencontres, "Rencontres parents / professeurs");
RESOURCESTRING(Type_FonctionDemande_RS_ConseilsClasse, "Conseils de classe");
RESOURCESTRING(Type_FonctionDemande_RS_Stsweb, "STSWEB");
RESOURCESTRING(Type_FonctionDemande_RS_Communication, "Communication");
RESOURCESTRING(Type_FonctionDemande_RS_ConnecteKestrova, "Connecté à Kestrova");
RESOURCESTRING(Type_FonctionDemande_RS_LiensTiers, "Liens avec applications tiers");
RESOURCESTRING(Type_FonctionDemande_RS_Droits, "Droits utilisateurs");
RESOURCESTRING(Type_FonctionDemande_RS_Autre, "Autre");
RESOURCESTRING(Type_FonctionDemande_RS_Ressources, "Ressources");
RESOURCESTRING(Type_FonctionDemande_RS_CahierTextes, "Cahier de textes");
RESOURCESTRING(Type_FonctionDemande_RS_Qcm, "QCM");
RESOURCESTRING(Type_FonctionDemande_RS_Notes, "Notes");
RESOURCESTRING(Type_FonctionDemande_RS_Competences, "Compétences");
RESOURCESTRING(Type_FonctionDemande_RS_Bulletins, "Bulletins");
RESOURCESTRING(Type_FonctionDemande_RS_Resultats, "Résultats");
RESOURCESTRING(Type_FonctionDemande_RS_Absences, "Absences");
RESOURCESTRING(Type_FonctionDemande_RS_Sanctions, "Sanctions");
RESOURCESTRING(Type_FonctionDemande_RS_Stages, "Stages");
RESOURCESTRING(Type_FonctionDemande_RS_Statistiques, "Statistiques");
RESOURCESTRING(Type_FonctionDemande_RS_DemiPension, "Demi-pension");
RESOURCESTRING(Type_FonctionDemande_RS_Hebergement, "Hébergement");
RESOURCESTRING(Type_FonctionDemande_RS_KestrovaNet, "Kestrova .Net");

namespace {

// Linear search in a short list; an empty list gives false.
bool Parmi(TypePaysDistribution APays, std::initializer_list<TypePaysDistribution> AListe) {
  for (auto p : AListe)
    if (p == APays) return true;
  return false;
}

}  // namespace

// A product other than the two handled here gets an empty list, which callers must be ready for.
TypeFonctionsDemandesWDI ConstruireFonctionsDemandes(TypeProduitTremalin AProduit, TypePaysDistribution APays) {
  TypeFonctionsDemandesWDI r;
  // Captures the list by reference and appends, so the order of the calls is the order of the
  // result.
  auto ajouter = [&](int32_t ACode, const TResourceString& ALibelle) { r.emplace_back(ACode, LoadResString(ALibelle)); };
  if (AProduit == PVR_Oru) {
    // The country tests either exclude or admit. FRANCE passes all of them and gets 11 entries;
    // USA loses 29, 34, 267 and 992 and gets 7.
    if (!Parmi(APays, {PAYSBAS, CANADA, USA})) ajouter(29, Type_FonctionDemande_RS_Prerentree);
    ajouter(30, Type_FonctionDemande_RS_EmploiDuTemps);
    ajouter(31, Type_FonctionDemande_RS_GestionSemaine);
    ajouter(32, Type_FonctionDemande_RS_Rencontres);
    if (APays != CANADA) ajouter(33, Type_FonctionDemande_RS_ConseilsClasse);
    // Admits only the two listed countries, whereas the other list tests in this branch exclude
    // theirs: a newly added country would get those entries but not this one.
    if (Parmi(APays, {FRANCE, BELGIQUE})) ajouter(34, Type_FonctionDemande_RS_Stsweb);
    ajouter(991, Type_FonctionDemande_RS_Communication);
    if (!Parmi(APays, {ITALIE, BELGIQUE, PAYSBAS, CANADA, USA})) ajouter(267, Type_FonctionDemande_RS_ConnecteKestrova);
    if (!Parmi(APays, {PAYSBAS, USA})) ajouter(992, Type_FonctionDemande_RS_LiensTiers);
    ajouter(993, Type_FonctionDemande_RS_Droits);
    ajouter(913, Type_FonctionDemande_RS_Autre);
  } else if (AProduit == PVR_Kestrova) {
    // This product's entries do not depend on the country. The codes are not in ascending order,
    // so the sequence of calls, not the number, decides the position.
    ajouter(16, Type_FonctionDemande_RS_Ressources);
    ajouter(17, Type_FonctionDemande_RS_CahierTextes);
    ajouter(18, Type_FonctionDemande_RS_Qcm);
    ajouter(19, Type_FonctionDemande_RS_Notes);
    ajouter(20, Type_FonctionDemande_RS_Competences);
    ajouter(21, Type_FonctionDemande_RS_Bulletins);
    ajouter(22, Type_FonctionDemande_RS_Resultats);
    ajouter(23, Type_FonctionDemande_RS_Absences);
    ajouter(24, Type_FonctionDemande_RS_Sanctions);
    ajouter(25, Type_FonctionDemande_RS_Stages);
    ajouter(247, Type_FonctionDemande_RS_Communication);
    ajouter(28, Type_FonctionDemande_RS_Statistiques);
    ajouter(232, Type_FonctionDemande_RS_LiensTiers);
    ajouter(274, Type_FonctionDemande_RS_Droits);
    ajouter(275, Type_FonctionDemande_RS_DemiPension);
    ajouter(262, Type_FonctionDemande_RS_Hebergement);
    ajouter(9, Type_FonctionDemande_RS_KestrovaNet);
    ajouter(910, Type_FonctionDemande_RS_Autre);
  }
  // The further edition of Kestrova has no value in this program's product enumeration.
  return r;
}

TypeFonctionsDemandesWDI ConstruireFonctionsDemandes(IInformationApplication* AInfo) {
  // A null application gives an empty list instead of a dereference.
  if (!AInfo) return {};
  return ConstruireFonctionsDemandes(AInfo->GetProduit(), AInfo->GetPaysDistribution());
}
