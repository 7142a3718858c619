/*
 * Supplies the rows, texts and edits of the selection lists where the user sets proxies,
 * direct-access servers, automatic-configuration addresses and test addresses, or picks a proposed
 * configuration. Each content holds its rows in FLignes, and the row numbers that the list passes
 * back index that array, so they mean nothing after a reload has changed it. Edits of the known
 * entries go to the shared session configuration at once, whereas the choice itself, where the
 * list has one, is written by Valider. The current choice is kept as text, so that Charger can
 * find it again at whatever row it then has.
 */
#include "shell/ContenusSelecConfigClientsHttp.h"

#include <algorithm>
#include <functional>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/FragmentSgml.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrPNGImage.h"
#include "core/I_MessageSimple.h"
#include "core/UrlDecomposee.h"
#include "core/ProcessusExterne.h"
#include "net/TraitementAutoProxy.h"
#include "platform/ui/EtatClavier.h"
#include "list/TremalinListe.h"
#include "list/TextesListe.h"
#include "list/VrSkinListe.h"
#include "forms/MenuContextuel.h"
#include "forms/VrPopupMenu.h"
#include "inputs/SaisieEnPlace.h"
#include "listext/VrListeSelec.h"
#include "platform/rtl/Utf16.h"
#include "listext/VrSelec.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"

namespace {

// The separator depends on the result being non-empty, not on the position: {"a", "b"} gives "a,
// b", and an empty first text leaves no leading comma.
std::string Joindre(const std::vector<std::string>& ATab) {
  std::string r;
  for (const auto& t : ATab) r += (r.empty() ? "" : ", ") + t;
  return r;
}

// Proxy names and addresses come from scripts and the user: shown as text, never as markup.
std::string EchapperHtml(const std::string& ATexte) { return EchapperEntitesXml(ATexte, true); }

// Gives the first row whose text matches, ASCII case aside, or -1 when none does; callers test the
// sign before they use it as a row.
int32_t RangDe(const std::vector<std::string>& ALignes, const std::string& ATexte) {
  for (size_t i = 0; i < ALignes.size(); ++i)
    if (EgauxSansCasseAscii(ALignes[i], ATexte)) return static_cast<int32_t>(i);
  return -1;
}

// A row outside the array, such as the negative one of the new-row line, gives an empty text, so
// callers need no range test of their own.
std::string Ligne(const std::vector<std::string>& ALignes, int32_t ARang) {
  return ARang >= 0 && static_cast<size_t>(ARang) < ALignes.size() ? ALignes[static_cast<size_t>(ARang)] : std::string();
}

// The configuration's methods take entries by their text, so rows are turned into texts before a
// call that changes the lists. Rows outside the array are dropped.
std::vector<std::string> LignesDe(const std::vector<std::string>& ALignes, const TypeRangs& ARangs) {
  std::vector<std::string> r;
  for (int32_t rang : ARangs)
    if (rang >= 0 && static_cast<size_t>(rang) < ALignes.size()) r.push_back(ALignes[static_cast<size_t>(rang)]);
  return r;
}

// Given to the in-place editor and applied again by Saisir, because the editing function can be
// replaced by one without a limit. Saisir cuts before it trims, so leading blanks count towards
// the 200.
constexpr int KLongueurMaxSaisie = 200;

// The entered text, trimmed; false when cancelled or empty.
bool Saisir(TListeSelec* AListe, std::string& ATexte) {
  if (!SaisieEnPlaceConfigHttp()(AListe, ATexte)) return false;
  ATexte = CopieUtf16(ATexte, 0, KLongueurMaxSaisie);
  const size_t debut = ATexte.find_first_not_of(" \t\r\n");
  // Blanks alone count as no entry, and past this test find_last_not_of is sure to find a
  // character. For two blanks, "a b" and one blank, the first is 2 and the last 4, so 4 - 2 + 1 =
  // 3 characters are kept.
  if (debut == std::string::npos) return false;
  ATexte = ATexte.substr(debut, ATexte.find_last_not_of(" \t\r\n") - debut + 1);
  return !ATexte.empty();
}

// An http or https address, else the message and false.
bool AdresseBienFormee(const std::string& ATexte) {
  // Parsing is not enough: an address with another protocol, such as ftp, gets the same message as
  // one that can't be parsed.
  TypeUrlDecomposee u;
  if (u.TrySetUrlComplete(ATexte) && (EgauxSansCasseAscii(u.Protocole, "http") || EgauxSansCasseAscii(u.Protocole, "https")))
    return true;
  (void)AfficherInformationSimple(FormatRes(FicheConfigClientsHttp_RS_AdresseMalFormee_S, {ATexte}), "");
  return false;
}

// A results list as any list: its titles sort it, a right click on the selection offers its copies.
void EquiperListeResultats(TVrSkinListe& AListe) {
  AListe.SetNombreTris(1);
  AjouterMenuCopies(AListe);
}

}  // namespace

