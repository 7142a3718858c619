/*
 * Reads, shows and edits durations in place, held as a double counted in days. SaisirDuree lays a
 * TChampsSaisieDuree over the host and handles messages until the state kept by
 * TSingletonGestionSaisies leaves esInit; validation keys and loss of focus change that state, not
 * the value. A validation state sends the text through ValiderSaisie, and a refusal either shows a
 * message and resumes the input or cancels it. The host owns the field and may destroy it
 * meanwhile, so the session is asked whether it is alive before its final use. The time-of-day
 * functions go through SaisirDuree with a fixed range.
 */
#include "inputs/SaisieHoraire.h"

#include <cstdio>

#include "core/I_MessageSimple.h"
#include "core/ParametresRegionaux.h"
#include "core/Times.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Nombres.h"
#include "platform/ui/Application.h"

namespace {

// Ceiling for one group of digits, tested after each digit, so a long run is refused well before
// nombre * 10 could overflow.
constexpr int64_t KGroupeMax = 35204649;
// In days. SaisirDuree brings both bounds within plus or minus this value; 20000 * 1440 =
// 28,800,000 minutes still fits the int32_t of EnMinutes.
constexpr double KBorne = 20000;

bool Blanc(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool Chiffre(char c) { return c >= '0' && c <= '9'; }
// Rounds instead of truncating: 510 / 1440 (8 h 30) is not exact in binary, and a product landing
// just under 510 would lose a minute with a plain cast.
int32_t EnMinutes(double AJours) { return static_cast<int32_t>(std::lround(AJours * 1440)); }

// A decimal number with one separator, blanks allowed after it.
bool LireDecimal(const std::string& ATexte, size_t APos, char ASeparateur, double& AValeur) {
  std::string normalise;
  bool separateurVu = false, chiffreVu = false;
  size_t i = APos;
  for (; i < ATexte.size(); ++i) {
    const char c = ATexte[i];
    if (Chiffre(c)) {
      normalise += c;
      chiffreVu = true;
    } else if (c == ASeparateur && !separateurVu) {
      // Whichever separator was typed, TexteEnReel gets a '.': "3,25" becomes "3.25".
      normalise += '.';
      separateurVu = true;
    } else {
      break;
    }
  }
  while (i < ATexte.size() && Blanc(ATexte[i])) ++i;
  // The whole text must be used up: "1,5,2" stops at the second comma and "1,5h" at the h, and
  // both are refused.
  if (i != ATexte.size() || !chiffreVu) return false;
  return TexteEnReel(normalise, AValeur);
}

// The static is built on first use, so a handler can be installed at any point of the start-up. It
// starts empty, which AfficherErreur takes as the default message box.
TAfficheurErreurSaisie& Afficheur() {
  static TAfficheurErreurSaisie a;
  return a;
}

}  // namespace

TSaisieHoraire::TypeErreurSaisieHoraire TSaisieHoraire::ValiderSaisie(const std::string& ATexte,
                                                                       TypeOptionsSaisieDuree AOptions, double AMin,
                                                                       double AMax, double AUnite, double& AValeur) {
  // Set before the tests, so a refusal hands back 0 and not the result of an earlier attempt.
  AValeur = 0;
  const std::string& t = ATexte;
  size_t i = 0;
  while (i < t.size() && Blanc(t[i])) ++i;
  if (i == t.size() || !(t[i] == '+' || t[i] == '-' || Chiffre(t[i]))) return esFormatInvalide;
  const bool negatif = t[i] == '-';
  if (t[i] == '+' || t[i] == '-') {
    ++i;
    while (i < t.size() && Blanc(t[i])) ++i;
    if (i == t.size()) return esFormatInvalide;
  }
  if (!Chiffre(t[i])) return esFormatInvalide;
  // Remembered here because the number loses it: "0830" and "830" both give 830.
  const bool zeroInitial = t[i] == '0';
  const size_t debut = i;
  int64_t nombre = 0;
  for (; i < t.size() && Chiffre(t[i]); ++i) {
    nombre = nombre * 10 + (t[i] - '0');
    if (nombre > KGroupeMax) return esDureeHorsLimite;
  }
  double valeur = 0;
  if (AvecOption(AOptions, SD_EnSequence) || AvecOption(AOptions, SD_EnCentieme)) {
    char separateur = ParametresRegionaux().DecimalSeparator;
    if (i < t.size() && (t[i] == '.' || t[i] == ',' || t[i] == separateur)) separateur = t[i];
    double n = 0;
    // Reads again from the first digit, since nombre holds the whole part only. The sign stays out
    // and is applied further down, for both forms alike.
    if (!LireDecimal(t, debut, separateur, n)) return esFormatInvalide;
    // As decimal hours "1,5" gives 1.5 / 24 = 0.0625 day; as units of 0.25 day it gives 0.375.
    // Decimal hours win when both options are set.
    valeur = AvecOption(AOptions, SD_EnCentieme) ? n / 24 : n * AUnite;
  } else {
    while (i < t.size() && !Chiffre(t[i])) ++i;
    int64_t heures = nombre, minutes = 0;
    if (i == t.size()) {
      // A single group is hours unless it must be split as hhmm. With AMax = 1 the limit is 24
      // hours: "12" stays 12 hours, "830" becomes 8 h 30. With AMax = 100 the limit is 2400 and
      // "830" stays 830 hours. A leading zero forces the split, so "045" is 45 minutes.
      if (zeroInitial || (nombre >= 100 && nombre >= std::llround(AMax * 24))) {
        heures = nombre / 100;
        minutes = nombre % 100;
      }
    } else {
      // The second group is the minutes whatever separates it: "8h30", "8:30" and "8 30" read the
      // same, and "8h5" is five minutes. Trailing text without digits is skipped; a third group is
      // refused.
      for (; i < t.size() && Chiffre(t[i]); ++i) {
        minutes = minutes * 10 + (t[i] - '0');
        if (minutes > KGroupeMax) return esDureeHorsLimite;
      }
      while (i < t.size() && !Chiffre(t[i])) ++i;
      if (i < t.size()) return esFormatInvalide;
    }
    // Covers the split form too: "875" under a one-day limit gives 75 minutes and is refused.
    if (minutes >= 60) return esFormatInvalide;
    valeur = static_cast<double>(heures * 60 + minutes) / 1440;
  }
  if (negatif) valeur = -valeur;
  // With AMax = 1, "24h00" gives exactly 1 and is refused, while "23h59" (1439 / 1440) passes.
  if (valeur < AMin || valeur >= AMax) return esDureeHorsLimite;
  AValeur = valeur;
  return esAucune;
}

std::string TSaisieHoraire::MessageErreur(TypeErreurSaisieHoraire AErreur, TypeOptionsSaisieDuree AOptions, double AMin,
                                          double AMax, double AUnite) {
  if (AErreur == esAucune) return {};
  if (AErreur == esFormatInvalide) return LoadResString(SaisieHoraire_RS_FormatInvalide);
  auto texte = [&](double AJours) -> std::string {
    if (AvecOption(AOptions, SD_EnSequence) && AUnite != 0) return Format("%n", {AJours / AUnite});
    if (AvecOption(AOptions, SD_EnCentieme))
      return TCustomTime::CentihourToString(TCustomTime::MinuteToCentihour(EnMinutes(AJours)));
    return TCustomTime::MinuteToString(EnMinutes(AJours));
  };
  return FormatRes(AvecOption(AOptions, SD_TraitementHeure) ? SaisieHoraire_RS_HeureHorsLimite
                                                             : SaisieHoraire_RS_DureeHorsLimite,
                   {texte(AMin), texte(AMax)});
}

std::string TSaisieHoraire::TexteInitial(double AValeur, TypeOptionsSaisieDuree AOptions, double AUnite) {
  if (AvecOption(AOptions, SD_AutoriserValeurIndefinie) && std::isnan(AValeur)) return {};
  if (std::isnan(AValeur)) AValeur = 0;
  // A unit under half a minute rounds to 0 here and is not used as a divisor; the value is then
  // shown in one of the formats below.
  if (AvecOption(AOptions, SD_EnSequence) && std::lround(AUnite * 1440) != 0) {
    std::string r = ReelEnTexte(AValeur / AUnite, 'f', 2);
    for (char& c : r)
      if (c == '.') c = ParametresRegionaux().DecimalSeparator;
    return r;
  }
  if (AvecOption(AOptions, SD_EnCentieme))
    return TCustomTime::CentihourToString(TCustomTime::MinuteToCentihour(EnMinutes(AValeur)));
  if (AvecOption(AOptions, SD_TraitementHeure)) return TCustomTime::FormatHeure(AValeur);
  return TCustomTime::MinuteToString(EnMinutes(AValeur));
}

// ---------------------------------------------------------------------------------------------------

TChampsSaisieDuree::TChampsSaisieDuree(TComponent* AOwner, const TRect& ARect, double AMin, double AMax, double AUnite,
                                       TypeOptionsSaisieDuree AOptions)
    : TVrEdit(AOwner),
      TraitementHeure(AvecOption(AOptions, SD_TraitementHeure)),
      VideAutorise(AvecOption(AOptions, SD_AutoriserValeurVide) || AvecOption(AOptions, SD_AutoriserValeurIndefinie)),
      Max(AMax),
      Min(AMin),
      Unite(AUnite),
      Options(AOptions) {
  // Stays hidden until SaisirDuree has filled and placed it; DoExit ignores a hidden field.
  SetVisible(false);
  PreparerChampEnPlace(*this);
  SetHeight(ARect.Height());
  TabStop = false;
  FFace = CreerFaceSaisie(this);
}

TChampsSaisieDuree::~TChampsSaisieDuree() { DetacherFaceSaisie(FFace); }

TSaisieHoraire::TypeErreurSaisieHoraire TChampsSaisieDuree::ValiderValeur(double& AValeur) const {
  // AValeur is left alone here; SaisirDuree puts its own empty value in when the text is empty.
  if (Text().empty() && VideAutorise) return TSaisieHoraire::esAucune;
  return TSaisieHoraire::ValiderSaisie(Text(), Options, Min, Max, Unite, AValeur);
}

void TChampsSaisieDuree::AfficherErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const {
  const std::string m = TSaisieHoraire::MessageErreur(AErreur, Options, Min, Max, Unite);
  if (Afficheur())
    Afficheur()(m);
  else
    AfficherMessageOk(m);
}

void TChampsSaisieDuree::WndProc(TMessage& AMessage) {
  // Passing false lets Return or Tab validate an empty field, so that ValiderValeur decides
  // whether empty is allowed.
  if (IntercepterToucheSaisie(AMessage, ToucheValidationRetourTabulation, false, *this, ToucheValidation)) return;
  TVrEdit::WndProc(AMessage);
}

void TChampsSaisieDuree::KeyPress(uint32_t& AKey) {
  if (AvecOption(Options, SD_EnCentieme) && AvecOption(Options, SD_EnSequence)) {
    const bool permis = (AKey >= '0' && AKey <= '9') || AKey == '.' || AKey == ',' || AKey == '-' || AKey == '+' ||
                        AKey == static_cast<uint32_t>(ParametresRegionaux().DecimalSeparator) || AKey == VK_BACK ||
                        AKey == 3 || AKey == 22 || AKey == 24;
    // A zero key marks the character as refused. Accepted control characters keep their value but
    // skip the inherited KeyPress.
    if (!permis) AKey = 0;
    if (AKey == 0 || AKey < 0x20) return;
  }
  TVrEdit::KeyPress(AKey);
}

void TChampsSaisieDuree::DoExit() {
  TVrEdit::DoExit();
  // Only an input still open is ended by losing the focus. A state already set by a key is kept,
  // also while the error message holds the focus.
  if (TSingletonGestionSaisies::EtatSaisie() == esInit && Visible())
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
}

// Tab and Return validate the input, so the field must ask for them or dialog navigation would
// take them first.
intptr_t TChampsSaisieDuree::TouchesVoulues() const { return DLGC_WANTALLKEYS | DLGC_WANTTAB | TVrEdit::TouchesVoulues(); }

void DefinirAfficheurErreurSaisie(TAfficheurErreurSaisie AAfficheur) { Afficheur() = std::move(AAfficheur); }

bool SaisirDuree(TWinControl* AHote, const TRect& ARect, double AMin, double AMax, double AUnite,
                 TypeToucheDeValidation& ATouche, double& AValeur, TypeOptionsSaisieDuree AOptions) {
  const double vide = AvecOption(AOptions, SD_AutoriserValeurIndefinie) ? ValeurIndefinie() : 0.0;
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
    return false;
  }
  AMax = std::min(AMax, KBorne);
  AMin = std::max(AMin, -KBorne);
  // Owned by AHote: if the host dies during the loop the field goes with it and this pointer
  // dangles, hence the ChampVivant tests.
  auto* champ = new TChampsSaisieDuree(AHote, ARect, AMin, AMax, AUnite, AOptions);
  TSessionSaisie session(AHote, *champ, champ->Face());
  // A time of day reads from the left, a duration lines up on its last digit.
  champ->SetAlignment(champ->TraitementHeure ? taLeftJustify : taRightJustify);
  champ->SetParent(AHote);
  champ->MaxLength = 12;
  const std::string initial = TSaisieHoraire::TexteInitial(AValeur, AOptions, AUnite);
  champ->SetText(initial);
  const TRect r = ConvertirViaInterface(AHote, ARect);
  champ->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  champ->SetVisible(true);
  champ->SelectAll();
  champ->FocusSiPossible();

