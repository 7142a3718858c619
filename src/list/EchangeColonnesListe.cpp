/*
 * Carries column settings between a list and a store, and applies an order chosen elsewhere.
 * Saving walks the columns in display order and writes what the flags select. Loading reads column
 * by column, then restores the sort keys, then the order, and last the state of the list as a
 * whole. Changes to the columns are made inside one panel update, held by a guard, while the
 * change event and the list state come after it has closed.
 */
#include "list/EchangeColonnesListe.h"

#include <algorithm>
#include <array>

#include "list/ColonnesListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"

namespace {

// The columns in display order, shown or not.
std::vector<TAbstractInfoColonne*> ColonnesOrdonnees(TTremalinListe& G) {
  std::vector<TAbstractInfoColonne*> r;
  const TColonnesListe& t = G.Colonnes();
  for (int32_t i = 0; i < t.NombreColonnes(); ++i) {
    TAbstractInfoColonne* c = t.InfoColonneOrdonnee(i);
    if (!c) break;
    r.push_back(c);
  }
  return r;
}

// Ends the panel's update only when this call entered it.
class TGardeMiseAJour {
 public:
  // BeginUpdate answers whether this call entered the update; when an outer caller already holds
  // it, the guard leaves the end to that caller.
  explicit TGardeMiseAJour(TVrCustomSkinListe& AListe) : L(AListe), FEntree(AListe.BeginUpdate()) {}
  ~TGardeMiseAJour() {
    if (FEntree) L.EndUpdate();
  }
  // A copy would end the same update twice.
  TGardeMiseAJour(const TGardeMiseAJour&) = delete;
  TGardeMiseAJour& operator=(const TGardeMiseAJour&) = delete;
  void Terminer() {
    if (FEntree) L.EndUpdate();
    FEntree = false;
  }

 private:
  TVrCustomSkinListe& L;
  bool FEntree;
};

}  // namespace

// Keeps the current names in their order and slips in the missing known ones, each after the known
// names that precede it. With A, C current and A, B, C, D known: A sets the insertion point to 1,
// B goes there, C moves it to 3, D goes last, giving A, B, C, D.
std::vector<std::string> FusionnerOrdreColonnes(const std::vector<std::string>& AActuels,
                                                const std::vector<std::string>& AConnus) {
  std::vector<std::string> r = AActuels;
  size_t insertion = 0;
  for (const std::string& nom : AConnus) {
    const auto it = std::find(r.begin(), r.end(), nom);
    if (it != r.end()) {
      // The insertion point never moves back, even when the two orders disagree. With C, A current
      // and A, B, C known, B lands after A and the later find of C at 0 leaves the point at 3.
      insertion = std::max(insertion, static_cast<size_t>(it - r.begin()) + 1);
    } else {
      r.insert(r.begin() + static_cast<std::ptrdiff_t>(insertion), nom);
      ++insertion;
    }
  }
  return r;
}

