#include "services/FrameJournalEvenements.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/DateHeure.h"
#include "core/GestionIcu.h"
#include "ipc/FSSerialisationXml.h"
#include "ipc/FabriqueProgression.h"
#include "core/VrTickCount.h"
#include "platform/rtl/Assertion.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "listext/VrSelec.h"
#include "platform/rtl/Format.h"
#include "platform/thread/HeureUnix.h"
#include <algorithm>

namespace {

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
                                       std::vector<std::string> AParametresExtraction, TDoitArreter ADoitArreter,
                                       IPtr<IFabriqueProgression> AFabrique)
    : FSource(ASource),
      FCategories(std::move(ACategories)),
      FParametres(std::move(AParametresExtraction)),
      FDoitArreter(std::move(ADoitArreter)),
      FFabrique(std::move(AFabrique)) {
  DefinirTris("FNumeroPere", "FEstUnCumul", "FEstUnCumul", "FEstDeploye", "FValeurTri", "FVisible");
  FPeriodeChargee.DateFin = Jour(DateLocaleDepuisUnix(Ms1601VersUnix(HeureSystemeMs())));
}

void TTableAffEvenement::Charger(const std::function<bool()>& AArret) {
  // Reading journals may take a while: a wait window, which the user may interrupt between two.
  IPtr<IFabriqueProgression> fabrique = FFabrique;
  if (!fabrique) GetFabriqueMerePatience(fabrique, false);
  const IPtr<IProgression> attente =
      fabrique ? fabrique->CreerProgression(VrPOAvecInterruption | VrPOInfinie, LoadResString(FrameJournalEvenements_RS_Chargement))
               : nullptr;
  struct TFinAttente {
    const IPtr<IProgression>& A;
    ~TFinAttente() {
      if (A) A->Masquer();
    }
  } fin{attente};
  if (attente) attente->Afficher();
  bool echec = false;
  for (;;) {
    if (!ChargerPosition(FDernierePosition + 1)) {
      echec = true;
      break;
    }
    if (AArret() || (FDoitArreter && FDoitArreter()) || (attente && attente->InterruptionDemandee())) break;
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
  TDateTime& debut = FPeriodeChargee.DateDebut;
  debut = debut == 0 ? Jour(e.Date) : std::min(debut, Jour(e.Date));
  return true;
}

void TTableAffEvenement::Actualiser() {
  Rafraichir();
  Reinitialiser();
}

void TTableAffEvenement::AfficherLesPremiersEvenements() {
  if (FDernierePosition < 2) Charger([this] { return FDernierePosition >= 1; });
  if (FDernierePosition != -1) {
    FPeriodeAffichee = FPeriodeChargee;
    Actualiser();
  }
}

void TTableAffEvenement::AfficherLesEvements(double ADebut, double AFin) {
  FPeriodeAffichee.Definir(ADebut, AFin);
  // The days asked for are read until the loaded period holds them.
  auto contient = [this] {
    TypeIntervalDateTime jours;
    jours.Definir(Jour(FPeriodeAffichee.DateDebut), Jour(FPeriodeAffichee.DateFin));
    return FPeriodeChargee.DateDebut != 0 && FPeriodeChargee.Contient(jours);
  };
  if (!contient()) Charger(contient);
  FPeriodeAffichee.DateDebut = std::max(FPeriodeAffichee.DateDebut, FPeriodeChargee.DateDebut);
  Actualiser();
}

void TTableAffEvenement::Raffraichir() {
  const int32_t avant = FDernierePosition;
  FDernierePosition = -1;
  Charger([] { return false; });
  if (avant == -1 && FDernierePosition != -1) {
    FPeriodeAffichee = FPeriodeChargee;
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
  // The table applies the list's direction to this order: the group rows' order and the tie on the
  // date, the same in both directions, take it back.
  const int sens = Interfaceur() && Interfaceur()->GetSensTris()[0] < 0 ? -1 : 1;
  if (A.FEstUnCumul && B.FEstUnCumul) return sens * (CompareStringLocale(nullptr, 0, A.Categorie, B.Categorie) - 2);
  int r = 0;
  switch (FColonneTri) {
    case colDate: r = Signe(B.Date, A.Date); break;  // the newer first
    case colNiveau: r = A.Niveau < B.Niveau ? -1 : A.Niveau > B.Niveau ? 1 : 0; break;
    case colCategorie: r = (CompareStringLocale(nullptr, 0, A.Categorie, B.Categorie) - 2); break;
    case colMessage: r = 0; break;
  }
  if (r == 0) r = sens * Signe(B.Date, A.Date);
  return r;
}

bool TTableAffEvenement::EstAffichable(const TypeAffEvenement& E) {
  if (!FSelectionnees.count(E.Categorie)) return false;
  // A group row only while the rows are grouped: a flat list shows events only.
  if (E.FEstUnCumul) return EstArborescente();
  TypeIntervalDateTime jours;
  jours.Definir(Jour(FPeriodeAffichee.DateDebut), Jour(FPeriodeAffichee.DateFin));
  return jours.ContientDate(Jour(E.Date));
}

void TTableAffEvenement::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeAffEvenement& E) {
  AInfo = xi::TypeInfoCumul{};
  AInfo.FEstDeploye = E.FEstDeploye;
  AInfo.FLevel = 1;
  AInfo.FLevelMax = 1;
  AInfo.NumeroArticle = ANumero;
  AInfo.Texte = E.Categorie;
}

// ---------------------------------------------------------------------------------------------
// The viewer

namespace {

constexpr const char* KNomsColonnes[4] = {"colDate", "colNiveau", "colCategorie", "colMessage"};

// The list's columns as the widening table needs them.
class TColonnesListeEvenements : public IListeColonnes {
 public:
  explicit TColonnesListeEvenements(TVrCustomSkinListe& AListe) : FListe(AListe) {}
  bool ColonneVisible(const std::string& ANom) const override { return FListe.EstColonneVisibleParNom(ANom); }
  int LargeurColonne(const std::string& ANom) const override { return FListe.Liste().LargeurColonne(ANom); }
  void SetLargeurColonne(const std::string& ANom, int ALargeur) override { FListe.SetLargeurColonne(ANom, ALargeur); }

 private:
  TVrCustomSkinListe& FListe;
};

}  // namespace

const char* NomColonneListeEvenements(TypeColListeEvenements AColonne) {
  return AColonne <= colMessage ? KNomsColonnes[AColonne] : "";
}

bool LireColonneListeEvenements(const std::string& ANom, TypeColListeEvenements& AColonne) {
  for (uint8_t i = colDate; i <= colMessage; ++i)
    if (ANom == KNomsColonnes[i]) {
      AColonne = static_cast<TypeColListeEvenements>(i);
      return true;
    }
  return false;
}

TInfoColonneListeEvenements* TInfoColonneListeEvenements::Creer(TVrCustomSkinListe& AListe, TTableAffEvenement& ATable,
                                                                 TypeColListeEvenements AColonne) {
  struct TDescription {
    const TResourceString* Court;
    const TResourceString* Long;
    int Largeur;
    bool ToujoursVisible;
  };
  static const TDescription KDescriptions[4] = {
      {&FrameJournalEvenements_RS_Date, &FrameJournalEvenements_RS_Date, 120, true},
      {&FrameJournalEvenements_RS_Niveau, &FrameJournalEvenements_RS_NiveauL, 30, true},
      {&FrameJournalEvenements_RS_Categorie, &FrameJournalEvenements_RS_Categorie, 95, false},
      {&FrameJournalEvenements_RS_Message, &FrameJournalEvenements_RS_Message, 500, true}};
  VR_ASSERT(AColonne <= colMessage);
  const TDescription& d = KDescriptions[AColonne];
  auto c = std::make_unique<TInfoColonneListeEvenements>();
  c->FTable = &ATable;
  c->FColonne = AColonne;
  c->Create(KNomsColonnes[AColonne], LoadResString(*d.Court), LoadResString(*d.Long), d.Largeur, "", d.ToujoursVisible,
            nullptr);
  // Dates and texts (a group row's empty text counts for neither): type-ahead reads only the rows it
  // walks through.
  if (AColonne != colNiveau) c->GenreCellules = AColonne == colDate ? dwDate : dwTexte;
  TInfoColonneListeEvenements* r = c.get();
  (void)AListe.AjouterInfoColonne(c.release());
  return r;
}

bool TInfoColonneListeEvenements::GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) {
  TypeAffEvenement e{};
  if (!FTable || !FTable->Lire(ANumero, e)) return false;
  if (e.FEstUnCumul && FColonne != colCategorie) {
    ACell.CreateStd("", taLeftJustify, "");
    return true;
  }
  switch (FColonne) {
    case colDate: ACell.CreateDate(e.Date, dfAnnee4Digits | dfAvecHeures, 0); break;
    case colNiveau: {
      static const char* const KImages[3] = {"EvenementInformation", "EvenementAvertissement", "EvenementErreur"};
      static const TResourceString* const KHints[3] = {&FrameJournalEvenements_RS_HintNiveauInformation,
                                                       &FrameJournalEvenements_RS_HintNiveauAvertissement,
                                                       &FrameJournalEvenements_RS_HintNiveauErreur};
      if (e.Niveau < neAucun) ACell.CreateImage(KImages[e.Niveau], taCenter, LoadResString(*KHints[e.Niveau]), taVerticalCenter);
      else ACell.CreateStd("", taLeftJustify, "");
      break;
    }
    case colCategorie: ACell.CreateStd(e.Categorie, taLeftJustify, ""); break;
    case colMessage: ACell.CreateStd(e.Msg, taLeftJustify, ""); break;
  }
  return true;
}

