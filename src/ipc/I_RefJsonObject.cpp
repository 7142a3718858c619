#include "ipc/I_RefJsonObject.h"

TRefJsonObject::TRefJsonObject(TObjetJson* AObjetJson, bool APossede)
    : TObjetInterfacable(true),
      FObjet(AObjetJson ? AObjetJson : new TObjetJson(TObjetJson::object())),
      FPossede(AObjetJson ? APossede : true) {}

TRefJsonObject::~TRefJsonObject() {
  if (FPossede) delete FObjet;
}

IPtr<IRefJsonObject> CreerRefJson(TObjetJson* AObjetJson, bool APossede) {
  return CreerInterface<IRefJsonObject, TRefJsonObject>(AObjetJson, APossede);
}

IPtr<IRefJsonObject> RefJsonDepuisOctets(const std::vector<uint8_t>& AOctets) {
  if (AOctets.empty()) return nullptr;
  TObjetJson v = TObjetJson::parse(AOctets.begin(), AOctets.end(), nullptr, false);
  if (v.is_discarded()) return CreerRefJson(nullptr, true);
  if (!v.is_object()) throw EInvalidCast(LoadResString(I_RefJsonObject_RS_PasUnObjet));
  return CreerRefJson(new TObjetJson(std::move(v)), true);
}

IPtr<IRefJsonObject> RefJsonDepuisTexte(const std::string& ATexte) {
  return RefJsonDepuisOctets(std::vector<uint8_t>(ATexte.begin(), ATexte.end()));
}

std::vector<uint8_t> RefJsonVersOctets(const IPtr<IRefJsonObject>& ARef) {
  if (!ARef) return {};
  std::string t = ARef->GetObjetJson()->dump();
  return std::vector<uint8_t>(t.begin(), t.end());
}
