#include "services/ErreursSvcMaj.h"

#include <cctype>

#include "core/XMLUtils.h"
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

std::string TSvcMajErreurVersionInexistante::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_VersionIncorrecte_S), {Version});
}
void TSvcMajErreurVersionInexistante::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireChaine(Version);
}
void TSvcMajErreurVersionInexistante::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  Version = F->LireChaine();
}

std::string TSvcMajErreurTypeMimeNonValide::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_TypeMimeNonValide), {TypeMime});
}
void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireChaine(TypeMime);
  F->EcrireChaine(ContenuReponse);
}
void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  TypeMime = F->LireChaine();
  ContenuReponse = F->LireChaine();
}

std::string TSvcMajErreurVersionEnCours::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_VersionEnCours_S), {Version});
}
void TSvcMajErreurVersionEnCours::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireChaine(Version);
}
void TSvcMajErreurVersionEnCours::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  Version = F->LireChaine();
}

std::string TSvcMajErreurConnecWinHttp::GetMessage() {
  return Format(LoadResString(EvenementsSvcMaj_RS_ErreurConnectivite), {CodeErreur});
}
void TSvcMajErreurConnecWinHttp::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireEntier(CodeErreur);
}
void TSvcMajErreurConnecWinHttp::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  CodeErreur = F->LireEntier();
}

// The size crosses first but the drive is shown first.
std::string TSvcMajErreurPlaceDisqueInsuffisante::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD), {Lecteur, PlaceLibreMo});
}
void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireEntier(PlaceLibreMo);
  F->EcrireChaine(Lecteur);
}
void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  PlaceLibreMo = F->LireEntier();
  Lecteur = F->LireChaine();
}

std::string TSvcMajErreurFichierNonSigne::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_FichierNonSigne), {CodeErreur});
}
void TSvcMajErreurFichierNonSigne::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireChaine(CodeErreur);
}
void TSvcMajErreurFichierNonSigne::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  CodeErreur = F->LireChaine();
}

std::string TSvcMajErreurInstallation::GetMessage() {
  return Format(LoadResString(ErreursSvcMaj_RS_ErreurInstallation), {Detail});
}
void TSvcMajErreurInstallation::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(F, AFormat);
  F->EcrireChaine(Detail);
}
void TSvcMajErreurInstallation::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(F, AFormat);
  Detail = F->LireChaine();
}

std::string TSvcMajErreurSignature::GetMessage() { return LoadResString(ErreursSvcMaj_RS_ErreurSignature); }

// ---- Parameters ---------------------------------------------------------------------------------

namespace {

const char* const AttributsOptions[] = {"MajAutomatique", "MajHeureFixe", "MajDerniereVersion"};

TNoeudXml ElementParam(const TNoeudXml& ANoeud) {
  for (const TNoeudXml& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == NomElementParamClientSvcMaj) return e;
  return {};
}

std::string AttributStrict(const TNoeudXml& AElement, const char* ANom) {
  // An absent attribute converts like an empty text: it is refused.
  return AElement.AAttribut(ANom) ? AElement.Attribut(ANom) : std::string();
}

}  // namespace

bool TexteVersBooleen(std::string_view ATexte) {
  auto egal = [&](std::string_view A) {
    if (A.size() != ATexte.size()) return false;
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
  TNoeudXml e = ElementParam(ANoeud);
  if (!e) e = ANoeud.AjouterEnfant(ANoeud.CreerElement(NomElementParamClientSvcMaj));
  for (int i = 0; i < 3; ++i)
    e.SetAttribut(AttributsOptions[i], AParam.Options.Contient(static_cast<TypeOptionSvcMaj>(i)) ? "-1" : "0");
  e.SetAttribut("HeureMaj", std::to_string(AParam.HeureMaj));
  e.SetAttribut("MajDemarrage", AParam.MajDemarrage ? "-1" : "0");
}

bool LireParamClientSvcMaj(TypeParamClientSvcMajV1& AParam, const TNoeudXml& ANoeud) {
  TNoeudXml e = ElementParam(ANoeud);
  if (!e) return false;
  TypeParamClientSvcMajV1 lu;
  for (int i = 0; i < 3; ++i)
    if (TexteVersBooleen(AttributStrict(e, AttributsOptions[i]))) lu.Options.Inclure(static_cast<TypeOptionSvcMaj>(i));
  std::string heure = AttributStrict(e, "HeureMaj");
  if (!TryStrToInt(heure, lu.HeureMaj))
    throw EConvertError(Format(LoadResString(SysConst_RS_SInvalidInteger), {heure}));
  lu.MajDemarrage = TexteVersBooleen(AttributStrict(e, "MajDemarrage"));
  AParam = lu;
  return true;
}
