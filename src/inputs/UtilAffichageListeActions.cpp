/*
 * Builds menu items from an action list. ConstruireMenu first merges the images, which yields a
 * map from the list's image indices to the menu's, then adds the separator and one item per
 * action, creating the sub-menus that the action's category calls for. Each new sub-menu starts
 * hidden and is pushed on a stack; once the items are in place, the stack is emptied to work out
 * the visibility again.
 */
#include "inputs/UtilAffichageListeActions.h"

#include <charconv>

bool THackedAction::Update() {
  const bool r = TCustomAction::Update();
  MettreAJourVisibilite();
  return r;
}

// Stops at the first visible child, so the children after it are not initiated. Without a visible
// child, as in an empty sub-menu, the action becomes invisible.
bool THackedAction::MettreAJourVisibilite() {
  if (!Item) return false;
  bool trouve = false;
  for (int i = 0; i < Item->Count() && !trouve; ++i) {
    TMenuItem* enfant = Item->Items(i);
    enfant->InitiateAction();
    trouve = !enfant->IsLine() && enfant->Visible();
  }
  if (Visible() != trouve) SetVisible(trouve);
  return trouve;
}

// Falls back from the menu holding the target to the target's owner, then to the target itself, so
// new items have an owner even under a detached item.
TComponent* TUtilAffichageListeActions::ProprietaireItems(TMenuItem* ACible) {
  if (TMenu* m = ACible->GetParentMenu()) return m;
  return ACible->Owner() ? ACible->Owner() : ACible;
}

int TUtilAffichageListeActions::ConstruireMenu(TCustomActionList* AListe, TMenuItem* ACible, bool ASeparateur) {
  if (!AListe || AListe->ActionCount() == 0) return 0;
  // Index of the last existing item: 2 for a menu of three, -1 for an empty one. AjouterSeparateur
  // and TrouverOuCreerSousMenu take this value to mean "append".
  int position = ACible->Count() - 1;
  int nombre = 0;
  TCorrespondanceImages images;
  // An empty target drops its former images before the merge, so FusionnerImages copies the new
  // list with its indices unchanged. The old list is deleted only when the target owns it, as it
  // does the copies made by FusionnerImages.
  if (ACible->Count() == 0 && ACible->SubMenuImages) {
    if (ACible->SubMenuImages->Owner() == ACible) delete ACible->SubMenuImages;
    ACible->SubMenuImages = nullptr;
  }
  FusionnerImages(AListe->Images, ACible, images);
  if (ASeparateur && AjouterSeparateur(ACible, position)) {
    ++position;
    ++nombre;
  }
  std::stack<TMenuItem*> pile;
  TMenuItem* dernierParent = ACible;
  for (int n = 0; n < AListe->ActionCount(); ++n) {
    TCustomAction* action = AListe->Actions(n);
    auto* item = new TMenuItem(ProprietaireItems(ACible));
    item->SetAction(action);
    item->Tag = action->Tag;
    if (item->ImageIndex() != -1 && !images.empty()) item->SetImageIndex(ConvertirIndiceImage(action->ImageIndex(), &images));
    action->Update();
    TMenuItem* parent = TrouverOuCreerSousMenu(AListe, action->Category, ACible, position, &pile, images);
    if (parent != dernierParent && parent != ACible) {
      ++position;
      ++nombre;
    }
    dernierParent = parent;
    parent->Add(item);
    if (parent == ACible) {
      ++position;
      ++nombre;
    }
  }
  // Deepest levels first, so that each category's visibility follows its children.
  while (!pile.empty()) {
    if (TCustomAction* a = pile.top()->Action()) a->Update();
    pile.pop();
  }
  return nombre;
}

// "Racine/Export<3>/Fichiers" gives the root "Racine" and the levels "Export" with image 3 and
// "Fichiers" with -1. Without a slash the root is the whole text and the answer is false.
bool TUtilAffichageListeActions::DecouperCategorie(const std::string& ACategorie, std::string& ARacine,
                                                   std::vector<TypeInfoCategorie>& ANiveaux) {
  ANiveaux.clear();
  size_t debut = ACategorie.find('/');
  ARacine = ACategorie.substr(0, debut);
  if (debut == std::string::npos) return false;
  while (debut != std::string::npos) {
    const size_t fin = ACategorie.find('/', debut + 1);
    std::string segment = ACategorie.substr(debut + 1, fin == std::string::npos ? std::string::npos : fin - debut - 1);
    TypeInfoCategorie niveau;
    // Must run before the title is stored, because it cuts the image number off the segment.
    niveau.FIndiceImage = LireIndiceImage(segment);
    niveau.FTitre = segment;
    ANiveaux.push_back(std::move(niveau));
    debut = fin;
  }
  return true;
}

