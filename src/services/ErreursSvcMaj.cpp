/*
 * Gives the update errors their message and their serialised form, and reads and writes the update
 * settings as attributes of an XML element. Both halves work alike: one visiting function lists
 * the fields, and the visitor passed to it decides whether they are written or read, so the two
 * directions cannot drift apart. An error with fields first lets TErreur handle the common part,
 * then visits its own. The settings go through VisiterChampsParam, with TEcrivainParam or
 * TLecteurParam.
 */
#include "services/ErreursSvcMaj.h"

#include <cctype>

#include "core/XMLUtils.h"
#include "ipc/VisiteursChamps.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"

VR_DECLARER_SERIALISABLE(TSvcMajErreurVersionInexistante);
VR_DECLARER_SERIALISABLE(TSvcMajErreurTypeMimeNonValide);
VR_DECLARER_SERIALISABLE(TSvcMajErreurVersionEnCours);
VR_DECLARER_SERIALISABLE(TSvcMajErreurConnecWinHttp);
VR_DECLARER_SERIALISABLE(TSvcMajErreurPlaceDisqueInsuffisante);
VR_DECLARER_SERIALISABLE(TSvcMajErreurFichierNonSigne);
VR_DECLARER_SERIALISABLE(TSvcMajErreurInstallation);
VR_DECLARER_SERIALISABLE(TSvcMajErreurSignature);

// Each error's own fields follow the common ones, in the order its VisiterChamps names them; the
// calls name the global ones, which TErreur's own would hide.

std::string TSvcMajErreurVersionInexistante::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_VersionIncorrecte_S), {Version});
}
// The error is taken by non-const reference because the same function serves the reader, which
// fills the fields, and the writer, which only looks at them.
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurVersionInexistante& E, const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(E.Version);
}
// The common part goes first here and in Deserialiser; changing the order on one side alone would
// make the reader take one field for another.
void TSvcMajErreurVersionInexistante::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurVersionInexistante::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

std::string TSvcMajErreurTypeMimeNonValide::GetMessage() {
  // Only the type is shown; the response content travels with the error but stays out of the
  // message.
  return Format(LoadResString(ErreursSvcMaj_RS_TypeMimeNonValide), {TypeMime});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurTypeMimeNonValide& E, const TVisiteur& AVisiteur) {
  // Two strings in a row, told apart by position alone: a reader that expects them the other way
  // round would exchange their values without noticing.
  AVisiteur.Chaine(E.TypeMime);
  AVisiteur.Chaine(E.ContenuReponse);
}
void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

std::string TSvcMajErreurVersionEnCours::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_VersionEnCours_S), {Version});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurVersionEnCours& E, const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(E.Version);
}
void TSvcMajErreurVersionEnCours::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurVersionEnCours::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

std::string TSvcMajErreurConnecWinHttp::GetMessage() {
  // The text comes from the EvenementsSvcMaj resources, unlike the other messages here, so a
  // change to it reaches beyond this class.
  return Format(LoadResString(EvenementsSvcMaj_RS_ErreurConnectivite), {CodeErreur});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurConnecWinHttp& E, const TVisiteur& AVisiteur) {
  AVisiteur.Entier(E.CodeErreur);
}
void TSvcMajErreurConnecWinHttp::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurConnecWinHttp::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

// The size crosses first but the drive is shown first.
std::string TSvcMajErreurPlaceDisqueInsuffisante::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD), {Lecteur, PlaceLibreMo});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurPlaceDisqueInsuffisante& E, const TVisiteur& AVisiteur) {
  // This order binds the reader and the writer, not the message: the arguments of GetMessage can
  // be rearranged without touching the serialised form.
  AVisiteur.Entier(E.PlaceLibreMo);
  AVisiteur.Chaine(E.Lecteur);
}
void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

std::string TSvcMajErreurFichierNonSigne::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_FichierNonSigne), {CodeErreur});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurFichierNonSigne& E, const TVisiteur& AVisiteur) {
  // The code is a string here, whereas TSvcMajErreurConnecWinHttp carries a field of the same name
  // as an integer.
  AVisiteur.Chaine(E.CodeErreur);
}
void TSvcMajErreurFichierNonSigne::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurFichierNonSigne::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

std::string TSvcMajErreurInstallation::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_ErreurInstallation), {Detail});
}
template <class TVisiteur>
void VisiterChamps(TSvcMajErreurInstallation& E, const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(E.Detail);
}
void TSvcMajErreurInstallation::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  ::VisiterChamps(*this, TEcrivainChamps{F});
}
void TSvcMajErreurInstallation::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  ::VisiterChamps(*this, TLecteurChamps{F});
}

// The message is fixed: it takes no argument, and no fields are visited for this error.
std::string TSvcMajErreurSignature::GetMessage() { return LoadResString(ErreursSvcMaj_RS_ErreurSignature); }

// ---- Parameters ---------------------------------------------------------------------------------

