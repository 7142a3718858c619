#pragma once
// The base formatter: the stream, the encoding and the context, the operations written once on
// top of the typed ones (counts, arrays, the object envelope) and the generic Write and Read.

#include <memory>

#include "core/ObjetInterfacable.h"
#include "ipc/Serialisation.h"
#include "platform/rtl/Exception.h"

RESOURCESTRING(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS,
               "%s.Write () ne sait pas écrire une donnée de type %s");
RESOURCESTRING(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, "%s.Read () ne sait pas lire une donnée de type %s");
RESOURCESTRING(MetaInfo_RS_MetaInfoIncomplete_S, "Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.");
RESOURCESTRING(CustomFormateur_RS_PasUneClasse_S, "Le type %s n'est pas une classe");
RESOURCESTRING(CustomFormateur_RS_SansMetaInfoClasse, "L'interface ne supporte pas IAvecMetaInfoClasse");
RESOURCESTRING(CustomFormateur_RS_PasDInstanciateur_S, "Pas d'instanciateur pour les méta-informations de nom %s");
RESOURCESTRING(CustomFormateur_RS_PasInterfacable, "On ne sait desérialiser que des objets interfaçables");
RESOURCESTRING(CustomFormateur_RS_SansIInterface_S, "La classe %s n'implémente pas IInterface");

class TCustomFormateur : public TObjetInterfacable, public virtual IFormatter {
 public:
  // Without a stream, a new in-memory stream is made and owned. The formatter does not free
  // itself: its creator frees it.
  TCustomFormateur(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux);
  ~TCustomFormateur() override;

  TStream* GetFlux() override { return FFlux; }
  TMethodesParametreesFormateur* GetMethodesParametrees() override { return FMethodes.get(); }
  TypeEncodage GetEncodage() override { return FEncodage; }
  void SetEncodage(TypeEncodage AEncodage) override { FEncodage = AEncodage; }
  IPtr<IContexteSerialisation> GetContexte() override { return FContexte; }
  void SetContexte(const IPtr<IContexteSerialisation>& AContexte) override { FContexte = AContexte; }

  void EcrireEntier(int32_t AValeur) override { EcrireInt32(AValeur); }
  int32_t LireEntier() override { return LireInt32(); }
  void EcrireCardinal(uint32_t AValeur) override { EcrireUInt32(AValeur); }
  uint32_t LireCardinal() override { return LireUInt32(); }
  void EcrireTableauEntiers(const std::vector<int32_t>& AValeur) override;
  std::vector<int32_t> LireTableauEntiers() override;
  void EcrireTableauCardinaux(const std::vector<uint32_t>& AValeur) override;
  std::vector<uint32_t> LireTableauCardinaux() override;
  void EcrireClasse(TClasse AClasse) override;
  TClasse LireClasse() override;
  void EcrireInterfaceMetaInfo(IInterface* AInterface, TypeClasseFormatSerialisation AFormat) override;
  IPtr<IInterface> LireInterfaceMetaInfo(TypeClasseFormatSerialisation AFormat) override;
  void EcrireObjet(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) override;
  IInterface* LireObjet(TypeClasseFormatSerialisation AFormat) override;
  void AjusterCapacite(int32_t ANombre) override;

  virtual void Write(const void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType);
  virtual void Read(void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType);
  virtual void EcrireMetaInfo(IMetaInfo* AMetaInfo);
  virtual IPtr<IMetaInfo> LireMetaInfo();

  // Enumeration names are compared folding ASCII letters only.
  static bool MemeNomEnumeration(const std::string& A, const std::string& B);
  // A count read from the stream, refused ("Erreur de lecture du flux") when negative or when its
  // elements cannot fit in the bytes left, before anything is allocated.
  static size_t CompteLu(int32_t ACompte, TStream* AFlux, int64_t ATailleElement);
  // How deep object envelopes may nest in what is read (results within results, exceptions
  // holding results): deeper is refused with "Erreur de lecture du flux" before the stack runs out.
  static constexpr int ProfondeurMaxObjets = 256;

 protected:
  // The object read by the envelope, its instantiator having created it (count at 0); a
  // serialisable object frees itself when AAutoLiberation.
  IInterface* LireEnveloppe(TypeClasseFormatSerialisation AFormat, IPtr<IInterface>& AReference,
                            bool AAutoLiberation);
  // The fewest bytes an element of ATailleBinaire bytes takes in this formatter's stream (0 when
  // the formatter cannot tell, as the text formatters).
  virtual int64_t OctetsMinimaux(int64_t) const { return 0; }
  [[noreturn]] void ErreurEcritureType(const TInfoType* AType);
  [[noreturn]] void ErreurLectureType(const TInfoType* AType);

 private:
  class TMethodes;
  std::unique_ptr<TMethodesParametreesFormateur> FMethodes;
  bool FPossedeFlux;
  TStream* FFlux;
  TypeEncodage FEncodage;
  IPtr<IContexteSerialisation> FContexte;
  int FProfondeurLecture = 0;
};
