#pragma once
// Descriptions of option fields, read by the diagnostics' options list to show and edit option
// records at run time: each field of a record is described by its dotted name, its kind, its
// address in one record instance and its DeclOption text.

#include <cstdint>
#include <string>
#include <vector>

class DeclOption {
 public:
  explicit DeclOption(std::string ADescription) : FDescription(std::move(ADescription)) {}
  const std::string& Description() const { return FDescription; }

 private:
  std::string FDescription;
};

// The same description put on a record that groups options.
class DeclNomOptions : public DeclOption {
 public:
  using DeclOption::DeclOption;
};

enum TypeChampOption { tcoBooleen, tcoCardinal, tcoEntier, tcoEnumeration, tcoChaine };

struct TDescriptionChampOption {
  std::string Nom;  // "xi.decalagenumeros"
  TypeChampOption Type;
  void* Adresse;  // bool*, uint32_t*, int32_t*, an 8-bit enumeration, std::string*
  DeclOption Description;
  std::vector<std::string> NomsValeurs;  // for an enumeration
};
