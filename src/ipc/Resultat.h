/*
 * Gives a call's outcome two forms, a tree of results that can be serialised and an exception that
 * carries such a tree across a throw. The base class is a plain success with an empty message, and
 * derived results override the answers they need. CreerException turns a result into its
 * exception, and a handler gets the result back through IExceptionAvecResultat.
 */
#pragma once
// Serialisable results, and the exception that carries one.

#include "ipc/ExceptionSerialisable.h"
#include "ipc/I_Resultat.h"
#include "ipc/ObjetSerialisable.h"

class TResultat : public TObjetSerialisable, public virtual IResultat {
  VR_SERIALISABLE(TResultat, TObjetSerialisable);

 public:
  // Results always free themselves with their last reference, whatever the argument.
  explicit TResultat(bool AAutoLiberation = true);

  std::string GetMessage() override { return {}; }
  bool EstErreur() override { return false; }
  bool EstAnnulation() override { return false; }
  int32_t NombreSousResultats() override { return static_cast<int32_t>(FSousResultats.size()); }
  // Returns a copy of the list, so a caller can go through it while sub-results are being added.
  std::vector<IPtr<IResultat>> GetSousResultats() override { return FSousResultats; }
  std::vector<IPtr<IResultat>> GetTousLesSousResultats() override;
  std::unique_ptr<EExceptionSerialisable> CreerException() override;
  void AjouterSousResultat(const IPtr<IResultat>& AResultat) override;
  void AjouterA(const IPtr<IResultat>& AParent) override;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  std::vector<IPtr<IResultat>> FSousResultats;
};

// Lets a handler reach the result by interface, without naming the concrete exception class.
class IExceptionAvecResultat : public virtual IInterface {
 public:
  VR_INTERFACE(IExceptionAvecResultat, "{C275F90D-68F5-418E-82DF-A3280560C496}");
  virtual IPtr<IResultat> GetResultat() = 0;
};

class EResultat : public EExceptionSerialisable, public virtual IExceptionAvecResultat {
  VR_EXCEPTION_SERIALISABLE(EResultat, EExceptionSerialisable);

 public:
  // The default argument leaves FResultat null, so readers of the result must allow for null.
  explicit EResultat(IPtr<IResultat> AResultat = nullptr);
  IPtr<IResultat> GetResultat() override { return FResultat; }
  const IPtr<IResultat>& Resultat() const { return FResultat; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  static void DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo);

 private:
  IPtr<IResultat> FResultat;
};

// Adds no state. The separate type lets a cancellation be caught apart, while a handler for
// EResultat also catches it.
class EResultatAnnulation : public EResultat {
  VR_EXCEPTION_SERIALISABLE(EResultatAnnulation, EResultat);

 public:
  using EResultat::EResultat;
};

class TInstanciateurEResultat : public TCustomInstanciateur {
 public:
  using TCustomInstanciateur::TCustomInstanciateur;
  // Yields null when the class or its construction function is missing, so callers must test the
  // pointer.
  IInterface* Instancier() override { return FClasse && FClasse->Construire ? FClasse->Construire(false) : nullptr; }
};
