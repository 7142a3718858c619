#include "services/FrameJournalEvenements.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/DateHeure.h"
#include "core/GestionIcu.h"
#include "ipc/FSSerialisationXml.h"
#include "core/VrTickCount.h"

namespace {

constexpr int64_t Depuis1601 = 11644473600000;  // ms between 1601-01-01 and 1970-01-01

double DateLocaleDepuisUnix(int64_t AUnixMs) {
  std::time_t s = static_cast<std::time_t>(AUnixMs >= 0 ? AUnixMs / 1000 : (AUnixMs - 999) / 1000);
  const int ms = static_cast<int>(AUnixMs - static_cast<int64_t>(s) * 1000);
  std::tm t{};
  ::localtime_r(&s, &t);
  return EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) + EncodeTime(t.tm_hour, t.tm_min, t.tm_sec, ms);
}

double Jour(double ADate) { return std::floor(ADate); }

int Signe(double A, double B) { return A < B ? -1 : A > B ? 1 : 0; }

std::string UneLigne(std::string ATexte) {
  std::string r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == '\r' && i + 1 < ATexte.size() && ATexte[i + 1] == '\n') {
      r += ' ';
      ++i;
    } else {
      r += ATexte[i];
    }
  }
  return r;
}

TNoeudXml Enfant(const TNoeudXml& AParent, const std::string& ANom) {
  TNoeudXml r;
  for (const TNoeudXml& e : AParent.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == ANom) r = e;
  return r;
}

TNoeudXml PremierEnfant(const TNoeudXml& AParent, const std::string& ANom) {
  for (const TNoeudXml& e : AParent.Enfants())
    if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == ANom) return e;
  return {};
}

// The text of an element (its text and CDATA children).
std::string TexteDe(const TNoeudXml& AElement) {
  std::string r;
  if (!AElement) return r;
  for (const TNoeudXml& n : AElement.Enfants())
    if (n.Type() == TypeNoeudXml::ntTexte || n.Type() == TypeNoeudXml::ntCData) r += n.Valeur();
  return r;
}

}  // namespace

std::string NomCategorieJournal(const std::string& ACode) {
  static const std::pair<const char*, const TResourceString*> table[] = {
      {"HIST", &FrameJournalEvenements_RS_Historique},
      {"TRACE", &FrameJournalEvenements_RS_Trace},
      {"RlBC", &FrameJournalEvenements_RS_Cmd_RemplBaseCourante},
      {"ANTIVIRUS", &FrameJournalEvenements_RS_CategorieAntiVirus},
      {"APPLICATION", &FrameJournalEvenements_RS_CategorieApplication},
      {"ARCHIVAGE", &FrameJournalEvenements_RS_CategorieArchivage},
      {"BASE", &FrameJournalEvenements_RS_CategorieBase},
      {"EXPORT", &FrameJournalEvenements_RS_CategorieExport},
      {"IMPORT", &FrameJournalEvenements_RS_CategorieImport},
      {"SAUVEGARDE", &FrameJournalEvenements_RS_CategorieSauvegarde},
      {"SECURITE", &FrameJournalEvenements_RS_CategorieSecurite},
      {"SNAPSHOT", &FrameJournalEvenements_RS_CategorieSnapshot},
  };
  for (const auto& [code, nom] : table)
    if (ACode == code) return LoadResString(*nom);
  return {};
}

TypeNiveauEvenement NiveauEvenementJournal(const std::string& AStatut) {
  if (AStatut == "0") return neInformation;
  if (AStatut == "1") return neAvertissement;
  if (AStatut == "2") return neErreur;
  return neAucun;
}

bool LireDateHeureXmlLocale(const std::string& ATexte, double& ADate) {
  int a = 0, mo = 0, j = 0, h = 0, mi = 0, s = 0, lus = 0;
  if (std::sscanf(ATexte.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &a, &mo, &j, &h, &mi, &s, &lus) != 6 || lus != 19) return false;
  if (a < 1 || mo < 1 || mo > 12 || j < 1 || j > 31 || h > 24 || mi > 59 || s > 60) return false;
  size_t i = 19;
  int ms = 0;
  if (i < ATexte.size() && ATexte[i] == '.') {
    int chiffres = 0;
    for (++i; i < ATexte.size() && ATexte[i] >= '0' && ATexte[i] <= '9'; ++i, ++chiffres)
      if (chiffres < 3) ms = ms * 10 + (ATexte[i] - '0');
    if (chiffres == 0) return false;
    for (int k = chiffres; k < 3; ++k) ms *= 10;
  }
  const std::string zone = ATexte.substr(i);
  if (zone.empty()) {  // no zone: already local
    ADate = EncodeDate(a, mo, j) + EncodeTime(h, mi, s > 59 ? 59 : s, ms);
    return true;
  }
  int decalage = 0;
  if (zone != "Z") {
    int zh = 0, zm = 0, n = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &zh, &zm, &n) != 2 ||
        n != 5 || zh > 14 || zm > 59)
      return false;
    decalage = (zh * 60 + zm) * (zone[0] == '-' ? -1 : 1);
  }
  std::tm t{};
  t.tm_year = a - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = j;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  const int64_t unix = static_cast<int64_t>(::timegm(&t)) - static_cast<int64_t>(decalage) * 60;
  ADate = DateLocaleDepuisUnix(unix * 1000 + ms);
  return true;
}

