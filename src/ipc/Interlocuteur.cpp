/*
 * Implements one peer of a routed service network. It runs calls addressed to itself and passes on
 * those for others, through the neighbour recorded in its table FTable, by a direct call when that
 * neighbour is in the same process and by a binary message when it is not. TransmettreMessage
 * decodes incoming messages and hands them to the request, reply, channel or routing handlers,
 * which share that table. Remote parties are represented by image peers, whose services are
 * fetched on demand and whose early notifications wait until then. Route changes update the table
 * first, then reach the other neighbours, and lastly the subscribers. An empty table means the
 * peer is closed, so requests and replies are refused.
 */
#include "ipc/Interlocuteur.h"

#include <algorithm>
#include <limits>

#include "core/VrTickCount.h"
#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/FSTout.h"
#include "ipc/ServicesInterlocuteur.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

VR_DECLARER_SERIALISABLE(ERoutageImpossible);
VR_DECLARER_SERIALISABLE(ERoutageImpossibleSilencieux);
VR_DECLARER_SERIALISABLE(EInterruptionAttenteReponse);

namespace {

// 16 bytes of service GUID, then three 32-bit values: the method at offset 16, the parameter
// length at 20 and the annex length at 24, hence 16 + 3 * 4 = 28.
constexpr size_t TailleEnteteRequete = 28;

// Lowest byte first, whatever the machine: 0x01020304 is stored as 04 03 02 01. Lire32 reads the
// same order.
void Ajouter32(TOctets& AOctets, uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
}
// Reads four bytes with no bounds check, so the caller must have tested the length beforehand.
uint32_t Lire32(const uint8_t* A) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(A[i]) << (8 * i);
  return v;
}
void AjouterGuid(TOctets& AOctets, const TGUID& AGuid) {
  auto o = AGuid.OctetsMemoire();
  AOctets.insert(AOctets.end(), o.begin(), o.end());
}

// The two lengths stand in the header so that the receiver can cut the tail in two. With 10 bytes
// of parameters and 3 of annexes the message is 28 + 10 + 3 = 41 bytes, and TransmettreMessage
// rejects a total that differs from its header.
TOctets ChargeRequete(const TGUID& AService, int32_t AMethode, const TOctets& AParametres, const TOctets& AAnnexes) {
  TOctets r;
  r.reserve(TailleEnteteRequete + AParametres.size() + AAnnexes.size());
  AjouterGuid(r, AService);
  Ajouter32(r, static_cast<uint32_t>(AMethode));
  Ajouter32(r, static_cast<uint32_t>(AParametres.size()));
  Ajouter32(r, static_cast<uint32_t>(AAnnexes.size()));
  r.insert(r.end(), AParametres.begin(), AParametres.end());
  r.insert(r.end(), AAnnexes.begin(), AAnnexes.end());
  return r;
}

// Status at offset 0, data length at 1, data from 5. Status 0 carries a result and 1 a serialised
// exception.
TOctets ChargeReponse(uint8_t AStatut, const TOctets& ADonnees) {
  TOctets r;
  r.reserve(5 + ADonnees.size());
  r.push_back(AStatut);
  Ajouter32(r, static_cast<uint32_t>(ADonnees.size()));
  r.insert(r.end(), ADonnees.begin(), ADonnees.end());
  return r;
}

// A null pointer means a closure and gives the 16-byte identifier alone. Data, even empty, adds a
// 32-bit length, so the smallest data message is 20 bytes; the receiver checks both sizes.
TOctets ChargeCanal(const TGUID& AIdCanal, const TOctets* ADonnees) {
  TOctets r;
  AjouterGuid(r, AIdCanal);
  if (ADonnees) {
    Ajouter32(r, static_cast<uint32_t>(ADonnees->size()));
    r.insert(r.end(), ADonnees->begin(), ADonnees->end());
  }
  return r;
}

[[noreturn]] void LeverRoutage(const TResourceString& ATexte, const TGUID& AGuid, bool ASilencieux) {
  std::string m = FormatRes(ATexte, {AGuid.ToString()});
  if (ASilencieux) throw ERoutageImpossibleSilencieux(m);
  throw ERoutageImpossible(m);
}

// True when the neighbour is itself a peer object, in which case AInterlocuteur receives it and
// its methods can be called without encoding anything. A null neighbour gives false.
bool EstInterlocuteurLocal(const IPtr<IIntermediaire>& AIntermediaire, IPtr<IInterlocuteur>& AInterlocuteur) {
  return AIntermediaire && Supports<IInterlocuteur>(AIntermediaire, AInterlocuteur);
}

bool MemeObjet(const IPtr<IIntermediaire>& A, const IPtr<IIntermediaire>& B) { return A == B; }

// For clean-up and for messages nobody can be told about: a failure in AAction must not stop the
// steps that follow it.
template <class F>
void IgnorerExceptions(F AAction) {
  try {
    AAction();
  } catch (...) {
  }
}

// A connected party's own fields and a step of its route, in their order in a routing record,
// each handed to AVisiteur as Guid, Entier, Json or Booleen: readers are given the record to fill,
// writers a const one.
template <class TConnecte, class TVisiteur>
void VisiterChampsConnecte(TConnecte& P, const TVisiteur& AVisiteur) {
  AVisiteur.Guid(P.Identifiant);
  AVisiteur.Guid(P.IdCible);
  AVisiteur.Guid(P.IdInterlocuteurOrig);
  AVisiteur.Guid(P.IdInterlocuteurDeclarant);
  AVisiteur.Entier(P.Roles);
  AVisiteur.Json(P.InfoProtection);
  AVisiteur.Guid(P.IdIsolation);
}
template <class TEtape, class TVisiteur>
void VisiterChampsEtape(TEtape& E, const TVisiteur& AVisiteur) {
  AVisiteur.Json(E.InfoProtection_);
  AVisiteur.Booleen(E.EstInterlocuteur);
  // The test works for the reader too, because the line above has just filled the flag from the
  // stream. Moving the flag after the identifier would break reading.
  if (E.EstInterlocuteur) AVisiteur.Guid(E.IDInterlocuteur);
}

// Writer and reader must stay mirror images, since the field order comes from the shared visitors.
// A step's Interlocuteur pointer is not written, only its identifier; ObtenirItineraire finds the
// object again on the receiving side.
struct TEcrivainRoutage {
  TBinaryFormatter& F;
  void Guid(const TGUID& A) const { F.EcrireGuid(A); }
  void Entier(int32_t A) const { F.EcrireEntier(A); }
  void Json(const IPtr<IRefJsonObject>& A) const { F.EcrireOctets(RefJsonVersOctets(A)); }
  void Booleen(bool A) const { F.EcrireBooleen(A); }
};
struct TLecteurRoutage {
  TBinaryFormatter& F;
  void Guid(TGUID& A) const { A = F.LireGuid(); }
  void Entier(int32_t& A) const { A = F.LireEntier(); }
  void Json(IPtr<IRefJsonObject>& A) const { A = RefJsonDepuisOctets(F.LireOctets()); }
  void Booleen(bool& A) const { A = F.LireBooleen(); }
};

}  // namespace