void AjouterMenuCopies(TVrSkinListe& AListe) {
  // The commands belong to the list; its context menu shows them each time it opens.
  TMenuContextuel* menu = AListe.GetMenuContextuel();
  // A menu that already holds entries is left as it is, so a second call on the same list does not
  // add the two commands twice.
  if (menu->Liste().Count() > 0) return;
  // The click handlers hold AListe by reference, so the items must not outlive the list; passing
  // it to each item's constructor ties them to it.
  auto commande = [&AListe](const std::string& ACaption, std::function<void()> AClic) {
    auto* item = new TMenuItem(&AListe);
    item->SetCaption(ACaption);
    item->OnClick = [AClic](TComponent*) { AClic(); };
    return item;
  };
  (void)menu->Ajouter(commande(LoadResString(TextesListe_RS_ExportSelCSV), [&AListe] { AListe.CopierSelection(); }), 1);
  (void)menu->Ajouter(commande(LoadResString(TextesListe_RS_ExportCSV), [&AListe] { AListe.CopierListe(-1); }), 1);
}

// Returns the stored function itself and not a copy: assigning to the result changes how all the
// lists here ask for a text, from the next call of Saisir on.
TSaisieEnPlace& SaisieEnPlaceConfigHttp() {
  static TSaisieEnPlace saisie = [](TListeSelec* AListe, std::string& ATexte) {
    // Without a list to edit in, the answer is false, which Saisir treats like a cancelled entry.
    TVrCustomSkinListe* l = AListe ? AListe->ListeChoix() : nullptr;
    if (!l) return false;
    // On the new-row line Tab and the right arrow validate as Return does.
    TypeToucheDeValidation touche = tvAucune;
    return SaisirTexteEnPlace(&l->Liste(), KLongueurMaxSaisie, true, false, nullptr, touche, ATexte);
  };
  return saisie;
}

std::string LibelleServeursAccesDirect() {
  return Format("%s :", {LoadResString(FicheConfigClientsHttp_RS_ServeursAccesDirect)});
}

// ---------------------------------------------------------------------------------------------
// Proxies

TContenuSelecProxy::TContenuSelecProxy(TSessionsClientsHttp& AConfig, TypeProtocoleProxy AProtocole)
    : TContenuSelec(false), FConfig(AConfig), FProtocole(AProtocole) {
  // Read once, at construction. Later loads use this text and not the configuration's value, so a
  // proxy just entered stays the current one while the list is open.
  FProxyCourant = AProtocole == TypeProtocoleProxy::ppHttp ? AConfig.Config().FProxyHttpTremalin
                                                           : AConfig.Config().FProxyHttpsTremalin;
}