TFrameJournalDesEvenements::TFrameJournalDesEvenements(TComponent* AOwner) : TVrSkinFrame(AOwner) {
  SetBounds(0, 0, 760, 420);
  // The list measures its captions with its window's canvas: the frame joins its owner first.
  if (auto* hote = dynamic_cast<TWinControl*>(AOwner)) SetParent(hote);
  PanelHaut = new TVrSkinPanel(this);
  PanelHaut->SetParent(this);
  PanelHaut->SetHeight(34);
  PanelHaut->SetAlign(TAlign::alTop);
  PanelBas = new TVrSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetHeight(40);
  PanelBas->SetAlign(TAlign::alBottom);
  ListeEvenements = new TVrSkinListe(this);
  ListeEvenements->SetParent(this);
  ListeEvenements->SetAlign(TAlign::alClient);
  ListeEvenements->SetScrollBars(TScrollStyle::ssVertical);
  ListeEvenements->LibelleExtraction().SetAlignment(DT_CENTER);
  // The caption counts the events, not the rows (the group rows are not events).
  ListeEvenements->LibelleExtraction().SetAutomatique(false);
  ListeEvenements->LibelleSelection().SetVisible(false);
  ListeEvenements->SurTrierColonnes = [this](TVrCustomSkinListe*, TypeTrisChanges) { ListeEvenementsSurTrierColonnes(); };
  ListeEvenements->SurAutoriserTri = [this](TVrCustomSkinListe*, int, int, const std::string& ANom, bool& AAccepte) {
    ListeEvenementsSurAutoriserTri(ANom, AAccepte);
  };
  ListeEvenements->OnBoutonFamillesClick = [this](TComponent*) { BoutonFamillesClick(); };

  BtnAssistance = new TVrFlatBoutonImage(PanelBas);
  BtnAssistance->SetParent(PanelBas);
  // One envelope, not a strip of the six states, on a framed face of the height of "Rafraîchir"
  // beside it rather than a face cut to the picture.
  BtnAssistance->ButtonStates = bs1Etat;
  BtnAssistance->SetAutosize(false);
  BtnAssistance->SetImageRessource("EnvoyerJournalSav");
  BtnAssistance->SetBounds(8, 6, 28, 28);
  BtnAssistance->Hint = LoadResString(FrameJournalEvenements_RS_HintAssistance);
  BtnAssistance->ShowHint = true;
  BtnAssistance->OnClick = [this](TControl*) { BtnAssistanceClick(); };
  BtnRafraichir = new TVrButton(PanelBas);
  BtnRafraichir->SetParent(PanelBas);
  BtnRafraichir->SetCaption(LoadResString(FrameJournalEvenements_RS_Rafraichir));
  BtnRafraichir->SetBounds(44, 6, 110, 28);
  BtnRafraichir->OnClick = [this](TControl*) { Actualiser(); };

  auto etiquette = [this](const std::string& ATexte, int AGauche, int ALargeur) {
    auto* l = new TVrLabel(PanelHaut);
    l->SetParent(PanelHaut);
    l->SetCaption(ATexte);
    l->SetBounds(AGauche, 9, ALargeur, 18);
    return l;
  };
  auto calendrier = [this](int AGauche) {
    auto* d = new TVrEditDateCalendar(PanelHaut);
    d->SetParent(PanelHaut);
    d->ModeAffichageMoisValeur = MAM_AnneeCivile;
    d->SetTodayDefault(true);
    d->SetBounds(AGauche, 5, 120, 24);
    d->OnDateChange = [this](TControl*) { DCDateChange(); };
    return d;
  };
  LabelDu = etiquette(LoadResString(ChainesStd_Rs_Du), 8, 24);
  DCDu = calendrier(34);
  LabelAu = etiquette(LoadResString(ChainesStd_Rs_Au), 164, 24);
  DCAu = calendrier(190);
  PanelCat = new TVrSkinPanel(PanelHaut);
  PanelCat->SetParent(PanelHaut);
  PanelCat->SetBounds(330, 3, 240, 28);
  PanelCat->ShowHint = true;
  BtnCategorie = new TVrFlatBoutonImage(PanelCat);
  BtnCategorie->SetParent(PanelCat);
  BtnCategorie->SetBounds(0, 2, 24, 24);
  BtnCategorie->InitialiserStyleJournal();
  BtnCategorie->OnClick = [this](TControl*) { BtnCategorieClick(); };
  LabelCat = new TVrLabel(PanelCat);
  LabelCat->SetParent(PanelCat);
  LabelCat->SetBounds(30, 6, 200, 18);

  InitialiserSpecifique();
  FSelectionMemorisee.clear();
  DCDu->SetDateMax(AujourdHui());
  DCAu->SetDateMax(AujourdHui());
}

