#pragma once
// The process-wide registry of meta-information: one descriptor per declared interface (found by
// GUID or name) and per class (found by class reference or name). Names are compared by their
// upper-cased key; a name shared by several descriptors is found by none.

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ClasseFinalisable.h"
#include "core/MetaInfo.h"
#include "core/ObjetInterfacableExtensible.h"

class ICacheGuid : public virtual IInterface {
 public:
  VR_INTERFACE(ICacheGuid, "{47298CCE-EEB3-4DE8-9E02-82E05759F2D2}");
  virtual TGUID GetGuid() = 0;
  virtual void SetGuid(const TGUID& AGuid) = 0;
  virtual bool GetGuidConnu() = 0;
  virtual void SetGuidConnu(bool AConnu) = 0;
};

class TMetaInfo : public TObjetInterfacableExtensible,
                  public virtual ICacheGuid,
                  public virtual IAvecMetaInfoClasse,
                  public virtual IMetaInfo {
  VR_CLASSE_RACINE(TMetaInfo);

 public:
  TMetaInfo(const TGUID& AGuid, bool AGuidConnu, std::string ANom);
  explicit TMetaInfo(bool) : TMetaInfo(GUID_NULL, false, {}) {}

  TGUID GetGuid() override { return FGuid; }
  void SetGuid(const TGUID& AGuid) override { FGuid = AGuid; }
  bool GetGuidConnu() override { return FGuidConnu; }
  void SetGuidConnu(bool AConnu) override { FGuidConnu = AConnu; }
  std::string GetNom() override { return FNom; }
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override;


 private:
  TGUID FGuid;
  bool FGuidConnu;
  std::string FNom;
};

class TMetaInfoClasse : public TMetaInfo, public virtual IMetaInfoClasse {
  VR_CLASSE(TMetaInfoClasse, TMetaInfo);

 public:
  TMetaInfoClasse(std::string ANom, TClasse AClasse, IPtr<IMetaInfoClasse> AParent);
  TClasse GetClasse() override { return FClasse; }
  IPtr<IMetaInfoClasse> GetMetaInfoClasseParente() override { return FParent; }

 private:
  TClasse FClasse;
  IPtr<IMetaInfoClasse> FParent;
};

class TListeMetaInfo {
 public:
  TListeMetaInfo() = default;
  TListeMetaInfo(const TListeMetaInfo&) = delete;
  TListeMetaInfo& operator=(const TListeMetaInfo&) = delete;
  ~TListeMetaInfo();

  IPtr<IMetaInfo> GetMetaInfo(const TGUID& AGuid, const std::string& ANom,
                              const std::vector<std::string>& AAutresNoms = {});
  IPtr<IMetaInfoClasse> GetMetaInfoClasse(TClasse AClasse);
  IPtr<IMetaInfo> GetMetaInfoParNom(const std::string& ANom);

  // The key under which a name is filed: its Unicode upper case (root locale).
  static std::string Cle(const std::string& ANom);

 private:
  std::vector<IPtr<IMetaInfo>>& ListePourCle(const std::string& ACle);

  std::unordered_map<std::string, std::vector<IPtr<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<TGUID, IPtr<IMetaInfo>> FAssocGuidInterface;
};

class TSingletonMetaInfo : public TClasseFinalisable {
 public:
  static IPtr<IMetaInfo> GetMetaInfo(const TGUID& AGuid, const std::string& ANom,
                                     const std::vector<std::string>& AAutresNoms = {});
  static IPtr<IMetaInfoClasse> GetMetaInfoClasse(TClasse AClasse);
  static IPtr<IMetaInfo> GetMetaInfoParNom(const std::string& ANom);
  // The registry's critical section (re-entrant: nested objects take it again).
  static void EntrerSectionCritique();
  static void SortirSectionCritique();
  static void Finaliser();
  // Files a declaration run each time the registry is created (at its first use, and again after
  // a finalisation): units declare their classes and interfaces this way from their static
  // initialisation, without creating the registry before the program runs.
  static void DeclarerAuDemarrage(void (*ADeclaration)());

 private:
  static TListeMetaInfo& Liste();
};

// Holds the registry's critical section for a scope.
class TVerrouMetaInfo {
 public:
  TVerrouMetaInfo() { TSingletonMetaInfo::EntrerSectionCritique(); }
  ~TVerrouMetaInfo() { TSingletonMetaInfo::SortirSectionCritique(); }
  TVerrouMetaInfo(const TVerrouMetaInfo&) = delete;
  TVerrouMetaInfo& operator=(const TVerrouMetaInfo&) = delete;
};
