/*
 * Sets up a list column from titles given by the caller, from a display helper, or from a name and
 * maps of client objects and interfaces. The methods that receive a list bind it first and then
 * run the base's creation. ConstruireIO receives none: it looks up both the list and the helper in
 * the maps, then fills the column's fields itself.
 */
#include "listext/VrInfoColonneClientGraphique.h"

#include "ipc/I_RefJsonObject.h"
#include "platform/rtl/Assertion.h"

// The map is only a fallback: a list already bound is kept, and a missing entry changes nothing.
// The key must be exactly TVrSkinListe, as a type_index does not match related classes, though the
// object found need only be a TVrCustomSkinListe. An entry that is null or of another class raises
// EInvalidCast.
void TVrInfoColonneClientGraphique::RecupererObjets(const TMapObjetsClient& AObjets) {
  const auto it = AObjets.find(std::type_index(typeid(TVrSkinListe)));
  if (it == AObjets.end() || OruStringList) return;
  auto* liste = dynamic_cast<TVrCustomSkinListe*>(it->second);
  if (!liste) throw EInvalidCast(LoadResString(I_RefJsonObject_RS_PasUnObjet));
  OruStringList = &liste->Liste();
}

// A missing entry, or one that does not support the interface, raises nothing and leaves
// FUtilColStr as it was; ConstruireIO tests for that.
void TVrInfoColonneClientGraphique::RecupererInterfaces(const TMapInterfacesClient& AInterfaces) {
  if (AInterfaces.empty()) return;
  const auto it = AInterfaces.find(IIDDe<IUtilitaireAffichageColonneStr>());
  if (it == AInterfaces.end()) return;
  IPtr<IUtilitaireAffichageColonneStr> u;
  if (Supports<IUtilitaireAffichageColonneStr>(it->second, u)) FUtilColStr = u;
}

void TVrInfoColonneClientGraphique::ConstruireNom(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets,
                                                  const std::string& ANom, int32_t ALargeur,
                                                  const std::string& ADefaultHintCelluleTitre) {
  OruStringList = &AListe.Liste();
  // The list bound just above comes from a reference, so this lookup returns at its first test.
  RecupererObjets(AObjets);
  TAbstractInfoColonneBase::CreateNom(ANom, ALargeur, ADefaultHintCelluleTitre);
}

void TVrInfoColonneClientGraphique::ConstruireTitre(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets,
                                                    const std::string& ANom, const std::string& ATitreCourt,
                                                    const std::string& ATitreLong, int32_t ALargeur,
                                                    const std::string& ADefaultHintCelluleTitre,
                                                    bool AToujoursVisible, TGraphic* AImage) {
  OruStringList = &AListe.Liste();
  RecupererObjets(AObjets);
  TAbstractInfoColonneBase::Create(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre, AToujoursVisible,
                                   AImage);
}

// Differs from ConstruireTitre in taking the default width as a number of characters, which the
// base's CreateNbCar receives.
void TVrInfoColonneClientGraphique::ConstruireNbChr(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets,
                                                    const std::string& ANom, const std::string& ATitreCourt,
                                                    const std::string& ATitreLong,
                                                    const std::string& ADefaultHintCelluleTitre,
                                                    int32_t ANombreDefaultChar, bool AToujoursVisible,
                                                    TGraphic* AImage) {
  OruStringList = &AListe.Liste();
  RecupererObjets(AObjets);
  TAbstractInfoColonneBase::CreateNbCar(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre, ANombreDefaultChar,
                                        AToujoursVisible, AImage);
}

void TVrInfoColonneClientGraphique::ConstruireUtil(TTremalinListe* AListe, const std::string& ANom,
                                                   const IPtr<IUtilitaireAffichageColonneStr>& AUtilitaireColonne,
                                                   const TMapObjetsClient& AObjets) {
  OruStringList = AListe;
  // Matters when AListe is null: the list is then looked up in the map.
  RecupererObjets(AObjets);
  // The helper is dereferenced at once, so callers must pass one.
  VR_ASSERT(AUtilitaireColonne);
  IUtilitaireAffichageColonneStr& u = *AUtilitaireColonne;
  const std::string court = u.TitreCourtColonne(ANom);
  const std::string long_ = u.TitreLongColonne(ANom);
  const int32_t largeur = u.LargeurDefautColonne(ANom);
  const std::string hint = u.HintTitreColonne(ANom);
  const bool toujours = u.ToujoursVisibleColonne(ANom);
  TGraphic* image = u.ImageTitreColonne(ANom);
  TAbstractInfoColonneBase::Create(ANom, court, long_, largeur, hint, toujours, image);
  // Set apart because the base's creation has no parameter for it.
  ChaineLargeurInitialeUC = u.ChaineLargeurInitialeColonne(ANom);
}

void TVrInfoColonneClientGraphique::ConstruireIO(const std::string& ANom, const TMapObjetsClient& AObjets,
                                                 const TMapInterfacesClient& AInterfaces) {
  RecupererObjets(AObjets);
  RecupererInterfaces(AInterfaces);
  // Runs before the assignments below, so that the values set there are the ones that remain.
  Initialiser();
  Nom = ANom;
  if (!FUtilColStr) {
    // Nothing to describe the column but its name.
    Autorisee = false;
    FEditable = false;
    return;
  }
  IUtilitaireAffichageColonneStr& u = *FUtilColStr;
  DefinirTitres(u.TitreCourtColonne(ANom), u.TitreLongColonne(ANom));
  Largeur = u.LargeurDefautColonne(ANom);
  // The helper's width is recorded unscaled as the 96 DPI default: an answer of 120 puts 120 in
  // both fields.
  FLargeurDefautDPI96 = Largeur;
  FDefaultHintCelluleTitre = u.HintTitreColonne(ANom);
  Autorisee = true;
  FEditable = u.EditableColonne(ANom);
  ToujoursVisible = u.ToujoursVisibleColonne(ANom);
  FImage = u.ImageTitreColonne(ANom);
  ChaineLargeurInitialeUC = u.ChaineLargeurInitialeColonne(ANom);
}
