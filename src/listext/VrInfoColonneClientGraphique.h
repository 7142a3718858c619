#pragma once
// TVrInfoColonneClientGraphique: the column descriptor the program's own screens derive their
// list columns from. Its creations bind the new column to its list, and two hooks let a column
// pick what it needs out of the two maps the client screen hands to every column: its objects by
// class and its services by interface GUID. Titles, width, hint and flags come from the arguments
// or from a column display utility.
//
// The creations are factories over the column's class (a screen passes its own subclass): the
// column is built, then handed to the grid when the creation registers it; a creation that fails
// frees the half-built column.

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "listext/I_UtilitaireAffichageColonne.h"
#include "platform/rtl/Guid.h"

class TComponent;

// The client screen's objects, keyed by their class.
using TMapObjetsClient = std::unordered_map<std::type_index, TComponent*>;
// The client screen's services, keyed by interface GUID.
using TMapInterfacesClient = std::unordered_map<TGUID, IPtr<IInterface>>;

class TVrInfoColonneClientGraphique : public TAbstractInfoColonne {
 public:
  TVrInfoColonneClientGraphique() = default;

  // Picks objects out of the map; the base takes the grid model of a TVrSkinListe found there
  // when the column has none yet (an object of another class under that key raises EInvalidCast).
  virtual void RecupererObjets(const TMapObjetsClient& AObjets);
  // Takes the display utility out of the map when it is there.
  virtual void RecupererInterfaces(const TMapInterfacesClient& AInterfaces);

  // ---- Creations that register the column in AListe ----
  template <class T = TVrInfoColonneClientGraphique>
  static T* CreateNom(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                      int32_t ALargeur, const std::string& ADefaultHintCelluleTitre) {
    auto c = std::make_unique<T>();
    c->ConstruireNom(AListe, AObjets, ANom, ALargeur, ADefaultHintCelluleTitre);
    return Enregistrer(std::move(c));
  }
  template <class T = TVrInfoColonneClientGraphique>
  static T* CreateTitre(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                        const std::string& ATitreCourt, const std::string& ATitreLong, int32_t ALargeur,
                        const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible, TGraphic* AImage) {
    auto c = std::make_unique<T>();
    c->ConstruireTitre(AListe, AObjets, ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre,
                       AToujoursVisible, AImage);
    return Enregistrer(std::move(c));
  }
  template <class T = TVrInfoColonneClientGraphique>
  static T* CreateNbChr(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                        const std::string& ATitreCourt, const std::string& ATitreLong,
                        const std::string& ADefaultHintCelluleTitre, int32_t ANombreDefaultChar, bool AToujoursVisible,
                        TGraphic* AImage) {
    auto c = std::make_unique<T>();
    c->ConstruireNbChr(AListe, AObjets, ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre, ANombreDefaultChar,
                       AToujoursVisible, AImage);
    return Enregistrer(std::move(c));
  }

  // ---- Creations that leave the registration to the caller ----
  template <class T = TVrInfoColonneClientGraphique>
  static std::unique_ptr<T> CreateUtil(TTremalinListe* AListe, const std::string& ANom,
                                       const IPtr<IUtilitaireAffichageColonneStr>& AUtilitaireColonne,
                                       const TMapObjetsClient& AObjets) {
    auto c = std::make_unique<T>();
    c->ConstruireUtil(AListe, ANom, AUtilitaireColonne, AObjets);
    return c;
  }
  template <class T = TVrInfoColonneClientGraphique>
  static std::unique_ptr<T> CreateIO(const std::string& ANom, const TMapObjetsClient& AObjets,
                                     const TMapInterfacesClient& AInterfaces) {
    auto c = std::make_unique<T>();
    c->ConstruireIO(ANom, AObjets, AInterfaces);
    return c;
  }

  [[nodiscard]] const IPtr<IUtilitaireAffichageColonneStr>& UtilColStr() const { return FUtilColStr; }

 protected:
  void ConstruireNom(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                     int32_t ALargeur, const std::string& ADefaultHintCelluleTitre);
  void ConstruireTitre(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                       const std::string& ATitreCourt, const std::string& ATitreLong, int32_t ALargeur,
                       const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible, TGraphic* AImage);
  void ConstruireNbChr(TVrCustomSkinListe& AListe, const TMapObjetsClient& AObjets, const std::string& ANom,
                       const std::string& ATitreCourt, const std::string& ATitreLong,
                       const std::string& ADefaultHintCelluleTitre, int32_t ANombreDefaultChar, bool AToujoursVisible,
                       TGraphic* AImage);
  void ConstruireUtil(TTremalinListe* AListe, const std::string& ANom,
                      const IPtr<IUtilitaireAffichageColonneStr>& AUtilitaireColonne, const TMapObjetsClient& AObjets);
  void ConstruireIO(const std::string& ANom, const TMapObjetsClient& AObjets, const TMapInterfacesClient& AInterfaces);

  IPtr<IUtilitaireAffichageColonneStr> FUtilColStr;

 private:
  template <class T>
  static T* Enregistrer(std::unique_ptr<T> AColonne) {
    T* r = AColonne.get();
    TTremalinListe* grille = r->OruStringList;
    // From here the grid owns the column.
    (void)grille->AjouterInfoColonne(AColonne.release());
    return r;
  }
};