// ---- Routing records ------------------------------------------------------------------------

TOctets EcrireInfosRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos) {
  TBinaryFormatter f;
  // LireInfosRoutage refuses a record that starts with another value, so this number and its test
  // there must change together.
  f.EcrireEntier(2);
  f.EcrireGuid(AInfos.IdInterlocuteurDeclarant);
  f.EcrireEntier(static_cast<int32_t>(AInfos.InfoConnectes.size()));
  const TEcrivainRoutage ecrivain{f};
  for (auto& p : AInfos.InfoConnectes) {
    VisiterChampsConnecte(p, ecrivain);
    f.EcrireEntier(static_cast<int32_t>(p.InfoItineraire.size()));
    for (auto& e : p.InfoItineraire) VisiterChampsEtape(e, ecrivain);
  }
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfosRoutage(const TOctets& AOctets) {
  // Declared before the formatter that reads from it, so that it is destroyed after it.
  TMemoryStream flux(AOctets);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  auto incorrect = [] { return Exception(LoadResString(I_Interlocuteur_RS_RoutageFormatIncorrect)); };
  if (f.LireEntier() != 2) throw incorrect();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant r;
  r.IdInterlocuteurDeclarant = f.LireGuid();
  const TLecteurRoutage lecteur{f};
  int32_t n = f.LireEntier();
  // Each party takes more than one byte, so a count above the record's size cannot be genuine:
  // 1000 parties announced in a 50-byte record are refused before the loop starts. The same bound
  // applies to the steps of each route below.
  if (n < 0 || static_cast<size_t>(n) > AOctets.size()) throw incorrect();
  for (int32_t i = 0; i < n; ++i) {
    TypeInfoInterlocuteurConnectePortable p;
    VisiterChampsConnecte(p, lecteur);
    int32_t k = f.LireEntier();
    if (k < 0 || static_cast<size_t>(k) > AOctets.size()) throw incorrect();
    for (int32_t j = 0; j < k; ++j) {
      TypeInfoEtapeItineraire e;
      VisiterChampsEtape(e, lecteur);
      p.InfoItineraire.push_back(std::move(e));
    }
    r.InfoConnectes.push_back(std::move(p));
  }
  return r;
}

// ---- The peer -------------------------------------------------------------------------------

TInterlocuteur::TInterlocuteur(int32_t ARoles, const IPtr<IInterface>& AConnecteur,
                               const IPtr<IRefJsonObject>& AInfoProtection, bool AIsolation, const TGUID* AIdIsolation,
                               TypeClasseFormatSerialisation AFormat, bool AImage, const TGUID* AIdOrig,
                               const TGUID* AIdDeclarant)
    : TObjetInterfacable(true),
      FRoles(ARoles),
      FImage(AImage),
      FIsolation(AIsolation),
      FFormat(AFormat ? AFormat : TFSTout::Format()) {
  if (AConnecteur) Supports<IConnecteurInterlocuteur>(AConnecteur.get(), FConnecteur);
  if (AIdIsolation) FIdIsolation = *AIdIsolation;
  FListeProxies = std::make_unique<TListeProxiesServicesInvocables>();
  FGestionnaireCS = std::make_unique<TGestionnaireInvocateursMultiplesCS>();
  FIdentifiant = TGUID::Nouveau();
  // An image gets a fresh identifier of its own and keeps in FIdOrig that of the peer it stands
  // for, which is where its service calls are sent. Without AIdOrig the two are equal.
  FIdOrig = AIdOrig ? *AIdOrig : FIdentifiant;
  if (AIdDeclarant) FIdDeclarant = *AIdDeclarant;
  // 0 means services not loaded, 1 loading, 2 ready. Only an image has to fetch them; a local peer
  // starts ready, so its notifications are not queued.
  FEtatServices = AImage ? 0 : 2;
  FReponses = CreerInterface<IGestionnaireReponsesServicesInvocables, TGestionnaireReponsesServicesInvocables>();
  FAbonnes = TInvocateurMultiple::CreerPourType<IAbonneInterlocuteur>(geiAbandonner);
  if (AImage) {
    FInfoProtection = AInfoProtection;
  } else {
    // The caller's JSON is copied, so adding the type, identifier and roles does not alter the
    // caller's object. An image keeps the information it was given unchanged.
    auto* json = new TObjetJson(AInfoProtection && AInfoProtection->GetObjetJson() ? *AInfoProtection->GetObjetJson()
                                                                                   : TObjetJson::object());
    (*json)["type"] = "endpoint";
    (*json)["id"] = FIdentifiant.ToString();
    (*json)["roles"] = ARoles;
    FInfoProtection = CreerRefJson(json, true);
  }
  // Comes last because activation registers the peer in its table and creates services from the
  // proxy list and the subscriber manager built above.
  SetActif(true);
}

TInterlocuteur::~TInterlocuteur() {
  // The order is set by hand: the table lets go of its peers first, then the subscriber manager
  // goes, and the proxy list last, instead of following the order in which the members are
  // declared.
  FTable.clear();
  FGestionnaireCS.reset();
  FListeProxies.reset();
}

IPtr<IInterlocuteur> TInterlocuteur::Creer(int32_t ARoles, const IPtr<IInterface>& AConnecteur,
                                           const IPtr<IRefJsonObject>& AInfoProtection, bool AIsolation,
                                           const TGUID* AIdIsolation, TypeClasseFormatSerialisation AFormat) {
  return CreerInterface<IInterlocuteur, TInterlocuteur>(ARoles, AConnecteur, AInfoProtection, AIsolation, AIdIsolation,
                                                        AFormat, false, nullptr, nullptr);
}

IPtr<IInterlocuteur> TInterlocuteur::Moi() { return IPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(this)); }
IPtr<IIntermediaire> TInterlocuteur::MoiIntermediaire() { return IPtr<IIntermediaire>(static_cast<IIntermediaire*>(this)); }

// The cached context was built on the former parent, so it is dropped and GetContexteSerialisation
// builds another on its next call.
void TInterlocuteur::SetContexteParent(const IPtr<IContexteSerialisation>& AContexte) {
  FContexteParent = AContexte;
  FContexte.reset();
}

IPtr<IContexteSerialisation> TInterlocuteur::GetContexteSerialisation() {
  if (!FContexte) {
    FContexte = CreerInterface<IContexteSerialisation, TContexteSerialisation>(FContexteParent);
    // Registers this peer by name in the context, so that code handed the context can get back to
    // the peer it is working for.
    FContexte->SetInterfaceNommee("Interlocuteur", IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))));
  }
  return FContexte;
}

IPtr<IFabriqueInvocateursInterlocuteurs> TInterlocuteur::GetFournisseurServices() {
  return FConnecteur ? FConnecteur->GetFournisseurServices() : nullptr;
}