TFrameJournalDesEvenements::~TFrameJournalDesEvenements() {
  // The list goes before the table it shows (its window may be gone: no new layout).
  delete ListeEvenements;
  ListeEvenements = nullptr;
}

void TFrameJournalDesEvenements::Initialiser(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
                                              const std::vector<std::string>& AParametres,
                                              const IPtr<IInformationApplication>& AInformationApplication,
                                              const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente) {
  ListeEvenements->SetInterfaceurListe(nullptr);
  FTable = std::make_unique<TTableAffEvenement>(ASource, ACodes, AParametres);
  ListeEvenements->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
  FTable->SetGroupement(false);
  CreerColonnes(ACodes.size() != 1);
  FInformationApplication = AInformationApplication;
  FSessionsHttp = ASessionsHttp;
  FAttente = AAttente;
  FSource = ASource;
  BtnAssistance->SetVisible(TSingletonDictionnaireExtensions::Connait(IEnvoiJournalAssistance::IID));
  FTable->AfficherLesPremiersEvenements();
  ActualiserListeEvenements();
}

void TFrameJournalDesEvenements::CreerColonnes(bool AAvecCategorie) {
  ListeEvenements->ViderInfoColonnes();
  ListeEvenements->SetFixedRows(1);
  for (uint8_t i = colDate; i <= colMessage; ++i) {
    if (i == colCategorie && !AAvecCategorie) continue;
    (void)TInfoColonneListeEvenements::Creer(*ListeEvenements, *FTable, static_cast<TypeColListeEvenements>(i));
  }
  FElargissements.Clear();
  FElargissements.DefinirElargissement(KNomsColonnes[colMessage], 1, 0);
  ListeEvenements->SetNombreTris(1);
  ListeEvenements->SetNomColonneTri(1, KNomsColonnes[colDate]);
}

