#pragma once
// The user's client certificate in the personal store "MY": installed from the PKCS #12 blob the
// hosting service delivers, and found again for a hosting number at every start (clearing the
// hosting's certificates that can no longer serve).

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"
#include "core/I_Certificat.h"
#include "core/Offuscation.h"
#include "net/Certificat.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionnaireCertificat_RS_TitreCopieNavigateur, "Certificat non transmis au navigateur");
RESOURCESTRING(GestionnaireCertificat_RS_CopieNavigateurImpossible_SSS,
               "Le certificat est installé dans votre magasin de certificats personnel, mais le navigateur %0:s "
               "n'a pas pu le recevoir (%1:s) : %2:s");
RESOURCESTRING(GestionnaireCertificat_RS_CopieNavigateurSolution,
               "Fermez ce navigateur ou vérifiez les droits de son dossier, puis connectez-vous à nouveau : "
               "la console ne sera ouverte qu'une fois le certificat transmis.");

struct TResultatRechercheCertificat {
  IPtr<ICertificat> Certificat;
  // The latest end of validity among the hosting's certificates found outside their validity
  // period (milliseconds since 1601); 0 when none.
  int64_t TickcountAbsFinValidite = 0;
};

class TGestionnaireCertificat : public TClasseNonInstanciable {
 public:
  // The certificate as stored in "MY". When its private key cannot be used once stored, the stored
  // copy is deleted and the key's error raised. When a browser's database could not receive its
  // copy, the certificate stays stored (AStocke, when given, receives it first) and a
  // TExceptionAvecTitre says which browser and why.
  static IPtr<ICertificat> InstallerCertificat(const std::vector<uint8_t>& ACertificat, const TypeMotDePasseOffusque& AMotDePasse,
                                               IPtr<ICertificat>* AStocke = nullptr);
  // Gives the certificate to every browser database that lacks it (one found again at a later
  // start, a browser profile created since); raises the same TExceptionAvecTitre when one cannot
  // receive it.
  static void VerifierCopiesNavigateurs(const IPtr<ICertificat>& ACertificat);
  // Removes a certificate from the user's "MY" (and so from the browsers' databases).
  static void RetirerCertificat(const IPtr<ICertificat>& ACertificat);
  // The hosting's certificates are those whose subject (X.500 form) contains "E=<number>@". Never raises.
  static TResultatRechercheCertificat RechercherCertificat(const std::string& ANumeroHebergement);

 private:
  friend class TGestionnaireCertificatTestApi;
  static TypeGenreJeuCles& GenreJeuClesInstallation();
};

// Lets tests choose where the keys of an installed blob go (the program always uses the user's key set).
class TGestionnaireCertificatTestApi {
 public:
  static void SetGenreJeuCles(TypeGenreJeuCles AGenre) { TGestionnaireCertificat::GenreJeuClesInstallation() = AGenre; }
};
