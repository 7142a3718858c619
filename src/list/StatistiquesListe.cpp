/*
 * Computes the figures and groups behind a list's statistics, and links them to the list on
 * screen. Numeric cells become lines of a TXiStatsData, from which CalculerStatsColonne draws
 * count, minimum, maximum, sum and average for one cell type. TGenStatsObject::Calculer uses those
 * results to choose how finely to group, then sorts the cells of the studied level into coloured
 * groups. TGenStatsObjectListe supplies the cells, column by column, and shows results back on the
 * grid by highlighting, selecting or framing. Calculer starts from empty results, so it can be run
 * again after a change of cells or level.
 */
#include "list/StatistiquesListe.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "list/ColonnesListe.h"
#include "list/ExtentsListe.h"
#include "list/GardeZoneDessin.h"
#include "list/PeintreCellules.h"
#include "list/PeintureListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Format.h"

// Describes the fields by name, type and offset, once for the program. The names are keys: the
// sort on "FChampTri" declared by TXiStatsData refers to the one registered here.
const TInfoType* VrInfoType(TLigneData*) {
  static const TInfoType info = [] {
    const TLigneData l;
    // An offset is the distance from the start of a sample line to its field, so the sample has to
    // live just while the table is built.
    auto decalage = [&l](const void* AChamp) {
      return static_cast<size_t>(static_cast<const char*>(AChamp) - reinterpret_cast<const char*>(&l));
    };
    return detail_infotype::Enregistrement<TLigneData>("TLigneData",
                                                       {{"FChampTri", InfoType<int32_t>(), decalage(&l.FChampTri)},
                                                        {"FColonne", InfoType<int32_t>(), decalage(&l.FColonne)},
                                                        {"FLevel", InfoType<int32_t>(), decalage(&l.FLevel)},
                                                        {"FType", InfoType<uint8_t>(), decalage(&l.FType)}});
  }();
  return &info;
}

// The gate for statistics: a type refused here gets no line, no figures and no share in the
// distinct values. A type added here also needs its case in CalculerStatsColonne, or its sum and
// average stay at zero.
bool EstTypeStatistique(TypeDrawCell AType) {
  switch (AType) {
    case dwNombre:
    case dwCurrency:
    case dwDate:
    case dwPeriode:
    case dwTime:
    case dwDuree:
    case dwCoche:
    case dwValTexte:
    case dwNote:
    case dwNoteBareme:
    case dwCoeff:
    case dwBareme:
    case dwBonus: return true;
    default: return false;
  }
}

