/*
 * Turns declared interfaces into call descriptions and carries calls as bytes. Declarations are
 * registered by GUID, and Info builds one shared description for each on first use, giving every
 * declared parameter a serialiser and its passing modes. A call then takes three steps:
 * SerialiserEntreesAppel writes the request, ExecuterAppel reads it, invokes the target and writes
 * the reply, and DeserialiserSortiesAppel stores the reply in the caller's frame. Inputs travel
 * from first to last and outputs from last to first; both ends depend on that order.
 */
#include "ipc/SerialisationAuto.h"

#include <map>
#include <mutex>

#include "ipc/BinaryFormatter.h"
#include "platform/rtl/Format.h"

namespace {
struct TRegistre {
  std::mutex Verrou;
  // Holds addresses, not copies, so a registered declaration must live as long as lookups can
  // happen.
  std::map<TGUID, const TDescriptionInterface*> Descriptions;
};
// Created on first use, so declarations registered during static initialisation find it ready
// whatever the order of the source files.
TRegistre& Registre() {
  static TRegistre r;
  return r;
}
}  // namespace

void RecenserDescriptionInterface(const TDescriptionInterface* ADescription) {
  auto& r = Registre();
  std::lock_guard l(r.Verrou);
  // emplace keeps the first entry: a second declaration with the same GUID is ignored without an
  // error.
  r.Descriptions.emplace(ADescription->Guid, ADescription);
}

const TDescriptionInterface* DescriptionInterface(const TGUID& AGuid) {
  auto& r = Registre();
  std::lock_guard l(r.Verrou);
  auto it = r.Descriptions.find(AGuid);
  return it == r.Descriptions.end() ? nullptr : it->second;
}

std::vector<const TDescriptionMethode*> TDescriptionInterface::ToutesLesMethodes() const {
  // Inherited methods come first, so ranks of the parent stay valid in the child. With 2 inherited
  // methods, the first own method has index 2. The pointers lead into the declarations' own lists.
  std::vector<const TDescriptionMethode*> r = Parent ? Parent->ToutesLesMethodes() : std::vector<const TDescriptionMethode*>{};
  for (const auto& m : Methodes) r.push_back(&m);
  return r;
}

IPtr<IInfoServiceInvocable> TDescriptionInterface::Info() const {
  // One per declaration, shared read-only by the generated proxies and invokers. Built under a
  // lock of its own: declarations may be used from several threads.
  static std::mutex verrou;
  // Allocated and not deleted, so it is still usable while other static objects are destroyed at
  // exit.
  static std::map<const TDescriptionInterface*, IPtr<IInfoServiceInvocable>>* infos =
      new std::map<const TDescriptionInterface*, IPtr<IInfoServiceInvocable>>();
  std::lock_guard l(verrou);
  // Inserts a null entry on first request. If Creer throws, the entry stays null and the next call
  // tries again.
  auto& i = (*infos)[this];
  if (!i) i = TInfoServiceInvocableAuto::Creer(*this, 0);
  return i;
}

namespace detail_invocable {
void MethodeInconnue(int32_t ARang) { throw Exception(FormatRes(SerialisationAuto_RS_MethodeInconnue_D, {ARang})); }
}  // namespace detail_invocable

IPtr<IInfoServiceInvocable> TInfoServiceInvocableAuto::Creer(const TDescriptionInterface& AInterface,
                                                             uint32_t AAutorisationsSpeciales) {
  return CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(AInterface, AAutorisationsSpeciales);
}

