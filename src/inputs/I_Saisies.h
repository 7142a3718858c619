#pragma once
// The one in-place input that may run at a time: how it is ending, the field being edited, and the
// rule that turns a click elsewhere into a validation. The window system installs the click filter
// and runs the input's nested loop; this unit holds the state they share.
#include <cstdint>
#include <functional>

#include "core/ClasseFinalisable.h"
#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Interface.h"

enum TEtatSaisie : uint8_t {
  esInit,                          // running: the nested loop goes on while the state is esInit
  esAnnulation,                    // cancelled (Escape, nothing to keep, the application or the host ending)
  esError,                         // an exception was raised while the input ran
  esValidationParClavier,          // a validation key
  esValidationParClickAilleurs,    // a click outside the field, or the field losing the focus
  esValidationParSortirSiEnSaisie  // ended from outside by SortirSiEnSaisie(false)
};

enum TypeToucheDeValidation : uint8_t {
  tvAucune, tvRetour, tvTabulationAvant, tvTabulationArriere, tvFlecheHaut, tvFlecheBas, tvDebut, tvFin,
  tvPageHaut, tvPageBas, tvFlecheGauche, tvFlecheDroite
};

using TypeFonctionTestEnSaisie = std::function<bool()>;
// Called for every typed character; may replace it or set it to 0 to drop it.
using TypeProcKeyOverride = std::function<void(char32_t&)>;

// Implemented by the in-place fields.
class IControleDynamiqueSaisie : public virtual IInterface {
 public:
  VR_INTERFACE(IControleDynamiqueSaisie, "{58366D2B-98DB-4F02-993B-22A3F5383FA0}");
  virtual bool EstVisible() = 0;
  virtual uintptr_t GetHandle() = 0;  // the field's window
  virtual bool EstVide() = 0;
};

// Implemented by the controls that host in-place inputs and shape them.
class ISaisieCustomEdition : public virtual IInterface {
 public:
  VR_INTERFACE(ISaisieCustomEdition, "{41E52FF7-B0B9-4F26-8C85-4F2ED0BA151D}");
  virtual TRect RectangleSaisie(const TRect& ARectangle) = 0;
  virtual int TaillePoliceSaisie() = 0;
};

// What a list tells the in-place text field: where its current cell is, and whether it is creating
// a new row (then Return, Tab and Right arrow all validate, and an unchanged text is kept).
class IHoteSaisieEnPlace {
 public:
  virtual ~IHoteSaisieEnPlace() = default;
  virtual TRect RectangleEdition() const = 0;
  virtual bool EnCreation() const = 0;
};

// Mouse messages the click filter looks at (the others pass).
enum class TypeMessageSouris : uint8_t {
  BoutonGaucheCadre, BoutonGauche, DoubleClicGauche, BoutonDroit, BoutonDroitRelache, DoubleClicDroit,
  BoutonMilieu, BoutonMilieuRelache, DoubleClicMilieu, Deplacement, Molette
};

// What the window system knows of the window that was clicked, for the belonging test.
struct TCibleClic {
  bool VisibleEtActive = true;
  bool EstLeChamp = false;             // the field's own window
  bool FicheDuChampDesactivee = false; // a modal window of the program covers the field's form
  bool EstControle = false;            // one of the program's controls
  bool DescendDuChamp = false;         // that control or one of its parents is the field
  bool EstListeOuMenu = false;         // a combo box's drop-down, a menu, or the pop-up menus' window
};
// The click belongs to the input and reaches its target.
[[nodiscard]] bool FenetreDansSaisie(const TCibleClic& ACible);

class TSingletonGestionSaisies : public TClasseFinalisable {
 public:
  static void Finaliser();
  static TEtatSaisie EtatSaisie();
  static void SetEtatSaisie(TEtatSaisie AEtat);
  [[nodiscard]] static bool EstEnSaisie();
  // Ends a running input (cancelled, or validated) and answers whether one was running.
  static bool SortirSiEnSaisie(bool AAnnuler);
  // Registers the running field (null: none); registering starts the input in esInit.
  static void AffecterControleDynamiqueSaisie(const IPtr<IControleDynamiqueSaisie>& AControle);
  static void AffecterFonctionTestEnSaisie(TypeFonctionTestEnSaisie ATest);
  [[nodiscard]] static bool SaisieTermineeAvecClavier();
  // The click filter: true when the click is swallowed (a click outside the field validates it and
  // never reaches the window clicked).
  static bool CrochetSouris(TypeMessageSouris AMessage, const TCibleClic& ACible);
  // The nested loop of an input: handles one message at a time while the input runs. When no
  // message can come any more (the application ends, the host is gone: ATraiterUnMessage answers
  // false) the input ends as cancelled. Answers the final state.
  static TEtatSaisie BoucleSaisie(const std::function<bool()>& ATraiterUnMessage);
  // The host of the running input is being destroyed: the input ends as cancelled.
  static void HoteDetruit();
};
