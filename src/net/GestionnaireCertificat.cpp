/*
 * Installs, finds and removes the user's client certificate in the "MY" store, and reports
 * browsers that could not receive a copy. Installation goes from the PKCS #12 blob to a temporary
 * store, then to "MY", where the private key is tried before the certificate is returned. A search
 * also cleans up: unusable certificates of the hosting number are deleted as they are met.
 */
#include "net/GestionnaireCertificat.h"

#include <algorithm>

#include "core/OptionsSolvard.h"
#include "core/VrTickCount.h"
#include "net/ExceptionAvecTitre.h"
#include "platform/certstore/Magasin.h"
#include "platform/rtl/Format.h"

namespace {

// Does nothing for an empty list. Otherwise it gathers one line per failed browser into a single
// exception, with the advice at the end.
void SignalerEchecsCopies(const std::vector<certstore::TEchecCopieNavigateur>& AEchecs) {
  if (AEchecs.empty()) return;
  std::string texte;
  for (const auto& e : AEchecs)
    texte += FormatRes(GestionnaireCertificat_RS_CopieNavigateurImpossible_SSS, {e.Navigateur, e.Dossier, e.Raison}) + "\n";
  texte += LoadResString(GestionnaireCertificat_RS_CopieNavigateurSolution);
  throw TExceptionAvecTitre(LoadResString(GestionnaireCertificat_RS_TitreCopieNavigateur), texte, "");
}

}  // namespace

TypeGenreJeuCles& TGestionnaireCertificat::GenreJeuClesInstallation() {
  static TypeGenreJeuCles genre = gjcUtilisateur;
  return genre;
}

IPtr<ICertificat> TGestionnaireCertificat::InstallerCertificat(const std::vector<uint8_t>& ACertificat,
                                                               const TypeMotDePasseOffusque& AMotDePasse,
                                                               IPtr<ICertificat>* AStocke) {
  IPtr<IMagasinCertificats> pfx = ImporterMagasinPfx(ACertificat, AMotDePasse, GenreJeuClesInstallation(), false);
  IPtr<ICertificat> client = ChercherCertificatClient(pfx, false);
  IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats("MY", false);
  IPtr<ICertificat> stocke = my->AjouterCertificat(client, "");
  try {
    // The key is tried on the stored certificate, not on the imported one, since the stored one is
    // what callers will use.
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
  if (AStocke) *AStocke = stocke;
  SignalerEchecsCopies(certstore::DerniersEchecsCopiesNavigateurs());
  return stocke;
}

void TGestionnaireCertificat::VerifierCopiesNavigateurs(const IPtr<ICertificat>& ACertificat) {
  SignalerEchecsCopies(certstore::AssurerCopiesNavigateurs(*ACertificat->GetContexte(false)));
}

void TGestionnaireCertificat::RetirerCertificat(const IPtr<ICertificat>& ACertificat) {
  IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats("MY", false);
  my->SupprimerCertificat(ACertificat->Dupliquer());
}

TResultatRechercheCertificat TGestionnaireCertificat::RechercherCertificat(const std::string& ANumeroHebergement) {
  TResultatRechercheCertificat r;
  const TypeOptionsSolvard& options = OptionsSolvard();
  // Outside debug mode deletion is always on; in debug mode it needs EffacerCertificatExpire.
  const bool suppressionPermise = !options.debug || options.EffacerCertificatExpire;
  // The "E=" and "@" around the number prevent partial matches: "E=123@" is not found in
  // "E=1234@".
  const std::string recherche = Format("E=%0:s@", {ANumeroHebergement});
  try {
    IPtr<IMagasinCertificats> my = OuvrirMagasinCertificats("MY", false);
    const int64_t maintenant = HeureSystemeMs();
    for (auto& c : my->GetCertificats()) {
      if (c->GetNomSujet(CERT_X500_NAME_STR).find(recherche) == std::string::npos) continue;
      // Certificates that are not yet valid take this branch too, not only expired ones.
      if (!c->EstValideA(maintenant)) {
        r.TickcountAbsFinValidite = std::max(r.TickcountAbsFinValidite, c->GetFinValidite());
        if (suppressionPermise) my->SupprimerCertificat(c);
      } else if (c->AClePrivee()) {
        // When several valid certificates have a key, the last one enumerated is kept.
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