TInfoServiceInvocableAuto::TInfoServiceInvocableAuto(const TDescriptionInterface& AInterface,
                                                     uint32_t AAutorisationsSpeciales)
    : TInfoServiceInvocable(AAutorisationsSpeciales) {
  GuidService = AInterface.Guid;
  NomService = AInterface.Nom;
  auto methodes = AInterface.ToutesLesMethodes();
  // Three slots are reserved for the basic interface methods, so declared method i has rank i + 3.
  SetNombreMethodes(static_cast<int32_t>(methodes.size()) + 3);
  Methodes[0]->Nom = "QueryInterface";
  Methodes[1]->Nom = "_AddRef";
  Methodes[2]->Nom = "_Release";
  // These three are always served locally: no layout, so their stack size and interface offset
  // stay 0 (and travel as 0 in the V1 form).
  for (size_t i = 0; i < methodes.size(); ++i) {
    const TDescriptionMethode& d = *methodes[i];
    TInfoMethodeServiceInvocable* m = Methodes[i + 3];
    m->Nom = d.Nom;
    m->AvecValeurRetour = d.TypeResultat != nullptr;
    // A result takes parameter 0 and shifts the others by one: a function with 2 declared
    // parameters gets 3, the result first.
    int32_t decalage = m->AvecValeurRetour ? 1 : 0;
    m->AjouterParametres(static_cast<int32_t>(d.Parametres.size()) + decalage);
    if (m->AvecValeurRetour) DecrireParametre(m->GetParametre(0), "Result", pfOut, d.TypeResultat(), d.Nom, NomService);
    for (size_t j = 0; j < d.Parametres.size(); ++j) {
      const auto& p = d.Parametres[j];
      DecrireParametre(m->GetParametre(static_cast<int32_t>(j) + decalage), p.Nom, p.Drapeaux, p.Type(), d.Nom,
                       NomService);
    }
    // Comes after the loop because the frame layout needs the serialisers of all the parameters.
    m->CalculerDisposition();
  }
}

void TInfoServiceInvocableAuto::DecrireParametre(TInfoParametreServiceInvocable* AParametre, const std::string& ANom,
                                                 TypeDrapeauxParametre ADrapeaux, const TInfoType* AType,
                                                 const std::string& AMethode, const std::string& AInterface) {
  AParametre->Nom = ANom;
  IPtr<ISerialisateurParametre> s;
  if (ADrapeaux & pfArray) {
    // For an open array AType describes the element. If the element has no serialiser, s is
    // emptied so that the refusal below covers this case too.
    auto* t = ::Creer<TSerialisateurParametreTableauOuvert>();
    s = IPtr<ISerialisateurParametre>(static_cast<ISerialisateurParametre*>(t));
    IPtr<ISerialisateurParametre> e = SerialisateurPourType(AType);
    if (!e) s.reset();
    else t->SetSerialisateurElements(e);
  } else {
    s = SerialisateurPourType(AType);
  }
  // A parameter that cannot travel refuses the whole interface.
  if (!AType || !s)
    throw EInterfaceRTTIException(FormatRes(SerialisationAuto_RS_ParametreSansRTTI_SSS, {ANom, AMethode, AInterface}));
  AParametre->Serialisateur = s;
  // The first match wins, so the order of the tests counts. A const string gives mpEntrant with
  // mpParReference; a const float or const open array gives mpEntrant alone.
  TypeModesParametre m;
  if (ADrapeaux == 0)
    m = mpEntrant;
  else if (ADrapeaux == pfAddress)
    m = mpEntrant | mpSortant;
  else if (ADrapeaux & pfVar)
    m = mpEntrant | mpSortant | mpParReference;
  else if (ADrapeaux & pfConst)
    m = ((ADrapeaux & pfArray) || AType->Genre == TypeGenre::tkFloat) ? TypeModesParametre(mpEntrant)
                                                                         : TypeModesParametre(mpEntrant | mpParReference);
  else if (ADrapeaux & pfOut)
    m = mpSortant | mpParReference;
  else
    m = 0;
  if (AType->Genre == TypeGenre::tkSet) m |= mpRegles32En64;
  AParametre->ModesAPriori = m;
}

// ---- The bytes of a call ------------------------------------------------------------------------

namespace {

// The containers of one call, released from the last to the first.
class TConteneursAppel {
 public:
  // All containers are created before any coupling, because Coupler receives the complete list.
  // ALiberer is false on the calling side, where values belong to the caller, and true in
  // ExecuterAppel, which owns what it read.
  TConteneursAppel(TInfoMethodeServiceInvocable* AMethode, bool ALiberer) : FMethode(AMethode), FLiberer(ALiberer) {
    for (int32_t i = 0; i < AMethode->NombreParametres(); ++i) FConteneurs.push_back(AMethode->GetParametre(i)->CreerConteneur());
    for (const auto& c : AMethode->InfoCouplages) AMethode->Coupler(c, FConteneurs);
  }
  // Also runs when reading, writing or the invoked method throws.
  ~TConteneursAppel() {
    for (int32_t i = static_cast<int32_t>(FConteneurs.size()) - 1; i >= 0; --i)
      FMethode->GetParametre(i)->LibererConteneur(FConteneurs[size_t(i)], FLiberer);
  }
  TConteneurParametre* operator[](int32_t i) const { return FConteneurs[size_t(i)]; }

