// The list panel's sort keys, sort menu and grouping levels.
#include "list/VrSkinListe.h"

#include <algorithm>
#include <map>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "list/TextesListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Format.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Formes.h"
#include "platform/ui/Menus.h"
#include "xi/XiObj.h"

namespace {

// The height of a menu's check mark at 96 dots per inch: the size of the sort menu's pictures.
constexpr int KHauteurCocheMenu = 15;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sort keys and grouping levels

TCurseurTri& TVrCustomSkinListe::GetCurseurTri(int AKey) {
  // Keys are numbered 1 and 2, their slots 0 and 1. A slot stays null until this call first asks
  // for its key; GetNomColonneTri and AutreCurseur read the slots without filling them.
  VR_ASSERT(AKey == 1 || AKey == 2);
  auto& c = FCurseursTri[static_cast<size_t>(AKey - 1)];
  if (!c) {
    c = std::make_unique<TCurseurTri>();
    c->Init(AKey, this);
  }
  return *c;
}

// Gives null while the other key has no cursor yet, so the result needs a test before use.
TCurseurTri* TVrCustomSkinListe::AutreCurseur(const TCurseurTri& ACurseur) {
  return FCurseursTri[ACurseur.NumeroTri() == 1 ? 1 : 0].get();
}

// Asks the handler outside any click, hence the zero coordinates. Without a handler the sort is
// accepted.
bool TVrCustomSkinListe::AutoriserTri(const std::string& ANomColonne) {
  bool accepte = true;
  if (SurAutoriserTri) SurAutoriserTri(this, 0, 0, ANomColonne, accepte);
  return accepte;
}

// Clamps to 0..2 and makes the cursors of the keys in use at once. Lowering the count destroys no
// cursor: its column stays recorded.
void TVrCustomSkinListe::SetNombreTris(int N) {
  N = std::clamp(N, 0, 2);
  if (N != FNombreTris) {
    FNombreTris = N;
    for (int k = 1; k <= N; ++k) (void)GetCurseurTri(k);
    FARecalculer = true;
  }
  // Runs even when the count is unchanged, which makes the menu again at the panel's current
  // resolution.
  ConstruireMenuTri();
}

std::string TVrCustomSkinListe::GetNomColonneTri(int32_t AKey) {
  // A key out of range and a key without a cursor both give an empty name; reading creates
  // nothing.
  if (AKey != 1 && AKey != 2) return {};
  const auto& c = FCurseursTri[static_cast<size_t>(AKey - 1)];
  return c ? c->GetNomColonne() : std::string();
}

void TVrCustomSkinListe::SetNomColonneTri(int AKey, const std::string& ANom) {
  if (AKey != 1 && AKey != 2) return;
  GetCurseurTri(AKey).SetNomColonne(ANom);
}

// Passes each key in use its own column number again, so that SetNumeroColonne runs although the
// number handed in is the one already held.
void TVrCustomSkinListe::RafraichirCurseursTri() {
  for (int k = 1; k <= FNombreTris; ++k) {
    TCurseurTri& c = GetCurseurTri(k);
    c.SetNumeroColonne(c.NumeroColonne());
  }
}

void TVrCustomSkinListe::ConstruireMenuTri() {
  // Below two keys an existing menu is left as it is: TrierSurClicTitre opens it for exactly two
  // keys.
  if (FNombreTris < 2) return;
  if (!FMenuTri) FMenuTri = new TVrPopupMenu(nullptr);
  FMenuTri->Items()->Clear();
  // Each item shows the arrow of its direction, black for key 1 and white for key 2 (outlined so
  // that it shows on the menu), on a transparent square.
  const int s = MulDiv96(KHauteurCocheMenu, Parent() ? PPIDe(*this) : 96);
  // At 96 dots per inch s is 15 and a is 10, so the arrow starts 2 pixels from the left and 5 from
  // the top.
  const int a = 2 * s / 3;
  auto ajouter = [this, s, a](const TResourceString& ATexte, int ACle, int ASens) {
    auto* item = new TMenuItem(FMenuTri);
    item->SetCaption(FormatRes(ATexte, {ACle}));
    item->Bitmap = TImage(s, s);
    {
      // The block ends the canvas's life once the picture is finished, before the item joins the
      // menu.
      TCanvasImage c(item->Bitmap);
      (void)DessinerFleche(c, (s - a) / 2, a / 2, a, ASens < 0 ? dfBas : dfHaut, clBlack, ACle == 1 ? clBlack : clWhite);
      c.Terminer();
    }
    // The tag carries key and direction together: -2 is key 2 descending, 1 is key 1 ascending.
    // SurClicMenuTri splits it again.
    item->Tag = ASens < 0 ? -ACle : ACle;
    item->OnClick = [this, item](TComponent*) { SurClicMenuTri(item); };
    FMenuTri->Items()->Add(item);
  };
  // Without an interface to hold directions, each key gets a single ascending item.
  if (FListe->InterfaceurListe()) {
    ajouter(TextesListe_RS_TriCroissant, 1, 1);
    ajouter(TextesListe_RS_TriDecroissant, 1, -1);
    ajouter(TextesListe_RS_TriCroissant, 2, 1);
    ajouter(TextesListe_RS_TriDecroissant, 2, -1);
  } else {
    ajouter(TextesListe_RS_Tri, 1, 1);
    ajouter(TextesListe_RS_Tri, 2, 1);
  }
}

// Applies the menu's choice to FColonneMenuTri, the column whose title opened the menu, and keeps
// the two keys on different columns.
void TVrCustomSkinListe::SurClicMenuTri(TMenuItem* AItem) {
  const int k = static_cast<int>(AItem->Tag < 0 ? -AItem->Tag : AItem->Tag);
  const int sens = AItem->Tag < 0 ? -1 : 1;
  const int c = FColonneMenuTri;
  TCurseurTri& cible = GetCurseurTri(k);
  TCurseurTri& autre = GetCurseurTri(k == 1 ? 2 : 1);
  // The other key already sorts on this column, so the keys swap. With key 1 on column 3 and key 2
  // on column 5, choosing key 1 for column 5 gives column 3 to key 2, in key 2's own direction.
  // This must come before AppliquerTri, which overwrites the target's column.
  if (autre.NumeroColonne() == c) {
    autre.Enregistrer(cible.NumeroColonne(), autre.SensTri());
    autre.FInversionPopup = true;
  } else if (cible.NumeroColonne() == c && cible.SensTri() == sens) {
    // Key, column and direction are already in force: nothing is sorted and no event is raised.
    return;
  }
  AppliquerTri(cible, c, sens);
}

// Records the key, notes by article number what must follow the rows, raises the sort event, then
// puts the noted state back on the rows where the articles now stand.
void TVrCustomSkinListe::AppliquerTri(TCurseurTri& ACurseur, int AColonne, int ASens) {
  ACurseur.Enregistrer(AColonne, static_cast<int8_t>(ASens));
  // With no key in use the cursor remembers the column, but no row moves.
  if (FNombreTris == 0) return;
  // The cells gathered for a column belong to the rows as they stand: they are about to move.
  FListe->ViderInfosCellulesColonne();
  xi::IInterfaceurListe* p = FListe->InterfaceurListe();
  const bool index = p && p->GetIndexTri();
  std::vector<uint32_t> numeros;
  TypeEnsemble<uint32_t> rangs;
  // The rows the search hides follow their articles through the sort (noted while the rows still
  // show them).
  const std::vector<uint32_t> masques = index && RechercheVisible() ? FRecherche->ArticlesMasques() : std::vector<uint32_t>();
  // Custom row heights follow their articles too.
  std::map<uint32_t, int32_t> hauteurs;
  if (p) {
    if (index) {
      // A copy of the selected ranks, compared with the selection after the sort. Ranks count data
      // rows from 1: with 2 fixed rows, rank 1 is grid row 2.
      rangs = FListe->LignesSelectionnees();
      for (int32_t i = 0; i < rangs.Nombre(); ++i)
        numeros.push_back(FListe->NumeroArticle(static_cast<int32_t>(rangs.Lire(i)) + FListe->FixedRows() - 1));
      if (FListe->HauteursStockees())
        for (int32_t y = FListe->FixedRows(); y < FListe->RowCount(); ++y)
          if (const uint32_t n = FListe->NumeroArticle(y); n != 0)
            hauteurs[n] = LigneMasqueeRecherche(y) ? -1 : FListe->GetRowHeights(y);  // a hidden row keeps its own
    }
    // Read, changed at one place and written back, so that the other key's direction is kept.
    auto sens = p->GetSensTris();
    sens[static_cast<size_t>(ACurseur.NumeroTri() - 1)] = static_cast<int8_t>(ASens);
    p->SetSensTris(sens);
  }
  if (SurTrierColonnes) {
    // The event names the key that changed, or both when a menu choice has just swapped them.
    TypeTrisChanges changes = ACurseur.NumeroTri() == 1 ? KTri1 : KTri2;
    if (FNombreTris == 2 && ((FCurseursTri[0] && FCurseursTri[0]->FInversionPopup) ||
                             (FCurseursTri[1] && FCurseursTri[1]->FInversionPopup)))
      changes = KTri1 | KTri2;
    SurTrierColonnes(this, changes);
  }
  FListe->DonneesChangees();
  FARecalculer = true;
  if (index) {
    const TypeEnsemble<uint32_t>& apres = FListe->LignesSelectionnees();
    // Unchanged ranks now cover other articles, so the selection is set again by number. If the
    // ranks differ, something has already changed the selection during the sort, and it is left
    // alone.
    bool inchangees = apres.Nombre() == rangs.Nombre();
    for (int32_t i = 0; inchangees && i < rangs.Nombre(); ++i) inchangees = apres.Lire(i) == rangs.Lire(i);
    if (inchangees && !numeros.empty()) FListe->RestaurerSelectionNumeros(numeros);
    if (RechercheVisible()) FRecherche->MasquerArticles(masques);
    // Heights go back only if the map has one entry per data row. Ten rows of which two share a
    // number, or one has number 0, give nine entries and no restoring.
    if (!hauteurs.empty() && static_cast<int32_t>(hauteurs.size()) == FListe->RowCount() - FListe->FixedRows()) {
      const bool miseAJour = BeginUpdate();
      for (int32_t y = FListe->FixedRows(); y < FListe->RowCount(); ++y)
        if (const auto h = hauteurs.find(FListe->NumeroArticle(y));
            h != hauteurs.end() && h->second > 0 && !LigneMasqueeRecherche(y) && FListe->GetRowHeights(y) != h->second)
          FListe->SetRowHeights(y, h->second);
      // Closes the update only if this BeginUpdate answered true.
      if (miseAJour) EndUpdate();
    }
  } else {
    // Without a sort index no article numbers were noted, so the search is run again on the new
    // order.
    RelancerRecherche();
  }
  if (FListe->AOption(goCellSelect))
    FListe->RendreCelluleSelectionVisible();
  else
    FListe->RendreLigneSelectionVisible();
  Invalidate();
}

// With one key, a click sorts an unsorted column ascending and reverses the sorted one. With two
// keys, it opens the menu and the sort waits for SurClicMenuTri.
void TVrCustomSkinListe::TrierSurClicTitre(const std::string& ANomColonne, int AX, int AY) {
  if (SurAutoriserTri) {
    bool accepte = true;
    SurAutoriserTri(this, AX, AY, ANomColonne, accepte);
    if (!accepte) return;
  }
  const int c = NumeroColonne(ANomColonne);
  // Set before the menu opens: SurClicMenuTri reads the column from here.
  FColonneMenuTri = c;
  if (FNombreTris == 1) {
    TCurseurTri& k = GetCurseurTri(1);
    if (k.NumeroColonne() == c) {
      if (FListe->InterfaceurListe()) AppliquerTri(k, c, k.SensTri() == 1 ? -1 : 1);
    } else {
      AppliquerTri(k, c, 1);
    }
  } else if (FNombreTris == 2) {
    // Clears the marks of an earlier swap, which would otherwise make AppliquerTri report both
    // keys for a choice that changes one.
    GetCurseurTri(1).FInversionPopup = false;
    GetCurseurTri(2).FInversionPopup = false;
    if (FMenuTri) {
      const TPoint p = FListe->ClientToScreen({AX, AY});
      FMenuTri->Popup(p.X, p.Y);
    }
  }
}

// A count outside 0..9 is ignored, not clamped. The buttons are made before the current level is
// set.
void TVrCustomSkinListe::SetNombreNiveaux(int N) {
  if (N < 0 || N > 9 || N == FListe->NombreNiveaux) return;
  FListe->NombreNiveaux = N;
  FAscenseurV->CreerBoutonsNiveaux();
  if (N == 0) SetAvecBoutonSansCumul(false);
  FAscenseurV->MettreAJourVisibilite();
  // Grouping starts at level 1 as soon as there is one: 3 levels give 1, and 0 levels give 0.
  SetNiveauCourant(std::min(1, N));
}

void TVrCustomSkinListe::SetNiveauCourant(int N) {
  if (N < 0 || N > NombreNiveaux()) return;
  // Level 0 (no grouping) needs its button, unless the list has no level at all.
  if (N == 0 && NombreNiveaux() > 0 && !GetAvecBoutonSansCumul()) return;
  FNiveauCourant = N;
}

bool TVrCustomSkinListe::GetAvecBoutonSansCumul() const {
  TVrSkinListeBoutonImage* b = FAscenseurV->BoutonNiveau(TVrAscenseurVListe::KSansCumul);
  // A missing button counts as a hidden one.
  return b && b->Visible();
}

void TVrCustomSkinListe::SetAvecBoutonSansCumul(bool AValue) { FAscenseurV->AfficherBoutonSansCumul(AValue); }