namespace {

// One filter for every pass: a negative level takes them all.
bool NiveauRetenu(int32_t ALevel, int32_t ANiveau) { return ANiveau < 0 || ALevel == ANiveau; }

// Compares instead of subtracting, so distant values cannot overflow.
int Signe(int64_t A, int64_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

// The shortest text that reads back as the value, with the regional decimal separator.
std::string TexteReel(double AValeur) {
  // The shortest form of a double fits well within 32 characters, so the conversion cannot run out
  // of room. With a comma as separator, 0.1 gives "0,1".
  char t[32];
  const auto fin = std::to_chars(t, t + sizeof t, AValeur).ptr;
  std::string r(t, fin);
  for (char& c : r)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  return r;
}

// Hours, minutes and seconds of the time part of a day count (the part after the day's start).
void DecomposerHeure(double AValeur, int64_t& AJours, int& AHeure, int& AMinute, int& ASeconde) {
  // Rounding down keeps the time part positive for a negative value too: -0.25 is day -1 at 18:00,
  // and 1.75 is day 1 at 18:00.
  const double jours = std::floor(AValeur);
  int64_t ms = std::llround((AValeur - jours) * 86400000.0);
  AJours = static_cast<int64_t>(jours);
  // Rounding to the millisecond can complete the day; without this carry the hour would come out
  // as 24.
  if (ms >= 86400000) {
    ++AJours;
    ms -= 86400000;
  }
  AHeure = static_cast<int>(ms / 3600000);
  AMinute = static_cast<int>(ms / 60000 % 60);
  ASeconde = static_cast<int>(ms / 1000 % 60);
}

// Rounded to the nearest ten-thousandth, ties to even.
Currency EnMonetaire(double AValeur) {
  // llrint follows the current rounding mode, so the mode is set for the call and the caller's own
  // put back. The result counts ten-thousandths: 1.23456 becomes 12346.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const auto r = static_cast<Currency>(std::llrint(AValeur * 10000.0));
  std::fesetround(mode);
  return r;
}

// The first byte of a UTF-8 character tells its length, from 1 to 4 bytes, so an accented letter
// is not cut in two. The length is limited to the text for a sequence that stops short.
std::string PremierCaractere(const std::string& ATexte) {
  if (ATexte.empty()) return {};
  size_t n = 1;
  const auto c = static_cast<unsigned char>(ATexte[0]);
  if (c >= 0xF0) n = 4;
  else if (c >= 0xE0) n = 3;
  else if (c >= 0xC0) n = 2;
  return ATexte.substr(0, std::min(n, ATexte.size()));
}

// An empty text is blank too. The cast to unsigned keeps the bytes of accented letters, negative
// in a signed char, from passing as blanks.
bool EstBlanc(const std::string& ATexte) {
  return std::all_of(ATexte.begin(), ATexte.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

// ---- TXiStatsData ----

TXiStatsData::TXiStatsData() { DefinirTris("", "", "", "", "FChampTri", ""); }

// The counters per type go with the lines; Calculer relies on them to skip absent types.
void TXiStatsData::Vider() {
  FNbLignesParType.fill(0);
  ToutSupprimer();
}

// The line keeps a copy converted for statistics, while ACellule itself is untouched. A result of
// 0 means that no line was added, and the type's counter then stays as it was.
uint32_t TXiStatsData::AjouterCellule(const TypeInfosCell& ACellule) {
  TLigneData l;
  l.FColonne = ACellule.FCellPos.X;
  l.FLevel = ACellule.Level;
  l.FType = ACellule.FDrawCell;
  l.FValue = ACellule;
  l.FValue.ConvertToStat();
  const uint32_t n = Ajouter(l);
  if (n != 0) ++FNbLignesParType[ACellule.FDrawCell];
  return n;
}

// Orders by type, then column, then level; lines equal on all three compare as 0, whatever their
// values.
int32_t TXiStatsData::Comparer(const TLigneData& A, const TLigneData& B) {
  if (int s = Signe(A.FValue.FDrawCell, B.FValue.FDrawCell)) return s;
  if (int s = Signe(A.FValue.FCellPos.X, B.FValue.FCellPos.X)) return s;
  return Signe(A.FValue.Level, B.FValue.Level);
}

// ---- CalculerStatsColonne ----

bool CalculerStatsColonne(TXiStatsData& AStats, TypeDrawCell AType, int32_t AColonne, int32_t ANiveau,
                          TFuncResult& AResultats) {
  // The results are zeroed before any test, so a False return leaves clean zeros rather than
  // figures of an earlier call.
  for (TypeInfosCell& r : AResultats) r.CreateNombre(0, 0, azDefaut, false);
  if (!EstTypeStatistique(AType)) return false;
  const bool horaire = AType == dwTime || AType == dwDuree;
  double somme = 0, vMin = 0, vMax = 0;
  int64_t heures = 0, minutes = 0, nombre = 0;
  const TLigneData* lMin = nullptr;
  const TLigneData* lMax = nullptr;
  const TLigneData* modele = nullptr;
  for (uint32_t n : AStats.IndexCreation()->Numeros()) {
    const TLigneData& l = AStats.Ligne(n);
    const TypeInfosCell& c = l.FValue;
    if (c.FDrawCell != AType) continue;
    // A column below 1 takes the cells of all columns, which is how Calculer calls it.
    if (AColonne >= 1 && c.FCellPos.X != AColonne) continue;
    if (!NiveauRetenu(c.Level, ANiveau)) continue;
    // Set before the empty values are dropped: the last matching cell lends its suffix and formats
    // even when it has no number itself.
    modele = &l;
    const double v = c.GetStatDouble();
    // An empty value counts in none of the figures; including it would also make the sum NaN.
    if (std::isnan(v)) continue;
    if (horaire) {
      int64_t jours;
      int h, m, s;
      DecomposerHeure(v, jours, h, m, s);
      // Days, hours and minutes are totalled apart and joined after the loop; seconds do not enter
      // the sum.
      somme += static_cast<double>(jours);
      heures += h;
      minutes += m;
    } else {
      somme += v;
    }
    // The comparison is strict, so the first of several equal cells is kept. Keeping the line and
    // not just the number lets the minimum and maximum appear in their own cell's format.
    if (!lMin || v < vMin) {
      lMin = &l;
      vMin = v;
    }
    if (!lMax || v > vMax) {
      lMax = &l;
      vMax = v;
    }
    ++nombre;
  }
  // No cell of this type at this level, or none with a value: returning here also avoids a
  // division by zero for the average.
  if (nombre == 0) return false;
  // Three durations of 1:50 give 3 hours and 150 minutes: 3 / 24 + 150 / 1440 = 0.2292 day, that
  // is 5:30.
  if (horaire) somme += static_cast<double>(heures) / 24.0 + static_cast<double>(minutes) / 1440.0;
  TypeInfosCell m = modele->FValue;
  m.ConvertToStat();
  const double moyenne = somme / static_cast<double>(nombre);
  AResultats[ftCnt].CreateNombre(static_cast<double>(nombre), 0, azDefaut, false);
  AResultats[ftMin] = lMin->FValue;
  AResultats[ftMax] = lMax->FValue;
  TypeInfosCell& s = AResultats[ftSum];
  TypeInfosCell& a = AResultats[ftAvg];
  // The sum and the average of amounts group their thousands as the summarised cells do (the last
  // one read, as for the suffix), so that they read like the minimum and the maximum beside them.
  switch (AType) {
    case dwNombre:
      s.CreateNombre(somme, 2, azDefaut, m.FThousandSep);
      a.CreateNombre(moyenne, 2, azDefaut, m.FThousandSep);
      break;
    case dwCurrency:
      s.CreateMonetaire(EnMonetaire(somme), 0, m.FSuffix, m.FThousandSep);
      a.CreateMonetaire(EnMonetaire(moyenne), 0, m.FSuffix, m.FThousandSep);
      break;
    case dwDate:
      // Adding dates has no meaning, so the sum is an empty date while the average is a real one;
      // times are treated alike.
      s.CreateDate(0, dfAnnee4Digits, 0);
      a.CreateDate(moyenne, m.FDateFormat, 0);
      break;
    case dwTime:
      s.CreateTime(0);
      a.CreateTime(moyenne);
      break;
    case dwDuree:
      // The sum follows the cells' own duration format when they have one; the average is created
      // without it.
      if (m.FAvecFormatDuree)
        s.CreateDureeAvecFormat(somme, m.FIOutilDuree, m.FFormatDuree, azDefaut);
      else
        s.CreateDuree(somme, m.FIOutilDuree, azDefaut);
      a.CreateDuree(moyenne, m.FIOutilDuree, azDefaut);
      break;
    // For check boxes the sum is the number of cells read, and the average keeps the zero set at
    // the start.
    case dwCoche: s.CreateNombre(static_cast<double>(nombre), 0, azDefaut, false); break;
    case dwValTexte:
      s.CreateValTexte(somme, m.FSuffix, "", 2, azDefaut);
      a.CreateValTexte(moyenne, m.FSuffix, "", 2, azDefaut);
      break;
    case dwNote:
      s.CreateNote(nullptr, somme, true, false, true, false);
      a.CreateNote(nullptr, moyenne, true, false, true, false);
      break;
    case dwNoteBareme:
      s.CreateNoteBareme(nullptr, somme, m.FBareme);
      a.CreateNoteBareme(nullptr, somme / m.FBareme / static_cast<double>(nombre), m.FBareme);
      break;
    case dwCoeff:
      s.CreateCoefficient(nullptr, somme, true);
      a.CreateCoefficient(nullptr, moyenne, true);
      break;
    case dwBareme:
      s.CreateBareme(nullptr, somme, true);
      a.CreateBareme(nullptr, moyenne, true);
      break;
    case dwBonus:
      s.CreateBonus(nullptr, somme);
      a.CreateBonus(nullptr, moyenne);
      break;
    default: break;  // dwPeriode: no meaningful sum or average
  }
  return true;
}

// ---- groups ----

int TDoubleComparer::Compare(const std::string& ALeft, const std::string& ARight) const {
  const double g = FDico.at(ALeft).FValue, d = FDico.at(ARight).FValue;
  if (g < d) return -1;
  if (g > d) return 1;
  return ALeft < ARight ? -1 : (ARight < ALeft ? 1 : 0);
}

// The palette starts over after ten groups: position 10 has the colour of position 0.
TColor CouleurGroupe(size_t APosition) {
  static constexpr uint32_t KPalette[10] = {0xC0DCC0, 0xFF6666, 0x66FFFF, 0x9966FF, 0x33CC99,
                                            0xFF9966, 0x66CCFF, 0xFFCC66, 0x6699FF, 0xFFFF66};
  return static_cast<TColor>(KPalette[APosition % 10]);
}

// ---- TGenStatsObject ----

TGenStatsObject::TGenStatsObject() : TObjetInterfacable(true), FStatsData(std::make_unique<TXiStatsData>()) {}

// A null list changes the level alone and computes nothing; the caller then has to run Calculer to
// see its effect.
void TGenStatsObject::DefinirCellules(int32_t ANiveau, const std::vector<TypeInfosCell>* ACellules) {
  FNiveau = ANiveau;
  if (!ACellules) return;
  FCellules = *ACellules;
  Calculer();
}

void TGenStatsObject::Vider() {
  FLignesParValeur.clear();
  FCellules.clear();
}

// Works in passes because each needs the one before: the statistics and the distinct values decide
// the fineness of the grouping, and only then can a cell be given its key. Without cells the
// results are left empty.
void TGenStatsObject::Calculer() {
  FLignesParValeur.clear();
  FValeursGroupees.clear();
  FTextes.clear();
  FLibelleGroupement.clear();
  FStatsData->Vider();
  if (FCellules.empty()) return;

  // Pass 1: the numeric cells become statistics lines.
  for (const TypeInfosCell& c : FCellules)
    if (EstTypeStatistique(c.FDrawCell)) (void)FStatsData->AjouterCellule(c);
  FStatsData->Reinitialiser();

  // Pass 2: distinct values and texts of the level studied.
  std::set<double> valeurs;
  // Collecting stops at 30 distinct texts. That is enough to know there are too many, and the last
  // pass then groups texts by their first character.
  std::set<std::string> textes;
  for (const TypeInfosCell& c : FCellules) {
    if (!NiveauRetenu(c.Level, FNiveau)) continue;
    if (EstTypeStatistique(c.FDrawCell)) {
      const double v = c.GetStatDouble();
      if (!std::isnan(v)) valeurs.insert(v);
    } else if ((c.FDrawCell == dwTexte || c.FDrawCell == dwTel || c.FDrawCell == dwMail || c.FDrawCell == dwLink) &&
               textes.size() < 30) {
      textes.insert(c.ToString(iceStat));
    }
  }

  // Grouping of each kind present.
  enum { gHeure, gMinute, gSeconde } groupeHeure = gSeconde;
  enum { gAnnee, gMois, gJour } groupeDate = gJour;
  double largeur = 0;  // intervals of numbers; 0: by value
  for (int t = 0; t < KNombreTypeDrawCell; ++t) {
    if (FStatsData->FNbLignesParType[t] == 0) continue;
    const auto type = static_cast<TypeDrawCell>(t);
    TFuncResult r;
    // Types whose cells belong to other levels, or are all empty, do not influence the grouping.
    if (!CalculerStatsColonne(*FStatsData, type, 0, FNiveau, r)) continue;
    const double vMin = r[ftMin].GetStatDouble(), vMax = r[ftMax].GetStatDouble();
    switch (type) {
      case dwTime: {
        int64_t j1, j2;
        int h1, m1, s1, h2, m2, s2;
        DecomposerHeure(vMin, j1, h1, m1, s1);
        DecomposerHeure(vMax, j2, h2, m2, s2);
        // Times spread over three hours or more are grouped by hour, such as 8:00 to 12:30; 9:00
        // to 9:10 is grouped by minute, and closer ones by second.
        if (h2 - h1 >= 3) groupeHeure = gHeure;
        else if (m2 - m1 > 2) groupeHeure = gMinute;
        break;
      }
      case dwNombre:
      case dwValTexte: {
        const double compte = r[ftCnt].FValue;
        // Intervals are used when there are more than 30 distinct values and they exceed half the
        // count, so that grouping by value would give mostly tiny groups. With 40 distinct values
        // from 0 to 200 in 60 cells, the width is 200 / 10 = 20.
        if (valeurs.size() > 30 && static_cast<double>(valeurs.size()) > compte / 2) {
          largeur = (vMax - vMin) / static_cast<double>(std::min<size_t>(valeurs.size(), 10));
          FLibelleGroupement =
              Format(" (%s)", {FormatRes(StatistiquesListe_RS_GroupesPar, {TexteReel(largeur)})});
        }
        break;
      }
      case dwDate: {
        int a1, mo1, d1, a2, mo2, d2;
        DecodeDate(vMin, a1, mo1, d1);
        DecodeDate(vMax, a2, mo2, d2);
        const int dy = a2 - a1;
        // A difference of three or more between the years groups by year. Otherwise the months
        // decide: January to May of one year gives 5 - 1 - 1 = 3, above 2, hence by month; January
        // to April gives 2, hence by day.
        if (dy >= 3) {
          groupeDate = gAnnee;
          FLibelleGroupement = Format("(%d - %d)", {a1, a2});
        } else if (mo2 + 12 * dy - mo1 - 1 > 2) {
          groupeDate = gMois;
          FLibelleGroupement =
              Format("(%s - %s)", {FormatDateTime("mmm yyyy", vMin), FormatDateTime("mmm yyyy", vMax)});
        } else {
          groupeDate = gJour;
          FLibelleGroupement = Format("(%s)", {FormatDateTime("mmm yyyy", vMin)});
        }
        break;
      }
      case dwDuree: groupeHeure = gHeure; break;
      default: break;
    }
  }
  // Written as a negation so that NaN is caught too. A width of 0 means grouping by value, and
  // nothing divides by it below.
  if (!(largeur > 0) || !std::isfinite(largeur)) largeur = 0;

  // Pass 3: each cell of the level studied falls into the group of its key.
  std::map<std::string, TGroupedValues> groupes;
  // The index matters as much as the cell: it is stored in FLignesParValeur so that a group can be
  // traced back to its cells in FCellules.
  for (size_t i = 0; i < FCellules.size(); ++i) {
    TypeInfosCell& c = FCellules[i];
    if (!NiveauRetenu(c.Level, FNiveau) || c.FDrawCell == dwHtml) continue;
    const std::string affiche = c.ToString(iceDefault);
    if (!EstBlanc(affiche)) FTextes.push_back(affiche);
    const std::string t = c.ToString(iceStat);
    const double v = c.GetStatDouble();
    std::string cle;
    switch (c.FDrawCell) {
      case dwTime: {
        // The key stays empty, so a time without value joins the group of empty cells.
        if (std::isnan(v)) break;
        int64_t j;
        int h, m, s;
        DecomposerHeure(v, j, h, m, s);
        cle = std::to_string(groupeHeure == gHeure ? h : (groupeHeure == gMinute ? m : s));
        break;
      }
      // With the limit of 30 texts reached, "Martin" and "Morel" share the group "M".
      case dwTexte: cle = textes.size() >= 30 ? PremierCaractere(t) : t; break;
      case dwNombre:
      case dwValTexte:
        if (largeur > 0 && !std::isnan(v)) {
          // With a width of 20, 47 gives k = 2 and the key "40.0 < X < 60.0". The lower bound
          // belongs to the interval: 60 goes to the next one. Rounding down also keeps negative
          // values in their proper interval.
          const double k = std::floor(v / largeur);
          cle = Format("%.1f < X < %.1f", {k * largeur, (k + 1) * largeur});
        } else {
          cle = t;
        }
        break;
      case dwDate:
        // NaN fails this test as well, so a missing date gets the key of empty cells.
        if (v > 0) {
          int a, mo, d;
          DecodeDate(v, a, mo, d);
          if (groupeDate == gAnnee) cle = std::to_string(a);
          else if (groupeDate == gMois) cle = ParametresRegionaux().ShortMonthNames[static_cast<size_t>(mo - 1)];
          else cle = std::to_string(d);
        }
        break;
      case dwCoche:
        // Ticked boxes share the key "X", whether active or not; other states fall into the empty
        // group.
        switch (c.FTypeCoche) {
          case csCocheVerteAvecCadre:
          case csCocheGriseAvecCadre:
          case csCocheVerteInactiveAvecCadre:
          case csCocheGriseInactiveAvecCadre: cle = "X"; break;
          default: break;
        }
        break;
      default: cle = t; break;
    }
    // Cells without a key are gathered under a visible label rather than lost.
    if (cle.empty()) cle = LoadResString(StatistiquesListe_RS_Vide);
    // The first cell to reach a key fixes the group's caption and type; later ones add to its
    // value.
    auto [it, nouveau] = groupes.try_emplace(cle);
    if (nouveau) {
      it->second.FCaption = cle;
      it->second.FType = c.FDrawCell;
    }
    // A group of numbers is worth the sum of its cells, a group of another kind the number of its
    // cells. Three cells of 5 weigh 15, three equal texts weigh 3.
    if (c.FDrawCell == dwNombre || c.FDrawCell == dwValTexte)
      it->second.FValue += std::isnan(v) ? 0.0 : v;  // an empty number adds nothing to its group
    else
      it->second.FValue += 1;
    FLignesParValeur[cle].insert(static_cast<uint32_t>(i));
  }

  // Groups ascending by value (then by key), coloured in that order.
  std::vector<std::string> cles;
  // The map is ordered by key, so the keys are copied out to be sorted by value.
  cles.reserve(groupes.size());
  for (const auto& [cle, g] : groupes) cles.push_back(cle);
  const TDoubleComparer comparateur(groupes);
  std::sort(cles.begin(), cles.end(),
            [&](const std::string& a, const std::string& b) { return comparateur.Compare(a, b) < 0; });
  FValeursGroupees.reserve(cles.size());
  for (size_t p = 0; p < cles.size(); ++p) {
    TGroupedValues g = groupes[cles[p]];
    // Coloured after sorting: the smallest group takes the first colour of the palette.
    g.FColor = CouleurGroupe(p);
    FValeursGroupees.push_back(std::move(g));
  }
}

// ---- TGenStatsObjectListe ----

TGenStatsObjectListe::TGenStatsObjectListe(TTremalinListe* AListe) : FListe(AListe) {}

// Fills the column's statistics cells once and then reuses them; a column whose list came back
// empty is collected again at the next call. False for a null or hidden column.
bool TGenStatsObjectListe::ChargerCellulesColonne(TAbstractInfoColonne* AColonne) {
  if (!AColonne) return false;
  const int32_t col = FListe->Colonnes().IndiceVisible(AColonne);
  if (col < 0) return false;
  if (!AColonne->FStatInfosCell.empty()) return true;
  {
    // The block limits the guard to the collection, so it is released before the cells are copied
    // to the column.
    const TGardeZoneDessin garde(*FListe);
    FListe->CollecterInfosColonne(col, 1);
  }
  AColonne->FStatInfosCell = FListe->InfosCellulesColonne();
  // The dominant type is derived from the cells just stored, so the two fields have to be
  // refreshed together.
  AColonne->FStatTypeCell = TPeintreCellules::TypeDessinDominant(AColonne->FStatInfosCell);
  return true;
}

// The columns come in display order, so a position in the result is a visible index, as Colonne
// expects.
std::vector<TAbstractInfoColonne*> TGenStatsObjectListe::GetColonnes(std::string& ATitreTri1,
                                                                      std::string& ATitreTri2) {
  std::vector<TAbstractInfoColonne*> r;
  const TColonnesListe& colonnes = FListe->Colonnes();
  for (int32_t i = 0; i < colonnes.NombreVisibles(); ++i) r.push_back(colonnes.InfoColonneVisible(i));
  ATitreTri1 = FListe->Hote().GetNomColonneTri(1);
  ATitreTri2 = FListe->Hote().GetNomColonneTri(2);
  return r;
}

std::string TGenStatsObjectListe::ReferenceCellule(const TListCoord& APosition) {
  return FListe->ReferenceCellule(APosition);
}

// Refuses an index outside the visible columns with an exception, so the caller never receives a
// column for a wrong position.
TAbstractInfoColonne* TGenStatsObjectListe::Colonne(int32_t AIndex) {
  const TColonnesListe& colonnes = FListe->Colonnes();
  if (AIndex < 0 || AIndex >= colonnes.NombreVisibles())
    throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndiceHorsLimites));
  return colonnes.InfoColonneVisible(AIndex);
}

std::vector<std::string> TGenStatsObjectListe::NomsNiveaux() {
  std::vector<std::string> r;
  // Nine numbered names serve as defaults; a hint then replaces the one at its level.
  for (int32_t i = 1; i <= 9; ++i) r.push_back(FormatRes(StatistiquesListe_RS_Niveau, {i}));
  if (!HintBoutonNiveau) return r;
  for (int32_t k = 0; k <= 9; ++k) {
    const std::string hint = HintBoutonNiveau(k);
    if (hint.empty()) continue;
    // Buttons are numbered from the opposite end to the names: with 4 levels, button 0 names index
    // 3 and button 3 index 0. Button 4 gives -1 and is ignored.
    const int32_t p = FListe->NombreNiveaux - k - 1;
    if (p >= 0 && p < 9) r[static_cast<size_t>(p)] = hint;
  }
  return r;
}

// The highlight is cleared on the visible columns before one is set, so at most one of them has
// it. A null argument skips its part, and a column already selected is not selected again, which
// leaves a wider selection intact.
void TGenStatsObjectListe::SurlignerColonne(TAbstractInfoColonne* AColonneASelectionner,
                                            TAbstractInfoColonne* AColonneSurlignee) {
  const TColonnesListe& colonnes = FListe->Colonnes();
  for (int32_t i = 0; i < colonnes.NombreVisibles(); ++i) colonnes.InfoColonneVisible(i)->Highlighted = false;
  if (AColonneSurlignee) AColonneSurlignee->Highlighted = true;
  if (AColonneASelectionner && !AColonneASelectionner->Selected) {
    const int32_t col = colonnes.IndiceVisible(AColonneASelectionner);
    if (col >= 0) FListe->SelectionnerUneColonne(col);
  }
  FListe->Invalidate();
}

// Frames the given cells directly on the canvas. The first repaint wipes the frames of an earlier
// call, and an empty list does just that.
void TGenStatsObjectListe::MontrerCellules(const std::vector<TListCoord>& ACellules) {
  FListe->Invalidate();
  FListe->Update();
  if (ACellules.empty()) return;
  FListe->RendreVisible(ACellules.front());
  // Showing the first cell may scroll the list, and a paint still pending would cover the frames,
  // so it is carried out before they are drawn.
  FListe->Update();
  TCanvas& canvas = FListe->Canvas();
  for (const TListCoord& c : ACellules) {
    // The list scrolls for the first cell alone; a cell whose rectangle comes back empty gets no
    // frame.
    const TRect r = FListe->RectCellule(c.X, c.Y, true);
    if (r.Right > r.Left && r.Bottom > r.Top) TPeintureListe(*FListe).DessinerCadreAccent(canvas, r);
  }
}
