/*
 * Keeps results as a tree, in which each result owns counted references to its sub-results, and
 * turns a result into an exception that carries it. Both are serialised with their nested results,
 * so a whole tree travels with the exception.
 */
#include "ipc/Resultat.h"

VR_DECLARER_SERIALISABLE(EResultat);
VR_DECLARER_SERIALISABLE(EResultatAnnulation);

TResultat::TResultat(bool) : TObjetSerialisable(true) {}

namespace {
// Depth first, each result before its own children: A with child A1, then B, gives A, A1, B. The
// results must not form a cycle, or the recursion would not end.
void Descendre(const std::vector<IPtr<IResultat>>& AEnfants, std::vector<IPtr<IResultat>>& AListe) {
  for (const auto& e : AEnfants) {
    AListe.push_back(e);
    Descendre(e->GetSousResultats(), AListe);
  }
}
}  // namespace

std::vector<IPtr<IResultat>> TResultat::GetTousLesSousResultats() {
  std::vector<IPtr<IResultat>> r;
  Descendre(FSousResultats, r);
  return r;
}

std::unique_ptr<EExceptionSerialisable> TResultat::CreerException() {
  // The exception shares ownership, so the result outlives the caller's own references.
  IPtr<IResultat> moi(static_cast<IResultat*>(this));
  if (EstAnnulation()) return std::make_unique<EResultatAnnulation>(moi);
  return std::make_unique<EResultat>(moi);
}

void TResultat::AjouterSousResultat(const IPtr<IResultat>& AResultat) {
  if (AResultat) FSousResultats.push_back(AResultat);
}

void TResultat::AjouterA(const IPtr<IResultat>& AParent) {
  if (AParent) AParent->AjouterSousResultat(IPtr<IResultat>(static_cast<IResultat*>(this)));
}

void TResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireEntier(static_cast<int32_t>(FSousResultats.size()));
  for (const auto& e : FSousResultats) AFormateur->EcrireInterfaceMetaInfo(e.get(), AFormat);
}

void TResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  int32_t n = AFormateur->LireEntier();
  for (int32_t i = 0; i < n; ++i) {
    IPtr<IInterface> o = AFormateur->LireInterfaceMetaInfo(AFormat);
    IPtr<IResultat> r;
    // Anything that is not an IResultat is dropped, so fewer than n may be added.
    if (Supports<IResultat>(o, r)) AjouterSousResultat(r);
  }
}

EResultat::EResultat(IPtr<IResultat> AResultat) : EExceptionSerialisable(), FResultat(std::move(AResultat)) {
  // Reads the member, since AResultat has been moved from.
  if (FResultat) SetMessage(FResultat->GetMessage());
}

void EResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireInterfaceMetaInfo(FResultat.get(), AFormat);
}

void EResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  IPtr<IInterface> o = AFormateur->LireInterfaceMetaInfo(AFormat);
  IPtr<IResultat> r;
  if (Supports<IResultat>(o, r)) {
    FResultat = r;
    SetMessage(r->GetMessage());
  } else {
    // The message read by the base class then stays in place.
    FResultat.reset();
  }
}

void EResultat::DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo) {
  AjouterInstanciateur<IInstanciateur>(
      AMetaInfo, CreerInterface<IAvecConteneur, TInstanciateurEResultat>(AMetaInfo->GetClasse()));
}
