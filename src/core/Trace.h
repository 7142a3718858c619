#pragma once
// Indented, optionally numbered and time-stamped trace lines written to a stream, and the two
// trace points units call (which do nothing here).

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/rtl/Format.h"

class TCustomTraceur;
using TTraceChangeEvent = std::function<void(TCustomTraceur* ASender, const std::string& AChaine)>;

class TCustomTraceur {
 public:
  TCustomTraceur() = default;
  virtual ~TCustomTraceur() = default;

  bool Actif = false;
  bool AvecNumerosDeLigne = false;
  bool AvecDateEtHeure = false;
  TTraceChangeEvent OnTraceChangeEvent;

  int32_t Indentation() const { return FIndentation; }
  void SetIndentation(int32_t AValeur) { FIndentation = AValeur < 0 ? 0 : AValeur; }
  int32_t TailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(int32_t AValeur) { FTailleIndent = AValeur < 1 ? 1 : (AValeur > 8 ? 8 : AValeur); }
  std::ostream* Stream() const { return FStream.get(); }
  void SetStream(std::unique_ptr<std::ostream> AStream) { FStream = std::move(AStream); }
  int32_t LigneCourante() const { return FLigneCourante; }
  // The clock of the time stamps (tests pin it): a date-time.
  std::function<double()> Maintenant;

  virtual std::string TracerDebutParagraphe(int32_t ATypeParagraphe, const std::string& ANomParagraphe);
  virtual std::string TracerChaine(const std::string& AChaine);
  std::string TracerChaine(const std::string& AChaine, std::initializer_list<TVarRec> AArgs);
  virtual std::string TracerFinParagraphe(int32_t ATypeParagraphe);
  virtual std::string TracerAttribut(const std::string& ANomAttribut, const std::string& AValeur);

 private:
  int32_t FIndentation = 0;
  int32_t FTailleIndent = 2;
  std::unique_ptr<std::ostream> FStream;
  int32_t FLigneCourante = 0;
};

// Called by units at their initialisation and finalisation; does nothing.
void TracerInitialisationModule(const std::string& ATexte);
// Keeps a diagnostic routine in the program; does nothing.
void ConserverLien(const void* ARoutine);
