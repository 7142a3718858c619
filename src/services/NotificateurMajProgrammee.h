#pragma once
// Warns the program's own subscribers ahead of a scheduled update: once when it is at most two hours
// away, once more at five minutes, and tells them when an announced update is cancelled. Runs in
// the idle passes of the main thread, on the process clock.

#include <array>
#include <cstdint>

#include "core/ServiceTremalin.h"
#include "services/I_ClientSvcMaj.h"

class TNotificateurMajProgrammee {
 public:
  static constexpr int64_t SeuilDelaiLong = 7200000;
  static constexpr int64_t SeuilDelaiCourt = 300000;
  // A deadline passed by this much or more is dropped.
  static constexpr int64_t RetardMaximal = 180000;

  explicit TNotificateurMajProgrammee(const IPtr<IAbonneClientSvcMaj>& AAbonnes);
  ~TNotificateurMajProgrammee();
  TNotificateurMajProgrammee(const TNotificateurMajProgrammee&) = delete;
  TNotificateurMajProgrammee& operator=(const TNotificateurMajProgrammee&) = delete;

  // AHeure: minutes after midnight, local time.
  void SetProchaineMaj(TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenreApp, const TypeVersion& AVersion,
                       int32_t AHeure);
  void AnnulerMaj();
  [[nodiscard]] bool MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp,
                                   TypeVersion& AVersion, int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) const;
  int32_t HeureProgrammee() const { return FHeure; }
  int64_t Echeance() const { return FEcheance; }

  // One idle pass (always done).
  void Executer();

 private:
  static bool NatureDelai(int64_t AReste, TypeNatureDelaiAvantMaj& ANature);

  IPtr<IAbonneClientSvcMaj> FAbonnes;
  TypeProduitTremalin FProduit{};
  TypeGenreApplicationTremalin FGenre{};
  TypeVersion FVersion;
  int32_t FHeure = -1;
  IPtr<IServiceTremalin> FService;
  int64_t FEcheance = 0;
  std::array<bool, 2> FNotifie{};
  bool FAnnulationEnAttente = false;
};
