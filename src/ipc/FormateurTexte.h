#pragma once
// The indented text formatter of dumps: one line per value and per element name.

#include "ipc/CustomFormateurTexte.h"

class TFormateurTexte : public TCustomFormateurTexte {
 public:
  TFormateurTexte(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux, std::string AEnTete,
                  std::string AIndentation);

  void EcrireTexte(const std::string& ATexte) override;
  void DebutEcritureElement(const std::string& ANom) override;
  void DebutLectureElement(const std::string&) override { FIndentation += FUnite; }
  void FinEcritureElement() override { Desindenter(); }
  void FinLectureElement() override { Desindenter(); }

 private:
  void Desindenter();
  std::string FUnite;
  std::string FIndentation;
};

// The dump of an object or interface in the trace format, as indented text.
std::string TexteTraceInterface(IInterface* AInterface);
std::string TexteTraceObjet(IInterface* AObjet);
