#pragma once
// The description of an invocable service: for one interface, its GUID, its name and, for each
// method, its parameters with their modes, their serialisers and their places in the call frame.
//
// The call frame. Layout numbers (Offset, TaillePile, OffsetInterface, MasqueSse) follow the
// V1 wire's rules, because the wire carries them; they are computed, never taken from the C++
// compiler. In our frames every slot, at its Offset, holds the address of the C++ value (the
// result's too, at 0 when it is returned "in a register"), and the interface reference is at
// OffsetInterface: AdresseValeur(frame) is therefore always the address stored in the slot.
// Modes still decide what travels: inputs before the call, outputs after it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/FSPourTrace.h"
#include "ipc/FSSerialisationGeneriqueV1.h"
#include "ipc/Serialisation.h"

RESOURCESTRING(SerialisationGenerique_RS_SerialisateursIncompatibles,
               "Les types sérialisateurs de paramètres sont incompatibles.");

// The modes of a parameter (a set held in one byte).
using TypeModesParametre = uint8_t;
enum : uint8_t { mpEntrant = 1, mpSortant = 2, mpParReference = 4, mpRegles32En64 = 8 };
// The names of the modes, in bit order, as dumps show them.
inline constexpr const char* CNomsModesParametre[] = {"mpEntrant", "mpSortant", "mpParReference", "mpRegles32En64"};

class TConteneurParametre;

class ISerialisateurParametre : public virtual IInterface {
 public:
  VR_INTERFACE(ISerialisateurParametre, "{BAC53061-D6D5-4963-857D-48129418906F}");
  virtual TConteneurParametre* CreerConteneur(const std::string& ANom) = 0;
  virtual void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) = 0;
  virtual void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) = 0;
  virtual void LibererValeur(void* AValeur, bool ALiberer) = 0;
  virtual void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                            TypeClasseFormatSerialisation AFormat, bool AEnPlace) = 0;
  virtual void LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                          TypeClasseFormatSerialisation AFormat, bool AEnPlace) = 0;
  virtual int32_t Taille() = 0;
  virtual int32_t Alignement() = 0;
  virtual bool EstTypeGere() = 0;
  virtual bool EstFlottant() = 0;
  virtual int32_t NombreEmplacements() = 0;
  virtual void Preparer() = 0;
  virtual bool EstCompatibleAvec(ISerialisateurParametre* AAutre) = 0;
};

// The holder of one parameter value during a call: its name, the address of its value, the
// holders of its parts (owned) and the holders coupled to it (not owned).
class TConteneurParametre {
 public:
  TConteneurParametre(std::string ANom, void* AAdresseValeur) : FNom(std::move(ANom)), FAdresseValeur(AAdresseValeur) {}
  TConteneurParametre(const TConteneurParametre&) = delete;
  TConteneurParametre& operator=(const TConteneurParametre&) = delete;
  virtual ~TConteneurParametre() = default;

  int32_t NombreSousConteneurs() const { return static_cast<int32_t>(FSousConteneurs.size()); }
  void SetNombreSousConteneurs(int32_t n) { FSousConteneurs.resize(static_cast<size_t>(n), nullptr); }
  TConteneurParametre* GetSousConteneurs(int32_t ARang) const { return FSousConteneurs[static_cast<size_t>(ARang)]; }
  void SetSousConteneurs(int32_t ARang, TConteneurParametre* AConteneur) {
    FSousConteneurs[static_cast<size_t>(ARang)] = AConteneur;
  }
  int32_t NombreConteneursCouples() const { return static_cast<int32_t>(FConteneursCouples.size()); }
  TConteneurParametre* GetConteneurCouple(int32_t ARang) const { return FConteneursCouples[static_cast<size_t>(ARang)]; }
  void CouplerAvec(TConteneurParametre* AConteneur) { FConteneursCouples.push_back(AConteneur); }

  std::string FNom;
  void* FAdresseValeur;
  std::vector<TConteneurParametre*> FSousConteneurs;
  std::vector<TConteneurParametre*> FConteneursCouples;
};

