/*
 * Links objects through their own FSuivant field, adding at the tail and taking from the head, so
 * an object can be in one queue at a time. Objects still queued when the queue is destroyed are
 * deleted with it.
 */
#include "core/ObjetEmpilable.h"

TPileObjetsEmpilables::~TPileObjetsEmpilables() {
  if (!EstVide()) Vider(true);
}

void TPileObjetsEmpilables::Empiler(TObjetEmpilable* AObjet) {
  if (!AObjet) return;
  if (!FPremierObjetEmpilable)
    FPremierObjetEmpilable = AObjet;
  else
    FDernierObjetEmpilable->FSuivant = AObjet;
  FDernierObjetEmpilable = AObjet;
}

bool TPileObjetsEmpilables::TryDepiler(TObjetEmpilable*& AObjet, const TObjetEmpilable* APasLui) {
  // APasLui acts as a stop mark: when it is at the head it stays there and the call returns false.
  if (!FPremierObjetEmpilable || FPremierObjetEmpilable == APasLui) return false;
  AObjet = FPremierObjetEmpilable;
  FPremierObjetEmpilable = AObjet->FSuivant;
  AObjet->FSuivant = nullptr;
  if (!FPremierObjetEmpilable) FDernierObjetEmpilable = nullptr;
  return true;
}

void TPileObjetsEmpilables::Vider(bool ADetruireObjets) {
  TObjetEmpilable* o = FPremierObjetEmpilable;
  // The queue is emptied before the deletions, so a destructor that looks at it finds no dying
  // object. Without ADetruireObjets the objects are only forgotten, still linked to one another.
  FPremierObjetEmpilable = nullptr;
  FDernierObjetEmpilable = nullptr;
  if (!ADetruireObjets) return;
  while (o) {
    TObjetEmpilable* suivant = o->FSuivant;
    o->FSuivant = nullptr;
    delete o;
    o = suivant;
  }
}

void TPileObjetsEmpilables::TransfererDepuis(TPileObjetsEmpilables& APile) {
  if (APile.EstVide()) return;
  if (!FPremierObjetEmpilable)
    FPremierObjetEmpilable = APile.FPremierObjetEmpilable;
  else
    FDernierObjetEmpilable->FSuivant = APile.FPremierObjetEmpilable;
  FDernierObjetEmpilable = APile.FDernierObjetEmpilable;
  // The source must let go of the chain, or both queues would delete the same objects.
  APile.FPremierObjetEmpilable = nullptr;
  APile.FDernierObjetEmpilable = nullptr;
}
