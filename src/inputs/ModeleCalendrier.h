#pragma once
// The month calendar and the date edit without their windows: the six-week grid, the bounds and
// forbidden days, the month list of the navigation, keyboard moves, and the checking of a typed
// date. Dates are TDateTime values; "today" is read from the program's clock.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/DateHeure.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Couleur.h"
#include <map>
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ModeleCalendrier_RS_BadRange, "La date doit être comprise entre %s et %s");
RESOURCESTRING(ModeleCalendrier_RS_ForbiddenDOW, "Ce jour de la semaine (%s) n'est pas autorisé");
RESOURCESTRING(ModeleCalendrier_RS_ForbiddenDate, "Cette date ne fait pas partie des dates autorisées");
RESOURCESTRING(ModeleCalendrier_RS_BadFormat, "Ce format de date n'est pas valide");

enum TbsDaysOfWeek : uint8_t { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TbsDaysOfWeeks = uint8_t;  // bit n: the day of ordinal n
constexpr TbsDaysOfWeeks JourDansEnsemble(TbsDaysOfWeek AJour) { return static_cast<TbsDaysOfWeeks>(1u << AJour); }

enum TypeModeAffichageMois : uint8_t { MAM_AnneeCivile, MAM_TousEntreMinEtMax };

// How a marked date is drawn.
struct TypeStyleDateMarquees {
  TFontStyles Styles = 0;
  TColor CouleurTexte = 0x00776E6B;
  TColor CouleurBordure = 0x00C5C5C5;
  uint16_t Bordure = 1;
};

// Today at midnight, local time, on the program's clock.
TDateTime AujourdHui();
// The date moved by months, its day clamped to the last day of the target month.
TDateTime IncMonth(TDateTime ADate, int AMois);
int JoursDansMois(int AAnnee, int AMois);
inline int64_t JourEntier(TDateTime ADate) { return static_cast<int64_t>(ADate); }

// Keys of the grid.
enum class TypeToucheCalendrier : uint8_t { Gauche, Droite, Haut, Bas, PageHaut, PageBas, Debut, Fin };

class TModeleCalendrier {
 public:
  struct TCellule {
    TDateTime Date = 0;
    bool DansLeMois = false;
    bool Interdite = false;
    bool Selectionnee = false;
    bool EstAujourdHui = false;
    bool Passee = false;
  };

  TModeleCalendrier();

  [[nodiscard]] TDateTime Date() const { return FDate; }
  // Brought inside the bounds; the time of day stays.
  void SetDate(TDateTime ADate);
  [[nodiscard]] TDateTime DateMin() const { return FDateMin; }
  [[nodiscard]] TDateTime DateMax() const { return FDateMax; }
  void SetDateMin(TDateTime ADate);  // 0: no lower bound
  void SetDateMax(TDateTime ADate);  // 0: no upper bound
  // Both bounds at once (in either order) and the current date brought inside them.
  void SetBornes(TDateTime AMin, TDateTime AMax, TDateTime ADate);

  TbsDaysOfWeek FirstDayOfWeek = Mon;
  TbsDaysOfWeeks JoursInterdits = 0;
  TypeModeAffichageMois ModeAffichageMois = MAM_AnneeCivile;
  bool GriserDatesPassees = false;
  bool Quadrillage = false;
  // Styles of marked dates, by whole day.
  std::map<int64_t, TypeStyleDateMarquees> DatesMarquees;

  void AjouterDateInterdite(TDateTime ADate) { FDatesInterdites.insert(JourEntier(ADate)); }
  void AjouterPeriodeInterdite(TDateTime APremiere, TDateTime ADerniere);
  void AjouterDatesInterdites(const std::vector<TDateTime>& ADates);
  void AjouterJourInterdit(TbsDaysOfWeek AJour) { JoursInterdits |= JourDansEnsemble(AJour); }
  [[nodiscard]] const std::set<int64_t>& DatesInterdites() const { return FDatesInterdites; }