class TInfoParametreServiceInvocable : public TObjetInterfacable,
                                       public virtual IFSTout,
                                       public virtual IFSSerialisationGeneriqueV1,
                                       public virtual IFSSerialisationGeneriqueV1SousParametre,
                                       public virtual IFSPourTrace {
 public:
  TInfoParametreServiceInvocable() : TObjetInterfacable(false) {}

  std::string Nom;
  int32_t Offset = 0;
  TypeModesParametre ModesAPriori = 0;
  TypeModesParametre Modes = 0;
  IPtr<ISerialisateurParametre> Serialisateur;
  bool NePasLibererLaValeur = false;
  bool PlusieursParametres = false;

  // Refused when both the new and the current serialiser are set and they are incompatible.
  void SetSerialisateur(const IPtr<ISerialisateurParametre>& ASerialisateur);
  void* AdresseValeur(void* ATrame) const;
  void SetAdresseValeur(void* ATrame, void* AAdresse) const;
  bool EstEntrantSortant() const { return Modes == (mpEntrant | mpSortant); }

  TConteneurParametre* CreerConteneur() { return Serialisateur->CreerConteneur(Nom); }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
    Serialisateur->CopierValeur(ASource, ADestination, ALiberer && !NePasLibererLaValeur);
  }
  void LibererValeur(void* AValeur, bool ALiberer) { Serialisateur->LibererValeur(AValeur, ALiberer && !NePasLibererLaValeur); }
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
    Serialisateur->LibererConteneur(AConteneur, ALiberer && !NePasLibererLaValeur);
  }
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) {
    Serialisateur->EcrireValeur(AConteneur, AFormateur, AFormat, AEnPlace);
  }
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) {
    Serialisateur->LireValeur(AConteneur, AFormateur, AFormat, AEnPlace);
  }
  int32_t Taille() const { return Serialisateur->Taille(); }
  int32_t Alignement() const { return Serialisateur->Alignement(); }
  bool EstTypeGere() const { return Serialisateur->EstTypeGere(); }
  int32_t NombreEmplacements() const { return Serialisateur->NombreEmplacements(); }
  bool EstFlottantPassage() const { return !(Modes & mpParReference) && Serialisateur->EstFlottant(); }
  int32_t TailleArrondie() const { return (Taille() + 7) / 8 * 8; }
  bool TailleCompatible32() const { return Taille() >= 1 && Taille() <= 4; }
  bool TailleRegistre() const {
    int32_t t = Taille();
    return t == 1 || t == 2 || t == 4 || t == 8;
  }
  bool DansRegistre() const { return TailleRegistre() && !EstTypeGere(); }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1SousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1SousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  void EcrireV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat, int32_t AOffset);
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
};

// A list of parameter descriptions, owned.
struct TypeListeInfoParametresServiceInvocable {
  TypeListeInfoParametresServiceInvocable() = default;
  TypeListeInfoParametresServiceInvocable(const TypeListeInfoParametresServiceInvocable&) = delete;
  TypeListeInfoParametresServiceInvocable& operator=(const TypeListeInfoParametresServiceInvocable&) = delete;
  ~TypeListeInfoParametresServiceInvocable() { Vider(); }

  int32_t Nombre() const { return static_cast<int32_t>(FInfoParametres.size()); }
  TInfoParametreServiceInvocable* operator[](int32_t i) const { return FInfoParametres[static_cast<size_t>(i)]; }
  // Appends n new descriptions; answers the former count.
  int32_t Ajouter(int32_t n);
  void Vider();
  void Ecrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  // Frees the descriptions, creates as many as the stream says and reads them.
  void Lire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  void Tracer(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat, const std::string& AElement);

  std::vector<TInfoParametreServiceInvocable*> FInfoParametres;
};

struct TypeInfoCouplageParametresServiceInvocable {
  std::vector<int32_t> CheminParamUtilisateur;
  std::vector<int32_t> CheminParamUtilise;
};
using TypeInfoCouplagesParametresServiceInvocable = std::vector<TypeInfoCouplageParametresServiceInvocable>;

