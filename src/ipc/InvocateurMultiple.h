#pragma once
// Multicast invokers: an object that offers a subscriber interface itself (its diffuser), so that
// calling a method on it calls the same method, with the same arguments, on every subscriber in
// turn. Deliveries go through a first-in first-out queue that several invokers may share, which
// keeps notifications in order when a subscriber triggers further notifications; the call that
// queued them drains the queue before it returns, so no delivery outlives its call and the
// arguments are captured by reference.
//
// The diffuser of an interface I is the class TDiffuseur<I>, specialised once per subscriber
// interface (see VR_DIFFUSEUR below); each method hands a closure over its arguments (the call's
// frame) to Diffuser.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ObjetEmpilable.h"
#include "core/ObjetInterfacable.h"

enum TypeGestionExceptionInvocationMultiple {
  geiAbandonner,  // the first exception stops that call's delivery and reaches the caller
  geiPoursuivre   // exceptions of subscribers are discarded
};

class TInvocationMultiple : public TObjetEmpilable {
 public:
  virtual void Traiter() = 0;
};

class TPileInvocationsMultiples : public TPileObjetsEmpilables {
 public:
  TPileInvocationsMultiples() = default;
  ~TPileInvocationsMultiples();
  // Runs and frees the deliveries from the front until the queue is empty.
  void Traiter();
};

template <class T>
class IInvocateurMultiple : public virtual IInterface {
 public:
  virtual IPtr<T> GetDiffuseur() = 0;
  virtual int32_t NombreAbonnes() = 0;
  // Adds the subscriber unless it is there (first with AEnPremier, else last); answers whether added.
  virtual bool Abonner(const IPtr<T>& AAbonne, bool AEnPremier = false) = 0;
  virtual bool EstAbonne(const IPtr<T>& AAbonne) = 0;
  virtual void Desabonner(const IPtr<T>& AAbonne) = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

template <class T>
class TObjInvocateurMultipleInterface;

// The diffuser base: implements nothing of I by itself; its count is carried by its invoker.
template <class T>
class TDiffuseurBase : public TObjetInterfacable, public T {
 public:
  explicit TDiffuseurBase(TObjInvocateurMultipleInterface<T>& AInvocateur)
      : TObjetInterfacable(false), FInvocateur(AInvocateur) {}

 protected:
  void Diffuser(const std::function<void(T&)>& AAppel);

 private:
  TObjInvocateurMultipleInterface<T>& FInvocateur;
};

// Specialised for each subscriber interface.
template <class T>
class TDiffuseur;

template <class T>
class TObjInvocateurMultipleInterface : public TObjetInterfacable, public IInvocateurMultiple<T> {
 public:
  TObjInvocateurMultipleInterface(TypeGestionExceptionInvocationMultiple AGestion,
                                  std::shared_ptr<TPileInvocationsMultiples> APile)
      : TObjetInterfacable(true), FGestion(AGestion), FPile(APile ? std::move(APile) : std::make_shared<TPileInvocationsMultiples>()) {
    FDiffuseur = std::make_unique<TDiffuseur<T>>(*this);
    FDiffuseur->AfterConstruction();
    FDiffuseur->SetConteneur(IPtr<IInterface>(static_cast<IInvocateurMultiple<T>*>(this)), false);
  }
  ~TObjInvocateurMultipleInterface() override {
    FDiffuseur->SetConteneur(nullptr, false);
  }

  IPtr<T> GetDiffuseur() override { return IPtr<T>(static_cast<T*>(FDiffuseur.get())); }
  int32_t NombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }
  bool Abonner(const IPtr<T>& AAbonne, bool AEnPremier = false) override {
    if (!AAbonne || EstAbonne(AAbonne)) return false;
    FAbonnes.insert(AEnPremier ? FAbonnes.begin() : FAbonnes.end(), AAbonne);
    return true;
  }
  bool EstAbonne(const IPtr<T>& AAbonne) override {
    for (auto& a : FAbonnes)
      if (a == AAbonne) return true;
    return false;
  }
  void Desabonner(const IPtr<T>& AAbonne) override {
    for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
      if (*it == AAbonne) {
        FAbonnes.erase(it);
        return;
      }
  }
  void Suspendre() override { ++FSuspensions; }
  void Reprendre() override { --FSuspensions; }

  const std::shared_ptr<TPileInvocationsMultiples>& Pile() const { return FPile; }

  // The multicast of one call: one delivery per subscriber, queued, then the queue drained.
  void Invoquer(const std::function<void(T&)>& AAppel) {
    if (FSuspensions != 0) return;
    IPtr<IInterface> garde(static_cast<IInvocateurMultiple<T>*>(this));
    std::exception_ptr e;
    std::exception_ptr* pe = FGestion == geiAbandonner ? &e : nullptr;
    for (auto& a : FAbonnes) FPile->Empiler(new TInvocation(a, AAppel, pe));
    FPile->Traiter();
    if (e) std::rethrow_exception(e);
  }

 private:
  class TInvocation : public TInvocationMultiple {
   public:
    TInvocation(IPtr<T> AAbonne, const std::function<void(T&)>& AAppel, std::exception_ptr* AException)
        : FAbonne(std::move(AAbonne)), FAppel(AAppel), FException(AException) {}
    void Traiter() override {
      if (FException && *FException) return;
      try {
        FAppel(*FAbonne);
      } catch (...) {
        if (FException) *FException = std::current_exception();
      }
    }

