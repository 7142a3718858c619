#pragma once
// Security descriptors written as SDDL texts ("O:BAD:P(A;;GA;;;SY)(A;;GR;;;WD)S:(ML;;NW;;;LW)"),
// read into the descriptor the callers hand to the creation of files, pipes and other objects, and
// that some read back (the access list, entry by entry).
//
// This system has no security descriptors of its own: a descriptor here is the parsed text (owner,
// group, access lists with their entries, accounts as SID strings), with the size the same
// descriptor takes in its binary self-relative form. What an object's creator makes of it (file
// modes, owner checks) is that creator's choice.
//
//   IPtr<IDroitsWindows> d = CreerDroitsWindows("D:(A;;GA;;;OW)", false);
//   d->DescripteurSecurite()->Dacl.Aces[0].Sid == "S-1-3-4"

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DroitsWindows_RS_DescripteurImpossible_DS,
               "Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s");

// ACE types.
inline constexpr uint8_t ACCESS_ALLOWED_ACE_TYPE = 0;
inline constexpr uint8_t ACCESS_DENIED_ACE_TYPE = 1;
inline constexpr uint8_t SYSTEM_AUDIT_ACE_TYPE = 2;
inline constexpr uint8_t SYSTEM_ALARM_ACE_TYPE = 3;
inline constexpr uint8_t ACCESS_ALLOWED_OBJECT_ACE_TYPE = 5;
inline constexpr uint8_t ACCESS_DENIED_OBJECT_ACE_TYPE = 6;
inline constexpr uint8_t SYSTEM_AUDIT_OBJECT_ACE_TYPE = 7;
inline constexpr uint8_t SYSTEM_MANDATORY_LABEL_ACE_TYPE = 0x11;

// Descriptor control bits an access list can carry.
inline constexpr uint16_t SE_DACL_AUTO_INHERIT_REQ = 0x0100;
inline constexpr uint16_t SE_SACL_AUTO_INHERIT_REQ = 0x0200;
inline constexpr uint16_t SE_DACL_AUTO_INHERITED = 0x0400;
inline constexpr uint16_t SE_SACL_AUTO_INHERITED = 0x0800;
inline constexpr uint16_t SE_DACL_PROTECTED = 0x1000;
inline constexpr uint16_t SE_SACL_PROTECTED = 0x2000;

struct TypeAceSecurite {
  uint8_t Genre = ACCESS_ALLOWED_ACE_TYPE;
  uint8_t Drapeaux = 0;      // OI 0x01, CI 0x02, NP 0x04, IO 0x08, ID 0x10, SA 0x40, FA 0x80
  uint32_t Masque = 0;       // the access mask ("GA" 0x10000000, "GR" 0x80000000, "FA" 0x1F01FF, ...)
  std::string ObjetGuid;     // object ACEs only, else empty
  std::string HeriteGuid;    // object ACEs only, else empty
  std::string Sid;           // "S-1-1-0"
};

struct TypeListeAcces {
  bool Presente = false;     // the text has this list
  bool Nulle = false;        // present but null ("NO_ACCESS_CONTROL"): no access control at all
  std::vector<TypeAceSecurite> Aces;
};

struct TypeDescripteurSecurite {
  uint16_t Controle = 0;     // SE_* bits from the lists' flags
  std::string Proprietaire;  // SID string, empty when the text names none
  std::string Groupe;
  TypeListeAcces Dacl;
  TypeListeAcces Sacl;
};

// What calls that create objects take: the descriptor and whether child processes inherit.
struct TypeAttributsSecurite {
  uint32_t Longueur = 24;
  const TypeDescripteurSecurite* Descripteur = nullptr;
  bool Heritable = false;
};

class IDroitsWindows : public virtual IInterface {
 public:
  VR_INTERFACE(IDroitsWindows, "{6E0C2B1F-8D47-4C55-9B2A-3F1E7A90C4D2}");
  virtual const TypeAttributsSecurite* AttributsSecurite() = 0;
  virtual const TypeDescripteurSecurite* DescripteurSecurite() = 0;
  // Bytes of the binary descriptor (40 for "D:NO_ACCESS_CONTROL", else the self-relative form).
  virtual uint32_t TailleDescripteurSecurite() = 0;
};

class TDroitsWindows : public TObjetInterfacable, public IDroitsWindows {
 public:
  TDroitsWindows(TypeDescripteurSecurite ADescripteur, uint32_t ATaille, bool AHeritable);
  const TypeAttributsSecurite* AttributsSecurite() override { return &FAttributs; }
  const TypeDescripteurSecurite* DescripteurSecurite() override { return &FDescripteur; }
  uint32_t TailleDescripteurSecurite() override { return FTaille; }

 private:
  TypeAttributsSecurite FAttributs;
  uint32_t FTaille;
  TypeDescripteurSecurite FDescripteur;
};

// Reads the SDDL text (revision 1). A text that does not read (bad syntax, an unknown right or
// account, a domain account on this computer) raises "Le descripteur de sécurité n'a pas pu être
// créé [0x%0:.8x] : %1:s" with EINVAL and its system text.
IPtr<IDroitsWindows> CreerDroitsWindows(const std::string& ASddl, bool AHeritable);