bool TFrameJournalDesEvenements::GroupementEnfonce() {
  return ListeEvenements->GetAvecBouton(bCumulEnListe) && ListeEvenements->GetBouton(bCumulEnListe).EstEnfonce();
}

void TFrameJournalDesEvenements::ActualiserListeEvenements() {
  if (!FTable) return;
  ListeEvenements->ChangerNombreLignes(FTable->RelaisListe20(), true);
  const std::vector<std::string> presentes = FTable->CategoriesPresentes();
  const std::vector<std::string> choisies = FTable->CategoriesSelectionnees();
  const size_t p = presentes.size(), s = choisies.size();
  PanelCat->SetVisible(p > 1);
  ListeEvenements->SetAvecBouton(bCumulEnListe, p > 1);
  ListeEvenements->SetAvecBouton(bDeploiement, p > 1);
  if (p > 1) {
    TVrSkinListeBoutonImage& b = ListeEvenements->GetBouton(bCumulEnListe);
    b.HintNormal = LoadResString(FrameJournalEvenements_RS_CumulParCat);
    b.Hint = b.HintNormal;
  }
  LabelCat->SetCaption(FormatRes(FrameJournalEvenements_RS_Categories_S,
                                 {p == s ? LoadResString(FrameJournalEvenements_RS_Toutes)
                                         : Format("%d/%d", {static_cast<int32_t>(s), static_cast<int32_t>(p)})}));
  std::string hint;
  for (const std::string& n : choisies) {
    if (n.empty()) continue;
    if (!hint.empty()) hint += "\r\n";
    hint += n;
  }
  PanelCat->Hint = hint;
  const bool groupe = GroupementEnfonce();
  if (p > 1) ListeEvenements->GetBouton(bDeploiement).SetEnabled(groupe);
  if (ListeEvenements->NumeroColonne(KNomsColonnes[colCategorie]) > 0)
    ListeEvenements->SetColonneVisible(KNomsColonnes[colCategorie], p > 1 && !groupe);
  ListeEvenements->LibelleExtraction().SetCaption(std::to_string(FTable->NombreEvenementsAffiches()));
  VrSkinFrameResize();
  if (FTable->ToutCharge()) {
    DCDu->SetDateMin(FTable->DebutCharge());
    DCAu->SetDateMin(FTable->DebutCharge());
  }
  // An empty journal has no period: the fields show today rather than a date of zeros.
  const double debut = FTable->DebutAffiche() != 0 ? FTable->DebutAffiche() : AujourdHui();
  const double fin = FTable->FinAffiche() != 0 ? FTable->FinAffiche() : AujourdHui();
  DCDu->SetDateMax(fin);
  DCAu->SetDateMin(debut);
  DCDu->SetDateSansEvenement(debut);
  DCAu->SetDateSansEvenement(fin);
  const bool lignes = FTable->RelaisListe20() > 0 || FTable->DernierePositionChargee() != -1;
  DCDu->SetEnabled(lignes);
  DCAu->SetEnabled(lignes);
}

