#pragma once
// Menus built from action lists: one item per action, bound to it, grouped into sub-menus by the
// actions' categories ("Racine/Export<3>/Fichiers": the root gives no item, each further segment
// one sub-menu level, with an optional image number), the list's images merged into the menu's.
// A category sub-menu is visible while one of its children is.

#include <map>
#include <stack>
#include <string>
#include <vector>

#include "platform/ui/Menus.h"

// The action bound to a category sub-menu item: its visibility follows the item's children.
class THackedAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
  TMenuItem* Item = nullptr;
  bool Update() override;
  // True when a visible child (not a separator) was found.
  bool MettreAJourVisibilite();
};

class TUtilAffichageListeActions {
 public:
  struct TypeInfoCategorie {
    std::string FTitre;
    int FIndiceImage = -1;
  };
  using TCorrespondanceImages = std::map<int, int>;

  TUtilAffichageListeActions() = delete;

  // Adds the list's actions under ACible (a separator first when asked); answers the number of
  // items added at the target's level. A list without action leaves the menu as it was.
  static int ConstruireMenu(TCustomActionList* AListe, TMenuItem* ACible, bool ASeparateur);
  static bool DecouperCategorie(const std::string& ACategorie, std::string& ARacine, std::vector<TypeInfoCategorie>& ANiveaux);
  static int LireIndiceImage(std::string& ASegment);
  static TMenuItem* TrouverOuCreerSousMenu(TCustomActionList* AListe, const std::string& ACategorie, TMenuItem* ACible,
                                           int APosition, std::stack<TMenuItem*>* APile, const TCorrespondanceImages& AImages);
  static bool AjouterSeparateur(TMenuItem* ACible, int APosition);
  static void FusionnerImages(const TImageList* AImages, TMenuItem* ACible, TCorrespondanceImages& AImagesMap);
  static int ConvertirIndiceImage(int AIndice, const TCorrespondanceImages* AImages);

 private:
  static TComponent* ProprietaireItems(TMenuItem* ACible);
};
