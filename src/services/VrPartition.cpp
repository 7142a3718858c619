/*
 * Every drive type except tlFixe counts as distant; an empty path does not.
 */
#include "services/VrPartition.h"

#include "platform/fs/TableMontage.h"

bool TVrPartition::EstDisqueDistant(const std::string& APartionName) {
  if (APartionName.empty()) return false;
  return TypeLecteurDeChemin(APartionName) != TypeLecteur::tlFixe;
}