// An image is given the connector of the peer that created it, so it must not switch it on or off.
// Deactivation touches only the connector, because SetActif(false) calls this method as its last
// step and has closed the peer itself by then.
void TInterlocuteur::ActiverConnecteur(bool AActif) {
  if (FConnecteur && !FImage) FConnecteur->Activer(AActif);
  if (AActif) SetActif(true);
}

void TInterlocuteur::SetActif(bool AActif) {
  if (AActif == EstActif()) return;
  // Emptying the table drops the reference the peer holds on itself through its own entry, so this
  // one keeps the object alive until the method ends. The other methods that declare garde do so
  // for the same reason: a call they make may release the peer.
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (AActif) {
    TypeInfoRoutageInterlocuteur propre;
    propre.Cible = Moi();
    propre.IdIsolation = FIdIsolation;
    // The peer's own entry has no intermediary, which is how the message handlers recognise that a
    // destination has been reached.
    FTable[FIdentifiant] = propre;
    if (!FImage) {
      CreerServiceInvocable<TServiceGestionProxies>(FListeProxies.get(), FGestionnaireCS.get(),
                                                    static_cast<IInterlocuteur*>(this), FFormat);
      CreerServiceInvocable<TServiceVerificationContraintesApplicatives>(FListeProxies.get(),
                                                                         static_cast<IInterlocuteur*>(this));
    }
    return;
  }
  FGestionnaireCS->ViderListeProxies();
  FListeProxies->Vider();
  if (FImage) FEtatServices = 0;
  FContexte.reset();
  TypeInfosInterlocuteursConnectes toutes;
  // Copied first, because SupprimerInfosConnectes erases from the table while it goes through the
  // list it is given.
  for (auto& [k, v] : FTable) toutes.push_back({k, v.Cible, v.IdIsolation, {}, false});
  // With a null neighbour, routes are removed whichever way they go. In-process neighbours are
  // told, while no withdrawal is sent to remote ones. A failure here must not prevent the rest of
  // the closing, so the sets and the table are cleared again below.
  IgnorerExceptions([&] { SupprimerInfosConnectes(toutes, nullptr); });
  FConnectes.clear();
  FConnectesPrecedents.clear();
  FTable.clear();
  if (!FReponses->EstVide()) FReponses->TerminerEchange(0, true, LoadResString(I_Interlocuteur_RS_CanalFerme));
  ActiverConnecteur(false);
}

void TInterlocuteur::Finaliser() {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // Must precede the release of the connector, which the deactivation still uses to switch it off.
  SetActif(false);
  FConnecteur.reset();
  FGestionDonneesAnnexes.reset();
}

// Rethrows the pointer to recover the exception's type. Something thrown that is not a
// std::exception has no text to send, so it travels as an Exception reading "?".
TOctets TInterlocuteur::SerialiserException(const std::exception_ptr& AException) {
  try {
    std::rethrow_exception(AException);
  } catch (const std::exception& e) {
    return ::SerialiserException(e, FContexteParent);
  } catch (...) {
    return ::SerialiserException(Exception("?"), FContexteParent);
  }
}