   private:
    IPtr<T> FAbonne;
    const std::function<void(T&)>& FAppel;
    std::exception_ptr* FException;
  };

  TypeGestionExceptionInvocationMultiple FGestion;
  std::shared_ptr<TPileInvocationsMultiples> FPile;
  std::vector<IPtr<T>> FAbonnes;
  std::unique_ptr<TDiffuseur<T>> FDiffuseur;
  int32_t FSuspensions = 0;
};

template <class T>
void TDiffuseurBase<T>::Diffuser(const std::function<void(T&)>& AAppel) {
  FInvocateur.Invoquer(AAppel);
}

class TInvocateurMultiple {
 public:
  template <class T>
  static IPtr<IInvocateurMultiple<T>> CreerPourType(TypeGestionExceptionInvocationMultiple AGestion,
                                                    std::shared_ptr<TPileInvocationsMultiples> APile = nullptr) {
    return CreerInterface<IInvocateurMultiple<T>, TObjInvocateurMultipleInterface<T>>(AGestion, std::move(APile));
  }
};

// One invoker per subscriber interface, made on demand, each with a queue of its own.
class TGestionnaireInvocateursMultiples {
 public:
  explicit TGestionnaireInvocateursMultiples(TypeGestionExceptionInvocationMultiple AGestion) : FGestionException(AGestion) {}
  virtual ~TGestionnaireInvocateursMultiples() = default;

  template <class T>
  IPtr<IInvocateurMultiple<T>> ObtenirInvocateur() {
    auto it = FDictParGuid.find(T::IID);
    if (it != FDictParGuid.end())
      return IPtr<IInvocateurMultiple<T>>(dynamic_cast<IInvocateurMultiple<T>*>(it->second.get()));
    auto inv = TInvocateurMultiple::CreerPourType<T>(FGestionException);
    if (!T::IID.EstVide()) FDictParGuid[T::IID] = IPtr<IInterface>(static_cast<IInterface*>(inv.get()));
    return inv;
  }

 protected:
  TypeGestionExceptionInvocationMultiple FGestionException;
  std::map<TGUID, IPtr<IInterface>> FDictParGuid;
};

// Multicast of method pointers (the class library's events): subscribers are an object and one of
// its methods; the handler delivers through the same kind of queue.
template <class... A>
class TObjInvocateurMultiplePtrMethode {
 public:
  struct TypePtrMethode {
    void* Data = nullptr;
    void (*Code)(void*, A...) = nullptr;
    bool operator==(const TypePtrMethode&) const = default;
  };
  template <class C, void (C::*M)(A...)>
  static TypePtrMethode PtrMethode(C* AObjet) {
    return {AObjet, [](void* d, A... a) { (static_cast<C*>(d)->*M)(a...); }};
  }

  TObjInvocateurMultiplePtrMethode(TypeGestionExceptionInvocationMultiple AGestion,
                                   std::shared_ptr<TPileInvocationsMultiples> APile = nullptr)
      : FGestion(AGestion), FPile(APile ? std::move(APile) : std::make_shared<TPileInvocationsMultiples>()) {}

  int32_t NombreAbonnes() const { return static_cast<int32_t>(FAbonnes.size()); }
  bool Abonner(const TypePtrMethode& AAbonne, bool AEnPremier = false) {
    if (EstAbonne(AAbonne)) return false;
    FAbonnes.insert(AEnPremier ? FAbonnes.begin() : FAbonnes.end(), AAbonne);
    return true;
  }
  bool EstAbonne(const TypePtrMethode& AAbonne) const {
    for (auto& a : FAbonnes)
      if (a == AAbonne) return true;
    return false;
  }
  void Desabonner(const TypePtrMethode& AAbonne) {
    for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
      if (*it == AAbonne) {
        FAbonnes.erase(it);
        return;
      }
  }
  void Suspendre() { ++FSuspensions; }
  void Reprendre() { --FSuspensions; }

  // The handler: calls every subscriber with the arguments.
  void operator()(A... AArguments) {
    if (FSuspensions != 0) return;
    std::exception_ptr e;
    std::exception_ptr* pe = FGestion == geiAbandonner ? &e : nullptr;
    std::function<void(const TypePtrMethode&)> appel = [&](const TypePtrMethode& m) { m.Code(m.Data, AArguments...); };
    for (auto& a : FAbonnes) FPile->Empiler(new TInvocation(a, appel, pe));
    FPile->Traiter();
    if (e) std::rethrow_exception(e);
  }

 private:
  class TInvocation : public TInvocationMultiple {
   public:
    TInvocation(TypePtrMethode AAbonne, const std::function<void(const TypePtrMethode&)>& AAppel,
                std::exception_ptr* AException)
        : FAbonne(AAbonne), FAppel(AAppel), FException(AException) {}
    void Traiter() override {
      if (FException && *FException) return;
      try {
        FAppel(FAbonne);
      } catch (...) {
        if (FException) *FException = std::current_exception();
      }
    }

   private:
    TypePtrMethode FAbonne;
    const std::function<void(const TypePtrMethode&)>& FAppel;
    std::exception_ptr* FException;
  };

  TypeGestionExceptionInvocationMultiple FGestion;
  std::shared_ptr<TPileInvocationsMultiples> FPile;
  std::vector<TypePtrMethode> FAbonnes;
  int32_t FSuspensions = 0;
};
