#pragma once
// The column chooser as the lists see it: the chooser window's interface, the add-on a screen may
// put into it, and the factory that makes choosers. The list subsystem does not build the window
// itself: the program registers a factory at start-up (RecenserInstanciateurFicheChoixColonne);
// without one, the list's column command opens nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "list/Type_DescriptifColonne.h"
#include "platform/ui/Formes.h"

class TComponent;
class TControl;

// Which of the chooser's two lists: the hidden columns (origin) or the shown ones (destination).
enum class TypeListeSelection : uint8_t { Origine, Destination };

// An add-on that puts a control of its own into the chooser (at the bottom next to the footer when
// the control is aligned alBottom, at the top next to the grouping box when alTop) and may follow
// the changes.
class IDecorateurChoixColonne : public virtual IInterface {
 public:
  VR_INTERFACE(IDecorateurChoixColonne, "{9898C731-FA1F-41B7-B9BF-5D61AE467E77}");
  virtual TControl* GetControle() = 0;
  virtual bool AvecNotification() = 0;
  // The shown columns in display order, and the number of grouping levels.
  virtual void Notifier(const std::vector<std::string>& ANomsAffiches, int32_t ANombreCumuls) = 0;
};

// A source of generated columns for the dynamic chooser: it offers a number (how many columns of
// a repeated kind) and names the columns for a number.
class IUtilitaireAffichageColonneDynamique : public virtual IInterface {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneDynamique, "{D2D70607-FA91-4868-9401-BC61C308D03A}");
  // What the chooser asks of a column name.
  virtual std::string TitreLong(const std::string& ANom) = 0;
  virtual std::string TitreCourt(const std::string& ANom) = 0;
  virtual std::string Hint(const std::string& ANom) = 0;
  virtual bool VisibleInitialement(const std::string& ANom) = 0;
  // Its own row of the chooser.
  virtual int32_t ValeurMax() = 0;
  virtual int32_t ValeurCourante() = 0;
  virtual void NomsColonnes(std::vector<std::string>& ANoms, int32_t AValeur) = 0;
  virtual void Annuler() = 0;
  virtual void Demarrer() = 0;
  virtual std::string Libelle() = 0;
};

class IFicheCPChoixColonne : public virtual IInterface {
 public:
  VR_INTERFACE(IFicheCPChoixColonne, "{E1944340-5C6C-441F-BC61-A5F82ED3A27F}");
  // The columns, the highest number of levels to offer, the caption, whether zero levels may be
  // chosen, the current number of levels, the maximum (0: no grouping definition), whether the
  // short-label column is shown.
  virtual void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANombreMaxPropose,
                           const std::string& ATitre, bool AAutoriserZeroCumul, int32_t ANombreCumuls,
                           int32_t ANombreCumulsMax, bool AAvecLibelleCourt) = 0;
  // Shows the default-widths button with this action.
  virtual void DefinirActionLargeursParDefaut(std::function<void()> AAction) = 0;
  virtual void DefinirDecorateur(const IPtr<IDecorateurChoixColonne>& ADecorateur) = 0;
  virtual void RetirerDecorateur() = 0;
  virtual void Reinitialiser() = 0;
  virtual void DefinirCumulsIndependantsOrdre(bool AValeur) = 0;
  virtual void DefinirAvecSurcolonnes(bool AValeur) = 0;
  virtual void DefinirSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes, bool AValeur) = 0;
  // (name, shown) for every column in display order; answers the number shown.
  virtual int32_t GetEtatColonnes(std::vector<std::pair<std::string, bool>>& AEtat) = 0;
  virtual void GetNomsAffiches(std::vector<std::string>& ANoms) = 0;
  virtual void GetDescripteursResultat(std::vector<TypeDescriptifColonne>& ADescriptifs) = 0;
  [[nodiscard]] virtual int32_t GetNombreCumuls() = 0;
  [[nodiscard]] virtual int32_t GetNombreCumulsMax() = 0;
  [[nodiscard]] virtual bool GetToutesFixes() = 0;
  // The column shown at row ALigne (1-based) of one of the two lists.
  [[nodiscard]] virtual std::string GetNomColonne(TypeListeSelection AZone, int32_t ALigne) = 0;
  [[nodiscard]] virtual const std::vector<std::string>& GetCumulees() = 0;
  [[nodiscard]] virtual const std::map<std::string, TypeDescriptifColonne>& GetDescripteurs() = 0;
  virtual TModalResult ShowModal() = 0;
  [[nodiscard]] virtual bool GetCumulsIndependantsOrdre() = 0;
};

class IInstanciateurFicheChoixColonne : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurFicheChoixColonne, "{B606F973-F13D-4F22-A976-3F7368FEA518}");
  // The window is freed when its last reference goes.
  virtual IPtr<IFicheCPChoixColonne> CreerFiche(TComponent* AOwner) = 0;
  virtual IPtr<IFicheCPChoixColonne> CreerFicheDynamique(
      TComponent* AOwner, const std::vector<IPtr<IUtilitaireAffichageColonneDynamique>>& ASources) = 0;
};

// The factory of the program (main thread only): registered in the extension registry under its
// interface; nil removes it. InstanciateurFicheChoixColonne answers nil when none is registered.
void RecenserInstanciateurFicheChoixColonne(const IPtr<IInstanciateurFicheChoixColonne>& AInstanciateur);
[[nodiscard]] IPtr<IInstanciateurFicheChoixColonne> InstanciateurFicheChoixColonne();
