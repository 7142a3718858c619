/*
 * Writes dumps as text whose left margin follows the nesting of elements. Opening an element
 * writes its name and widens the margin, closing it narrows the margin, and each line written in
 * between starts with it.
 */
#include "ipc/FormateurTexte.h"

#include "ipc/FSPourTrace.h"

TFormateurTexte::TFormateurTexte(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux, std::string AEnTete,
                                 std::string AIndentation)
    : TCustomFormateurTexte(AEncodage, AFlux, APossedeFlux, std::move(AEnTete)), FUnite(std::move(AIndentation)) {}

void TFormateurTexte::EcrireTexte(const std::string& ATexte) {
  TCustomFormateurTexte::EcrireTexte(FIndentation + ATexte + "\r\n");
}

void TFormateurTexte::DebutEcritureElement(const std::string& ANom) {
  // The name is written before the margin grows, so it stands one unit to the left of its content.
  EcrireTexte(ANom);
  FIndentation += FUnite;
}

void TFormateurTexte::Desindenter() {
  // Sizes are unsigned, so the test stops a surplus closing from wrapping round. With a unit of
  // two spaces, a margin of four becomes two, and an empty one stays empty.
  FIndentation.resize(FIndentation.size() >= FUnite.size() ? FIndentation.size() - FUnite.size() : 0);
}

namespace {
template <class F>
std::string Rendre(F AEcrire) {
  TMemoryStream flux;
  TFormateurTexte f(TypeEncodage::UTF8, &flux, false, "", "  ");
  AEcrire(f);
  return std::string(flux.Octets().begin(), flux.Octets().end());
}
}  // namespace

std::string TexteTraceInterface(IInterface* AInterface) {
  return Rendre([&](TFormateurTexte& f) { f.EcrireInterfaceMetaInfo(AInterface, TFSPourTrace::Format()); });
}

std::string TexteTraceObjet(IInterface* AObjet) {
  return Rendre([&](TFormateurTexte& f) { f.EcrireObjet(AObjet, TFSPourTrace::Format()); });
}