class TInfoMethodeServiceInvocable : public TObjetInterfacable,
                                     public virtual IFSTout,
                                     public virtual IFSSerialisationGeneriqueV1,
                                     public virtual IFSPourTrace {
 public:
  TInfoMethodeServiceInvocable() : TObjetInterfacable(false) {}

  std::string Nom;
  int32_t TaillePile = 0;
  bool AvecValeurRetour = false;
  uint32_t AutorisationsSpeciales = 0;
  int32_t OffsetInterface = 0;
  uint8_t MasqueSse = 0;
  TypeListeInfoParametresServiceInvocable Parametres;
  TypeInfoCouplagesParametresServiceInvocable InfoCouplages;

  int32_t NombreParametres() const { return Parametres.Nombre(); }
  TInfoParametreServiceInvocable* GetParametre(int32_t ARang) const { return Parametres[ARang]; }
  int32_t AjouterParametres(int32_t n) { return Parametres.Ajouter(n); }
  bool ResultatDansRegistre() const { return AvecValeurRetour && NombreParametres() > 0 && Parametres[0]->DansRegistre(); }
  // The frame layout: final modes, offsets, TaillePile, OffsetInterface and MasqueSse.
  void CalculerDisposition();
  // The size of a frame of this method, in bytes (the interface reference and the slots).
  int32_t TailleTrame() const { return OffsetInterface + TaillePile; }
  TConteneurParametre* ConteneurParChemin(const std::vector<TConteneurParametre*>& AConteneurs,
                                          const std::vector<int32_t>& AChemin) const;
  void Coupler(const TypeInfoCouplageParametresServiceInvocable& ACouplage,
               const std::vector<TConteneurParametre*>& AConteneurs) const;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
};

class IInfoServiceInvocable : public virtual IInterface {
 public:
  VR_INTERFACE(IInfoServiceInvocable, "{9CD0A60C-5742-45A3-9147-B151E1CAF5DB}");
  virtual TGUID GetGuidService() = 0;
  virtual TInfoMethodeServiceInvocable* GetMethode(int32_t ARang) = 0;
  virtual TInfoMethodeServiceInvocable* GetMethodeParNom(const std::string& ANom) = 0;
  virtual int32_t NombreMethodes() = 0;
  virtual std::string GetNomService() = 0;
  virtual uint32_t GetAutorisationsSpeciales() = 0;
  virtual bool SansParametreSortant(bool AAvecEntrantSortant) = 0;
};

class IAvecInfoServiceInvocable : public virtual IInterface {
 public:
  VR_INTERFACE(IAvecInfoServiceInvocable, "{AFF270EC-4244-46DB-965F-6E11AC8CDDD3}");
  virtual IPtr<IInfoServiceInvocable> GetInfoServiceInvocable() = 0;
};

class ISerialisateurAvecSousParametres : public virtual IInterface {
 public:
  VR_INTERFACE(ISerialisateurAvecSousParametres, "{1813DCA9-0DCF-4B26-9565-28A6EE57BDB8}");
  virtual TypeListeInfoParametresServiceInvocable& GetSousParametres() = 0;
};

class TInfoServiceInvocable : public TObjetInterfacable,
                              public virtual IInfoServiceInvocable,
                              public virtual IFSTout,
                              public virtual IFSSerialisationGeneriqueV1,
                              public virtual IFSPourTrace {
 public:
  explicit TInfoServiceInvocable(uint32_t AAutorisationsSpeciales = 0);
  ~TInfoServiceInvocable() override;

  TGUID GuidService{};
  std::vector<TInfoMethodeServiceInvocable*> Methodes;
  std::string NomService;
  uint32_t AutorisationsSpeciales;

  void SetNombreMethodes(int32_t n);

  TGUID GetGuidService() override { return GuidService; }
  TInfoMethodeServiceInvocable* GetMethode(int32_t ARang) override { return Methodes.at(static_cast<size_t>(ARang)); }
  TInfoMethodeServiceInvocable* GetMethodeParNom(const std::string& ANom) override;
  int32_t NombreMethodes() override { return static_cast<int32_t>(Methodes.size()); }
  std::string GetNomService() override { return NomService; }
  uint32_t GetAutorisationsSpeciales() override { return AutorisationsSpeciales; }
  bool SansParametreSortant(bool AAvecEntrantSortant) override;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  void LireMethodes(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  void EcrireMethodes(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
};