  TEtatSaisie etat = esInit;
  while (etat == esInit) {
    const bool continuer = session.TraiterUnMessage();
    etat = TSingletonGestionSaisies::EtatSaisie();
    if (!continuer) {
      etat = esAnnulation;
      break;
    }
    // Cancellation and error leave through the loop condition; what remains below is a validation,
    // whose text must still be accepted.
    if (etat == esInit || etat == esAnnulation || etat == esError) continue;
    const TSaisieHoraire::TypeErreurSaisieHoraire erreur = champ->ValiderValeur(AValeur);
    if (erreur == TSaisieHoraire::esAucune) break;
    // The input is being closed from outside, so a refused text cancels quietly instead of opening
    // a message.
    if (etat == esValidationParSortirSiEnSaisie) {
      etat = esAnnulation;
      break;
    }
    champ->AfficherErreur(erreur);
    // Messages run while the error is on screen, and the host may be gone by the time it closes.
    if (!session.ChampVivant()) {
      etat = esAnnulation;
      break;
    }
    // With the focus back in the field, the starting text returns and the loop resumes; otherwise
    // the input is cancelled.
    if (champ->Focused()) {
      champ->SetText(initial);
      champ->SelectAll();
      etat = esInit;
    } else {
      etat = esAnnulation;
    }
    TSingletonGestionSaisies::SetEtatSaisie(etat);
  }
  TSingletonGestionSaisies::SetEtatSaisie(etat);
  const bool vivant = session.ChampVivant();
  const bool pris = vivant && etat != esAnnulation && etat != esError;
  ATouche = vivant ? champ->ToucheValidation : tvAucune;
  // Also overrides the 0 or the partial result a refused attempt left in AValeur.
  if (!pris || (vivant && champ->Text().empty())) AValeur = vide;
  if (vivant) {
    champ->SetVisible(false);
    delete champ;
  }
  return pris;
}

bool SaisirHeureDansRectangle(TWinControl* AHote, const TRect& ARect, TypeToucheDeValidation& ATouche, double& AValeur,
                              std::string& ATexte) {
  double copie = AValeur;
  // The range is one day, its end excluded. The unit of 0 is not used, as SD_EnSequence is not
  // set.
  const bool r = SaisirDuree(AHote, ARect, 0, 1, 0, ATouche, copie, OptionSD(SD_TraitementHeure));
  AValeur = copie;
  ATexte = TCustomTime::FormatHeure(AValeur);
  return r;
}

bool SaisirHoraire(TVrPanelEdit* APanel, TypeToucheDeValidation& ATouche, double& AValeur, std::string& ATexte) {
  ATexte.clear();
  return SaisirHeureDansRectangle(APanel, static_cast<IControleFacadeEdition*>(APanel)->RectTexte(), ATouche, AValeur,
                                  ATexte);
}
