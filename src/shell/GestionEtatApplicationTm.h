#pragma once
// The state manager of the launcher: it leads the user from the first entries to the opened console,
// choosing for each state the frame, picture, text and button caption of the window.

#include <string>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationIdentifiants,
               "La gestion de l'hébergement nécessite l'utilisation d'une console d'administration.\r\n"
               "Pour y accéder, renseignez les éléments suivants :");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationFacture,
               "Lors de la première connexion, l'installation d'un certificat est requise. Pour que nous puissions "
               "l'installer, vous devez renseigner le numéro de votre dernière facture liée à l'hébergement.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeFacture,
               "Afin que nous puissions en installer un nouveau, vous devez renseigner le numéro de la dernière "
               "facture liée à l'hébergement.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationConnexion,
               "Le certificat a bien été installé. Cliquez sur \"Se connecter à la console d'hébergement\" pour ouvrir la "
               "console dans votre navigateur.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationMotDePasse,
               "Vous disposez d'un mot de passe temporaire. Pour pouvoir accéder à la console d'administration, vous "
               "devez personnaliser votre mot de passe.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationActivation,
               "Lors de la première connexion, l'installation d'un certificat est requise. Pour que nous puissions "
               "l'installer, vous devez renseigner le code d'activation qui vient de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeActivation,
               "Afin que nous puissions en installer un nouveau, vous devez renseigner le code d'activation qui vient "
               "de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeCertificat_S,
               "Le certificat sécurisant votre console a expiré depuis le %0:s");
RESOURCESTRING(GestionEtatApplicationTm_RS_SeConnecter, "Se connecter à la console d'hébergement");
RESOURCESTRING(GestionEtatApplicationTm_RS_Valider, "Valider");
// The client product from which the hosted server's console is reached.
RESOURCESTRING(GestionEtatApplicationTm_RS_InstallerCertificat, "Installer le certificat");
class IGestionEtatApplication : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionEtatApplication, "{6D0C5A41-2F61-4B83-9A0E-3C1B7E4F5A12}");
  virtual void ChangerEtat(int AEtat) = 0;
  virtual int Etat() = 0;
};

class TFicheLanceurSolvard;

// States 1 to 5: the frame, picture, text and button caption of each.
class TGestionEtatApplicationTm : public TObjetInterfacable, public IGestionEtatApplication {
 public:
  TGestionEtatApplicationTm(TFicheLanceurSolvard* AFiche, TSessionClientsHttp& ASession, IPtr<IAttente> AAttente,
                            IPtr<IInformationApplication> AInfo);
  void ChangerEtat(int AEtat) override;
  int Etat() override { return FEtat; }
  // The product named in the texts of this edition.
  static std::string NomProduit(const IPtr<IInformationApplication>& AInfo);
  // The text of states 3 and 4: the expiry of the last certificate, or the first-time text.
  static std::string TexteEtatCertificat(int64_t AExpiration, const std::string& AFinValidite,
                                         const std::string& AIndication);

 private:
  TFicheLanceurSolvard* FFiche;
  TSessionClientsHttp& FSession;
  IPtr<IAttente> FAttente;
  IPtr<IInformationApplication> FInfo;
  int FEtat = 0;
};