// "Export<3>" becomes "Export" and answers 3. The segment is cut at '<' even when the number is
// unusable: "Export<x>" also becomes "Export", but answers -1.
int TUtilAffichageListeActions::LireIndiceImage(std::string& ASegment) {
  const size_t p = ASegment.find('<');
  if (p == std::string::npos) return -1;
  const std::string nombre = ASegment.size() >= p + 2 ? ASegment.substr(p + 1, ASegment.size() - p - 2) : std::string();
  ASegment.resize(p);
  int valeur = -1;
  const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
  if (erreur != std::errc() || fin != nombre.data() + nombre.size() || nombre.empty()) return -1;
  return valeur;
}

// Walks down the category's levels, reusing a sub-menu with the same caption, so actions of one
// category end up together. A category without a slash answers ACible itself.
TMenuItem* TUtilAffichageListeActions::TrouverOuCreerSousMenu(TCustomActionList* AListe, const std::string& ACategorie,
                                                              TMenuItem* ACible, int APosition,
                                                              std::stack<TMenuItem*>* APile,
                                                              const TCorrespondanceImages& AImages) {
  std::string racine;
  std::vector<TypeInfoCategorie> niveaux;
  if (!DecouperCategorie(ACategorie, racine, niveaux) || niveaux.empty()) return ACible;
  TMenuItem* parent = ACible;
  int position = APosition;
  for (const TypeInfoCategorie& niveau : niveaux) {
    TMenuItem* item = parent->Find(niveau.FTitre);
    if (!item) {
      item = new TMenuItem(ProprietaireItems(ACible));
      item->SetCaption(niveau.FTitre);
      auto* action = new THackedAction(AListe);
      action->SetCaption(niveau.FTitre);
      action->SetImageIndex(ConvertirIndiceImage(niveau.FIndiceImage, &AImages));
      // Has to be set before MettreAJourVisibilite, which does nothing without an item.
      action->Item = item;
      item->SetAction(action);
      action->MettreAJourVisibilite();
      // With three children, position 1 inserts before the second, while position 2, the last
      // index, appends. Positions out of range append too.
      if (position != parent->Count() - 1 && position <= parent->Count() && position >= 0)
        parent->Insert(position, item);
      else
        parent->Add(item);
      if (APile) APile->push(item);
    }
    parent = item;
    position = parent->Count();
  }
  return parent;
}

// Looks at the item that would precede the separator, and adds none after another separator or at
// the top of the menu. With three items, position 2 checks item 2 and appends; position 1 checks
// item 0 and inserts.
bool TUtilAffichageListeActions::AjouterSeparateur(TMenuItem* ACible, int APosition) {
  const bool derniere = APosition == ACible->Count() - 1;
  const int regard = derniere ? APosition : APosition - 1;
  if (regard < 0 || regard >= ACible->Count()) return false;
  if (ACible->Items(regard)->IsLine()) return false;
  auto* separateur = new TMenuItem(ProprietaireItems(ACible));
  separateur->SetCaption("-");
  if (derniere)
    ACible->Add(separateur);
  else
    ACible->Insert(APosition, separateur);
  return true;
}

// When the menu has no images yet, the list is copied whole and the map stays empty, which means
// that indices carry over unchanged.
void TUtilAffichageListeActions::FusionnerImages(const TImageList* AImages, TMenuItem* ACible,
                                                 TCorrespondanceImages& AImagesMap) {
  if (!AImages) return;
  if (!ACible->SubMenuImages) {
    auto* liste = new TImageList(ACible);
    liste->Assign(*AImages);
    ACible->SubMenuImages = liste;
    return;
  }
  TImageList& cible = *ACible->SubMenuImages;
  for (int i = 0; i < AImages->Count(); ++i) {
    const int avant = cible.Count();
    cible.Add(AImages->Image(i));
    // If the menu already holds ten images, the first one added maps 0 to 10. An image that did
    // not enlarge the list maps to -1.
    AImagesMap[i] = cible.Count() != avant ? cible.Count() - 1 : -1;
  }
}

int TUtilAffichageListeActions::ConvertirIndiceImage(int AIndice, const TCorrespondanceImages* AImages) {
  if (AIndice == -1 || !AImages || AImages->empty()) return AIndice;
  auto it = AImages->find(AIndice);
  return it == AImages->end() ? AIndice : it->second;
}