void AppliquerOrdreColonnes(TVrCustomSkinListe& AListe, std::vector<std::pair<std::string, bool>> APaires) {
  TTremalinListe& g = AListe.Liste();
  if (g.FixedCols() > 0) {
    // At least as many columns must be shown as the grid has fixed ones, so hidden pairs are
    // switched on from the front until the count is reached. With two fixed columns and only the
    // third pair visible, the first pair is switched on too.
    int32_t montrees = static_cast<int32_t>(
        std::count_if(APaires.begin(), APaires.end(), [](const auto& p) { return p.second; }));
    for (auto& p : APaires) {
      if (montrees >= g.FixedCols()) break;
      if (!p.second) {
        p.second = true;
        ++montrees;
      }
    }
  }
  bool change = false;
  {
    TGardeMiseAJour garde(AListe);
    TColonnesListe& t = g.Colonnes();
    for (size_t i = 0; i < APaires.size(); ++i) {
      const auto& [nom, visible] = APaires[i];
      const int32_t position = static_cast<int32_t>(i) + 1;
      TAbstractInfoColonne* c = t.InfoColonneParNom(nom);
      if (c) {
        // Compared before SetColonneVisible, which would erase the difference. Only visibility
        // counts as a change here; a plain move is reported through DoColumnMoved.
        if (!change) change = t.EstColonneVisible(c->Numero) != visible;
        g.SetColonneVisible(nom, visible);
        // Read after the visibility is set and just before the move, because earlier passes may
        // have shifted this column. Positions are 1-based here, while DoColumnMoved gets 0-based
        // ones.
        const int32_t avant = t.RangColonneOrdonnee(c->Numero);
        if (avant != position) {
          g.DeplacerColonneNumero(c->Numero, position);
          AListe.DoColumnMoved(avant - 1, static_cast<int32_t>(i));
        }
        continue;
      }
      if (!g.InstanciateurColonnes) continue;
      TAbstractInfoColonne* nouvelle = g.InstanciateurColonnes->CreerColonne(nom, g.UtilitaireColonnes, &g);
      if (!nouvelle) continue;
      // A column created hidden leaves the shown set as it was, so it raises no change event.
      if (!change) change = visible;
      // The utility can only withdraw editing: a column that is not editable by itself stays so.
      nouvelle->SetEditable(nouvelle->GetEditable() && (!g.UtilitaireColonnes || g.UtilitaireColonnes->EstEditable(nom)));
      if (g.UtilitaireColonnes) nouvelle->LargeurMM = g.UtilitaireColonnes->LargeurMM(nom);
      // A column that already has a number is not added again. The addition comes before the next
      // two calls, which find the column by its name and number.
      if (nouvelle->Numero == 0) (void)g.AjouterInfoColonne(nouvelle);
      g.SetColonneVisible(nom, visible);
      g.DeplacerColonneNumero(nouvelle->Numero, position);
    }
  }
  const IPtr<xi::IInterfaceurListe> fournisseur(g.InterfaceurListe());
  if (!change || !fournisseur) return;
  const xi::TSurChangementColonnes evenement = fournisseur->GetSurChangementColonnes();
  if (!evenement) return;
  std::vector<std::string> noms;
  for (int32_t k = 0; k < g.Colonnes().NombreVisibles(); ++k) noms.push_back(g.Colonnes().InfoColonneVisible(k)->Nom);
  evenement(noms);
}

// Writes the selected settings of the columns, then those of the list. DebuterEcriture opens the
// writing with the grid's resolution and the flags, so it precedes every value.
void PousserParametresColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance,
                               TypeOptionsColonnes AFlags) {
  TTremalinListe& g = AListe.Liste();
  APersistance.DebuterEcriture(g.PPIGrille(), AFlags);
  const IPtr<xi::IInterfaceurListe> fournisseur(g.InterfaceurListe());
  const std::vector<TAbstractInfoColonne*> colonnes = ColonnesOrdonnees(g);
  for (size_t i = 0; i < colonnes.size(); ++i) {
    TAbstractInfoColonne* c = colonnes[i];
    const std::string& nom = c->Nom;
    if ((AFlags & KColLargeurs) && g.AOption(goColSizing)) {
      APersistance.DefinirLargeur(nom, c->Largeur);
      APersistance.DefinirLargeurMM(nom, c->LargeurMM);
    }
    // With a utility present no rank is written here; SauverColonnesUtilitaire writes the merged
    // ranks afterwards.
    if ((AFlags & KColRangs) && !g.UtilitaireColonnes) APersistance.DefinirRang(nom, static_cast<int32_t>(i) + 1);
    if (AFlags & KColVisibles) APersistance.DefinirVisible(nom, g.Colonnes().EstColonneVisible(c->Numero));
    if (AFlags & KColAutorisees) APersistance.DefinirAutorisee(nom, c->Autorisee);
    if (AFlags & KColEditables) APersistance.DefinirEditable(nom, c->GetEditable());
    if (AFlags & KColTris) {
      // Becomes the 1-based key that sorts on this column, or stays -1. Directions are stored from
      // 0, hence cle - 1 below; without a provider the direction written is 1.
      int32_t cle = -1;
      for (int32_t k = 1; k <= AListe.NombreTris(); ++k)
        if (AListe.GetNomColonneTri(k) == nom) {
          cle = k;
          break;
        }
      if (cle > 0) {
        const int8_t sens = fournisseur ? fournisseur->GetSensTris()[static_cast<size_t>(cle - 1)] : int8_t(1);
        APersistance.DefinirCleTri(nom, true, cle, static_cast<bool>(fournisseur), sens);
      } else {
        // A column without a key is written too, explicitly as carrying none.
        APersistance.DefinirCleTri(nom, false, -1, false, 1);
      }
    }
  }
  if (AFlags & KColEtatListe) APersistance.DefinirEtatListe(AListe.GetEtatListe());
  if (AFlags & KColNiveaux) APersistance.DefinirNiveaux(AListe.NombreNiveaux(), AListe.NiveauCourant());
}