bool TContenuSelecProxy::Charger(TListeSelec*, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                                 bool) {
  // Row 0 is an empty text that means no proxy, so the known proxies start at row 1: two known
  // proxies make three rows, the second of them at row 2.
  FLignes = {std::string()};
  for (const auto& p : FConfig.Config().FTabProxiesConnus) FLignes.push_back(p);
  ASelection.clear();
  ADecoches.clear();
  // An empty current proxy is row 0 without a search. One that is no longer known gives -1, and no
  // row is selected.
  const int32_t r = FProxyCourant.empty() ? 0 : RangDe(FLignes, FProxyCourant);
  if (r >= 0) ASelection.push_back(r);
  ANombreLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

bool TContenuSelecProxy::Valider(TListeSelec*, const TypeRangs& ASelection, const TypeRangs&) {
  // No selection and row 0 both end as an empty text, which is how the absence of a proxy is
  // written.
  const std::string proxy = ASelection.empty() ? std::string() : Ligne(FLignes, ASelection.front());
  // One class serves both protocols: the constructor reads and this method writes the setting that
  // FProtocole names, and the two must make the same choice.
  if (FProtocole == TypeProtocoleProxy::ppHttp) (void)FConfig.SetProxyHttpTremalin(proxy);
  else (void)FConfig.SetProxyHttpsTremalin(proxy);
  return true;
}

std::string TContenuSelecProxy::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) {
  // Only the display gets the label; FLignes keeps its empty text at row 0, so Valider does not
  // store the label as if it were a proxy's name.
  if (ARang == 0) return LoadResString(FicheConfigClientsHttp_RS_PasDeServeurProxy);
  return Ligne(FLignes, ARang);
}

bool TContenuSelecProxy::EstLectureSeule(TListeSelec*, int32_t, int32_t ARang) {
  if (ARang < 0) return false;  // the new-row line
  // Row 0 is a choice and not a known proxy, so it can't be renamed or deleted; for the other rows
  // the configuration decides.
  return ARang == 0 || !FConfig.Config().ProxyConnuModifiable(Ligne(FLignes, ARang));
}

bool TContenuSelecProxy::ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t, int32_t& ARang) {
  // Genre 2 enters a new row, for which ARang names no existing entry. Other genres edit the row
  // ARang, which must first pass the read-only test.
  const bool creation = AGenre == 2;
  if (!creation && EstLectureSeule(AListe, 0, ARang)) return false;
  // The old text serves twice: as the editor's starting value, and as the key by which the
  // configuration finds the entry to rename.
  const std::string ancien = creation ? std::string() : Ligne(FLignes, ARang);
  std::string texte = ancien;
  if (!Saisir(AListe, texte)) return false;
  if (creation) (void)FConfig.AjouterProxyConnu(texte);
  else (void)FConfig.RenommerProxyConnu(ancien, texte);
  // The entered proxy becomes the current one, so the next Charger selects it at whatever row the
  // configuration gave it.
  FProxyCourant = texte;
  return true;
}

// Rows are deleted one at a time. AMessage receives the row's text before the read-only test, so
// it is filled even when that test makes the answer false.
bool TContenuSelecProxy::PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) {
  if (ARangs.size() != 1) return false;
  AMessage = Ligne(FLignes, ARangs.front());
  return !EstLectureSeule(AListe, 0, ARangs.front());
}

bool TContenuSelecProxy::ConfirmerSuppression(TListeSelec*, const TypeRangs& ARangs) {
  (void)FConfig.SupprimerTabProxiesConnus(LignesDe(FLignes, ARangs));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Direct-access servers

TContenuSelecException::TContenuSelecException(TSessionsClientsHttp& AConfig)
    : TContenuSelec(false), FConfig(AConfig), FCourantes(AConfig.Config().FTabExceptionsProxiesTremalin) {}

// The ticks come from FCourantes and are matched by text at each load. With the known servers a,
// b, c and the current ones c, a, the selection becomes 2, 0; a current server that is no longer
// known is skipped.
bool TContenuSelecException::Charger(TListeSelec*, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                                     bool) {
  FLignes = FConfig.Config().FTabExceptionsProxiesConnues;
  ASelection.clear();
  ADecoches.clear();
  for (const auto& e : FCourantes) {
    const int32_t r = RangDe(FLignes, e);
    if (r >= 0) ASelection.push_back(r);
  }
  ANombreLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

// Several rows may be ticked, and all their texts are written together. Without a ticked row an
// empty list is written, which leaves no direct-access server.
bool TContenuSelecException::Valider(TListeSelec*, const TypeRangs& ASelection, const TypeRangs&) {
  (void)FConfig.SetTabExceptionsProxiesTremalin(LignesDe(FLignes, ASelection));
  return true;
}

std::string TContenuSelecException::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) { return Ligne(FLignes, ARang); }

// No row is reserved here, unlike in the proxy list: row 0 is a server like the others, and a
// negative row is the new-row line, open to entry.
bool TContenuSelecException::EstLectureSeule(TListeSelec*, int32_t, int32_t ARang) {
  if (ARang < 0) return false;
  return !FConfig.Config().ExceptionProxiesConnueModifiable(Ligne(FLignes, ARang));
}

bool TContenuSelecException::ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t, int32_t& ARang) {
  const bool creation = AGenre == 2;
  const std::string ancien = creation ? std::string() : Ligne(FLignes, ARang);
  std::string texte = ancien;
  if (!Saisir(AListe, texte)) return false;
  if (creation) {
    (void)FConfig.AjouterExceptionProxiesConnue(texte);
  } else {
    (void)FConfig.RenommerExceptionProxiesConnue(ancien, texte);
    // A ticked server stays ticked under its new name.
    for (auto& e : FCourantes)
      if (e == ancien) e = texte;
  }
  return true;
}

