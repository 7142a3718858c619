#pragma once
// Interface parameters that travel as callbacks, and clock values that travel converted.
//
// A callback parameter: the caller registers the object with its peer's response manager and
// sends the exchange identifier; the called side builds a proxy whose calls go back to the caller
// inside the exchange of the pending call. A converter may turn the local object into the
// interface that travels and back (a progress factory travels as its asynchronous factory).
// A clock value of the tick counter travels as system time (absolute) or as a delay from now.

#include <cstdint>

#include "ipc/GestionnaireReponsesServicesInvocables.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ProxyServiceInvocable.h"
#include "ipc/SerialisateursParametres.h"

class IConvertisseurInterfaceAsync : public virtual IInterface {
 public:
  VR_INTERFACE(IConvertisseurInterfaceAsync, "{5208B61E-752C-482D-B076-9B4F477DE66B}");
  virtual TGUID GetGuidInterfaceLocale() = 0;
  virtual IPtr<IInterface> VersAsynchrone(IInterface* ALocale) = 0;
  virtual IPtr<IInterface> VersLocale(IInterface* AAsynchrone) = 0;
};

// What a callback object may implement to learn that the exchange of its call has ended.
class IAbonneFinEchangeCallback : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneFinEchangeCallback, "{76E94CC4-7B56-4BDF-B658-983786818A35}");
  virtual void FinEchange(bool AInterrompu, const std::string& AMessage) = 0;
};

class TSerialisateurParametreCallback : public TSerialisateurParametreInterface {
  VR_SERIALISABLE(TSerialisateurParametreCallback, TSerialisateurParametreInterface);

 public:
  explicit TSerialisateurParametreCallback(bool = true) : TSerialisateurParametreInterface(true) {}
  // For a description built in this process: the callback interface's description.
  // AType: the C++ type of the parameter (IPtr<I>).
  TSerialisateurParametreCallback(const IPtr<IInfoServiceInvocable>& AInfoCallback, const TInfoType* AType);

  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 protected:
  virtual IPtr<IConvertisseurInterfaceAsync> CreerConvertisseur() { return nullptr; }
  void Initialiser();

 private:
  static IPtr<IInterlocuteur> Interlocuteur(IFormatter* F);
  IPtr<IInfoServiceInvocable> FInfoCallback;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IConvertisseurInterfaceAsync> FConvertisseur;
  bool FInitialise = false;
};

// A progress-factory parameter: travels as its asynchronous factory.
class TSerialisateurFabriqueProgression : public TSerialisateurParametreCallback {
  VR_SERIALISABLE(TSerialisateurFabriqueProgression, TSerialisateurParametreCallback);

 public:
  explicit TSerialisateurFabriqueProgression(bool = true) : TSerialisateurParametreCallback(true) {}
  TSerialisateurFabriqueProgression(const IPtr<IInfoServiceInvocable>& AInfoCallback, const TInfoType* AType)
      : TSerialisateurParametreCallback(AInfoCallback, AType) {
    Initialiser();
  }

 protected:
  IPtr<IConvertisseurInterfaceAsync> CreerConvertisseur() override;
};

// The generic proxy of one callback object, registered with the caller's response manager.
class TAbonneReponseCallback : public TObjetInterfacable, public IAbonneReponseServiceInvocable {
 public:
  explicit TAbonneReponseCallback(IPtr<IProxyServiceInvocable> AProxy) : TObjetInterfacable(true), FProxy(std::move(AProxy)) {}
  void RecevoirDonnees(int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte, const TOctets& ADonnees,
                       uint32_t AOptions) override;
  void RecevoirErreur(std::exception_ptr) override {}
  void Terminer(bool AInterrompu, const std::string& AMessage) override;

 private:
  IPtr<IProxyServiceInvocable> FProxy;
};

enum TypeGenreConversionTickCountRel : uint8_t { gctTickCountAbsolu, gctRelatifAMaintenant };

class TSerialisateurParametreTickCountRel : public TSerialisateurParametreRaw {
  VR_SERIALISABLE(TSerialisateurParametreTickCountRel, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurParametreTickCountRel(bool = true) : TSerialisateurParametreRaw(8, -1) {}
  TSerialisateurParametreTickCountRel(TypeGenreConversionTickCountRel AGenre, int64_t APrecision)
      : TSerialisateurParametreRaw(8, -1, InfoType<int64_t>()), FGenre(AGenre), FPrecision(APrecision) {}

  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  TypeGenreConversionTickCountRel FGenre = gctTickCountAbsolu;
  int64_t FPrecision = 0;
};
