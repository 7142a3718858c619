/*
 * Turns the update service's events into XML attributes and readable sentences, and rebuilds them
 * from XML, with one class driven by a table. Nouveau finds the row for a class name and builds an
 * event filled with default values; Lire does the same from an element, then checks and normalises
 * each attribute. EcrireAttributs walks the row's attribute list, while GetMessageJournal fills
 * the row's template or, for rows without one, picks a template from the values. Values are held
 * as text, so the message code relies on the forms fixed on reading, such as "True".
 */
#include "services/EvenementsSvcMaj.h"

#include <strings.h>

#include "core/XMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"

namespace {

// The position is the meaning: GetMessageJournal switches on the index, and the constructor takes
// entry 0 as the default. A new status goes at the end, with a new case and a larger count in the
// calls to IndiceStatut, which pass 4.
const char* const StatutsRelance[] = {"SRSW_Succes", "SRSW_Echec", "SRSW_Exception", "SRSW_DemarrageLongEnCours"};
// Same rule as above, with a count of 3. The indexes differ between the two tables: the delayed
// operation is 3 for a restart but 2 for a stop.
const char* const StatutsEchec[] = {"SEASW_Echec", "SEASW_Exception", "SEASW_ArretLongEnCours"};

// Compares with exact case and gives -1 for an unknown name. Lire turns that into an
// EConvertError, while GetMessageJournal answers with an empty message.
int IndiceStatut(const char* const* ANoms, int ANombre, const std::string& AValeur) {
  for (int i = 0; i < ANombre; ++i)
    if (AValeur == ANoms[i]) return i;
  return -1;
}

std::string Majuscules(std::string A) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : A) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return A;
}

}  // namespace

