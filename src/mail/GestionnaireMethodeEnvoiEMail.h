/*
 * Ties together three choices that depend on the mail settings: how to send, how to convert, and
 * which protection guards the sending. The manager keeps the registered constructors in a list and
 * asks them one by one, while the converter and the protection each come from a single source
 * given at construction. Constructors must be registered before a method is asked for, since an
 * empty list yields null. The standard source builds a converter that carries its own copy of the
 * settings.
 */
#pragma once
// Chooses the sending method for the mail settings among registered constructors, and hands out
// the converter of HTML mails into SMTP mails and the optional send protection.

#include <vector>

#include "core/ObjetInterfacable.h"
#include "mail/I_EMail.h"

class IConstructeurMethodeEnvoiEMail : public virtual IInterface {
 public:
  VR_INTERFACE(IConstructeurMethodeEnvoiEMail, "{9C4E1B7A-2D3F-4A85-B6E0-7F18C2D9A341}");
  virtual bool Accepte(const TypeParametresSmtp& AParametres) = 0;
  // ObtenirMethodeEnvoi calls this only after Accepte has returned true for the same settings.
  virtual IPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) = 0;
};

class IInstanciateurConvertisseurEMail : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurConvertisseurEMail, "{1F7D3C2B-8E4A-4B69-A0D5-3E9C6B2F8A17}");
  virtual IPtr<IConvertisseurEMail> Instancier(const TypeParametresSmtp& AParametres) = 0;
};

class IInstanciateurProtectionEnvoi : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurProtectionEnvoi, "{6B2A9E4D-1C7F-4D38-8A5B-0E3F9C7D2B64}");
  virtual IPtr<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) = 0;
};

class IGestionnaireMethodeEnvoiEMail : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionnaireMethodeEnvoiEMail, "{D4A8F2C6-3B1E-4E97-9F05-8C7B2A6E1D39}");
  virtual IPtr<IMethodeEnvoiEMail> ObtenirMethodeEnvoi(const TypeParametresSmtp& AParametres) = 0;
  virtual IPtr<IConvertisseurEMail> ObtenirConvertisseur(const TypeParametresSmtp& AParametres) = 0;
  virtual IPtr<IProtectionEnvoi> ObtenirProtection(const TypeParametresSmtp& AParametres) = 0;
  virtual void AjouterConstructeur(const IPtr<IConstructeurMethodeEnvoiEMail>& AConstructeur) = 0;
};

class TConstructeurMethodeEnvoiEMail : public TObjetInterfacable, public IConstructeurMethodeEnvoiEMail {
 public:
  TConstructeurMethodeEnvoiEMail() : TObjetInterfacable(true) {}
};

class TGestionnaireMethodeEnvoiEMail : public TObjetInterfacable, public IGestionnaireMethodeEnvoiEMail {
 public:
  TGestionnaireMethodeEnvoiEMail(IPtr<IInstanciateurConvertisseurEMail> AConvertisseurs, IPtr<IInstanciateurProtectionEnvoi> AProtections)
      : TObjetInterfacable(true), FConvertisseurs(std::move(AConvertisseurs)), FProtections(std::move(AProtections)) {}
  IPtr<IMethodeEnvoiEMail> ObtenirMethodeEnvoi(const TypeParametresSmtp& AParametres) override;
  IPtr<IConvertisseurEMail> ObtenirConvertisseur(const TypeParametresSmtp& AParametres) override {
    // Called with no null test, unlike the protection source: the manager must be constructed with
    // a converter source.
    return FConvertisseurs->Instancier(AParametres);
  }
  IPtr<IProtectionEnvoi> ObtenirProtection(const TypeParametresSmtp& AParametres) override {
    // Without a source there is no protection, so callers must expect null.
    return FProtections ? FProtections->Instancier(AParametres) : nullptr;
  }
  void AjouterConstructeur(const IPtr<IConstructeurMethodeEnvoiEMail>& AConstructeur) override {
    // Adds at the end without looking for duplicates, so an earlier constructor that accepts the
    // same settings keeps precedence. The pointer must not be null, because ObtenirMethodeEnvoi
    // dereferences each entry it reaches.
    FConstructeurs.push_back(AConstructeur);
  }

 private:
  std::vector<IPtr<IConstructeurMethodeEnvoiEMail>> FConstructeurs;
  IPtr<IInstanciateurConvertisseurEMail> FConvertisseurs;
  IPtr<IInstanciateurProtectionEnvoi> FProtections;
};

// The standard converter: every HTML mail written for the sender in use, one date for the batch.
class TConvertisseurEMail : public TObjetInterfacable, public IConvertisseurEMail {
 public:
  explicit TConvertisseurEMail(const TypeParametresSmtp& AParametres) : TObjetInterfacable(true), FParametres(AParametres) {}
  void Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml, const TypeNomEtAdresseEMail& AExpediteurImpose,
                 bool AInhiberCopieCourrier) override;

 private:
  // Held by value, so the converter does not depend on the caller's object staying alive.
  TypeParametresSmtp FParametres;
};

class TInstanciateurConvertisseurStandard : public TObjetInterfacable, public IInstanciateurConvertisseurEMail {
 public:
  TInstanciateurConvertisseurStandard() : TObjetInterfacable(true) {}
  IPtr<IConvertisseurEMail> Instancier(const TypeParametresSmtp& AParametres) override {
    return CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(AParametres);
  }
};
