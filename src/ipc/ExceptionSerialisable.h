#pragma once
// Exceptions that cross a channel: written through a formatter and created again from their
// class name on the other side, where they are raised again with their own class.
//
//   class EMonErreur : public EExceptionSerialisable {
//     VR_EXCEPTION_SERIALISABLE(EMonErreur, EExceptionSerialisable);
//    public:
//     using EExceptionSerialisable::EExceptionSerialisable;
//   };
//   VR_DECLARER_SERIALISABLE(EMonErreur);  // in its source file

#include <memory>

#include "ipc/ObjetSerialisable.h"
#include "platform/rtl/Exception.h"

#define VR_EXCEPTION_SERIALISABLE(Nom, Parent)                       \
  VR_SERIALISABLE(Nom, Parent);                                      \
                                                                     \
 public:                                                             \
  const char* ClassName() const noexcept override { return #Nom; }   \
  [[noreturn]] void Relancer() const override { throw *this; }       \
  Nom* Cloner() const override { return new Nom(*this); }            \
                                                                     \
 private:                                                            \
  static_assert(true)

class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
 public:
  using TCustomInstanciateur::TCustomInstanciateur;
  IInterface* Instancier() override { return FClasse && FClasse->Construire ? FClasse->Construire(false) : nullptr; }
};

class EExceptionSerialisable : public Exception, public virtual IFSTout, public virtual IAvecMetaInfoClasse {
  VR_CLASSE_RACINE(EExceptionSerialisable);

 public:
  explicit EExceptionSerialisable(std::string AMessage = {}) : Exception(std::move(AMessage)) {}
  EExceptionSerialisable(const EExceptionSerialisable&) = default;

  // Interface references never free an exception: it lives until its owner frees it.
  HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) override;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  static void DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo);
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    return DeclarerMetaInfoClasseDe(Classe(), &EExceptionSerialisable::DeclarerInstanciateurs);
  }
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return DeclarerMetaInfoClasse(); }

  const char* ClassName() const noexcept override { return "EExceptionSerialisable"; }
  // Raises a copy of this exception with its own class.
  [[noreturn]] virtual void Relancer() const { throw *this; }
  virtual EExceptionSerialisable* Cloner() const { return new EExceptionSerialisable(*this); }
};

class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
  VR_EXCEPTION_SERIALISABLE(EExceptionSerialisableAvecTitre, EExceptionSerialisable);

 public:
  explicit EExceptionSerialisableAvecTitre(std::string AMessage = {}, std::string ATitre = {})
      : EExceptionSerialisable(std::move(AMessage)), FTitre(std::move(ATitre)) {}
  const std::string& Titre() const { return FTitre; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields after the exception's, in their order, named once for writing and reading.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  std::string FTitre;
};

// Carries an exception of any other class: its message and its class name.
class EExceptionRendueSerialisable : public EExceptionSerialisable {
  VR_EXCEPTION_SERIALISABLE(EExceptionRendueSerialisable, EExceptionSerialisable);

 public:
  explicit EExceptionRendueSerialisable(std::string AMessage = {}, std::string ANomClasseExceptionOrigine = {})
      : EExceptionSerialisable(std::move(AMessage)), FNomClasseExceptionOrigine(std::move(ANomClasseExceptionOrigine)) {}
  const std::string& NomClasseExceptionOrigine() const { return FNomClasseExceptionOrigine; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields after the exception's, in their order, named once for writing and reading.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  std::string FNomClasseExceptionOrigine;
};

RESOURCESTRING(ExceptionSerialisable_RS_PasUneException, "L'objet lu n'est pas une exception");

// The bytes that carry an exception across a channel (TFSTout, binary formatter): an exception of
// another class travels as an EExceptionRendueSerialisable.
std::vector<uint8_t> SerialiserException(const std::exception& AException,
                                         const IPtr<IContexteSerialisation>& AContexte = nullptr);
// The exception those bytes carry, created with the class that was written; the caller owns it.
std::unique_ptr<EExceptionSerialisable> DeserialiserException(const std::vector<uint8_t>& AOctets,
                                                              const IPtr<IContexteSerialisation>& AContexte = nullptr);