std::vector<uint32_t> TFrameJournalDesEvenements::ArticlesSelectionnes() {
  std::vector<uint32_t> r;
  if (!FTable) return r;
  const TypeEnsemble<uint32_t> rangs = ListeEvenements->GetLignesSelectionnees();
  for (int32_t i = 0; i < rangs.Nombre(); ++i)
    if (const uint32_t n = FTable->RelaisListe17(static_cast<int32_t>(rangs.Lire(i)))) r.push_back(n);
  return r;
}

void TFrameJournalDesEvenements::MemoriserSelection() {
  const std::vector<uint32_t> a = ArticlesSelectionnes();
  FSelectionMemorisee = {a.begin(), a.end()};
}

void TFrameJournalDesEvenements::RestaurerSelection() {
  ListeEvenements->ViderSelection();
  for (uint32_t n : FSelectionMemorisee) {
    const int32_t rang = FTable->RelaisListe18(n);
    if (rang > 0) ListeEvenements->AjouterLigneSelection(static_cast<uint32_t>(rang));
  }
}

void TFrameJournalDesEvenements::Actualiser() {
  if (!FTable) return;
  MemoriserSelection();
  FTable->Raffraichir();
  ActualiserListeEvenements();
  RestaurerSelection();
}

void TFrameJournalDesEvenements::DCDateChange() {
  if (!FTable) return;
  FTable->AfficherLesEvements(DCDu->Date(), DCAu->Date());
  ActualiserListeEvenements();
}

