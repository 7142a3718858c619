#include "net/GestionnaireCertificat.h"

#include <algorithm>

#include "core/OptionsSolvard.h"
#include "core/VrTickCount.h"
#include "platform/rtl/Format.h"

TypeGenreJeuCles& TGestionnaireCertificat::GenreJeuClesInstallation() {
  static TypeGenreJeuCles genre = gjcUtilisateur;
  return genre;
}

IPtr<ICertificat> TGestionnaireCertificat::InstallerCertificat(const std::vector<uint8_t>& ACertificat,
                                                               const TypeMotDePasseOffusque& AMotDePasse) {
  IPtr<IMagasinCertificats> pfx = ImporterMagasinPfx(ACertificat, AMotDePasse, GenreJeuClesInstallation(), false);
  IPtr<ICertificat> client = ChercherCertificatClient(pfx, false);
  IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats("MY", false);
  IPtr<ICertificat> stocke = my->AjouterCertificat(client, "");
  try {
    stocke->VerifierClePrivee();
  } catch (...) {
    // No certificate without a usable key may stay in "MY".
    IPtr<ICertificat> copie = stocke->Dupliquer();
    try {
      my->SupprimerCertificat(copie);
    } catch (const std::exception&) {
      // The key's error is the one to report.
    }
    throw;
  }
  return stocke;
}

TResultatRechercheCertificat TGestionnaireCertificat::RechercherCertificat(const std::string& ANumeroHebergement) {
  TResultatRechercheCertificat r;
  const TypeOptionsSolvard& options = OptionsSolvard();
  const bool suppressionPermise = !options.debug || options.EffacerCertificatExpire;
  const std::string recherche = Format("E=%0:s@", {ANumeroHebergement});
  try {
    IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats("MY", false);
    const int64_t maintenant = HeureSystemeMs();
    for (auto& c : my->GetCertificats()) {
      if (c->GetNomSujet(CERT_X500_NAME_STR).find(recherche) == std::string::npos) continue;
      if (!c->EstValideA(maintenant)) {
        r.TickcountAbsFinValidite = std::max(r.TickcountAbsFinValidite, c->GetFinValidite());
        if (suppressionPermise) my->SupprimerCertificat(c);
      } else if (c->AClePrivee()) {
        r.Certificat = c;
      } else if (suppressionPermise) {
        my->SupprimerCertificat(c);
      }
    }
  } catch (const std::exception&) {
    // The search ends silently with what it gathered.
  }
  return r;
}