  [[nodiscard]] bool EstDateInterdite(TDateTime ADate) const;
  // Position of the first of the month in the first row: 1 in the first column, -5 in the last.
  [[nodiscard]] int DecalagePremiereCellule() const;
  [[nodiscard]] TDateTime PremiereDateAffichee() const;
  // Six weeks of seven days from PremiereDateAffichee().
  [[nodiscard]] std::array<TCellule, 42> Grille() const;
  // The grid as the HTML table the calendar's document lays out and paints: a header row of short
  // day names and six weeks; each cell's id is the whole day number of its date.
  // The fixed light greys of forbidden days, of past days' shading and of the cells' lines; a dark
  // theme passes its own.
  struct TCouleursGrille {
    TColor Interdite = 0x00E2E2E2;
    TColor Passee = 0x00F8F8F8;
    TColor Quadrillage = 0x00E2E2E2;
  };
  [[nodiscard]] std::string ConstruireHtml(const TCouleursGrille& ACouleurs) const;
  [[nodiscard]] std::string ConstruireHtml() const { return ConstruireHtml(TCouleursGrille{}); }
  // The weekday of each column.
  [[nodiscard]] std::array<TbsDaysOfWeek, 7> EnTetes() const;

  // The months the navigation offers (first day of each); true when the list changed.
  bool RemplirMois();
  [[nodiscard]] const std::vector<TDateTime>& MoisAffiches() const { return FMoisAffiches; }
  // Long month names, with the year when the list spans several years.
  [[nodiscard]] std::vector<std::string> LibellesMois() const;
  [[nodiscard]] bool AvecAnnee() const;
  // Position of (year, month) in the list; -1 or -2 (before / after the list) when absent.
  [[nodiscard]] int IndiceMois(int AAnnee, int AMois) const;
  // The navigation's month list item chosen.
  void MoisChoisi(int AIndice);
  // The year typed in the navigation; a year outside 1761..9999 is ignored (false).
  bool AnneeChoisie(int AAnnee);
  void ChangerMois(int AAnnees, int AMois);
  // A click on a day: selected unless forbidden (false).
  bool Cliquer(TDateTime ADate);
  // A key in the grid: the date moves to the nearest allowed day in that direction within the
  // bounds; false when there is none.
  bool Deplacer(TypeToucheCalendrier ATouche);

  // The date edit's correction of a date: the date to use and why (0 allowed, 1 out of bounds,
  // 2 forbidden weekday, 3 forbidden date).
  struct TCorrection {
    TDateTime Date;
    int Raison;
  };
  [[nodiscard]] TCorrection CorrigerDate(TDateTime ADate) const;

 private:
  TDateTime FDate;
  TDateTime FDateMin;
  TDateTime FDateMax;
  std::set<int64_t> FDatesInterdites;
  std::vector<TDateTime> FMoisAffiches;
};

// The date edit's texts in the regional order: display format, edit mask and empty text, the
// reading of a typed text, and the tip shown for a wrong one.
class TModeleEditionDate {
 public:
  TModeleEditionDate();
  TModeleCalendrier Calendrier;

  [[nodiscard]] const std::string& FormatAffichage() const { return FFormatAffichage; }
  [[nodiscard]] const std::string& MasqueSaisie() const { return FMasqueSaisie; }
  [[nodiscard]] const std::string& TexteVide() const { return FTexteVide; }
  [[nodiscard]] std::string TexteDate(TDateTime ADate) const;
  // Reads a text written with the display format; false when it is no valid date (year 1..9999).
  [[nodiscard]] bool LireTexte(const std::string& ATexte, TDateTime& ADate) const;
  // An allowed date read from the text: the date. A wrong one: the tip to show (empty while the year
  // is still being typed).
  struct TVerification {
    bool Acceptee = false;
    TDateTime Date = 0;
    std::string Conseil;
  };
  [[nodiscard]] TVerification VerifierTexte(const std::string& ATexte) const;

 private:
  std::string FFormatAffichage;
  std::string FMasqueSaisie;
  std::string FTexteVide;
};