// Each row gives the class name, the attributes in the order they are written, the template (or
// nullptr) and the attributes that fill its placeholders in order. For TEvenementNouvelleVersion
// the arguments are version then produit, so "%1:s" shows the product and "%0:s" the version. An
// attribute may be left out of the arguments: timeOut is stored in the XML but its message does
// not show it.
const std::vector<TDescriptionEvenementSvcMaj>& TEvenementSvcMaj::Familles() {
  // Built once, on the first call, and constant from then on. Events keep a reference to their
  // row, so the rows must neither move nor be freed while an event lives.
  static const std::vector<TDescriptionEvenementSvcMaj> familles{
    {"TEvenementNouvelleVersion", {{"produit", tasTexte}, {"version", tasTexte}}, &EvenementsSvcMaj_RS_NouvelleVersion_SS, {"version", "produit"}},
    {"TEvenementServeurOccupe", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_ServeurOccupeMaj, {"produit"}},
    {"TEvenementPlaceDisponibleInsuffisante", {{"produit", tasTexte}, {"placelibre", tasEntier}, {"lecteur", tasTexte}}, &EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante_SSD, {"produit", "lecteur", "placelibre"}},
    {"TEvenementFichierNonSigne", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_FichierNonSigne, {"produit"}},
    {"TEvenementFinInstallation", {{"produit", tasTexte}, {"chemin", tasTexte}}, &EvenementsSvcMaj_RS_FinInstallation, {"produit", "chemin"}},
    {"TEvenementDemInst", {{"produit", tasTexte}, {"chemin", tasTexte}}, &EvenementsSvcMaj_RS_DemInstallation, {"produit", "chemin"}},
    {"TEvenementDemInstReEntrante", {{"produit", tasTexte}, {"chemin", tasTexte}}, &EvenementsSvcMaj_RS_DemInstallationReEntrante, {"produit", "chemin"}},
    {"TEvenementRelServNT", {{"servNT", tasTexte}, {"message", tasTexte}, {"statut", tasStatutRelance}, {"raisonarret", tasCardinal}}, nullptr, {}},
    {"TEvenementStopNT", {{"servNT", tasTexte}}, &EvenementsSvcMaj_RS_StopServiceNT, {"servNT"}},
    {"TEvenementEchecServiceNT", {{"servNT", tasTexte}, {"message", tasTexte}, {"statut", tasStatutEchec}}, nullptr, {}},
    {"TEvenementRelanProc", {{"processus", tasTexte}}, &EvenementsSvcMaj_RS_RelanProcessus, {"processus"}},
    {"TEvenementEffacTele", {{"chemin", tasTexte}}, &EvenementsSvcMaj_RS_EffacTele, {"chemin"}},
    {"TEvenementInstChang", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_InstChang, {"produit"}},
    {"TEvenementPathProcessus", {{"processus", tasTexte}}, &EvenementsSvcMaj_RS_PathProcessus, {"processus"}},
    {"TEvenementKillProc", {{"processus", tasTexte}}, &EvenementsSvcMaj_RS_KillProcessus, {"processus"}},
    {"TEvenementEchecKillProc", {{"processus", tasTexte}, {"exitCode", tasCardinal}}, &EvenementsSvcMaj_RS_EchecKillProcessus, {"processus", "exitCode"}},
    {"TEvenementDebutInst", {{"produitTelecharge", tasTexte}, {"cheminInstalle", tasTexte}, {"param", tasTexte}}, &EvenementsSvcMaj_RS_DebutInstallation, {"produitTelecharge", "cheminInstalle"}},
    {"TEvenementArretApp", {{"nomApplication", tasTexte}}, &EvenementsSvcMaj_RS_DemandeArretApp, {"nomApplication"}},
    {"TEvenementErrImp", {{"erreurProc", tasCardinal}}, &EvenementsSvcMaj_RS_ErreurImpFromInstallShield, {"erreurProc"}},
    {"TEvenementErrPre", {{"stringErreur", tasTexte}}, &EvenementsSvcMaj_RS_ErreurPreFromeInstallShield, {"stringErreur"}},
    {"TEvenementErrInstCreatProc", {{"cardinalErreur", tasCardinal}}, &EvenementsSvcMaj_RS_ErreurInstCreatProc, {"cardinalErreur"}},
    {"TEvenementErreurTeleIna", {{"StringErreur", tasTexte}, {"CheminExe", tasTexte}}, &EvenementsSvcMaj_RS_ErreurTeleIna, {"CheminExe", "StringErreur"}},
    {"TEvenementTimeOut", {{"timeOut", tasCardinal}}, &EvenementsSvcMaj_RS_ErreurTimeOut, {}},
    {"TEvenementEnreProd", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_EnregistrementProduit, {"produit"}},
    {"TEvenementEnreNouvInstProd", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_EnregNouvInstProduit, {"produit"}},
    {"TEvenementEnreMajProd", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_EnregMajProd, {"produit"}},
    {"TEvenementErrConnex", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_ErreurConnexion, {"produit"}},
    {"TEvenementErrNamedPipeMess", {{"message", tasTexte}}, &EvenementsSvcMaj_RS_ErreurNamePipeMess, {"message"}},
    {"TEvenementErrNamedPipe", {{"produit", tasTexte}, {"processInfo", tasTexte}}, &EvenementsSvcMaj_RS_ErreurNamePipe, {"produit", "processInfo"}},
    {"TEvenementChangOpt", {{"produit", tasTexte}, {"majAuto", tasBooleen}, {"heureFixe", tasBooleen}, {"horaire", tasCardinal}}, nullptr, {}},
    {"TEvenementMeillVers", {{"version", tasTexte}, {"produit", tasTexte}}, &EvenementsSvcMaj_RS_MeilleureVersion, {"produit", "version"}},
    {"TEvenementTraceInfo", {{"produit", tasTexte}, {"version", tasTexte}}, &EvenementsSvcMaj_RS_TraceInfo, {"version", "produit"}},
    {"TEvenementDossierInaccessible", {{"produit", tasTexte}, {"dossier", tasTexte}}, &EvenementsSvcMaj_RS_DossierInaccessible_SS, {"produit", "dossier"}},
    {"TEvenementRefusArret", {{"produit", tasTexte}, {"message", tasTexte}, {"chemin", tasTexte}}, &EvenementsSvcMaj_RS_RefusArret, {"produit", "message", "chemin"}},
    {"TEvenementVersionExacte", {{"version", tasTexte}, {"produit", tasTexte}}, &EvenementsSvcMaj_RS_VersionExacte, {"produit", "version"}},
    {"TEvenementFinTele", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_FinTelechargement, {"produit"}},
    {"TEvenementDebTel", {{"produit", tasTexte}, {"url", tasTexte}}, &EvenementsSvcMaj_RS_DebutTelechargement, {"produit", "url"}},
    {"TEvenementClean", {{"produit", tasTexte}}, &EvenementsSvcMaj_RS_Nettoyage, {"produit"}},
    {"TEvenementPertInter", {}, &EvenementsSvcMaj_RS_PerteConnexionInternet, {}},
    {"TEvenementFermeture", {}, &EvenementsSvcMaj_RS_FermetureSMAJ, {}},
    {"TEvenementInterOK", {}, &EvenementsSvcMaj_RS_ConnexionInternet, {}},
    {"TEvenementDegradationProtocole", {}, &EvenementsSvcMaj_RS_DegradationProtocole, {}},
    {"TEvenementDemarrage", {}, &EvenementsSvcMaj_RS_EvenementDemarrage, {}},
    {"TEvenementChangProx", {}, &EvenementsSvcMaj_RS_ChangProx, {}},
    {"TEvenementErrTele", {{"produit", tasTexte}, {"message", tasTexte}}, &EvenementsSvcMaj_RS_ErreurTelechargement, {"produit", "message"}},
    {"TEvenementTypeMimeInvalid", {{"produit", tasTexte}, {"typeMime", tasTexte}, {"message", tasTexte}}, &EvenementsSvcMaj_RS_TypeMimeInvalid, {"produit", "typeMime", "message"}},
    {"TEvenementErrHttp", {{"status", tasTexte}}, &EvenementsSvcMaj_RS_ErreurHttp, {"status"}},
    {"TEvenementErrConnecWinHttp", {{"codeErreur", tasEntier}}, &EvenementsSvcMaj_RS_ErreurConnectivite, {"codeErreur"}},
    {"TEvenementErrConnecWinHttpV2", {{"messageerreurhttp", tasTexte}}, &EvenementsSvcMaj_RS_ErreurConnectiviteV2, {"messageerreurhttp"}},
    {"TEvenementErrSoapServeur", {{"message", tasTexte}, {"produit", tasTexte}}, &EvenementsSvcMaj_RS_SOAPServeur, {"produit", "message"}},
    {"TEvenementTelechargementLangue", {{"natureevenement", tasEntier}, {"codehttp", tasTexte}, {"chaineerreur", tasTexte}, {"url", tasTexte}, {"fichier", tasTexte}}, nullptr, {}},
    {"TEvenementRangeAbsent", {}, &EvenementsSvcMaj_RS_RangeAbsent, {}},
    {"TEvenementUtilisationCacheTelechargement", {{"exeinstallation", tasTexte}, {"erreur", tasTexte}, {"etape", tasEntier}}, nullptr, {}},
    {"TEvenementInstallationMajeure", {{"produitmajeur", tasTexte}, {"erreur", tasTexte}, {"chemininstall", tasTexte}}, nullptr, {}},
  };
  return familles;
}

