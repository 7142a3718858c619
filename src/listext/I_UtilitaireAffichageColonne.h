#pragma once
// The column display utility: what a list column shows in its title and how wide it starts,
// answered by name of column. Whoever builds the columns supplies an implementation (through the
// map of interfaces handed to the columns, or directly).

#include <cstdint>
#include <string>

#include "list/TypeInfoColonne.h"
#include "platform/rtl/Interface.h"

class IUtilitaireAffichageColonneMinimal : public virtual IInterface {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneMinimal, "{9F441017-DB1F-4642-847F-8BC3EA824DC4}");
  virtual std::string TitreLongColonne(const std::string& ANom) = 0;
  virtual std::string TitreCourtColonne(const std::string& ANom) = 0;
  // Not owned by the column.
  virtual TGraphic* ImageTitreColonne(const std::string& ANom) = 0;
  virtual int32_t LargeurDefautColonne(const std::string& ANom) = 0;
  virtual std::string ChaineLargeurInitialeColonne(const std::string& ANom) = 0;
  virtual std::string HintTitreColonne(const std::string& ANom) = 0;
  virtual bool ToujoursVisibleColonne(const std::string& ANom) = 0;
  virtual bool AfficheeInitialementColonne(const std::string& ANom) = 0;
  virtual bool EditableColonne(const std::string& ANom) = 0;
};

class IUtilitaireAffichageColonneBaseStr : public virtual IUtilitaireAffichageColonneMinimal {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneBaseStr, "{AF846BC3-7E29-47F8-89C8-F763A50E76E5}");
};

class IUtilitaireAffichageColonneStr : public virtual IUtilitaireAffichageColonneBaseStr {
 public:
  VR_INTERFACE(IUtilitaireAffichageColonneStr, "{038B8BCB-7667-4DF1-8759-094248CCA9D2}");
};
