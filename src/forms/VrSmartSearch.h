#pragma once
// The incremental search edit: 150 ms after the last keystroke the entries that match the typed
// words drop down under the edit, best first, their matched characters highlighted; the keyboard
// and the mouse pick one.
//
// Ranking: the whole normalised text (100 when the stored entry is written exactly so, else 99);
// the words together in one run (50 - position); the words apart in order (minus the sum of their
// positions), or out of order (-50 minus that sum). Both sides go through one normaliser (upper
// case, no diacritics) that keeps, for each normalised character, where it came from, so the
// highlighting lands on the characters the user sees.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/InterfacesComposant.h"
#include "forms/VrComCtrls.h"
#include "forms/VrListBox.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/rtl/Interface.h"

inline constexpr uint32_t WM_VR_SELECTION_LIGNE = 0x1401;
inline constexpr uint32_t WM_VR_LIGNE_SELECTIONNEE = 0x1402;
inline constexpr uint32_t WM_VR_PERTE_FOCUS_RECHERCHE = 0x1403;

enum TMatchType : uint8_t { mtPerfect, mtMediumPos, mtLow };

struct TResultInfo {
  void* FObject = nullptr;
  // The entry's text, as a view: valid until the entries change.
  std::string_view FString;
  int FMatchLevel = 0;
  TMatchType FMatchType = mtLow;
  // The highlighted units of the normalised entry (FTailleNormalisee units), kept small: a whole
  // or joined match keeps its run [FDebut, FDebut + FLongueur); a match of the words apart keeps
  // where its FLongueur words start, from FDebut in the drop-down's places. The drop-down's
  // MasqueResultat makes the mask of the rows drawn.
  uint32_t FDebut = 0, FLongueur = 0, FTailleNormalisee = 0;
};

// Sorted by descending level, then by the text without case.
class TSearchResults : public std::vector<TResultInfo> {
 public:
  void Trier();
};

// A normalised text and, for each of its UTF-16 units, the UTF-16 position it came from.
struct TTexteNormalise {
  std::u16string Texte;
  std::vector<int> Origine;
};
TTexteNormalise NormaliserRecherche(std::string_view ATexte);
// The words of a search text: runs of blanks separate them; a double-quoted group is one word.
std::vector<std::u16string> MotsRecherche(const std::u16string& ATexte);

// The print of a text for the search: one bit by character and one by pair of characters, hashed.
struct TEmpreinteRecherche {
  uint64_t Bits[5];
};

struct TEntreeRecherche {
  std::string Texte;
  void* Objet = nullptr;
};

class IAccesSmartSearch : public virtual IInterface {
 public:
  VR_INTERFACE(IAccesSmartSearch, "{631A5D0C-99B4-4BAD-A32A-D970F1812098}");
  virtual void DebutMiseAJourEntrees() = 0;
  virtual int NombreEntrees() = 0;
  virtual void FinMiseAJourEntrees() = 0;
  virtual int AjouterEntree(const std::string& ATexte, void* AObjet) = 0;
  virtual void RelancerRecherche() = 0;
};

class TVrSmartSearch;

// The drop-down: a pop-up window holding the list of results.
class TVrListBoxForm : public TComponent {
 public:
  TVrListBoxForm(TComponent* AOwner, TVrSmartSearch* ARecherche);
  ~TVrListBoxForm() override;

  void Rechercher(const std::string& ATexte);
  void Montrer();
  void Afficher();
  void Cacher();
  bool Visible() const;
  TVrListBox& Liste() { return *FListe; }
  TForm& Fenetre() { return *FFenetre; }
  std::vector<TEntreeRecherche>& Entrees() { return FEntrees; }
  // The entries changed: their normalised texts, their order without case and the matches of the
  // last text are forgotten; the drop-down keeps its rows as copies until the next search.
  void ViderNormalisees();
  // The entries' normalised texts, prints and order without case, made once for the searches
  // that follow (the list makes them when it opens its search rather than at the first key).
  void PreparerNormalisees();
  const TSearchResults& Resultats() const { return FResultats; }
  const std::u16string& DerniereRecherche() const { return FDerniereRecherche; }
  // One per UTF-16 unit of a result's normalised entry: 1 matched, 0 not.
  [[nodiscard]] std::vector<int> MasqueResultat(size_t AResultat) const;
  // The highlighted UTF-16 ranges of a row's text, as [start, end) pairs of the text itself.
  std::vector<std::pair<int, int>> PlagesSurlignees(int ALigne);
  bool AppuiSouris = false;

  // A match found: its place in the order without case, its level and its highlighted units (a run,
  // or where its words' places start in FPositionsMots).
  struct TCorrespondance {
    uint32_t Place;
    int Niveau;
    TMatchType Type;
    uint32_t Debut, Longueur;
  };