 private:
  TInfoMethodeServiceInvocable* FMethode;
  bool FLiberer;
  std::vector<TConteneurParametre*> FConteneurs;
};

}  // namespace

std::vector<uint8_t> SerialiserEntreesAppel(TInfoMethodeServiceInvocable* m, void* ATrame,
                                            const IPtr<IContexteSerialisation>& AContexte,
                                            TypeClasseFormatSerialisation AFormat) {
  TConteneursAppel conteneurs(m, false);
  TBinaryFormatter f;
  f.SetContexte(AContexte);
  // Copies every input before the first is written, so coupled containers already have their
  // values when writing starts.
  for (int32_t i = 0; i < m->NombreParametres(); ++i) {
    auto* p = m->GetParametre(i);
    if (p->Modes & mpEntrant) p->CopierValeur(p->AdresseValeur(ATrame), conteneurs[i]->FAdresseValeur, false);
  }
  for (int32_t i = 0; i < m->NombreParametres(); ++i) {
    auto* p = m->GetParametre(i);
    if (p->Modes & mpEntrant) p->EcrireValeur(conteneurs[i], &f, AFormat, false);
  }
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

void DeserialiserSortiesAppel(TInfoMethodeServiceInvocable* m, void* ATrame, const std::vector<uint8_t>& AReponse,
                              const IPtr<IContexteSerialisation>& AContexte, TypeClasseFormatSerialisation AFormat) {
  TConteneursAppel conteneurs(m, false);
  TMemoryStream flux(AReponse);
  // flux is declared before the formatter that reads it, and so is destroyed after it.
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(AContexte);
  // Mirrors the order in which ExecuterAppel writes: with three outputs, 2, 1, then 0.
  for (int32_t i = m->NombreParametres() - 1; i >= 0; --i) {
    auto* p = m->GetParametre(i);
    if (!(p->Modes & mpSortant)) continue;
    bool enPlace = p->EstEntrantSortant();
    // Filled again in the caller's own object: the container starts from the caller's value.
    if (enPlace) p->CopierValeur(p->AdresseValeur(ATrame), conteneurs[i]->FAdresseValeur, false);
    p->LireValeur(conteneurs[i], &f, AFormat, enPlace);
    // Stored at once, so if a later read throws, the parameters already handled keep their new
    // values.
    p->CopierValeur(conteneurs[i]->FAdresseValeur, p->AdresseValeur(ATrame), false);
  }
}

std::vector<uint8_t> ExecuterAppel(const TDescriptionInterface& ADescription, IInterface* ACible, int32_t ARang,
                                   const std::vector<uint8_t>& ARequete, const IPtr<IContexteSerialisation>& AContexte,
                                   TypeClasseFormatSerialisation AFormat) {
  // The temporary returned by Info may go at once: the shared map keeps the description, and so m,
  // alive.
  TInfoMethodeServiceInvocable* m = ADescription.Info()->GetMethode(ARang);
  // Rounds up to whole pointers with at least one slot: with 8-byte pointers, 20 bytes give 3
  // slots and 0 bytes give 1.
  std::vector<void*> trame(static_cast<size_t>(m->TailleTrame()) / sizeof(void*) + 1, nullptr);
  TConteneursAppel conteneurs(m, true);
  TMemoryStream flux(ARequete);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(AContexte);
  for (int32_t i = 0; i < m->NombreParametres(); ++i) {
    auto* p = m->GetParametre(i);
    if (p->Modes & mpEntrant) p->LireValeur(conteneurs[i], &f, AFormat, false);
    // Done for pure outputs too: nothing is read for them, but the method needs a place to write
    // its result.
    p->SetAdresseValeur(trame.data(), conteneurs[i]->FAdresseValeur);
  }
  ADescription.Invoquer(ACible, ARang, trame.data());
  TBinaryFormatter r;
  r.SetContexte(AContexte);
  for (int32_t i = m->NombreParametres() - 1; i >= 0; --i) {
    auto* p = m->GetParametre(i);
    // The in-place flag must match the one the caller uses when reading this parameter.
    if (p->Modes & mpSortant) p->EcrireValeur(conteneurs[i], &r, AFormat, p->EstEntrantSortant());
  }
  return static_cast<TMemoryStream*>(r.GetFlux())->Octets();
}