namespace {

// The position of a name is the numeric value of its TypeOptionSvcMaj, which VisiterChampsParam
// obtains by casting the index. Reordering either one alone would tie an attribute to the wrong
// option, and a new name also needs the loop bound of 3 raised.
const char* const AttributsOptions[] = {"MajAutomatique", "MajHeureFixe", "MajDerniereVersion"};

// Looks at direct children only and returns the first match; without one it returns an empty node,
// which the callers test with "!e".
TNoeudXml ElementParam(const TNoeudXml& ANoeud) {
  for (const TNoeudXml& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == NomElementParamClientSvcMaj) return e;
  return {};
}

std::string AttributStrict(const TNoeudXml& AElement, const char* ANom) {
  // An absent attribute converts like an empty text: it is refused.
  return AElement.AAttribut(ANom) ? AElement.Attribut(ANom) : std::string();
}

// The element's attributes in their written order, each handed to AVisiteur as Option (one
// option of the set), Entier or Booleen: readers are given the settings to fill, writers const ones.
template <class TParam, class TVisiteur>
void VisiterChampsParam(TParam& P, TVisiteur&& AVisiteur) {
  for (int i = 0; i < 3; ++i) AVisiteur.Option(AttributsOptions[i], P.Options, static_cast<TypeOptionSvcMaj>(i));
  AVisiteur.Entier("HeureMaj", P.HeureMaj);
  AVisiteur.Booleen("MajDemarrage", P.MajDemarrage);
}

// Flags are written "-1" or "0"; an absent or malformed attribute makes the reading fail.
struct TEcrivainParam {
  // Held by value, yet the attributes set through it land in the document: the node acts as a
  // handle on the element.
  TNoeudXml E;
  // "-1" reads back as true because TexteVersBooleen accepts any non-zero integer.
  void Booleen(const char* ANom, bool A) { E.SetAttribut(ANom, A ? "-1" : "0"); }
  void Option(const char* ANom, const TypeOptionsSvcMaj& A, TypeOptionSvcMaj AOption) {
    Booleen(ANom, A.Contient(AOption));
  }
  void Entier(const char* ANom, int32_t A) { E.SetAttribut(ANom, std::to_string(A)); }
};

struct TLecteurParam {
  // Only a reference, so the node must outlive the visitor, as the local one in
  // LireParamClientSvcMaj does.
  const TNoeudXml& E;
  void Booleen(const char* ANom, bool& A) const { A = TexteVersBooleen(AttributStrict(E, ANom)); }
  void Option(const char* ANom, TypeOptionsSvcMaj& A, TypeOptionSvcMaj AOption) const {
    // Options are added, not removed: a false attribute leaves the set as it was. Reading into
    // settings already in use would therefore keep their old options.
    if (TexteVersBooleen(AttributStrict(E, ANom))) A.Inclure(AOption);
  }
  void Entier(const char* ANom, int32_t& A) const {
    const std::string texte = AttributStrict(E, ANom);
    if (!TryStrToInt(texte, A)) throw EConvertError(Format(LoadResString(SysConst_RS_SInvalidInteger), {texte}));
  }
};

}  // namespace

// Tries the two words first, in any letter case, then an integer: "TRUE" and "-1" give true, "0"
// gives false, and "oui" raises EConvertError.
bool TexteVersBooleen(std::string_view ATexte) {
  auto egal = [&](std::string_view A) {
    // Equal sizes are required first, which also keeps the indexing below within both texts.
    if (A.size() != ATexte.size()) return false;
    // The casts matter: tolower is undefined for negative values, which bytes of accented letters
    // can be where char is signed.
    for (size_t i = 0; i < A.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(ATexte[i])))
        return false;
    return true;
  };
  if (egal("true")) return true;
  if (egal("false")) return false;
  int32_t n = 0;
  if (TryStrToInt(ATexte, n)) return n != 0;
  throw EConvertError(Format(LoadResString(ErreursSvcMaj_RS_BooleenIncorrect_S), {std::string(ATexte)}));
}

void EcrireParamClientSvcMaj(const TypeParamClientSvcMajV1& AParam, TNoeudXml ANoeud) {
  // An existing element is reused, since a second one added after it would not be found by
  // ElementParam when reading.
  TNoeudXml e = ElementParam(ANoeud);
  if (!e) e = ANoeud.AjouterEnfant(ANoeud.CreerElement(NomElementParamClientSvcMaj));
  VisiterChampsParam(AParam, TEcrivainParam{e});
}

// Without the element it answers false; with a missing or malformed attribute it raises. AParam is
// left untouched in both cases.
bool LireParamClientSvcMaj(TypeParamClientSvcMajV1& AParam, const TNoeudXml& ANoeud) {
  TNoeudXml e = ElementParam(ANoeud);
  if (!e) return false;
  // Filled apart and copied only once complete: if MajDemarrage is malformed, the HeureMaj already
  // read does not reach the caller's settings.
  TypeParamClientSvcMajV1 lu;
  VisiterChampsParam(lu, TLecteurParam{e});
  AParam = lu;
  return true;
}