std::exception_ptr TInterlocuteur::DeserialiserException(const TOctets& AOctets) {
  try {
    auto e = ::DeserialiserException(AOctets, FContexteParent);
    // Rethrowing and catching turns the rebuilt object into an exception_ptr with its own type. If
    // the decoding itself fails, the catch returns that failure instead, so the waiting caller
    // still gets an error.
    e->Relancer();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Entry point for encoded messages. The flags are tested in a fixed order and the first one found
// decides the handler. Routing messages come first and ignore the exchange number; a message with
// none of the known flags is refused at the end.
void TInterlocuteur::TransmettreMessage(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource,
                                        const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                                        const TOctets& ADonnees) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (AOptions & OptDeclarationRoutes) return RecevoirDeclaration(AExpediteur, ADonnees);
  if (AOptions & OptRetraitRoutes) return RecevoirRetrait(AExpediteur, ADonnees);
  if (AOptions & OptSondeRoute) return RecevoirSonde(AExpediteur, ASource, ADestination, AOptions);
  if (AOptions & OptRequete) {
    auto incorrecte = [] { return EExceptionSerialisable(LoadResString(I_Interlocuteur_RS_RequeteIncorrecte)); };
    if (ADonnees.size() < TailleEnteteRequete) throw incorrecte();
    TGUID service = TGUID::DepuisOctetsMemoire(ADonnees.data());
    auto methode = static_cast<int32_t>(Lire32(ADonnees.data() + 16));
    // Held in 64 bits so that adding two 32-bit lengths to 28 cannot wrap round and match a short
    // message by accident.
    uint64_t p = Lire32(ADonnees.data() + 20), a = Lire32(ADonnees.data() + 24);
    if (TailleEnteteRequete + p + a != ADonnees.size()) throw incorrecte();
    TOctets parametres(ADonnees.begin() + TailleEnteteRequete, ADonnees.begin() + static_cast<ptrdiff_t>(TailleEnteteRequete + p));
    TOctets annexes(ADonnees.begin() + static_cast<ptrdiff_t>(TailleEnteteRequete + p), ADonnees.end());
    // OptRequete is removed because TraiterRequete puts it back if it forwards the message.
    // OptRecu records that the request came in encoded, which makes most routing failures there
    // use the silent exception.
    uint32_t options = (AOptions & ~OptRequete) | OptRecu;
    try {
      TraiterRequete(ASource, ADestination, AIdEchange, options, service, methode, parametres, annexes);
    } catch (const ERoutageImpossible&) {
      // The error goes straight back to the neighbour that delivered the request, with source and
      // destination swapped. TraiterReponse would not do, since it needs a table entry for the
      // source, and that entry may be the very one missing.
      TOctets e = SerialiserException(std::current_exception());
      if (AExpediteur)
        AExpediteur->TransmettreMessage(MoiIntermediaire(), ADestination, ASource, AIdEchange,
                                        (AOptions & ~OptRequete) | OptReponse, ChargeReponse(1, e));
    }
    return;
  }
  auto reponseIncorrecte = [] { return EExceptionSerialisable(LoadResString(I_Interlocuteur_RS_ReponseIncorrecte)); };
  if (AOptions & OptReponse) {
    // The size is tested first because the length field occupies bytes 1 to 4 and could not be
    // read from a shorter message. A 12-byte result must arrive as exactly 5 + 12 = 17 bytes.
    if (ADonnees.size() < 5 || 5 + uint64_t(Lire32(ADonnees.data() + 1)) != ADonnees.size()) throw reponseIncorrecte();
    TraiterReponse(ASource, ADestination, AIdEchange, AOptions & ~OptReponse, ADonnees[0], TOctets(ADonnees.begin() + 5, ADonnees.end()));
    return;
  }
  if (AOptions & OptDonneesChiffrement) {
    if (ADonnees.size() < 20 || 20 + uint64_t(Lire32(ADonnees.data() + 16)) != ADonnees.size()) throw reponseIncorrecte();
    TraiterDonneesChiffrement(ASource, ADestination, TGUID::DepuisOctetsMemoire(ADonnees.data()),
                              TOctets(ADonnees.begin() + 20, ADonnees.end()));
    return;
  }
  if (AOptions & OptFermetureCanal) {
    if (ADonnees.size() != 16) throw reponseIncorrecte();
    TraiterFermetureCanal(ASource, ADestination, TGUID::DepuisOctetsMemoire(ADonnees.data()));
    return;
  }
  throw EExceptionSerialisable(LoadResString(I_Interlocuteur_RS_RequeteIncorrecte));
}

void TInterlocuteur::VerifierBlocages(const TGUID& ASource) {
  int64_t maintenant = TickCountMs();
  // Goes backwards so that erasing an expired entry does not shift those still to be examined. If
  // a source has several current blocks, the latest added gives the reason thrown.
  for (size_t i = FBlocages.size(); i-- > 0;) {
    if (FBlocages[i].TickcountMax < maintenant) {
      FBlocages.erase(FBlocages.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (FBlocages[i].IdSource == ASource) throw Exception(FBlocages[i].Raison);
  }
}

void TInterlocuteur::BloquerInterlocuteur(const TGUID& AIdSource, int32_t ADureeMinutes, const std::string& ARaison) {
  // Zero minutes blocks without time limit, and 5 minutes last 5 * 60000 = 300000 ms. The
  // conversion to 64 bits comes before the product, which would overflow 32 bits from 35792
  // minutes on. A new block is added beside earlier ones for the same source and does not replace
  // them.
  int64_t fin = ADureeMinutes == 0 ? std::numeric_limits<int64_t>::max() : TickCountMs() + int64_t(ADureeMinutes) * 60000;
  FBlocages.push_back({AIdSource, fin, ARaison});
}

// Also drops the blocks, even unlimited ones, of sources that have left the table, so a source
// that comes back under the same identifier is no longer blocked. Runs after each removal of
// routes.
void TInterlocuteur::PurgerBlocages() {
  int64_t maintenant = TickCountMs();
  std::erase_if(FBlocages, [&](const TypeBlocageInterlocuteur& b) {
    return b.TickcountMax < maintenant || !FTable.count(b.IdSource);
  });
}

void TInterlocuteur::DistribuerNotification(const TypeNotificationCSEnAttente& N) {
  // A notification has no reply, so whatever the service writes as a result is discarded.
  TOctets ignore;
  FGestionnaireCS->InvoquerService(ignore, N.GuidService, N.IndiceMethode, N.Parametres, N.DonneesAnnexes,
                                   FGestionDonneesAnnexes, FContexteParent, N.Autorisations);
}

void TInterlocuteur::TraiterRequete(const TGUID& S, const TGUID& D, int32_t I, uint32_t F, const TGUID& G, int32_t M,
                                    const TOctets& P, const TOctets& A) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (FTable.empty()) throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
  bool reponseAttendue = I != 0 && !(F & OptSansReponse);
  bool silencieux = (F & OptRecu) != 0;
  // Tested before anything runs: without a route back to the source the call would take effect and
  // its result be lost. Being outside the try block, this exception reaches the caller and is not
  // turned into a reply.
  if (reponseAttendue && !FTable.count(S)) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleDepuis_S, S, silencieux);
  uint8_t statut = 0;
  TOctets donnees;
  bool repondre = false;
  try {
    auto it = FTable.find(D);
    if (it == FTable.end()) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleVers_S, D, silencieux);
    if (it->second.Intermediaire) {
      // A counted copy, because the call may change the table and make the iterator and its entry
      // invalid.
      IPtr<IIntermediaire> n = it->second.Intermediaire;
      IPtr<IInterlocuteur> local;
      if (EstInterlocuteurLocal(n, local)) {
        local->TraiterRequete(S, D, I, F, G, M, P, A);
      } else {
        n->TransmettreMessage(MoiIntermediaire(), S, D, I, F | OptRequete, ChargeRequete(G, M, P, A));
      }
      return;
    }
    if (D != FIdentifiant) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleVers_S, D, false);
    VerifierBlocages(S);
    // Running a service can bring another request into this same peer before the first ends. The
    // caller and exchange are therefore saved, and the local object's destructor puts them back on
    // return as well as on an exception.
    TGUID appelant = FIdAppelant;
    int32_t echange = FIdEchangeEnCours;
    FIdAppelant = S;
    FIdEchangeEnCours = I;
    struct TRestaurer {
      TInterlocuteur& T;
      TGUID A;
      int32_t E;
      ~TRestaurer() {
        T.FIdAppelant = A;
        T.FIdEchangeEnCours = E;
      }
    } restaurer{*this, appelant, echange};
    if (F & OptNotification) {
      TypeNotificationCSEnAttente n{G, M, P, A, F};
      // An image whose services are not loaded yet has no subscribers to serve, so the
      // notification is kept and RecupererServices delivers it later, in order of arrival.
      if (FEtatServices == 2) {
        DistribuerNotification(n);
      } else {
        FNotificationsEnAttente.push_back(std::move(n));
      }
    } else if (!(F & OptCallback)) {
      FListeProxies->InvoquerService(donnees, G, M, P, A, FGestionDonneesAnnexes, GetContexteSerialisation(), F);
      // Only an ordinary service call is answered. Callbacks feed an exchange this peer is itself
      // waiting on, so they send nothing back unless they fail.
      repondre = true;
    } else if (M != -1) {
      FReponses->DistribuerReponse(I, M, GetContexteSerialisation(), P, F);
    } else {
      FReponses->TerminerEchange(I, false, {});
    }
  } catch (...) {
    if (!reponseAttendue) return;
    donnees = SerialiserException(std::current_exception());
    statut = 1;
    repondre = true;
  }
  // Source and destination are swapped: the reply leaves from D and is routed to S through the
  // table like any other, or handled here if S is this peer.
  if (reponseAttendue && repondre) TraiterReponse(D, S, I, F, statut, donnees);
}

void TInterlocuteur::TraiterReponse(const TGUID& S, const TGUID& D, int32_t I, uint32_t F, uint8_t AStatut,
                                    const TOctets& ADonnees) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  if (FTable.empty()) throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
  // A reply that cannot be delivered has nobody left to inform, so its failure is dropped. Only
  // the closed-channel test above can throw to the caller.
  IgnorerExceptions([&] {
    auto it = FTable.find(D);
    if (it == FTable.end()) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleVers_S, D, true);
    if (it->second.Intermediaire) {
      IPtr<IIntermediaire> n = it->second.Intermediaire;
      IPtr<IInterlocuteur> local;
      if (EstInterlocuteurLocal(n, local)) {
        local->TraiterReponse(S, D, I, F, AStatut, ADonnees);
      } else {
        n->TransmettreMessage(MoiIntermediaire(), S, D, I, F | OptReponse, ChargeReponse(AStatut, ADonnees));
      }
      return;
    }
    if (D != FIdentifiant) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleVers_S, D, false);
    if (F & OptRetourExpediteur) {
      // The reply has reached D and now turns back, with the ends swapped, to the peer it was sent
      // from. The flag is removed, otherwise the two ends would return it to each other without
      // end.
      TraiterReponse(D, S, I, F & ~OptRetourExpediteur, AStatut, ADonnees);
      return;
    }
    if (AStatut != 0) {
      FReponses->DistribuerErreur(I, DeserialiserException(ADonnees));
    } else {
      // The -1 in place of a method index distinguishes the final result from a callback, which
      // TraiterRequete delivers with its own index.
      FReponses->DistribuerReponse(I, -1, GetContexteSerialisation(), ADonnees, F);
    }
  });
}

