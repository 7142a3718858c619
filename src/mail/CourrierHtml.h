#pragma once
// One outgoing mail of the program: an HTML body, attachments, recipients of three kinds, a subject
// and custom header lines; it writes the complete mail text that the SMTP client sends after DATA.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mail/ObjetMime.h"
#include "mail/TypesEMail.h"
#include "platform/rtl/ResourceString.h"

// Milliseconds from 1601-01-01 (where the process clock's HeureSystemeMs counts from) to
// 1970-01-01 (where time_t counts from).
inline constexpr int64_t Ms1601A1970 = 11'644'473'600'000;

RESOURCESTRING(CourrierHtml_RS_AdresseMalFormee_S, "L'adresse e-mail \"%s\" est mal formée.");

class TCourrierHtml : public TObjetMime {
 public:
  explicit TCourrierHtml(const std::string& ASeparateur);

  void AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANoms, TypeGenreDestinataireEMail AGenre);
  // Control characters (CR, LF...) of the line become spaces.
  void AjouterEntetePersonnalise(const std::string& ALigne);
  // Characters outside US-ASCII are written as HTML entities, so the part is really 7-bit.
  void SetCorpsHtml(std::string_view AHtml);
  std::string GetCorpsHtml() const;
  static std::string FinHTML() { return "  </body>\r\n</html>"; }
  TObjetMime& AjouterPieceJointe(std::string_view AContenu, const std::string& ANomFichier);
  virtual void Finaliser(const std::string& ADate) { FDateRfc822 = ADate; }
  // The current local date and time, "Tue, 15 Dec 2026 10:00:00 +0100".
  static std::string GetDateRfc822();
  // AHeureSystemeMs counts from 1601, as the process clock's HeureSystemeMs.
  static std::string DateRfc822(int64_t AHeureSystemeMs);
  void EntetesEtContenu(std::string& ATexte, const TypeInfoExpediteurSmtp& AExpediteur) const;

  static TypeNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(const std::string& ANom1, const std::string& ANom2,
                                                               const std::string& AListe);
  [[nodiscard]] static bool TryConstruireNomsEtAdressesEMail(const std::string& ANom1, const std::string& ANom2,
                                                             const std::string& AListe, TypeNomsEtAdressesEMail& AResultat);
  static std::string ExtraireExtension(const std::string& ANomFichier);
  static std::string TypeMedia(const std::string& AExtension);
  // An address in header form: the phrase (quoted, or encoded when not ASCII) and "<address>",
  // the address as AdresseEnEntete writes it.
  static std::string FormaterAdresseEntete(const TypeNomEtAdresseEMail& AAdresse);
  // A header value written by the caller as an address ("address", "Name <address>"): unchanged
  // when ASCII, else read as such an address and written by FormaterAdresseEntete.
  static std::string FormaterAdresseLibre(const std::string& ATexte);

  TypeDestinatairesEMail FDestinataires;
  std::string FObjet;
  std::string FNomMailer;
  std::string FIdentifiant;
  std::string FDateRfc822;
  std::string FDeLaPartDe;
  std::vector<std::string> FEntetesSup;
  bool FAvecAttachement = false;

 private:
  TObjetMime& PartieHtml();
  const TObjetMime& PartieHtml() const;
};

// The HTML 4 name of a character's entity ("eacute" for U+00E9), for Latin-1 and a few common
// others; null when it has none.
[[nodiscard]] const char* NomEntiteHtml(uint32_t ACaractere);