// Searches the rows in order without regard to case, because GetMetaInfo writes the name in
// capitals: "TEVENEMENTDEMARRAGE" finds "TEvenementDemarrage". The event takes the row's spelling,
// which the exact comparisons in GetMessageJournal need.
IPtr<TEvenementSvcMaj> TEvenementSvcMaj::Nouveau(const std::string& AClasse) {
  for (const auto& d : Familles())
    if (::strcasecmp(d.Classe, AClasse.c_str()) == 0) return IPtr<TEvenementSvcMaj>(Creer<TEvenementSvcMaj>(d));
  return nullptr;
}

TEvenementSvcMaj::TEvenementSvcMaj(const TDescriptionEvenementSvcMaj& ADescription)
    : TObjetInterfacable(true), FDescription(ADescription), FClasse(ADescription.Classe) {
  // Gives each declared attribute a value that Lire would accept, so an event written before its
  // values are set can still be read back. An empty number or status would be refused there.
  for (const auto& [nom, type] : FDescription.Attributs) {
    switch (type) {
      case tasTexte: FValeurs[nom] = ""; break;
      case tasBooleen: FValeurs[nom] = "False"; break;
      case tasStatutRelance: FValeurs[nom] = StatutsRelance[0]; break;
      case tasStatutEchec: FValeurs[nom] = StatutsEchec[0]; break;
      default: FValeurs[nom] = "0";
    }
  }
}