// Common path for channel data and closure, where a null ADonnees means closure. The message moves
// towards D one neighbour at a time; a destination with no intermediary leaves nothing to do.
void TInterlocuteur::TraiterMessageCanal(const TGUID& S, const TGUID& D, const TGUID& X, const TOctets* ADonnees) {
  if (FTable.empty()) throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
  IgnorerExceptions([&] {
    auto it = FTable.find(D);
    if (it == FTable.end()) LeverRoutage(I_Interlocuteur_RS_RoutageImpossibleVers_S, D, true);
    IPtr<IIntermediaire> n = it->second.Intermediaire;
    if (!n) return;
    IPtr<IInterlocuteur> local;
    IPtr<IIntermediaireCommunication> canal;
    if (EstInterlocuteurLocal(n, local)) {
      if (ADonnees) {
        local->TraiterDonneesChiffrement(S, D, X, *ADonnees);
      } else {
        local->TraiterFermetureCanal(S, D, X);
      }
    } else if (X == FIdentifiant && Supports<IIntermediaireCommunication>(n, canal)) {
      // X names this peer, so the message has gone far enough: it is applied to the neighbour's
      // channel object itself and not sent through it. With another X, it is encoded and passed
      // on.
      if (ADonnees) {
        canal->DefinirDonneesChiffrement(*ADonnees);
      } else {
        canal->FermerCanal();
      }
    } else {
      n->TransmettreMessage(MoiIntermediaire(), S, D, 0, ADonnees ? OptDonneesChiffrement : OptFermetureCanal,
                            ChargeCanal(X, ADonnees));
    }
  });
}

void TInterlocuteur::TraiterDonneesChiffrement(const TGUID& S, const TGUID& D, const TGUID& X, const TOctets& ADonnees) {
  TraiterMessageCanal(S, D, X, &ADonnees);
}

void TInterlocuteur::TraiterFermetureCanal(const TGUID& S, const TGUID& D, const TGUID& X) {
  TraiterMessageCanal(S, D, X, nullptr);
}

// Ends the wait of S on exchange I. The error first travels to D, as a reply would, then
// OptRetourExpediteur makes D send it back to S, where it is delivered as the exchange's failure.
void TInterlocuteur::InterrompreAttente(const TGUID& S, const TGUID& D, int32_t I, uint32_t F, const std::string& AMessage) {
  TOctets e = SerialiserException(std::make_exception_ptr(EInterruptionAttenteReponse(AMessage)));
  TraiterReponse(S, D, I, F | OptRetourExpediteur, 1, e);
}

bool TInterlocuteur::AutoriserNotification(const TGUID& AIdCible, uint32_t AAutorisations) {
  bool r = true;
  // The restriction needs both a targeted notification and a recorded target; with an empty
  // target, each recipient passes. Subscribers are consulted only if this test has not already
  // refused.
  if ((AAutorisations & OptNotificationCiblee) && !FIdCibleNotifications.EstVide()) r = AIdCible == FIdCibleNotifications;
  if (r) FAbonnes->GetDiffuseur()->SurEnvoiNotification(Moi(), AIdCible, AAutorisations, r);
  return r;
}

void TInterlocuteur::VerifierContraintesApplicatives() {
  std::exception_ptr e;
  // Subscribers report a violation by filling e, and it is thrown here once the broadcast is over.
  FAbonnes->GetDiffuseur()->SurVerificationContraintesApplicatives(FIdAppelant, e);
  if (e) std::rethrow_exception(e);
}

TOctets TInterlocuteur::SerialiserDonneesAnnexes(uint32_t AOptions) {
  // The destructor runs on each way out, including the early return and the rethrow. On a failure
  // the catch block runs first, so the recent exchanges are ended with the error text before they
  // are forgotten.
  struct TOublier {
    IGestionnaireReponsesServicesInvocables& R;
    ~TOublier() { R.OublierRecents(); }
  } oublier{*FReponses};
  if (!FGestionDonneesAnnexes) return {};
  TBinaryFormatter f;
  try {
    FGestionDonneesAnnexes->EcrireDonneesAnnexes(&f, AOptions);
  } catch (const std::exception& e) {
    FReponses->TerminerRecents(e.what());
    throw;
  }
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

void TInterlocuteur::RecupererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  if (FEtatServices != 0 || !EstActif()) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // Set before the import, which calls the remote side: a second call arriving meanwhile finds a
  // state other than 0 and returns.
  FEtatServices = 1;
  try {
    IPtr<IFabriqueInvocateursInterlocuteurs> fabrique = GetFournisseurServices();
    if (!fabrique) throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
    IPtr<IInvocateurService> invocateur;
    fabrique->CreerInvocateur(invocateur, Moi(), FIdOrig, 0, 0);
    FGestionDonneesAnnexes.reset();
    IPtr<IGestionDonneesAnnexes> gestion;
    ImporterProxies(*FListeProxies, invocateur, FGestionnaireCS.get(), FFormat, gestion);
    FGestionDonneesAnnexes = gestion;
    // The import may have let the peer be closed or its services released, and both put the state
    // back to 0. What was imported is then thrown away and not put into service.
    if (FEtatServices != 0) {
      FEtatServices = 2;
      // Subscribed before the queue is replayed, so that AGestionnaire also gets the notifications
      // that arrived during loading. The queue is moved to a local list first, so that the loop
      // does not run over a member that other calls can change.
      if (AGestionnaire) AGestionnaire->AbonnerProxies(*FGestionnaireCS, apiProxyDelencheInvocateur);
      auto enAttente = std::move(FNotificationsEnAttente);
      FNotificationsEnAttente.clear();
      for (auto& n : enAttente) DistribuerNotification(n);
    } else {
      FGestionnaireCS->ViderListeProxies();
      FListeProxies->Vider();
    }
  } catch (...) {
    // Back to 0 with both lists emptied, so that a later call can try the whole import again.
    FEtatServices = 0;
    FGestionnaireCS->ViderListeProxies();
    FListeProxies->Vider();
    throw;
  }
}

void TInterlocuteur::LibererServices(TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  if (!FImage) return;
  // Unsubscribed while the proxies still exist, then the lists are emptied. With the state at 0,
  // later notifications are queued again until the services are fetched anew.
  if (AGestionnaire) AGestionnaire->DesabonnerProxies(*FGestionnaireCS);
  FEtatServices = 0;
  FGestionnaireCS->ViderListeProxies();
  FListeProxies->Vider();
}

// ---- Routing ----------------------------------------------------------------------------------