bool TContenuSelecException::PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) {
  if (ARangs.size() != 1) return false;
  AMessage = Ligne(FLignes, ARangs.front());
  return !EstLectureSeule(AListe, 0, ARangs.front());
}

bool TContenuSelecException::ConfirmerSuppression(TListeSelec*, const TypeRangs& ARangs) {
  (void)FConfig.SupprimerTabExceptionsProxiesConnues(LignesDe(FLignes, ARangs));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Automatic-configuration addresses

TContenuSelecUrlConfig::TContenuSelecUrlConfig(TSessionsClientsHttp& AConfig)
    : TContenuSelec(false), FConfig(AConfig), FUrlCourante(AConfig.Config().FUrlConfigProxies) {}

bool TContenuSelecUrlConfig::Charger(TListeSelec*, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                                     bool) {
  FLignes = FConfig.Config().FTabUrlConfigProxiesConnues;
  ASelection.clear();
  ADecoches.clear();
  // No row stands for an absent address here, so one that is not among the known ones leaves the
  // list without a selection.
  const int32_t r = RangDe(FLignes, FUrlCourante);
  if (r >= 0) ASelection.push_back(r);
  ANombreLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

bool TContenuSelecUrlConfig::Valider(TListeSelec*, const TypeRangs& ASelection, const TypeRangs&) {
  // Without a selection the configured address is kept, whereas the proxy list writes an empty
  // text in that case.
  if (!ASelection.empty()) (void)FConfig.SetUrlConfigProxies(Ligne(FLignes, ASelection.front()));
  return true;
}

std::string TContenuSelecUrlConfig::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) { return Ligne(FLignes, ARang); }

bool TContenuSelecUrlConfig::ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t, int32_t& ARang) {
  const bool creation = AGenre == 2;
  const std::string ancien = creation ? std::string() : Ligne(FLignes, ARang);
  std::string texte = ancien;
  // The order matters: the address is tested only once an entry was accepted, so a cancelled one
  // shows no message. When either step fails, the configuration and FUrlCourante are still
  // untouched.
  if (!Saisir(AListe, texte) || !AdresseBienFormee(texte)) return false;
  if (creation) (void)FConfig.AjouterUrlConfigProxiesConnue(texte);
  else (void)FConfig.RenommerUrlConfigProxiesConnue(ancien, texte);
  // Makes the next Charger select the address just entered or renamed.
  FUrlCourante = texte;
  return true;
}

bool TContenuSelecUrlConfig::PeutSupprimer(TListeSelec*, const TypeRangs& ARangs, std::string& AMessage) {
  // A single row is the only condition here; the configuration is not asked whether the address
  // may be changed, as it is for proxies and servers.
  if (ARangs.size() != 1) return false;
  AMessage = Ligne(FLignes, ARangs.front());
  return true;
}