// Starts from a default event, then replaces every declared attribute with the element's value. An
// unknown class gives nil, but a bad value in a known class raises, so a caller has both outcomes
// to handle.
IPtr<TEvenementSvcMaj> TEvenementSvcMaj::Lire(const TNoeudXml& AElement) {
  IPtr<TEvenementSvcMaj> e = Nouveau(AElement.Attribut("metainfo"));
  if (!e) return nullptr;
  for (const auto& [nom, type] : e->FDescription.Attributs) {
    bool present = AElement.AAttribut(nom);
    // A missing attribute is treated as empty text. That is valid for tasTexte, but an empty
    // number or status fails its check below, so those attributes are in effect required, except
    // exitCode.
    std::string v = present ? AElement.Attribut(nom) : std::string();
    int32_t n = 0;
    switch (type) {
      case tasTexte: break;
      case tasEntier:
      case tasCardinal:
        if (!TryStrToInt(v, n)) {
          // Kept for journals whose exit code could not be written.
          if (std::string(nom) == "exitCode") {
            v = "0";
            // Leaves the whole switch, not just the test, so the "0" set above is stored without
            // passing through the conversion from n.
            break;
          }
          throw EConvertError(Format(LoadResString(SysConst_RS_SInvalidInteger), {v}));
        }
        // Stores the parsed number in plain decimal form rather than the text as read, so that
        // equal numbers have one spelling.
        v = std::to_string(n);
        break;
      // Reduces the accepted spellings to two: "true" and "1" both become "True".
      // GetMessageJournal compares with exactly "True", so keeping the raw text would make an
      // enabled option look disabled.
      case tasBooleen: v = TexteVersBooleen(v) ? "True" : "False"; break;
      case tasStatutRelance:
        // Only checks the name; the text itself is kept, and its index is looked up again when the
        // message is built.
        if (IndiceStatut(StatutsRelance, 4, v) < 0) throw EConvertError(Format(LoadResString(EvenementsSvcMaj_RS_StatutIncorrect_S), {v}));
        break;
      case tasStatutEchec:
        if (IndiceStatut(StatutsEchec, 3, v) < 0) throw EConvertError(Format(LoadResString(EvenementsSvcMaj_RS_StatutIncorrect_S), {v}));
        break;
    }
    e->FValeurs[nom] = v;
  }
  return e;
}

// Uses find rather than the map's [] so that reading an unknown name yields empty text without
// adding an entry.
std::string TEvenementSvcMaj::Valeur(const std::string& AAttribut) const {
  auto it = FValeurs.find(AAttribut);
  return it == FValeurs.end() ? std::string() : it->second;
}