TInterlocuteur::TCarteVoisins TInterlocuteur::CarteVoisins(const IPtr<IIntermediaire>& AExclu) {
  // One entry per distinct neighbour, with the isolation identifiers its routes use, or null if it
  // may see everything. Routes under A and B through the same neighbour give the list {A, B}; one
  // more route with no identifier turns it into null.
  TCarteVoisins carte;
  for (auto& entree : FTable) {
    auto& v = entree.second;
    if (!v.Intermediaire || MemeObjet(v.Intermediaire, AExclu)) continue;
    auto it = std::find_if(carte.begin(), carte.end(), [&](auto& e) { return MemeObjet(e.first, v.Intermediaire); });
    bool libre = !FIsolation || v.IdIsolation.EstVide();
    if (it == carte.end()) {
      carte.emplace_back(v.Intermediaire, libre ? nullptr : std::make_unique<std::vector<TGUID>>(1, v.IdIsolation));
      continue;
    }
    if (libre) {
      // Null is final: the test below does not add to a list that has been lifted, so the result
      // does not depend on the order of the table.
      it->second.reset();
    } else if (it->second && std::find(it->second->begin(), it->second->end(), v.IdIsolation) == it->second->end()) {
      it->second->push_back(v.IdIsolation);
    }
  }
  return carte;
}

// A null list lets everything through. Otherwise a route passes if it has no isolation identifier,
// carries this peer's own or carries one in the list. With the list {A}, a route under B is held
// back unless B is this peer's.
TypeInfosInterlocuteursConnectes TInterlocuteur::FiltrerIsolation(const TypeInfosInterlocuteursConnectes& ARoutes,
                                                                  const std::vector<TGUID>* AListe) {
  if (!AListe) return ARoutes;
  TypeInfosInterlocuteursConnectes r;
  for (auto& t : ARoutes)
    if (t.IdIsolation.EstVide() || t.IdIsolation == FIdIsolation ||
        std::find(AListe->begin(), AListe->end(), t.IdIsolation) != AListe->end())
      r.push_back(t);
  return r;
}

TypeInfoEtapeItineraire TInterlocuteur::EtapePropre() { return {nullptr, true, FIdentifiant, Moi()}; }

TypeInfoEtapeItineraire TInterlocuteur::EtapeCanal(const IPtr<IIntermediaire>& ACanal) {
  return {ACanal->GetInfoProtection(), false, {}, nullptr};
}

TypeInfoInterlocuteurConnectePortable TInterlocuteur::Portable(const TypeInfoInterlocuteurConnecte& T) {
  TypeInfoInterlocuteurConnectePortable p;
  p.Identifiant = T.Identifiant;
  p.IdCible = T.Cible->GetIdentifiant();
  p.IdInterlocuteurOrig = T.Cible->GetIdInterlocuteurOrig();
  p.IdInterlocuteurDeclarant = T.Cible->GetIdInterlocuteurDeclarant();
  p.Roles = T.Cible->GetRoles();
  p.InfoProtection = T.Cible->GetInfoProtection();
  p.IdIsolation = T.IdIsolation;
  // A provisional route is sent with no itinerary, and RecevoirDeclaration takes an empty
  // itinerary as the sign that the route is provisional, so the state crosses without a field of
  // its own.
  if (!T.InfoItineraireProvisoire) p.InfoItineraire = T.InfoItineraire;
  return p;
}

void TInterlocuteur::EnvoyerRecord(const IPtr<IIntermediaire>& AVoisin,
                                   const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos, uint32_t AOptions) {
  // Exchange 0, since no reply is expected. The receiver goes by the option flags and does not
  // look up the destination.
  AVoisin->TransmettreMessage(MoiIntermediaire(), FIdentifiant, GuidDestinationRoutage, 0, AOptions,
                              EcrireInfosRoutage(AInfos));
}

void TInterlocuteur::EnvoyerRoutage(const IPtr<IIntermediaire>& AVoisin, const TypeInfosInterlocuteursConnectes& ARoutes,
                                    uint32_t AOptions) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant infos{FIdentifiant, {}};
  for (auto& t : ARoutes) infos.InfoConnectes.push_back(Portable(t));
  EnvoyerRecord(AVoisin, infos, AOptions);
}

void TInterlocuteur::ObtenirInfosConnectes(TypeInfosInterlocuteursConnectes& ARoutes, const IPtr<IIntermediaire>& AVoisin,
                                           bool AAvecEtapePropre) {
  ARoutes.clear();
  for (auto& [k, v] : FTable) ARoutes.push_back({k, v.Cible, v.IdIsolation, v.InfoItineraire, false});
  if (FIsolation && AVoisin) {
    // Same rule as CarteVoisins, for a single neighbour. If no route goes through it yet, the list
    // is empty but not null, so it learns only the routes without isolation and those under this
    // peer's own identifier.
    std::unique_ptr<std::vector<TGUID>> liste = std::make_unique<std::vector<TGUID>>();
    for (auto& [k, v] : FTable) {
      if (!MemeObjet(v.Intermediaire, AVoisin)) continue;
      if (v.IdIsolation.EstVide()) {
        liste.reset();
        break;
      }
      if (std::find(liste->begin(), liste->end(), v.IdIsolation) == liste->end()) liste->push_back(v.IdIsolation);
    }
    ARoutes = FiltrerIsolation(ARoutes, liste.get());
  }
  if (AAvecEtapePropre)
    for (auto& r : ARoutes) r.InfoItineraire.push_back(EtapePropre());
}

void TInterlocuteur::DeclarerInfosConnectes(const IPtr<IIntermediaire>& ACanal) {
  TypeInfosInterlocuteursConnectes r;
  ObtenirInfosConnectes(r, ACanal, true);
  // Added after the peer's own step, so that an itinerary reads in the order travelled: the peer,
  // then the channel leading out of it.
  for (auto& t : r) t.InfoItineraire.push_back(EtapeCanal(ACanal));
  EnvoyerRoutage(ACanal, r, OptionsDeclarationRoutes);
}