// Does nothing without a utility or without its store. The flags leave out the authorised and
// editable settings.
void SauverColonnesUtilitaire(TVrCustomSkinListe& AListe) {
  TTremalinListe& g = AListe.Liste();
  if (!g.UtilitaireColonnes) return;
  const IPtr<IPersistanceColonnes> p = g.UtilitaireColonnes->Persistance();
  if (!p) return;
  const TypeOptionsColonnes flags = KColRangs | KColLargeurs | KColVisibles | KColTris | KColEtatListe | KColNiveaux;
  PousserParametresColonnes(AListe, *p, flags);
  // The ranks: the utility's known names merged into every column of the list.
  std::vector<std::string> actuels;
  for (TAbstractInfoColonne* c : ColonnesOrdonnees(g)) actuels.push_back(c->Nom);
  const std::vector<std::string> noms = FusionnerOrdreColonnes(actuels, g.UtilitaireColonnes->NomsConnus());
  // Ranks follow the merged order, so a known column absent from the list still holds its place:
  // with A, C in the list and A, B, C known, C gets rank 3, not 2.
  for (size_t i = 0; i < noms.size(); ++i) p->DefinirRang(noms[i], static_cast<int32_t>(i) + 1);
}

void SauverColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance, TypeOptionsColonnes AFlags) {
  PousserParametresColonnes(AListe, APersistance, AFlags);
}