// Ignores a failed conversion instead of raising, so building a message does not fail on an empty
// or absent number. Strict checking belongs to Lire.
int32_t TEvenementSvcMaj::Entier(const std::string& AAttribut) const {
  int32_t n = 0;
  (void)TryStrToInt(Valeur(AAttribut), n);
  return n;
}

// The capitals are harmless on the way back, since Nouveau matches the name without case.
std::string TEvenementSvcMaj::GetMetaInfo() { return Majuscules(FClasse); }

// Follows the row's attribute list and not FValeurs, which is sorted by name. A value set under a
// name the row does not declare is therefore not written, and the class name is not among these
// attributes either.
void TEvenementSvcMaj::EcrireAttributs(TNoeudXml AElement) {
  // Values come from the peer: what XML cannot hold is dropped before the attribute is set (a NUL
  // would cut the value there).
  for (const auto& [nom, type] : FDescription.Attributs) AElement.SetAttribut(nom, TXMLUtils::TexteAdmisXml(Valeur(nom)));
}

std::string TEvenementSvcMaj::GetMessageJournal() {
  // The common path: a fixed template filled from the row's argument list.
  if (FDescription.Message) {
    std::vector<TVarRec> arguments;
    std::vector<std::string> textes;
    // Reserving the full size keeps the strings from moving as more are added, so an argument that
    // refers to its string stays valid until Format has run.
    textes.reserve(FDescription.Arguments.size());
    for (const char* a : FDescription.Arguments) {
      // Finds the declared type of the argument, because "%d" needs an integer and "%s" a string.
      // For example placelibre is held as the text "120" and must be passed as the number 120,
      // while lecteur is passed as text.
      TypeAttributEvenementSvcMaj type = tasTexte;
      for (const auto& [nom, t] : FDescription.Attributs)
        if (std::string(nom) == a) type = t;
      if (type == tasEntier || type == tasCardinal) {
        arguments.emplace_back(Entier(a));
      } else {
        textes.push_back(Valeur(a));
        arguments.emplace_back(textes.back());
      }
    }
    return Format(LoadResString(*FDescription.Message), std::span<const TVarRec>(arguments.data(), arguments.size()));
  }
  // From here on, the six rows whose template is nullptr: their sentence depends on the values.
  // The class names are compared exactly, so they must be spelled as in the table.
  const std::string& c = FClasse;
  if (c == "TEvenementRelServNT") {
    std::string serv = Valeur("servNT");
    // Success and delay share one template and differ in the outcome put into it; a refusal and an
    // exception have their own wording.
    switch (IndiceStatut(StatutsRelance, 4, Valeur("statut"))) {
      case 0: return Format(LoadResString(EvenementsSvcMaj_RS_RelanServiceNT), {serv, LoadResString(EvenementsSvcMaj_RS_OperationServiceReussie)});
      case 1:
        // Reason 0 stands for no known reason and is put into words; any other value is shown as a
        // number, so 5 gives "(raison 5)".
        if (Entier("raisonarret") == 0)
          return Format(LoadResString(EvenementsSvcMaj_RS_OperationServiceImpossible_S), {serv, LoadResString(EvenementsSvcMaj_RS_RaisonInconnue)});
        return Format(LoadResString(EvenementsSvcMaj_RS_DemarrageRefuse_SD), {serv, Entier("raisonarret")});
      case 2: return Format(LoadResString(EvenementsSvcMaj_RS_OperationServiceImpossible_S), {serv, Valeur("message")});
      case 3: return Format(LoadResString(EvenementsSvcMaj_RS_RelanServiceNT), {serv, LoadResString(EvenementsSvcMaj_RS_OperationServiceRetarde)});
      default: return {};
    }
  }
  if (c == "TEvenementEchecServiceNT") {
    std::string raison;
    // Only the reason varies here, so one template serves the three statuses. An unknown status
    // leaves with an empty message before it is used.
    switch (IndiceStatut(StatutsEchec, 3, Valeur("statut"))) {
      case 0: raison = LoadResString(EvenementsSvcMaj_RS_RaisonInconnue); break;
      case 1: raison = Valeur("message"); break;
      case 2: raison = LoadResString(EvenementsSvcMaj_RS_OperationServiceRetarde); break;
      default: return {};
    }
    return Format(LoadResString(EvenementsSvcMaj_RS_EchecServiceNT), {Valeur("servNT"), raison});
  }
  if (c == "TEvenementChangOpt") {
    std::string produit = Valeur("produit");
    // The tests go from the widest option to the narrowest: with updates off, heureFixe and
    // horaire have no bearing on the message, and without a fixed time horaire is not looked at.
    if (Valeur("majAuto") != "True") return Format(LoadResString(EvenementsSvcMaj_RS_ChangementOptionDes), {produit});
    if (Valeur("heureFixe") != "True") return Format(LoadResString(EvenementsSvcMaj_RS_ChangementOptionActivation), {produit});
    int32_t horaire = Entier("horaire");
    // horaire counts minutes from midnight: 125 gives hour 125 / 60 = 2 and minute 125 % 60 = 5.
    int32_t minutes = horaire % 60;
    // Pads the minutes to two digits, so 125 reads "2:05" and not "2:5". This is why the template
    // takes them as text.
    std::string mm = (minutes < 10 ? "0" : "") + std::to_string(minutes);
    return Format(LoadResString(EvenementsSvcMaj_RS_ChangementOptionFixe), {produit, horaire / 60, mm});
  }
  if (c == "TEvenementTelechargementLangue") {
    switch (Entier("natureevenement")) {
      case 0: return Format(LoadResString(EvenementsSvcMaj_RS_ReussiteTelechargement_SS), {Valeur("url"), Valeur("fichier")});
      case 1:
        // codehttp is text so that an empty value can mean there is no code; the template without
        // "(code %s)" is then used.
        if (!Valeur("codehttp").empty())
          return Format(LoadResString(EvenementsSvcMaj_RS_EchecTelechargement_SSS), {Valeur("url"), Valeur("chaineerreur"), Valeur("codehttp")});
        return Format(LoadResString(EvenementsSvcMaj_RS_EchecTelechargement_SS), {Valeur("url"), Valeur("chaineerreur")});
      case 2: return Format(LoadResString(EvenementsSvcMaj_RS_ExceptionTelechargement_S), {Valeur("chaineerreur")});
      default: return {};
    }
  }
  if (c == "TEvenementUtilisationCacheTelechargement") {
    // The error text alone decides between failure and success; etape is shown only for a failure,
    // where it comes first to match "%0:d".
    if (!Valeur("erreur").empty())
      return Format(LoadResString(EvenementsSvcMaj_RS_EchecUtilisationCache_SSD), {Entier("etape"), Valeur("exeinstallation"), Valeur("erreur")});
    return Format(LoadResString(EvenementsSvcMaj_RS_ReussiteUtilisationCache_S), {Valeur("exeinstallation")});
  }
  if (c == "TEvenementInstallationMajeure") {
    // Three stages of one installation share this class. An error text wins even if a path is
    // present; with neither, the installation has only been requested; a path without an error
    // means it succeeded.
    if (!Valeur("erreur").empty())
      return Format(LoadResString(EvenementsSvcMaj_RS_EchecInstallationMajeure_SS), {Valeur("produitmajeur"), Valeur("erreur")});
    if (Valeur("chemininstall").empty())
      return Format(LoadResString(EvenementsSvcMaj_RS_DebutInstallationMajeure_S), {Valeur("produitmajeur")});
    return Format(LoadResString(EvenementsSvcMaj_RS_SuccesInstallationMajeure_SS), {Valeur("produitmajeur"), Valeur("chemininstall")});
  }
  // Reached by a class with neither a template nor a branch above, so a new row with nullptr needs
  // its own branch or its journal message stays empty.
  return {};
}