// Adds routes learnt through X and announces the new ones to the other neighbours. The first
// definitive route to an identifier stays; a repeated one is ignored. ANouvelIntermediaire tells
// that X had no route before, which makes a conflict with another neighbour an error.
void TInterlocuteur::AjouterInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes,
                                           const IPtr<IIntermediaire>& X, bool ANouvelIntermediaire) {
  if (!EstActif()) return;
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  TCarteVoisins carte = CarteVoisins(X);
  TypeInfosInterlocuteursConnectes ajoutees;
  for (auto& t : ARoutes) {
    auto it = FTable.find(t.Identifiant);
    if (it == FTable.end()) {
      ajoutees.push_back(t);
      FTable[t.Identifiant] = {t.Cible, t.IdIsolation, X, t.InfoItineraire, t.InfoItineraireProvisoire};
    } else if (it->second.InfoItineraireProvisoire) {
      // A provisional entry receives the new itinerary but keeps its target and its neighbour. It
      // counts as added, so that the other neighbours learn the itinerary too.
      ajoutees.push_back(t);
      it->second.InfoItineraire = t.InfoItineraire;
      it->second.InfoItineraireProvisoire = t.InfoItineraireProvisoire;
    } else if (it->second.Intermediaire && !MemeObjet(it->second.Intermediaire, X) && ANouvelIntermediaire) {
      // The party appears through a new neighbour while its former route still stands. A probe
      // goes along that route, so that a peer no longer knowing the party answers with a
      // withdrawal, and the newcomer is refused for now. The throw precedes the try below, so
      // removing entries already added falls to the caller, as RecevoirDeclaration does.
      it->second.Intermediaire->TransmettreMessage(MoiIntermediaire(), FIdentifiant, t.Identifiant, 0, OptionsSondeRoute, {});
      throw ERoutageImpossibleSilencieux(LoadResString(I_Interlocuteur_RS_CanalPrecedentNonFerme));
    }
  }
  if (ajoutees.empty()) return;
  try {
    RecalculerEnsembles();
    for (auto& [n, liste] : carte) {
      TypeInfosInterlocuteursConnectes f = FiltrerIsolation(ajoutees, liste.get());
      if (f.empty()) continue;
      IPtr<IInterlocuteur> local;
      if (EstInterlocuteurLocal(n, local)) {
        // An in-process neighbour is reached without a channel, so only the peer's step is added;
        // the remote case adds the channel's step as well.
        for (auto& r : f) r.InfoItineraire.push_back(EtapePropre());
        local->AjouterInfosConnectes(f, MoiIntermediaire(), false);
      } else {
        for (auto& r : f) {
          r.InfoItineraire.push_back(EtapePropre());
          r.InfoItineraire.push_back(EtapeCanal(n));
        }
        EnvoyerRoutage(n, f, OptionsDeclarationRoutes);
      }
    }
    NotifierConnexions();
  } catch (...) {
    // Takes back the routes just added and tells the neighbours that may already have received
    // them, so that a half-finished announcement does not remain.
    SupprimerInfosConnectes(ajoutees, X);
    throw;
  }
}

void TInterlocuteur::SupprimerInfosConnectes(const TypeInfosInterlocuteursConnectes& ARoutes, const IPtr<IIntermediaire>& X) {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  // Taken before anything is erased: a neighbour whose last route is about to go would no longer
  // appear in the map, and would not hear of the removal.
  TCarteVoisins carte = CarteVoisins(X);
  TypeInfosInterlocuteursConnectes retirees;
  // First removes entries whose target has become inactive, through whichever neighbour they go
  // and whether or not they are in ARoutes. The peer's own entries are spared here.
  for (auto it = FTable.begin(); it != FTable.end();) {
    if (it->second.Cible.get() != static_cast<IInterlocuteur*>(this) && !it->second.Cible->EstActif()) {
      retirees.push_back({it->first, it->second.Cible, it->second.IdIsolation, {}, false});
      it = FTable.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : ARoutes) {
    auto it = FTable.find(t.Identifiant);
    // With X given, only routes going through X are removed, so a neighbour cannot withdraw a
    // party reached another way. Unknown identifiers are skipped.
    if (it == FTable.end() || (X && !MemeObjet(it->second.Intermediaire, X))) continue;
    retirees.push_back({t.Identifiant, it->second.Cible, it->second.IdIsolation, {}, false});
    FTable.erase(it);
  }
  if (retirees.empty()) return;
  RecalculerEnsembles();
  for (auto& voisin : carte) {
    auto& n = voisin.first;
    TypeInfosInterlocuteursConnectes f = FiltrerIsolation(retirees, voisin.second.get());
    if (f.empty()) continue;
    IPtr<IInterlocuteur> local;
    if (EstInterlocuteurLocal(n, local)) {
      local->SupprimerInfosConnectes(f, MoiIntermediaire());
    } else if (X) {
      IgnorerExceptions([&] { EnvoyerRoutage(n, f, OptionsRetraitRoutes); });
    }
  }
  // An image that has lost the route to the peer it stands for has no more use and closes. The
  // test for an empty table avoids starting this again when SetActif(false) has just removed
  // everything.
  if (!FTable.empty() && !FTable.count(FIdOrig)) SetActif(false);
  PurgerBlocages();
  NotifierConnexions();
}

void TInterlocuteur::RecevoirDeclaration(const IPtr<IIntermediaire>& E, const TOctets& ADonnees) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant record = LireInfosRoutage(ADonnees);
  std::vector<IPtr<IInterlocuteur>> images;
  TypeInfosInterlocuteursConnectes enregistrees;
  TypeInfoInterlocuteursConnectesPortableEtDeclarant reponse{FIdentifiant, {}};
  for (auto& p : record.InfoConnectes) {
    TGUID isolation = p.IdIsolation;
    // When isolation is on, parties declared without an identifier take the declarer's, so that
    // those from different declarers are kept apart.
    if (FIsolation && isolation.EstVide()) isolation = record.IdInterlocuteurDeclarant;
    IPtr<IInterlocuteur> l;
    // An existing object is preferred to a new image: this peer itself, then the target identifier
    // in the table, then the original's, then the images made earlier in this same record, which
    // are not in the table yet. Two parties with the same original thus share one image.
    if (p.IdInterlocuteurOrig == FIdOrig) {
      l = Moi();
    } else if (auto it = FTable.find(p.IdCible); it != FTable.end() && it->second.Cible) {
      l = it->second.Cible;
    } else if (auto it2 = FTable.find(p.IdInterlocuteurOrig); it2 != FTable.end() && it2->second.Cible) {
      l = it2->second.Cible;
    } else {
      for (auto& img : images)
        if (img->GetIdInterlocuteurOrig() == p.IdInterlocuteurOrig) l = img;
    }
    // The neighbour names this peer as the declarer of a party it no longer knows, so the
    // information is out of date. Instead of creating an image, it asks the neighbour to withdraw
    // it.
    if (!l && p.IdInterlocuteurDeclarant == FIdentifiant) {
      TypeInfoInterlocuteurConnectePortable r = p;
      r.Identifiant = p.IdInterlocuteurOrig;
      r.IdCible = p.IdInterlocuteurOrig;
      reponse.InfoConnectes.push_back(std::move(r));
      continue;
    }
    if (!l) {
      l = CreerInterface<IInterlocuteur, TInterlocuteur>(p.Roles, IPtr<IInterface>(FConnecteur.get()), p.InfoProtection,
                                                         false, &isolation, FFormat, true, &p.IdInterlocuteurOrig,
                                                         &record.IdInterlocuteurDeclarant);
      images.push_back(l);
    }
    // Each party gives two entries: its own identifier with the itinerary received, and the
    // original's with a provisional one that a later declaration may complete. If both identifiers
    // are the same and the first entry is definitive, the second changes nothing.
    enregistrees.push_back({p.Identifiant, l, isolation, p.InfoItineraire, p.InfoItineraire.empty()});
    enregistrees.push_back({p.IdInterlocuteurOrig, l, isolation, {}, true});
  }
  try {
    if (!reponse.InfoConnectes.empty()) EnvoyerRecord(E, reponse, OptionsRetraitRoutes);
    if (!enregistrees.empty()) {
      // Must be computed before the routes are added, after which E would have entries. The
      // channel step is likewise added only now, because the empty-itinerary test above has to see
      // what was received.
      bool nouveau = std::none_of(FTable.begin(), FTable.end(), [&](auto& e) { return MemeObjet(e.second.Intermediaire, E); });
      for (auto& r : enregistrees) r.InfoItineraire.push_back(EtapeCanal(E));
      AjouterInfosConnectes(enregistrees, E, nouveau);
    }
    for (auto& img : images) {
      if (!img->EstActif()) continue;
      auto it = FTable.find(img->GetIdInterlocuteurOrig());
      // The image is kept only if the table really uses it for that original; another object may
      // already hold the entry, and the image is then switched off. Linking gives both tables each
      // other's routes.
      if (it != FTable.end() && it->second.Cible == img) {
        LierInterlocuteurs(img, Moi());
      } else {
        img->SetActif(false);
      }
    }
  } catch (...) {
    // Nothing is reported to the sender: the new images are switched off and the routes through E
    // taken out, each under its own guard so that one failure does not stop the others.
    for (auto& img : images) IgnorerExceptions([&] { img->SetActif(false); });
    IgnorerExceptions([&] { SupprimerInfosConnectes(enregistrees, E); });
  }
}

