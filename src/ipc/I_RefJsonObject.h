#pragma once
// A counted holder of a JSON object (member order kept), with its conversions to and from UTF-8
// bytes and text.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ObjetInterfacable.h"

RESOURCESTRING(I_RefJsonObject_RS_PasUnObjet, "Transtypage de classe incorrect");

VR_DECLARE_EXCEPTION(EInvalidCast, Exception);

using TObjetJson = nlohmann::ordered_json;

class IRefJsonObject : public virtual IInterface {
 public:
  VR_INTERFACE(IRefJsonObject, "{0C9D8977-009F-4F92-AF69-8208908A81A4}");
  // Still owned by the holder.
  virtual TObjetJson* GetObjetJson() = 0;
};

class TRefJsonObject : public TObjetInterfacable, public virtual IRefJsonObject {
 public:
  // Without an object, a new empty object is made and owned.
  TRefJsonObject(TObjetJson* AObjetJson, bool APossede);
  ~TRefJsonObject() override;
  TObjetJson* GetObjetJson() override { return FObjet; }

 private:
  TObjetJson* FObjet;
  bool FPossede;
};

IPtr<IRefJsonObject> CreerRefJson(TObjetJson* AObjetJson, bool APossede);
// Empty bytes give an empty reference; bytes that are not JSON an empty object; JSON that is not
// an object raises EInvalidCast.
IPtr<IRefJsonObject> RefJsonDepuisOctets(const std::vector<uint8_t>& AOctets);
IPtr<IRefJsonObject> RefJsonDepuisTexte(const std::string& ATexte);
// The object's compact UTF-8 text; empty for an empty reference.
std::vector<uint8_t> RefJsonVersOctets(const IPtr<IRefJsonObject>& ARef);