void TFrameJournalDesEvenements::BoutonFamillesClick() {
  if (!FTable) return;
  const bool groupe = GroupementEnfonce();
  MemoriserSelection();
  FTable->SetGroupement(groupe);
  ActualiserListeEvenements();
  RestaurerSelection();
}

void TFrameJournalDesEvenements::ListeEvenementsSurAutoriserTri(const std::string& ANomColonne, bool& AAutorise) {
  AAutorise = ANomColonne != KNomsColonnes[colMessage];
}

void TFrameJournalDesEvenements::ListeEvenementsSurTrierColonnes() {
  TypeColListeEvenements c = colDate;
  if (!FTable || !LireColonneListeEvenements(ListeEvenements->GetNomColonneTri(1), c)) return;
  MemoriserSelection();
  FTable->SetColonneTri(c);
  ActualiserListeEvenements();
  RestaurerSelection();
}

void TFrameJournalDesEvenements::BtnAssistanceClick() {
  IPtr<IEnvoiJournalAssistance> envoi;
  if (!TSingletonDictionnaireExtensions::TryGet<IEnvoiJournalAssistance>(envoi)) return;
  envoi->Envoyer(FInformationApplication, FSessionsHttp, FAttente, FSource);
}

void TFrameJournalDesEvenements::BtnCategorieClick() {
  if (!FTable) return;
  const std::vector<std::string> presentes = FTable->CategoriesPresentes();  // sorted (a set's order)
  const std::vector<std::string> choisies = FTable->CategoriesSelectionnees();
  TypeRangs preselection;
  for (size_t i = 0; i < presentes.size(); ++i)
    if (std::find(choisies.begin(), choisies.end(), presentes[i]) != choisies.end()) preselection.push_back(static_cast<int32_t>(i));
  int resultat = 0;
  const TypeRangs choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
      LoadResString(FrameJournalEvenements_RS_SelectionCategories), presentes, {}, {}, {}, preselection, TRect{},
      OptionSelec(cSelecModale), {cSelecAvecCheck, cSelecSelectionVideNonValidable},
      LoadResString(FrameJournalEvenements_RS_ColonneCategorie), nullptr, resultat);
  if (resultat != rsValide) return;
  std::vector<std::string> noms;
  for (int32_t r : choix)
    if (r >= 0 && static_cast<size_t>(r) < presentes.size()) noms.push_back(presentes[static_cast<size_t>(r)]);
  MemoriserSelection();
  FTable->SetSelection(noms);
  ActualiserListeEvenements();
  RestaurerSelection();
}

void TFrameJournalDesEvenements::VrSkinFrameResize() {
  if (!FTable) return;
  TColonnesListeEvenements colonnes(*ListeEvenements);
  const int libre = ListeEvenements->Width() - ListeEvenements->Tailles().LargeurTotale();
  if (libre > 0) (void)FElargissements.Elargir(colonnes, libre);
}

void TFrameJournalDesEvenements::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TVrSkinFrame::SetBounds(ALeft, ATop, AWidth, AHeight);
  VrSkinFrameResize();
}
