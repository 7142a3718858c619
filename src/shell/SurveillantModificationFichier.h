#pragma once
// An idle service that reports, on the main thread, the writes that anyone made to one file: the
// platform watcher sees them in its worker; each idle pass hands a seen change (several merged
// into one report) or the worker's failure to the handler. A failed worker is restarted a minute
// after the pass that reported its failure.

#include <atomic>
#include <memory>
#include <string>

#include "core/ServiceTremalin.h"
#include "platform/fs/SurveillanceFichier.h"

class ITraitementSurModificationFichier : public virtual IInterface {
 public:
  VR_INTERFACE(ITraitementSurModificationFichier, "{F9C0B44C-F326-4FCD-92A9-3C487FFD629D}");
  virtual void SurModificationFichier(const std::string& AFichier) = 0;
  virtual void SurErreurSurveillance(const std::string& AFichier, const std::exception& AErreur) = 0;
};

class IServiceTremalinSurveillantModificationFichier : public virtual IInterface {
 public:
  VR_INTERFACE(IServiceTremalinSurveillantModificationFichier, "{FD275EEC-342D-4AD1-BDD2-385D62B09594}");
  virtual void DetacherTraitement() = 0;
};

class TSurveillantModificationFichier : public TServiceTremalinNonReentrant,
                                        public IServiceTremalinSurveillantModificationFichier {
 public:
  static inline int64_t DelaiRelanceMs = 60000;

  TSurveillantModificationFichier(std::string AFichier, const IPtr<ITraitementSurModificationFichier>& ATraitement);
  ~TSurveillantModificationFichier() override;

  void DetacherTraitement() override { FTraitement = nullptr; }

 protected:
  bool ExecuterPassage() override;

 private:
  void DemarrerSurveillance();
  std::string FFichier;
  IPtr<ITraitementSurModificationFichier> FTraitement;
  std::shared_ptr<std::atomic<bool>> FModifie = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<TSurveillanceFichier> FSurveillance;
  int64_t FEcheanceRelance = 0;
};