TTableAffEvenement::TTableAffEvenement(const IPtr<ISourceJournalEvenements>& ASource, std::vector<std::string> ACategories,
                                       std::vector<std::string> AParametresExtraction, TDoitArreter ADoitArreter)
    : FSource(ASource),
      FCategories(std::move(ACategories)),
      FParametres(std::move(AParametresExtraction)),
      FDoitArreter(std::move(ADoitArreter)) {
  DefinirTris("FNumeroPere", "FEstUnCumul", "FEstUnCumul", "FEstDeploye", "FValeurTri", "FVisible");
  FFinCharge = Jour(DateLocaleDepuisUnix(HeureSystemeMs() - Depuis1601));
}

void TTableAffEvenement::Charger(const std::function<bool()>& AArret) {
  bool echec = false;
  for (;;) {
    if (!ChargerPosition(FDernierePosition + 1)) {
      echec = true;
      break;
    }
    if (AArret() || (FDoitArreter && FDoitArreter())) break;
  }
  if (!FSelectionExplicite) FSelectionnees.insert(FPresentes.begin(), FPresentes.end());
  FToutCharge = echec;
}

bool TTableAffEvenement::ChargerPosition(int32_t APosition) {
  TNoeudXml document;
  try {
    document = FParametres.empty() ? FSource->GetJournal(FCategories, APosition) : FSource->GetExtraction(FParametres);
  } catch (const Exception&) {
    return false;  // a source that cannot answer ends the loading quietly
  }
  if (!document) return false;
  TNoeudXml racine = document.SelectionnerNoeud("/ROOT");
  if (!racine) return false;
  if (!AjouterEvenements(racine)) return false;
  FDernierePosition = std::max(FDernierePosition, APosition);
  return TexteDe(Enfant(racine, "JOURNALSUIVANT")) == "true";
}

bool TTableAffEvenement::AjouterEvenements(const TNoeudXml& ARacine) {
  TNoeudXml liste = PremierEnfant(ARacine, "EVENTS");
  std::vector<TNoeudXml> evenements;
  if (liste)
    for (const TNoeudXml& e : liste.Enfants())
      if (e.Type() == TypeNoeudXml::ntElement && e.Nom() == "EVENT") evenements.push_back(e);
  bool r = false;
  for (size_t i = evenements.size(); i-- > 0;) {
    r = AjouterEvenement(evenements[i], static_cast<int32_t>(i));
    if (!r) break;
  }
  return r;
}

bool TTableAffEvenement::AjouterEvenement(const TNoeudXml& AEvenement, int32_t APosition) {
  TypeAffEvenement e{};
  if (!LireDateHeureXmlLocale(TexteDe(PremierEnfant(AEvenement, "DATE")), e.Date)) return false;  // not an event of ours
  e.Position = APosition;
  if (FEvenementsCharges.count({e.Date, e.Position})) return false;  // already loaded: the rest of this journal too
  e.Niveau = NiveauEvenementJournal(TexteDe(PremierEnfant(AEvenement, "STATUT")));
  std::string message;
  bool avecObjet = false;
  try {
    TNoeudXml element = AEvenement;
    if (IPtr<IFSSerialisableXml> objet = TFSSerialisationXml::DeserialiserDepuisXml(element)) {
      IPtr<IEvenementJournal> ej;
      if (Supports<IEvenementJournal>(objet.get(), ej)) {
        message = ej->GetMessageJournal();
        avecObjet = true;
      }
    }
  } catch (...) {
    avecObjet = false;  // an event that cannot be rebuilt shows its stored message
  }
  if (!avecObjet) message = TexteDe(PremierEnfant(AEvenement, "MESSAGE"));
  e.Msg = UneLigne(std::move(message));
  e.Categorie = NomCategorieJournal(TexteDe(Enfant(AEvenement, "CATEGORIE")));
  auto groupe = FGroupes.find(e.Categorie);
  if (groupe == FGroupes.end()) {
    TypeAffEvenement g{};
    g.FEstUnCumul = true;
    g.FEstDeploye = true;
    g.Categorie = e.Categorie;
    const uint32_t n = Ajouter(g);
    if (n == 0) return false;
    groupe = FGroupes.emplace(e.Categorie, n).first;
    FPresentes.insert(e.Categorie);
  }
  e.FNumeroPere = groupe->second;
  const uint32_t numero = Ajouter(e);
  if (numero == 0) return false;
  FNumerosEvenements.push_back(numero);
  FEvenementsCharges.insert({e.Date, e.Position});
  FDebutCharge = FDebutCharge == 0 ? Jour(e.Date) : std::min(FDebutCharge, Jour(e.Date));
  return true;
}