// Only the identifiers are used; target and isolation come from this peer's table, and unknown
// identifiers are ignored. Passing E limits the removal to routes that go through it.
void TInterlocuteur::RecevoirRetrait(const IPtr<IIntermediaire>& E, const TOctets& ADonnees) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant record = LireInfosRoutage(ADonnees);
  TypeInfosInterlocuteursConnectes collectees;
  for (auto& p : record.InfoConnectes) {
    auto it = FTable.find(p.Identifiant);
    if (it != FTable.end()) collectees.push_back({p.Identifiant, it->second.Cible, it->second.IdIsolation, {}, false});
  }
  if (!collectees.empty()) SupprimerInfosConnectes(collectees, E);
}

// A probe for D moves along the known route and stops silently at D itself. A peer with no entry
// for D answers the neighbour it came from with a withdrawal naming D, which clears the dead route
// there.
void TInterlocuteur::RecevoirSonde(const IPtr<IIntermediaire>& E, const TGUID& S, const TGUID& D, uint32_t F) {
  auto it = FTable.find(D);
  if (it != FTable.end()) {
    if (it->second.Intermediaire) it->second.Intermediaire->TransmettreMessage(MoiIntermediaire(), S, D, 0, F, {});
    return;
  }
  TypeInfoInterlocuteursConnectesPortableEtDeclarant retrait{FIdentifiant, {}};
  TypeInfoInterlocuteurConnectePortable p;
  p.Identifiant = D;
  p.IdCible = D;
  retrait.InfoConnectes.push_back(p);
  if (E) EnvoyerRecord(E, retrait, OptionsRetraitRoutes);
}

void TInterlocuteur::LierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B) {
  if (!A->EstActif() || !B->EstActif()) return;
  TypeInfosInterlocuteursConnectes r;
  B->ObtenirInfosConnectes(r, IPtr<IIntermediaire>(A.get()), true);
  A->AjouterInfosConnectes(r, IPtr<IIntermediaire>(B.get()), false);
  // Read after A has taken in B's routes, so B is offered some of its own back; it already has
  // them and ignores them. Reusing r is fine because ObtenirInfosConnectes clears it first.
  A->ObtenirInfosConnectes(r, IPtr<IIntermediaire>(B.get()), true);
  B->AjouterInfosConnectes(r, IPtr<IIntermediaire>(A.get()), false);
}

// Steps received from elsewhere hold only an identifier. Those the table knows are filled in here
// and stay filled for later calls; the others remain null and are tried again next time. An
// unknown K gives an empty itinerary.
TypeInfoItineraire TInterlocuteur::ObtenirItineraire(const TGUID& K) {
  auto it = FTable.find(K);
  if (it == FTable.end()) return {};
  for (auto& e : it->second.InfoItineraire) {
    if (!e.EstInterlocuteur || e.Interlocuteur) continue;
    auto c = FTable.find(e.IDInterlocuteur);
    if (c != FTable.end()) e.Interlocuteur = c->second.Cible;
  }
  return it->second.InfoItineraire;
}

// Rebuilds from the table the distinct other peers and the further identifiers that lead to this
// one. A peer reachable under two identifiers appears once in FConnectes. Must run after a table
// change and before NotifierConnexions, which compares these sets with the previous ones.
void TInterlocuteur::RecalculerEnsembles() {
  FConnectes.clear();
  FImages.clear();
  for (auto& entree : FTable) {
    auto& v = entree.second;
    if (v.Cible.get() == static_cast<IInterlocuteur*>(this)) {
      if (entree.first != FIdentifiant) FImages.insert(entree.first);
      continue;
    }
    if (std::none_of(FConnectes.begin(), FConnectes.end(), [&](auto& c) { return c == v.Cible; }))
      FConnectes.push_back(v.Cible);
  }
}

void TInterlocuteur::NotifierConnexions() {
  auto contient = [](const std::vector<IPtr<IInterlocuteur>>& L, const IPtr<IInterlocuteur>& P) {
    return std::any_of(L.begin(), L.end(), [&](auto& x) { return x == P; });
  };
  auto partis = FConnectesPrecedents, venus = FConnectes;
  std::erase_if(partis, [&](auto& p) { return contient(FConnectes, p); });
  std::erase_if(venus, [&](auto& p) { return contient(FConnectesPrecedents, p); });
  // Stored before the subscribers are called, so that a route change made by one of them is
  // compared with the new state and does not announce the same peers twice. From {A, B} to {B, C},
  // A is told of a disconnection and C of a connection.
  FConnectesPrecedents = FConnectes;
  for (auto& p : partis) p->GetAbonnes()->GetDiffuseur()->SurDeconnexion(Moi());
  for (auto& p : venus) p->GetAbonnes()->GetDiffuseur()->SurConnexion(Moi());
  std::vector<TGUID> sortis, entres;
  // set_difference needs both ranges in the same sorted order, so FImages and its previous copy
  // must remain ordered containers.
  std::set_difference(FImagesPrecedentes.begin(), FImagesPrecedentes.end(), FImages.begin(), FImages.end(),
                      std::back_inserter(sortis));
  std::set_difference(FImages.begin(), FImages.end(), FImagesPrecedentes.begin(), FImagesPrecedentes.end(),
                      std::back_inserter(entres));
  FImagesPrecedentes = FImages;
  for (auto& g : sortis) FAbonnes->GetDiffuseur()->SurSuppressionIdentifiantImage(g);
  for (auto& g : entres) FAbonnes->GetDiffuseur()->SurAjoutIdentifiantImage(g);
}
