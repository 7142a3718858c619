/*
 * Wraps JSON objects in counted holders and converts them to and from UTF-8 text. Reading goes
 * text, bytes, depth-limited parse, type check, then a heap object given to a new holder; writing
 * dumps the held object.
 */
#include "ipc/I_RefJsonObject.h"

// Without an object APossede is ignored: the new empty one is always owned, so the destructor
// frees it.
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

namespace {
// Deeper than any protection information: read as unreadable, since writing it again (a route
// passed on to a neighbour) would recurse once per level.
constexpr int KProfondeurMaxJson = 256;
struct TTropProfond {};
}  // namespace

IPtr<IRefJsonObject> RefJsonDepuisOctets(const std::vector<uint8_t>& AOctets) {
  if (AOctets.empty()) return nullptr;
  TObjetJson v;
  try {
    v = TObjetJson::parse(
        AOctets.begin(), AOctets.end(),
        [](int AProfondeur, TObjetJson::parse_event_t, TObjetJson&) {
          // Throwing ends the parse at once; returning false would only drop the value and read
          // on.
          if (AProfondeur > KProfondeurMaxJson) throw TTropProfond{};
          return true;
        },
        false);
  } catch (const TTropProfond&) {
    return CreerRefJson(nullptr, true);
  }
  // With exceptions off, a syntax error comes back as a discarded value.
  if (v.is_discarded()) return CreerRefJson(nullptr, true);
  if (!v.is_object()) throw EInvalidCast(LoadResString(I_RefJsonObject_RS_PasUnObjet));
  return CreerRefJson(new TObjetJson(std::move(v)), true);
}

IPtr<IRefJsonObject> RefJsonDepuisTexte(const std::string& ATexte) {
  return RefJsonDepuisOctets(std::vector<uint8_t>(ATexte.begin(), ATexte.end()));
}

std::vector<uint8_t> RefJsonVersOctets(const IPtr<IRefJsonObject>& ARef) {
  if (!ARef) return {};
  // dump throws if a string in the object is not valid UTF-8.
  std::string t = ARef->GetObjetJson()->dump();
  return std::vector<uint8_t>(t.begin(), t.end());
}