bool TContenuSelecUrlConfig::ConfirmerSuppression(TListeSelec*, const TypeRangs& ARangs) {
  (void)FConfig.SupprimerTabUrlConfigProxiesConnues(LignesDe(FLignes, ARangs));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Test results

TContenuSelecResultat::TContenuSelecResultat(TSessionsClientsHttp& AConfig, TypeTabResultatsTestsConfigClientsHttp AResultats)
    : TContenuSelec(false), FConfig(AConfig), FResultats(std::move(AResultats)) {}

// The rows are the configuration's test addresses and not the results, so an address added since
// the test has its row too, with the other columns empty. Deletions show at the next load in the
// same way.
bool TContenuSelecResultat::Charger(TListeSelec*, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                                    bool) {
  FLignes = FConfig.Config().GetTabUrlTestPlusBuiltIn();
  // A negative column means no sort was asked, and the configuration's order stays.
  if (FColonneTri >= 0) {
    // All keys are taken before a row moves: GetTexteCellule finds its text through FLignes, so
    // reordering that array while keys are still being read would mix up the rows.
    std::vector<std::pair<std::string, std::string>> cles;
    for (int32_t i = 0; i < static_cast<int32_t>(FLignes.size()); ++i)
      cles.emplace_back(GetTexteCellule(nullptr, FColonneTri, i), FLignes[static_cast<size_t>(i)]);
    // The sort is stable, so rows with equal keys, for instance several successes, keep the
    // configuration's order in both directions.
    std::stable_sort(cles.begin(), cles.end(), [this](const auto& A, const auto& B) {
      // A descending sort swaps the two keys. Negating the comparison's outcome instead would make
      // equal keys each come before the other, which std::stable_sort does not allow.
      const std::string &a = FSensTri < 0 ? B.first : A.first, &b = FSensTri < 0 ? A.first : B.first;
      return ComparerChainesSansCasseNiAccents(&a, &b) < 0;
    });
    for (size_t i = 0; i < cles.size(); ++i) FLignes[i] = cles[i].second;
  }
  ASelection.clear();
  ADecoches.clear();
  ANombreLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

// Only notes the column and the direction; Charger applies them at the next load. The direction is
// -1 when the list's first sort cursor is negative, and 1 otherwise, also without a list or a
// sort.
void TContenuSelecResultat::SurTri(TListeSelec* AListe, int32_t AColonne1, int32_t) {
  FColonneTri = AColonne1;
  TVrCustomSkinListe* l = AListe ? AListe->ListeChoix() : nullptr;
  FSensTri = l && l->NombreTris() >= 1 && l->GetCurseurTri(1).SensTri() < 0 ? -1 : 1;
}

// Searches by address and not by row, because sorting, adding and deleting move the rows while
// FResultats keeps its order. The pointer leads into FResultats and must not be kept past a change
// of it; null means the address has no result.
const TypeResultatTestConfigClientsHttp* TContenuSelecResultat::ResultatDe(int32_t ARang) const {
  const std::string url = Ligne(FLignes, ARang);
  for (const auto& r : FResultats)
    if (EgauxSansCasseAscii(r.UrlTest, url)) return &r;
  return nullptr;
}

std::string TContenuSelecResultat::TexteEtat(TypeEtatTestConfigClientsHttp AEtat) {
  // Without a default label, a compiler can warn when a new state is missing here. The return
  // after the switch covers values outside the enumeration.
  switch (AEtat) {
    case etcErreurComm: return LoadResString(FicheConfigClientsHttp_RS_Echec);
    case etcAuthProxyNecessaire: return LoadResString(FicheConfigClientsHttp_RS_AuthNecessaire);
    case etcErreurServeur: return LoadResString(FicheConfigClientsHttp_RS_Avertissement);
    case etcSucces: return LoadResString(FicheConfigClientsHttp_RS_Succes);
  }
  return {};
}

std::string TContenuSelecResultat::ImageEtat(TypeEtatTestConfigClientsHttp AEtat) {
  switch (AEtat) {
    case etcErreurComm: return "CocheCroixRouge";
    case etcAuthProxyNecessaire: return "VerrouJaune";
    case etcErreurServeur: return "CocheGrise";
    case etcSucces: return "CocheVerte";
  }
  return {};
}

// Must work without a list: Charger calls it with a null one to build the sort keys, which are
// therefore the very texts the user sees.
std::string TContenuSelecResultat::GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) {
  if (AColonne == 0) return Ligne(FLignes, ARang);
  const TypeResultatTestConfigClientsHttp* r = ResultatDe(ARang);
  // An address not yet tested shows empty cells, and not the no-proxy label that an empty proxy
  // gets in column 3.
  if (!r) return {};
  switch (AColonne) {
    case 1: return TexteEtat(r->Etat);
    case 2: return r->InfoCompl;
    case 3: return r->Proxy.empty() ? LoadResString(FicheConfigClientsHttp_RS_PasDeServeurProxy) : r->Proxy;  // direct
    default: return {};
  }
}

TImage* TContenuSelecResultat::GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                               TypeOptionsAffichageImageCellule& AOptions) {
  if (AColonne != 1) return nullptr;
  const TypeResultatTestConfigClientsHttp* r = ResultatDe(ARang);
  if (!r) return nullptr;
  // The picture first, the state's text after it, both inside the column.
  AOptions.HAlign = taLeftJustify;
  // At the resolution the list lays out at: 96 while its window, not yet shown, is measured (the
  // window then scales the column), the screen's from then on and after each change of scale.
  const std::string nom = ImageEtat(r->Etat);
  TVrPngImage* image = AListe ? GestionCacheImages::Image(nom, PPIMiseEnPage(*AListe)) : GestionCacheImages::Image(nom);
  return image ? &image->Image() : nullptr;
}

