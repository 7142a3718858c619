/*
 * Passes basic values and cycle domains through a formatter, with one function for both
 * directions. The TBaseSerialiseur functions hand a pair of lambdas to one template, which casts
 * the untyped address and runs the lambda for the requested direction. A domain takes one or four
 * 64-bit words, and the first decides which.
 */
#include "ipc/SerialiseursBase.h"

namespace {
// AValeur must point to a live T, since the cast checks nothing. ALire finishes before the
// assignment, so an exception from it leaves the old value.
template <class T, class L, class E>
void Serialiser(bool ALecture, void* AValeur, L ALire, E AEcrire) {
  T& v = *static_cast<T*>(AValeur);
  if (ALecture) v = ALire();
  else AEcrire(v);
}
}  // namespace

void TBaseSerialiseur::SerialiserBool(bool L, void* V, IFormatter* F) {
  Serialiser<bool>(L, V, [F] { return F->LireBooleen(); }, [F](bool v) { F->EcrireBooleen(v); });
}
void TBaseSerialiseur::SerialiserChar(bool L, void* V, IFormatter* F) {
  Serialiser<char16_t>(L, V, [F] { return F->LireCaractere(); }, [F](char16_t v) { F->EcrireCaractere(v); });
}
void TBaseSerialiseur::SerialiserInteger(bool L, void* V, IFormatter* F) {
  Serialiser<int32_t>(L, V, [F] { return F->LireEntier(); }, [F](int32_t v) { F->EcrireEntier(v); });
}
void TBaseSerialiseur::SerialiserWord(bool L, void* V, IFormatter* F) {
  Serialiser<uint16_t>(L, V, [F] { return F->LireUInt16(); }, [F](uint16_t v) { F->EcrireUInt16(v); });
}
void TBaseSerialiseur::SerialiserCardinal(bool L, void* V, IFormatter* F) {
  Serialiser<uint32_t>(L, V, [F] { return F->LireCardinal(); }, [F](uint32_t v) { F->EcrireCardinal(v); });
}
void TBaseSerialiseur::SerialiserDouble(bool L, void* V, IFormatter* F) {
  Serialiser<double>(L, V, [F] { return F->LireDouble(); }, [F](double v) { F->EcrireDouble(v); });
}
void TBaseSerialiseur::SerialiserTDateTime(bool L, void* V, IFormatter* F) {
  Serialiser<double>(L, V, [F] { return F->LireDateHeure(false); }, [F](double v) { F->EcrireDateHeure(v, false); });
}
void TBaseSerialiseur::SerialiserString(bool L, void* V, IFormatter* F) {
  Serialiser<std::string>(L, V, [F] { return F->LireChaine(); }, [F](const std::string& v) { F->EcrireChaine(v); });
}

// The reader judges the length by bit 0 of the first word, so EstEtendu must agree with that bit.
void SerialiserTypeDomaine(const TypeDomaine& ADomaine, IFormatter* AFormateur) {
  AFormateur->EcrireUInt64(ADomaine.Valeur[0]);
  if (ADomaine.EstEtendu())
    for (size_t i = 1; i < 4; ++i) AFormateur->EcrireUInt64(ADomaine.Valeur[i]);
}

void DeserialiserTypeDomaine(TypeDomaine& ADomaine, IFormatter* AFormateur) {
  uint64_t premier = AFormateur->LireUInt64();
  // A first word of 5 has bit 0 set and brings three more; a first word of 4 stands alone.
  if (premier & 1u)
    for (size_t i = 1; i < 4; ++i) ADomaine.Valeur[i] = AFormateur->LireUInt64();
  else
    ADomaine.Valeur = {};
  // Stored last, because the short branch clears the whole array.
  ADomaine.Valeur[0] = premier;
}

void SerialiserDomaine(int AMode, TypeDomaine& ADomaine, IFormatter* AFormateur) {
  if (AMode == 0) SerialiserTypeDomaine(ADomaine, AFormateur);
  else if (AMode == 1) DeserialiserTypeDomaine(ADomaine, AFormateur);
}
