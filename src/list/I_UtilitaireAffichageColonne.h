#pragma once
// The column display utility, answered by name of column: what a list column shows in its title and
// how wide it starts (for whoever builds the columns), and the column settings the grid keeps (the
// store to save into and the known column names). Screens supply implementations; a method a screen
// has no answer for keeps its neutral answer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

class TImage;
using TGraphic = TImage;
class IPersistanceColonnes;

class IUtilitaireAffichageColonneMinimal : public virtual IInterface {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneMinimal, "{9F441017-DB1F-4642-847F-8BC3EA824DC4}");
  virtual std::string TitreLongColonne(const std::string&) { return {}; }
  virtual std::string TitreCourtColonne(const std::string&) { return {}; }
  // Not owned by the column.
  virtual TGraphic* ImageTitreColonne(const std::string&) { return nullptr; }
  virtual int32_t LargeurDefautColonne(const std::string&) { return 0; }
  virtual std::string ChaineLargeurInitialeColonne(const std::string&) { return {}; }
  virtual std::string HintTitreColonne(const std::string&) { return {}; }
  virtual bool ToujoursVisibleColonne(const std::string&) { return false; }
  virtual bool AfficheeInitialementColonne(const std::string&) { return true; }
  virtual bool EditableColonne(const std::string&) { return false; }
};

class IUtilitaireAffichageColonneBaseStr : public virtual IUtilitaireAffichageColonneMinimal {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneBaseStr, "{AF846BC3-7E29-47F8-89C8-F763A50E76E5}");
};

// What the grid asks of the utility a screen attaches to it.
class IUtilitaireAffichageColonneStr : public virtual IUtilitaireAffichageColonneBaseStr {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneStr, "{038B8BCB-7667-4DF1-8759-094248CCA9D2}");
  [[nodiscard]] virtual bool EstEditable(const std::string& ANom) { return EditableColonne(ANom); }
  [[nodiscard]] virtual int32_t LargeurMM(const std::string&) { return 0; }
  // The store to save into (nil: nothing is saved).
  [[nodiscard]] virtual IPtr<IPersistanceColonnes> Persistance();
  // The column names the utility knows, in their saved order.
  [[nodiscard]] virtual std::vector<std::string> NomsConnus() { return {}; }
  // The grid is going.
  virtual void Terminer() {}
};