void TTableAffEvenement::Actualiser() {
  Rafraichir();
  Reinitialiser();
}

void TTableAffEvenement::AfficherLesPremiersEvenements() {
  if (FDernierePosition < 2) Charger([this] { return FDernierePosition >= 1; });
  if (FDernierePosition != -1) {
    FDebutAffiche = FDebutCharge;
    FFinAffiche = FFinCharge;
    Actualiser();
  }
}

void TTableAffEvenement::AfficherLesEvements(double ADebut, double AFin) {
  FDebutAffiche = ADebut;
  FFinAffiche = AFin;
  auto contient = [this] {
    return FDebutCharge != 0 && FDebutCharge <= Jour(FDebutAffiche) && Jour(FFinAffiche) <= FFinCharge;
  };
  if (!contient()) Charger(contient);
  FDebutAffiche = std::max(FDebutAffiche, FDebutCharge);
  Actualiser();
}

void TTableAffEvenement::Raffraichir() {
  const int32_t avant = FDernierePosition;
  FDernierePosition = -1;
  Charger([] { return false; });
  if (avant == -1 && FDernierePosition != -1) {
    FDebutAffiche = FDebutCharge;
    FFinAffiche = FFinCharge;
  } else {
    FDernierePosition = avant;
  }
  Actualiser();
}

void TTableAffEvenement::SetGroupement(bool AValeur) {
  SetArborescence(AValeur);
  Actualiser();
}

void TTableAffEvenement::SetColonneTri(TypeColListeEvenements AColonne) {
  if (AColonne == colMessage) return;
  FColonneTri = AColonne;
  Reinitialiser();
}

void TTableAffEvenement::SetSelection(const std::vector<std::string>& ANoms) {
  FSelectionExplicite = true;
  FSelectionnees = {ANoms.begin(), ANoms.end()};
  Actualiser();
}

int32_t TTableAffEvenement::NombreEvenementsAffiches() {
  int32_t n = 0;
  TypeAffEvenement e;
  for (uint32_t numero : FNumerosEvenements)
    if (Lire(numero, e) && EstAffichable(e)) ++n;
  return n;
}

int32_t TTableAffEvenement::Comparer(const TypeAffEvenement& A, const TypeAffEvenement& B) {
  if (A.FEstUnCumul && B.FEstUnCumul) return (CompareStringLocale(nullptr, 0, A.Categorie, B.Categorie) - 2);
  const int sens = Interfaceur() ? Interfaceur()->GetSensTris()[0] : 1;
  int r = 0;
  switch (FColonneTri) {
    case colDate: r = Signe(B.Date, A.Date); break;  // the newer first
    case colNiveau: r = A.Niveau < B.Niveau ? -1 : A.Niveau > B.Niveau ? 1 : 0; break;
    case colCategorie: r = (CompareStringLocale(nullptr, 0, A.Categorie, B.Categorie) - 2); break;
    case colMessage: r = 0; break;
  }
  r *= sens < 0 ? -1 : 1;
  if (r == 0) r = Signe(B.Date, A.Date);
  return r;
}

bool TTableAffEvenement::EstAffichable(const TypeAffEvenement& E) {
  if (!FSelectionnees.count(E.Categorie)) return false;
  if (E.FEstUnCumul) return true;
  const double jour = Jour(E.Date);
  return jour >= Jour(FDebutAffiche) && jour <= Jour(FFinAffiche);
}

void TTableAffEvenement::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeAffEvenement& E) {
  AInfo = xi::TypeInfoCumul{};
  AInfo.FEstDeploye = E.FEstDeploye;
  AInfo.FLevel = 1;
  AInfo.FLevelMax = 1;
  AInfo.NumeroArticle = ANumero;
  AInfo.Texte = E.Categorie;
}