// The column numbers must agree with GetTexteCellule and with the column lists that
// AfficherResultats gives to Initialiser.
std::string TContenuSelecResultat::GetLibelleTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case 0: return LoadResString(FicheConfigClientsHttp_RS_AdresseTest);
    case 1: return LoadResString(FicheConfigClientsHttp_RS_Resultat);
    case 2: return LoadResString(FicheConfigClientsHttp_RS_Detail);
    case 3: return LoadResString(FicheConfigClientsHttp_RS_ProxyUtilise);
    default: return {};
  }
}

bool TContenuSelecResultat::EstLectureSeule(TListeSelec*, int32_t, int32_t ARang) {
  // Shift and Ctrl held: every row opens (a pencil or F2 then shows the row's traces).
  if (ARang < 0 || SeulsShiftEtCtrl(ModificateursEnfonces())) return false;
  return !FConfig.Config().UrlTestModifiable(Ligne(FLignes, ARang));
}

bool TContenuSelecResultat::ModifierCellule(TListeSelec* AListe, uint8_t AGenre, int32_t, int32_t& ARang) {
  const bool creation = AGenre == 2;
  // Comes before the read-only test, which the same keys lift: otherwise a held Shift and Ctrl
  // would open the editor on a read-only address. The answer is false because no cell was changed.
  if (AGenre == 1 && SeulsShiftEtCtrl(ModificateursEnfonces())) {
    OuvrirTraces(ARang);
    return false;
  }
  if (!creation && EstLectureSeule(AListe, 0, ARang)) return false;
  const std::string ancien = creation ? std::string() : Ligne(FLignes, ARang);
  std::string texte = ancien;
  if (!Saisir(AListe, texte) || !AdresseBienFormee(texte)) return false;
  if (creation) (void)FConfig.AjouterUrlTest(texte);
  else (void)FConfig.RenommerUrlTest(ancien, texte);
  return true;
}

void TContenuSelecResultat::OuvrirTraces(int32_t ARang) {
  const TypeResultatTestConfigClientsHttp* r = ResultatDe(ARang);
  // A row without a result, or tested without traces, opens nothing and writes no file.
  if (!r || r->TracesAutoProxy.empty()) return;
  // The stored proxy passwords never reach the file, whatever a trace quoted.
  (void)OuvrirDocument(EcrireFichierTracesAutoProxy(r->TracesAutoProxy, FConfig.ThreadConfig().MotsDePasseProxies()));
}