// Answers True when the store knows at least one column of the list. Otherwise the column order,
// list state and levels stay untouched.
bool ChargerColonnes(TVrCustomSkinListe& AListe, IPersistanceColonnes& APersistance, TypeOptionsColonnes AFlags) {
  TTremalinListe& g = AListe.Liste();
  // What the final ordering needs of a column, gathered first so that no column moves while the
  // loop runs over the numbers.
  struct TEnregistrement {
    int32_t Numero, Rang;
    bool Visible;
  };
  std::vector<TEnregistrement> enregistrements;
  bool succes = false;
  {
    TGardeMiseAJour garde(AListe);
    // Declared after the guard, so destroyed before it: the top-left cell is reset while the
    // update is still open.
    struct TRemiseTopLeft {
      TTremalinListe& G;
      ~TRemiseTopLeft() { G.InitialiserTopLeft(); }
    } remise{g};
    TColonnesListe& t = g.Colonnes();
    const int32_t ppi = g.PPIGrille();
    for (int32_t n = 1; n <= t.NombreColonnes(); ++n) {
      TAbstractInfoColonne* c = t.GetInfoColonne(n);
      if (!c) continue;
      const std::string& nom = c->Nom;
      if ((AFlags & KColLargeurs) && g.AOption(goColSizing)) {
        if (const auto l = APersistance.Largeur(nom, ppi)) {
          c->Largeur = *l;
          c->SetLargeurLuePersistance();
        }
        if (const auto mm = APersistance.LargeurMM(nom)) c->LargeurMM = *mm;
      }
      if (AFlags & KColAutorisees)
        if (const auto a = APersistance.Autorisee(nom)) c->Autorisee = *a;
      if (AFlags & KColEditables)
        if (const auto e = APersistance.Editable(nom)) c->SetEditable(*e);
      // Without a stored rank a column counts with its own number.
      int32_t rang = n;
      if (AFlags & KColRangs)
        if (const auto r = APersistance.Rang(nom)) rang = *r;
      bool visible = t.EstColonneVisible(n);
      if (AFlags & KColVisibles)
        if (const auto v = APersistance.Visible(nom)) visible = *v;
      enregistrements.push_back({n, rang, visible});
      if (APersistance.ConnaitColonne(nom)) succes = true;
    }

    if (AFlags & KColTris) {
      // Directions and names are copied before SetNombreTris(0) drops the keys, so a key absent
      // from the store can keep its former column and direction.
      std::array<int8_t, 2> sens{1, 1};
      std::array<std::string, 2> noms;
      for (int32_t k = 1; k <= 2; ++k) {
        if (k > AListe.NombreTris()) continue;
        const TCurseurTri& c = AListe.GetCurseurTri(k);
        sens[static_cast<size_t>(k - 1)] = c.SensTri();
        noms[static_cast<size_t>(k - 1)] = c.GetNomColonne();
      }
      const int32_t ancienNombre = AListe.NombreTris();
      AListe.SetNombreTris(0);
      // A list shows two keys at most, each on one column: a settings file marking more columns (or
      // one key on several) is outside input, and the first column holding a key keeps it.
      int32_t nombre = 0;
      std::array<bool, 2> lues{false, false};
      bool sensChanges = false;
      for (int32_t n = 1; n <= t.NombreColonnes(); ++n) {
        TAbstractInfoColonne* c = t.GetInfoColonne(n);
        if (!c) continue;
        const auto cle = APersistance.CleTri(c->Nom);
        if (!cle || (cle->Numero != 1 && cle->Numero != 2)) continue;
        if (lues[static_cast<size_t>(cle->Numero - 1)]) continue;
        lues[static_cast<size_t>(cle->Numero - 1)] = true;
        // A cursor refuses a hidden column and would slide to a neighbour, so the sorted column is
        // shown first.
        g.SetColonneVisible(c->Nom, true);
        noms[static_cast<size_t>(cle->Numero - 1)] = c->Nom;
        ++nombre;
        if (cle->Sens) {
          sens[static_cast<size_t>(cle->Numero - 1)] = *cle->Sens;
          sensChanges = true;
        }
      }
      // Former keys are not lost when the store holds fewer: one key read and two before gives
      // two, the unread one keeping its saved name.
      const int32_t total = std::min<int32_t>(std::max(nombre, ancienNombre), static_cast<int32_t>(noms.size()));
      if (total > 0) {
        // The owner's callbacks are set aside while the cursors are placed, so that restoring
        // settings does not call them. A moved-from callback is not sure to be empty, hence the
        // explicit nullptr.
        auto surTrier = std::move(AListe.SurTrierColonnes);
        auto surAutoriser = std::move(AListe.SurAutoriserTri);
        AListe.SurTrierColonnes = nullptr;
        AListe.SurAutoriserTri = nullptr;
        AListe.SetNombreTris(total);
        for (int32_t k = 1; k <= total; ++k) {
          TCurseurTri& c = AListe.GetCurseurTri(k);
          const std::string& nom = noms[static_cast<size_t>(k - 1)];
          if (!nom.empty())
            c.SetNomColonne(nom);
          else if (t.NombreVisibles() >= k)
            c.SetNumeroColonne(t.NumeroColonneAffichee(k));
          // SetNumeroColonne applies a sort with direction 1, so the wanted direction is recorded
          // afterwards, on the column where the cursor really landed.
          c.Enregistrer(c.NumeroColonne(), sens[static_cast<size_t>(k - 1)]);
        }
        AListe.SurTrierColonnes = std::move(surTrier);
        AListe.SurAutoriserTri = std::move(surAutoriser);
        // The provider receives directions only if the store gave at least one.
        if (sensChanges)
          if (xi::IInterfaceurListe* f = g.InterfaceurListe()) f->SetSensTris(sens);
      }
    }

    if (succes && (AFlags & KColRangs)) {
      std::stable_sort(enregistrements.begin(), enregistrements.end(),
                       [](const TEnregistrement& a, const TEnregistrement& b) {
                         // Equal ranks fall back on the column number. With columns 1, 2, 3 and
                         // only column 1 stored, at rank 3, the ranks are 3, 2, 3 and the order
                         // becomes 2, 1, 3.
                         return a.Rang != b.Rang ? a.Rang < b.Rang : a.Numero < b.Numero;
                       });
      std::vector<int32_t> numeros;
      std::vector<bool> visibles;
      for (const TEnregistrement& e : enregistrements) {
        numeros.push_back(e.Numero);
        visibles.push_back(e.Visible);
      }
      g.DefinirOrdreColonnes(numeros, visibles);
    }
    AListe.AppliquerColonnesVisibles();
  }
  if (succes) {
    if (AFlags & KColEtatListe)
      if (const auto e = APersistance.EtatListe()) AListe.SetEtatListe(*e);
    const auto niveaux = (AFlags & KColNiveaux) ? APersistance.Niveaux() : std::nullopt;
    // Without the flag or without stored levels, both values go back to 0.
    AListe.SetNombreNiveaux(niveaux ? niveaux->first : 0);
    AListe.SetNiveauCourant(niveaux ? niveaux->second : 0);
  }
  return succes;
}
