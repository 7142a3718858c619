#pragma once
// Error results: TErreur carries a message; TErreurAnnulation is the error of a cancelled operation.

#include "ipc/I_Erreur.h"
#include "ipc/Resultat.h"

class TErreur_ : public TResultat, public virtual IErreur {
  VR_SERIALISABLE(TErreur_, TResultat);

 public:
  explicit TErreur_(bool AAutoLiberation = true) : TResultat(AAutoLiberation) {}
  bool EstErreur() override { return true; }
  void AjouterAErreur(IPtr<IErreur>& AErreurParent, const std::string& AMessage) override;
};

class TErreur : public TErreur_ {
  VR_SERIALISABLE(TErreur, TErreur_);

 public:
  explicit TErreur(bool AAutoLiberation = true) : TErreur_(AAutoLiberation) {}
  static IPtr<IErreur> CreerAvecMessage(const std::string& AMessage);
  std::string GetMessage() override { return FMessage; }
  void SetMessage(std::string AMessage) { FMessage = std::move(AMessage); }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields after the result's, in their order, named once for writing and reading.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  std::string FMessage;
};

class TErreurAnnulation : public TErreur {
  VR_SERIALISABLE(TErreurAnnulation, TErreur);

 public:
  explicit TErreurAnnulation(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  static IPtr<IErreur> CreerAvecMessage(const std::string& AMessage);
  bool EstAnnulation() override { return true; }
};