bool TContenuSelecResultat::PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage) {
  if (ARangs.size() != 1) return false;
  AMessage = Ligne(FLignes, ARangs.front());
  return !EstLectureSeule(AListe, 0, ARangs.front());
}

bool TContenuSelecResultat::ConfirmerSuppression(TListeSelec*, const TypeRangs& ARangs) {
  // Deletes by rewriting what remains: a, b, c without b is stored as a, c. The loop runs over
  // FTabUrlTest and not over FLignes, whose rows come from the wider GetTabUrlTestPlusBuiltIn and
  // must not all end up in the stored list.
  std::vector<std::string> restantes;
  const auto supprimees = LignesDe(FLignes, ARangs);
  for (const auto& u : FConfig.Config().FTabUrlTest)
    if (RangDe(supprimees, u) < 0) restantes.push_back(u);
  (void)FConfig.SetTabUrlTest(restantes);
  return true;
}

// Gives true only when the user pressed the button that looks for a better configuration, which
// exists only with AAvecRecherche. The search itself is left to the caller.
bool TContenuSelecResultat::AfficherResultats(TSessionsClientsHttp& AConfig, const std::string& ATitre,
                                              const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                              bool AAvecProxyUtilise, bool AAvecRecherche) {
  // Declared before the window, so it is destroyed after it: the window works on a pointer to this
  // content.
  TContenuSelecResultat contenu(AConfig, AResultats);
  TVrSelec f(ATitre, TRect{});
  f.Position = TPosition::poOwnerFormCenter;  // on the foremost window, inside the screen
  bool meilleure = false;
  if (AAvecRecherche)
    f.SetBoutonCustom(LoadResString(FicheConfigClientsHttp_RS_ChercherMeilleureConfig), [&f, &meilleure](const TRect&) {
      // The flag tells this button from an ordinary validation, since the window's own answer is
      // discarded. Capturing the two locals by reference works because the window is modal and
      // Executer returns before they go.
      meilleure = true;
      f.Fermer(rsValide);
      return cActionNeutre;
    });
  // The result column keeps the width of its longest state ("Authentification nécessaire" and its
  // picture); the others start in proportion and the user may widen one by its title.
  if (AAvecProxyUtilise) f.Liste().Initialiser({0, 1, 2, 3}, {250, -175, 250, 170});
  else f.Liste().Initialiser({0, 1, 2}, {300, -175, 250});
  // Only the address can be edited; the other columns show what the test found.
  f.Liste().DefinirColonnesEditables({0}, {0});
  f.Liste().SetNombreLignesFixes(1);
  f.Liste().LibelleCreationLong = LoadResString(FicheConfigClientsHttp_RS_AjouterAdresseTest);
  f.Liste().SetAvecBoutonExportCSV(true);
  EquiperListeResultats(f.ListeChoix());
  (void)f.Executer(&contenu, OptionSelec(cSelecModale) | OptionSelec(cSelecResizeable),
                   // The pencil (and F2) too: with Shift and Ctrl held it opens the row's traces.
                   TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecEditableCrayon,
                                         cSelecSupprPoubelle, cSelecSupprAvecInfoFantome, cSelecSansBoutonRecherche,
                                         cSelecEditionPure,
                                         // The user widens a column to read a long detail.
                                         cSelecAvecColonnesManuelles});
  return meilleure;
}

// ---------------------------------------------------------------------------------------------
// Proposals

TContenuSelecProposition::TContenuSelecProposition(TSessionsClientsHttp& AConfig,
                                                   TypeTabPropositionsModifConfigClientsHttp APropositions)
    : TContenuSelec(false), FConfig(AConfig), FPropositions(std::move(APropositions)) {
  // Built once and in the order of FPropositions, so that the row r chosen in the list is also the
  // index r that Valider applies.
  for (const auto& p : FPropositions) FLignes.push_back(Html(p));
}