 private:
  friend class TVrSmartSearch;
  friend class TListeResultats;
  void DessinerLigne(TVrListBox* AListe, int ALigne, const TRect& ARect, uint32_t AEtat);
  TVrSmartSearch* FRecherche;
  TForm* FFenetre;
  TVrListBox* FListe;
  std::vector<TEntreeRecherche> FEntrees;
  // The entries sorted by text without case (equal texts in their order): the searches walk them in
  // this order, so that the matches of one level come out sorted. By place in that order: the
  // normalised texts, end to end in one buffer (FDebuts[k] to FDebuts[k + 1]), and their prints.
  bool FNormaliseesValides = false;
  std::vector<uint32_t> FOrdre;
  std::u16string FTextes;
  std::vector<uint32_t> FDebuts;
  std::vector<TEmpreinteRecherche> FEmpreintes;
  // The same texts as bytes where all their units are below 256 (FEtroites), searched faster.
  std::string FOctets;
  std::vector<uint8_t> FEtroites;
  // The entries' texts and objects by place.
  std::vector<std::string_view> FTextesPlaces;
  std::vector<void*> FObjetsPlaces;
  std::u16string_view Normalisee(uint32_t APlace) const {
    return {FTextes.data() + FDebuts[APlace], FDebuts[APlace + 1] - FDebuts[APlace]};
  }
  std::string_view NormaliseeOctets(uint32_t APlace) const {
    return {FOctets.data() + FDebuts[APlace], FDebuts[APlace + 1] - FDebuts[APlace]};
  }
  // The places (in that order) the last text matched, and that text: a text that extends it tries
  // only those.
  std::vector<uint32_t> FCandidats;
  // The last search's matches and their order (kept to spare their room at each key).
  std::vector<TCorrespondance> FTrouvees;
  std::vector<uint32_t> FOrdreTrouvees, FDebutsNiveaux;
  bool FCandidatsValides = false;
  bool FSecondePassePrecedente = false;
  std::u16string FRechercheCandidats;
  // Where the drop-down's rows come from: the results, the entries (custom search), or copies.
  enum class TSourceLignes : uint8_t { slResultats, slEntrees, slCopies };
  TSourceLignes FSourceLignes = TSourceLignes::slCopies;
  std::vector<std::string> FTextesCopies;
  std::vector<void*> FObjetsCopies;
  void MontrerLignes(TSourceLignes ASource, int ANombre);
  void ViderLignes();
  // What the drop-down shows becomes copies (its results are forgotten).
  void CopierLignes();
  void* ObjetLigne(int ALigne) const;
  TSearchResults FResultats;
  // The words of the last search and where each match of the words apart placed them.
  std::vector<std::u16string> FMotsResultats;
  std::vector<uint32_t> FPositionsMots;
  std::u16string FDerniereRecherche;
};

using TUpdateValueEvent = std::function<void(TControl* ASender, const std::string& ATexte)>;
using TSearchDoneEvent = std::function<void(TControl* ASender, const std::string& ATexte, TSearchResults& AResultats)>;
using TDropDownChangeEvent = std::function<void(TControl* ASender, const std::string& ATexte, void* AObjet,
                                                void* APrevisualisation, int& AHauteur)>;
// AParDefaut false: the handler drew the row; AGlyphe: a glyph drawn before the text.
using TDropDownDrawItemEvent = std::function<void(TControl* ASender, TCanvas& ACanvas, int ALigne,
                                                  const std::string& ATexte, void* AObjet, const TRect& ARect,
                                                  uint32_t AEtat, TypeInfoChar& AGlyphe, bool& AParDefaut)>;

class TVrSmartSearch : public TVrEdit, public IAccesSmartSearch {
 public:
  enum TypeSearchDepth : uint8_t { sdExactContains, sdPosDependant, sdPosIndependant, sdCustom };
  static constexpr int KDelaiRecherche = 150;

  explicit TVrSmartSearch(TComponent* AOwner);
  ~TVrSmartSearch() override;

  VR_INTERFACES_COMPOSANT(IAccesSmartSearch)
  void DebutMiseAJourEntrees() override;
  int NombreEntrees() override;
  void FinMiseAJourEntrees() override;
  int AjouterEntree(const std::string& ATexte, void* AObjet) override;
  void RelancerRecherche() override { LancerRecherche(); }

  void SetTexteSansRecherche(const std::string& ATexte);
  std::vector<TEntreeRecherche>& ListeResultats();
  virtual void LancerRecherche();
  virtual void FermerListe(bool AAccepter);
  TVrListBoxForm& DropDown() { return *FDropDown; }

  int DropDownItemHeight() const { return FDropDownItemHeight; }
  void SetDropDownItemHeight(int AValeur) { FDropDownItemHeight = std::max(16, AValeur); }
  int MaxResults = 8;
  bool AutosizeListWidth = true;
  TypeSearchDepth SearchDepth = sdPosIndependant;
  bool AcceptDropDown = true;
  bool AutoComplete = false;
  bool ShowResetButton = true;
  bool HighLightWords = true;
  int MinSearchLength = 2;
  bool AlwaysShowButton = false;
  bool RemplirListeResultats = true;
  TUpdateValueEvent OnUpdateValueNeeded;
  TEvenementControle OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TSearchDoneEvent OnSearchDone;

  const std::string& TexteSelectionne() const { return FTexteSelectionne; }
  void* ObjetSelectionne() const { return FObjetSelectionne; }
  const std::string& DerniereRecherche() const { return FDerniereRecherche; }
  bool RechercheEnAttente() const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void Change() override;
  void DoButtonDown() override;
  bool IsButtonVisible() const override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;

 private:
  friend class TVrListBoxForm;
  enum TTraitementTouche : uint8_t { ttHeritee, ttConsommee, ttLaissee };
  // The drop-down's keys: consumed, left to the dialog, or for the edit.
  TTraitementTouche ToucheRecherche(uint16_t AKey);
  void Tic();
  void AppliquerSelection();
  void Valider();
  void DeplacerSelection(int ADelta);
  int FDropDownItemHeight = 16;
  TVrListBoxForm* FDropDown;  // owned through the component ownership
  std::unique_ptr<TTimer> FTimer;
  std::string FTexteSelectionne;
  void* FObjetSelectionne = nullptr;
  std::string FDerniereRecherche;
  bool FTexteParCode = false;
};