// The rows are markup, so the names, servers and addresses taken from the proposition are escaped
// on their way in, while the program's own resource texts are inserted as they stand.
std::string TContenuSelecProposition::Html(const TypePropositionModifConfigClientsHttp& AProposition) {
  auto proxy = [](const std::string& P) {
    return P.empty() ? LoadResString(FicheConfigClientsHttp_RS_PasDeServeurProxy) : EchapperHtml(P);
  };
  switch (AProposition.GenreConfigProxy) {
    case gcpConfigSysteme: return "<b>" + LoadResString(FicheConfigClientsHttp_RS_ConfigSysteme) + "</b>";
    case gcpConfigTremalin: {
      // The servers are joined first and escaped as one text; an empty list shows a label of its
      // own, so the table's cell is not left blank.
      const std::string serveurs = AProposition.TabExceptionsProxiesTremalin.empty()
                                       ? LoadResString(FicheConfigClientsHttp_RS_AucunServeur)
                                       : EchapperHtml(Joindre(AProposition.TabExceptionsProxiesTremalin));
      return "<b>" + LoadResString(FicheConfigClientsHttp_RS_ConfigTremalin) + "</b><br/><table><tr><td>" +
             LoadResString(FicheConfigClientsHttp_RS_PourHttp) + "</td><td>" + proxy(AProposition.ProxyHttpTremalin) +
             "</td></tr><tr><td>" + LoadResString(FicheConfigClientsHttp_RS_PourHttps) + "</td><td>" +
             proxy(AProposition.ProxyHttpsTremalin) + "</td></tr><tr><td>" + LibelleServeursAccesDirect() + "</td><td>" +
             serveurs + "</td></tr></table>";
    }
    case gcpUrlConfig:
      return "<b>" + LoadResString(FicheConfigClientsHttp_RS_UrlConfig) + "</b><br/>" + EchapperHtml(AProposition.UrlConfigProxies);
    case gcpWpad: return "<b>" + LoadResString(FicheConfigClientsHttp_RS_Wpad) + "</b>";
  }
  return {};
}

bool TContenuSelecProposition::Charger(TListeSelec*, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                                       bool) {
  ASelection.clear();
  ADecoches.clear();
  // The first proposition is selected from the start, so validating straight away applies that
  // one. Without propositions nothing is selected.
  if (!FLignes.empty()) ASelection.push_back(0);
  ANombreLignes = static_cast<int32_t>(FLignes.size());
  return false;
}

bool TContenuSelecProposition::Valider(TListeSelec*, const TypeRangs& ASelection, const TypeRangs&) {
  // Nothing selected counts as a valid answer and leaves the configuration as it was.
  if (ASelection.empty()) return true;
  const int32_t r = ASelection.front();
  if (r >= 0 && static_cast<size_t>(r) < FPropositions.size())
    (void)FConfig.AppliquerPropositionModifConfig(FPropositions[static_cast<size_t>(r)]);
  return true;
}

std::string TContenuSelecProposition::GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) { return Ligne(FLignes, ARang); }

bool TContenuSelecProposition::GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t,
                                                          TypeOptionsAffichageCellule& AOptions) {
  AOptions.AfficherHtml(false);
  return true;
}

// Four lines fit the tallest markup built by Html: the title, then the three table rows for http,
// https and the direct-access servers. AListe must not be null here.
int32_t TContenuSelecProposition::GetHauteurLigne(TListeSelec* AListe, int32_t) { return 4 * AListe->HauteurLigneDefaut; }

void TContenuSelecProposition::AfficherPropositions(TSessionsClientsHttp& AConfig,
                                                    const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
  // As for the results, the content must outlive the window. The choice is applied by its Valider,
  // so the answer of Executer is not needed.
  TContenuSelecProposition contenu(AConfig, APropositions);
  TVrSelec f(LoadResString(FicheConfigClientsHttp_RS_ModificationsSuggerees), TRect{});
  f.Position = TPosition::poOwnerFormCenter;
  f.Liste().Initialiser({0}, {-400});
  (void)f.Executer(&contenu, OptionSelec(cSelecModale) | OptionSelec(cSelecResizeable),
                   TypeOptionsListeSelec{cSelecAdapterHauteurLignes, cSelecSansBoutonRecherche, cSelecAvecDocumentHtml});
}
