/*
 * Keeps the proxy and TLS settings of HTTP clients, stores them as XML and derives from them what
 * a session needs. The setters go through a few helpers that trim texts, keep lists sorted and
 * free of duplicates, and raise FRevision on a change. Setting a proxy, an exception or a script
 * address also adds it to the matching list of known values. Credentials live in two parallel
 * lists, FTabProxiesAvecInfoAuth and FTabInfoAuth, where one index stands for one proxy.
 * ConstruireInfoCreation and ChoixProxySansScript then read this state for new sessions and for
 * single servers.
 */
#include "net/ConfigClientsHttp.h"

#include "core/GestionIcu.h"
#include "core/Texte.h"
#include "core/XMLUtils.h"
#include "net/Type_ProxiesHttp.h"
#include "platform/http/MoteurHttp.h"
#include "platform/http/ScriptProxyAuto.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"

namespace {

int ComparerSansCasse(const std::string& A, const std::string& B) {
  // Subtracting 2 turns the CompareString results 1, 2 and 3 into -1, 0 and 1, the signs that
  // ChercherDansTabTrie tests.
  return CompareStringLocale(nullptr, NORM_IGNORECASE, A, B) - 2;
}


// A path ending in text () selects text nodes, so an element without text adds nothing to the
// result, not even an empty string.
std::vector<std::string> TextesNoeuds(const TNoeudXml& ANoeud, std::string_view AXPath) {
  std::vector<std::string> r;
  for (const auto& n : TXMLUtils::SelectionnerNoeuds(ANoeud, AXPath)) r.push_back(n.Valeur());
  return r;
}

// Credentials the caller does not hold yet (empty) differ from any stored ones.
bool MemesInfoAuth(const TypeInfoAuthHttp& A, const TypeInfoAuthHttp& B) {
  if (A.Schema != B.Schema) return false;
  // If any of the four texts is empty, the credentials are the same only when all four are: the
  // two equalities carry the emptiness of A over to B. The comparison by MemeValeurQue is
  // therefore reached with four filled values only.
  if (A.Identifiant.ValeurOffusquee.empty() || B.Identifiant.ValeurOffusquee.empty() ||
      A.MotDePasse.ValeurOffusquee.empty() || B.MotDePasse.ValeurOffusquee.empty())
    return A.Identifiant.ValeurOffusquee.empty() == B.Identifiant.ValeurOffusquee.empty() &&
           A.MotDePasse.ValeurOffusquee.empty() == B.MotDePasse.ValeurOffusquee.empty() &&
           A.Identifiant.ValeurOffusquee.empty() && A.MotDePasse.ValeurOffusquee.empty();
  return A.Identifiant.MemeValeurQue(B.Identifiant) && A.MotDePasse.MemeValeurQue(B.MotDePasse);
}

}  // namespace

bool EgauxSansCasse(const std::string& A, const std::string& B) { return ComparerSansCasse(A, B) == 0; }

// These names are also the stored form of the setting: EcrireXml writes them and LireXml looks for
// them. Changing one makes settings already saved under it read as gcpConfigSysteme.
const char* NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  switch (AGenre) {
    case gcpConfigTremalin: return "gcpConfigTremalin";
    case gcpUrlConfig: return "gcpUrlConfig";
    case gcpWpad: return "gcpWpad";
    default: return "gcpConfigSysteme";
  }
}

// Scans from the front and stops at the first element greater than the text, so ATab must be
// sorted by ComparerSansCasse. On a hit APosition is the index of the element, on a miss the place
// where the text belongs. In {"a", "c"}, "b" gives 1 and "d" gives 2, the size of the list.
bool ChercherDansTabTrie(const std::vector<std::string>& ATab, const std::string& ATexte, size_t& APosition) {
  for (size_t i = 0; i < ATab.size(); ++i) {
    int c = ComparerSansCasse(ATab[i], ATexte);
    if (c == 0) {
      APosition = i;
      return true;
    }
    if (c > 0) {
      APosition = i;
      return false;
    }
  }
  APosition = ATab.size();
  return false;
}

// Inserts the text as given: unlike InsererTrie it does not trim, does not refuse an empty text
// and leaves FRevision alone.
void TypeConfigClientsHttp::InsererDansTabExceptions(const std::string& AException, std::vector<std::string>& ATab) {
  size_t p;
  if (!ChercherDansTabTrie(ATab, AException, p)) ATab.insert(ATab.begin() + static_cast<ptrdiff_t>(p), AException);
}

// Returns true only if the list has changed. An empty text and one already present in another case
// are refused, and the spelling stored first stays.
bool TypeConfigClientsHttp::InsererTrie(std::vector<std::string>& ATab, const std::string& ATexte) {
  std::string t = Trim(ATexte);
  if (t.empty()) return false;
  size_t p;
  if (ChercherDansTabTrie(ATab, t, p)) return false;
  ATab.insert(ATab.begin() + static_cast<ptrdiff_t>(p), t);
  ++FRevision;
  return true;
}

bool TypeConfigClientsHttp::SupprimerTrie(std::vector<std::string>& ATab, const std::string& ATexte) {
  std::string t = Trim(ATexte);
  size_t p;
  if (!ChercherDansTabTrie(ATab, t, p)) return false;
  ATab.erase(ATab.begin() + static_cast<ptrdiff_t>(p));
  ++FRevision;
  return true;
}

// Builds the list anew, one insertion at a time, so the source may be unsorted and hold
// duplicates. {"b", " a ", "B"} becomes {"a", "b"} and raises FRevision by three: one for the
// clearing and two for the insertions.
void TypeConfigClientsHttp::RemplacerTrie(std::vector<std::string>& ATab, const std::vector<std::string>& ANouveau) {
  // Assigning a list to itself changes nothing and does not count as a revision.
  if (&ATab == &ANouveau) return;
  std::vector<std::string> copie = ANouveau;
  ATab.clear();
  ++FRevision;
  for (const auto& t : copie) InsererTrie(ATab, t);
}

// The comparison is exact, so a new value that differs only in case is stored and counted. The
// result tells the setters whether there is a new value to add to the known ones.
bool TypeConfigClientsHttp::AffecterTexte(std::string& AChamp, const std::string& AValeur) {
  std::string t = Trim(AValeur);
  if (t == AChamp) return false;
  AChamp = t;
  ++FRevision;
  return true;
}

void TypeConfigClientsHttp::SetUserAgent(const std::string& AValeur) { AffecterTexte(FUserAgent, AValeur); }

// Assigning the value already held is not a change and leaves FRevision as it is.
#define SETTER_SIMPLE(Nom, Champ, Type) \
  void TypeConfigClientsHttp::Nom(Type AValeur) {  \
    if (Champ == AValeur) return;                   \
    Champ = AValeur;                                \
    ++FRevision;                                    \
  }
SETTER_SIMPLE(SetUtiliserVersionsTLSDuSysteme, FUtiliserVersionsTLSDuSysteme, bool)
SETTER_SIMPLE(SetSansSupportTls1_3, FSansSupportTls1_3, bool)
SETTER_SIMPLE(SetAnciennesVersionsTLS, FAnciennesVersionsTLS, bool)
SETTER_SIMPLE(SetGenreConfigProxy, FGenreConfigProxy, TypeGenreConfigProxyClientsHttp)
#undef SETTER_SIMPLE

void TypeConfigClientsHttp::SetProxyHttpSysteme(const std::string& AValeur) {
  // Passes on the field, which is already trimmed, rather than AValeur. Clearing the field adds no
  // known proxy, because InsererTrie refuses an empty text.
  if (AffecterTexte(FProxyHttpSysteme, AValeur)) AjouterProxyConnu(FProxyHttpSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpsSysteme(const std::string& AValeur) {
  if (AffecterTexte(FProxyHttpsSysteme, AValeur)) AjouterProxyConnu(FProxyHttpsSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpTremalin(const std::string& AValeur) {
  if (AffecterTexte(FProxyHttpTremalin, AValeur)) AjouterProxyConnu(FProxyHttpTremalin);
}
void TypeConfigClientsHttp::SetProxyHttpsTremalin(const std::string& AValeur) {
  if (AffecterTexte(FProxyHttpsTremalin, AValeur)) AjouterProxyConnu(FProxyHttpsTremalin);
}
void TypeConfigClientsHttp::SetUrlConfigProxies(const std::string& AValeur) {
  if (AffecterTexte(FUrlConfigProxies, AValeur)) AjouterUrlConfigProxiesConnue(FUrlConfigProxies);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesSysteme(const std::vector<std::string>& AValeur) {
  RemplacerTrie(FTabExceptionsProxiesSysteme, AValeur);
  // Goes through the stored list, already trimmed and without duplicates, instead of AValeur.
  // Exceptions that have just left this list stay among the known ones.
  for (const auto& e : FTabExceptionsProxiesSysteme) AjouterExceptionProxiesConnue(e);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesTremalin(const std::vector<std::string>& AValeur) {
  RemplacerTrie(FTabExceptionsProxiesTremalin, AValeur);
  for (const auto& e : FTabExceptionsProxiesTremalin) AjouterExceptionProxiesConnue(e);
}
void TypeConfigClientsHttp::SetTabProxiesConnus(const std::vector<std::string>& AValeur) {
  RemplacerTrie(FTabProxiesConnus, AValeur);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesConnues(const std::vector<std::string>& AValeur) {
  RemplacerTrie(FTabExceptionsProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlConfigProxiesConnues(const std::vector<std::string>& AValeur) {
  RemplacerTrie(FTabUrlConfigProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlTest(const std::vector<std::string>& AValeur) { RemplacerTrie(FTabUrlTest, AValeur); }

void TypeConfigClientsHttp::AjouterProxyConnu(const std::string& AProxy) { InsererTrie(FTabProxiesConnus, AProxy); }

// Adds the proxies named in a script's answer to the known ones and skips entries of other kinds,
// such as direct connections.
void TypeConfigClientsHttp::AjouterProxiesReponseScript(const std::string& AReponse) {
  auto reponse = AnalyserReponseScriptProxy(AReponse);
  for (const auto& e : reponse.Entrees) {
    if (e.Genre != TypeEntreeReponseProxy::treProxy) continue;
    size_t p;
    // The limit holds for scripts only, as AjouterProxyConnu itself has none. Once the list is
    // full, the first address not yet in it ends the loop.
    if (!ChercherDansTabTrie(FTabProxiesConnus, e.Adresse, p) &&
        FTabProxiesConnus.size() >= NombreMaxProxiesConnusDepuisScript)
      break;
    AjouterProxyConnu(e.Adresse);
  }
}

// The two system proxies are locked, since they mirror a setting held elsewhere. An empty text is
// no proxy and is refused as well.
bool TypeConfigClientsHttp::ProxyConnuModifiable(const std::string& AProxy) const {
  return !AProxy.empty() && !EgauxSansCasse(AProxy, FProxyHttpSysteme) && !EgauxSansCasse(AProxy, FProxyHttpsSysteme);
}

void TypeConfigClientsHttp::SupprimerProxyConnu(const std::string& AProxy) {
  if (!ProxyConnuModifiable(AProxy)) return;
  SupprimerTrie(FTabProxiesConnus, AProxy);
  if (FProxyHttpTremalin == AProxy) AffecterTexte(FProxyHttpTremalin, {});
  if (FProxyHttpsTremalin == AProxy) AffecterTexte(FProxyHttpsTremalin, {});
  // Credentials go with their proxy, so an address added again later starts without any.
  SupprimerInfoAuthDeProxy(AProxy);
}

void TypeConfigClientsHttp::RenommerProxyConnu(const std::string& AAncien, const std::string& ANouveau) {
  // A name that may not be changed stays in the list, and the new one is added beside it.
  if (!ProxyConnuModifiable(AAncien)) {
    AjouterProxyConnu(ANouveau);
    return;
  }
  // Both the use of the old name and its credentials have to be read before SupprimerProxyConnu,
  // which clears the fields and deletes the credentials.
  const bool http = FProxyHttpTremalin == AAncien, https = FProxyHttpsTremalin == AAncien;
  size_t p;
  std::optional<TypeInfoAuthHttp> infoAuth;
  if (ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AAncien, p)) infoAuth = FTabInfoAuth[p].Dupliquer();
  SupprimerProxyConnu(AAncien);
  AjouterProxyConnu(ANouveau);
  const std::string nouveau = Trim(ANouveau);
  // With an empty new name the call amounts to a deletion: nothing was added above, and there is
  // no name to carry the old settings over to.
  if (nouveau.empty()) return;
  if (http) SetProxyHttpTremalin(nouveau);
  if (https) SetProxyHttpsTremalin(nouveau);
  // Credentials the new name already has stay its own.
  if (infoAuth && !ChercherDansTabTrie(FTabProxiesAvecInfoAuth, nouveau, p)) SetInfoAuthProxy(nouveau, *infoAuth);
}

void TypeConfigClientsHttp::AjouterExceptionProxiesConnue(const std::string& AException) {
  InsererTrie(FTabExceptionsProxiesConnues, AException);
}

bool TypeConfigClientsHttp::ExceptionProxiesConnueModifiable(const std::string& AException) const {
  size_t p;
  // Exceptions that come from the system's setting cannot be removed or renamed while they are in
  // that list.
  return !ChercherDansTabTrie(FTabExceptionsProxiesSysteme, AException, p);
}

void TypeConfigClientsHttp::SupprimerExceptionProxiesConnue(const std::string& AException) {
  if (!ExceptionProxiesConnueModifiable(AException)) return;
  SupprimerTrie(FTabExceptionsProxiesConnues, AException);
  // An exception that is no longer known must not stay in force either, so it leaves the active
  // list too.
  SupprimerTrie(FTabExceptionsProxiesTremalin, AException);
}

void TypeConfigClientsHttp::RenommerExceptionProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle) {
  size_t p;
  // Read before the deletion, which takes the exception out of both lists. A system exception
  // gives false: it stays, and the new name is only added to the known ones.
  const bool propre = ExceptionProxiesConnueModifiable(AAncienne) && ChercherDansTabTrie(FTabExceptionsProxiesTremalin, AAncienne, p);
  SupprimerExceptionProxiesConnue(AAncienne);
  AjouterExceptionProxiesConnue(ANouvelle);
  if (propre) InsererTrie(FTabExceptionsProxiesTremalin, ANouvelle);
}

void TypeConfigClientsHttp::AjouterUrlConfigProxiesConnue(const std::string& AUrl) {
  InsererTrie(FTabUrlConfigProxiesConnues, AUrl);
}

void TypeConfigClientsHttp::SupprimerUrlConfigProxiesConnue(const std::string& AUrl) {
  SupprimerTrie(FTabUrlConfigProxiesConnues, AUrl);
  // The address in use is emptied along with its known entry. With gcpUrlConfig,
  // ChoixProxySansScript then answers with a direct connection.
  if (FUrlConfigProxies == AUrl) AffecterTexte(FUrlConfigProxies, {});
}

void TypeConfigClientsHttp::RenommerUrlConfigProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle) {
  // Read first, because the deletion empties FUrlConfigProxies when it holds this address. Read
  // afterwards, it would lose the fact that the renamed address was in use.
  const bool enVigueur = FUrlConfigProxies == AAncienne;
  SupprimerUrlConfigProxiesConnue(AAncienne);
  AjouterUrlConfigProxiesConnue(ANouvelle);
  if (enVigueur) SetUrlConfigProxies(ANouvelle);
}

void TypeConfigClientsHttp::AjouterUrlTest(const std::string& AUrl) { InsererTrie(FTabUrlTest, AUrl); }

bool TypeConfigClientsHttp::UrlTestModifiable(const std::string& AUrl) const {
  size_t p;
  return ChercherDansTabTrie(FTabUrlTest, AUrl, p);
}

void TypeConfigClientsHttp::SupprimerUrlTest(const std::string& AUrl) { SupprimerTrie(FTabUrlTest, AUrl); }

void TypeConfigClientsHttp::RenommerUrlTest(const std::string& AAncienne, const std::string& ANouvelle) {
  SupprimerUrlTest(AAncienne);
  AjouterUrlTest(ANouvelle);
}

// Picks one of the two schemes handled here, or 0 for none. The first scheme wins if it is Digest
// or Basic. Otherwise the proposed bits decide, with Digest ahead of Basic: if both are proposed
// and the first scheme is some other one, the result is Digest.
uint32_t TypeConfigClientsHttp::SchemaRetenu(uint32_t ASchemasProposes, uint32_t APremierSchema) {
  if (APremierSchema == SchemaAuthDigest || APremierSchema == SchemaAuthBasic) return APremierSchema;
  if (ASchemasProposes & SchemaAuthDigest) return SchemaAuthDigest;
  if (ASchemasProposes & SchemaAuthBasic) return SchemaAuthBasic;
  return 0;
}

// Returns true when AInfoAuth has received credentials to use. On entry AInfoAuth holds those the
// caller already has, so stored ones that are no different give false and are not offered again.
// ASchemaRetenu is set even when the result is false.
bool TypeConfigClientsHttp::TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemasProposes,
                                                uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                                                TypeInfoAuthHttp& AInfoAuth) {
  ASchemaRetenu = SchemaRetenu(ASchemasProposes, APremierSchema);
  size_t p;
  if (!ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, p)) return false;
  TypeInfoAuthHttp& stocke = FTabInfoAuth[p];
  bool r;
  // Nothing usable was proposed, so the scheme stored with the credentials serves, provided it is
  // Digest or Basic. What the caller already holds is not compared here.
  if (ASchemaRetenu == 0) {
    r = stocke.Schema == SchemaAuthDigest || stocke.Schema == SchemaAuthBasic;
    if (r) ASchemaRetenu = stocke.Schema;
  } else if (ASchemaRetenu != stocke.Schema) {
    // The scheme is new for these credentials, so they are worth offering even if the caller
    // already holds the same ones. With Digest stored and only Basic proposed, the entry becomes
    // Basic and keeps that for later calls.
    stocke.Schema = ASchemaRetenu;
    ++FRevision;
    r = true;
  } else {
    r = !MemesInfoAuth(stocke, AInfoAuth);
  }
  if (r) AInfoAuth = stocke.Dupliquer();
  return r;
}

// Replaces the credentials of a known name or inserts a new pair. Name and credentials go in at
// the same index p; inserting into one list alone would give every later proxy the credentials of
// its neighbour.
void TypeConfigClientsHttp::SetInfoAuthProxy(const std::string& AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  size_t p;
  if (ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, p)) {
    FTabInfoAuth[p] = AInfoAuth.Dupliquer();
  } else {
    FTabProxiesAvecInfoAuth.insert(FTabProxiesAvecInfoAuth.begin() + static_cast<ptrdiff_t>(p), AProxy);
    FTabInfoAuth.insert(FTabInfoAuth.begin() + static_cast<ptrdiff_t>(p), AInfoAuth.Dupliquer());
  }
  ++FRevision;
}

void TypeConfigClientsHttp::SupprimerInfoAuthDeProxy(const std::string& AProxy) {
  size_t p;
  if (!ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, p)) return;
  FTabProxiesAvecInfoAuth.erase(FTabProxiesAvecInfoAuth.begin() + static_cast<ptrdiff_t>(p));
  FTabInfoAuth.erase(FTabInfoAuth.begin() + static_cast<ptrdiff_t>(p));
  ++FRevision;
}

// The copy carries the settings without any credentials. Both lists are cleared together so that
// their indexes still agree.
TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp r = *this;
  r.FTabProxiesAvecInfoAuth.clear();
  r.FTabInfoAuth.clear();
  return r;
}

void TypeConfigClientsHttp::EcrireXml(TNoeudXml ARacine) const {
  // Only the Version1 node is replaced; other children of ARacine stay. Without this removal, each
  // save would add another Version1 beside the old one.
  if (auto ancien = TXMLUtils::SelectionnerNoeud(ARacine, "Version1")) TXMLUtils::SupprimerNoeud(ancien);
  auto v = TXMLUtils::AjouterNoeudFils(ARacine, "Version1");
  TXMLUtils::AjouterNoeudBool(v, "UtiliserVersionsTLSDuSysteme", FAnciennesVersionsTLS);
  TXMLUtils::AjouterNoeudTexte(v, "GenreConfigProxy", NomGenreConfigProxy(FGenreConfigProxy));
  TXMLUtils::AjouterNoeudTexte(v, "ProxyHttpTremalin", FProxyHttpTremalin);
  TXMLUtils::AjouterNoeudTexte(v, "ProxyHttpsTremalin", FProxyHttpsTremalin);
  auto liste = [&](const char* ANom, const char* AElement, const std::vector<std::string>& ATab) {
    auto n = TXMLUtils::AjouterNoeudFils(v, ANom);
    for (const auto& t : ATab) TXMLUtils::AjouterNoeudTexte(n, AElement, t);
  };
  liste("ExceptionsProxiesTremalin", "Exception", FTabExceptionsProxiesTremalin);
  TXMLUtils::AjouterNoeudTexte(v, "UrlConfigProxies", FUrlConfigProxies);
  liste("ProxiesConnus", "Proxy", FTabProxiesConnus);
  liste("ExceptionsProxiesConnues", "Exception", FTabExceptionsProxiesConnues);
  liste("UrlConfigProxiesConnues", "Url", FTabUrlConfigProxiesConnues);
  liste("UrlTest", "Url", FTabUrlTest);
  auto auth = TXMLUtils::AjouterNoeudFils(v, "InfoAuthProxies");
  // The index i pairs each proxy with its credentials, so both lists must have the same length.
  // Name and password are written in the form given by VersTexteStocke, which LireXml reverses
  // with DepuisTexteStocke.
  for (size_t i = 0; i < FTabProxiesAvecInfoAuth.size(); ++i) {
    auto n = TXMLUtils::AjouterNoeudFils(auth, "InfoAuthProxy");
    TXMLUtils::AffecterAttribut(n, "Proxy", FTabProxiesAvecInfoAuth[i]);
    TXMLUtils::AjouterNoeudTexte(n, "Schema", std::to_string(FTabInfoAuth[i].Schema));
    TXMLUtils::AjouterNoeudTexte(n, "Identifiant", FTabInfoAuth[i].Identifiant.VersTexteStocke());
    TXMLUtils::AjouterNoeudTexte(n, "MotDePasse", FTabInfoAuth[i].MotDePasse.VersTexteStocke());
  }
}

// Without a Version1 node nothing changes. The system's proxies, its exceptions and the user agent
// are not among the stored values and keep what they hold.
void TypeConfigClientsHttp::LireXml(const TNoeudXml& ARacine) {
  auto v = TXMLUtils::SelectionnerNoeud(ARacine, "Version1");
  if (!v) return;
  // The known lists come first because the setters further down add their own values to them. In
  // the opposite order, replacing the lists would drop those additions.
  SetTabProxiesConnus(TextesNoeuds(v, "ProxiesConnus/Proxy/text ()"));
  SetTabExceptionsProxiesConnues(TextesNoeuds(v, "ExceptionsProxiesConnues/Exception/text ()"));
  SetTabUrlConfigProxiesConnues(TextesNoeuds(v, "UrlConfigProxiesConnues/Url/text ()"));
  if (auto n = TXMLUtils::SelectionnerNoeud(v, "UtiliserVersionsTLSDuSysteme/text ()"))
    SetAnciennesVersionsTLS(TXMLUtils::XsdVersBooleen(n.Valeur()));
  std::string genre = TXMLUtils::ValeurTexte(v, "GenreConfigProxy/text ()", "");
  // An unknown kind (a newer program's) reads as the system's setting.
  TypeGenreConfigProxyClientsHttp g = gcpConfigSysteme;
  // gcpConfigSysteme is not among the candidates because it is already the starting value.
  for (auto candidat : {gcpConfigTremalin, gcpUrlConfig, gcpWpad})
    if (genre == NomGenreConfigProxy(candidat)) g = candidat;
  SetGenreConfigProxy(g);
  SetProxyHttpTremalin(TXMLUtils::ValeurTexte(v, "ProxyHttpTremalin/text ()", ""));
  SetProxyHttpsTremalin(TXMLUtils::ValeurTexte(v, "ProxyHttpsTremalin/text ()", ""));
  SetTabExceptionsProxiesTremalin(TextesNoeuds(v, "ExceptionsProxiesTremalin/Exception/text ()"));
  SetUrlConfigProxies(TXMLUtils::ValeurTexte(v, "UrlConfigProxies/text ()", ""));
  SetTabUrlTest(TextesNoeuds(v, "UrlTest/Url/text ()"));
  FTabProxiesAvecInfoAuth.clear();
  FTabInfoAuth.clear();
  // The two lists were cleared directly and not through a helper, so the change is counted here,
  // even if no credentials follow.
  ++FRevision;
  for (const auto& n : TXMLUtils::SelectionnerNoeuds(v, "InfoAuthProxies/InfoAuthProxy")) {
    auto proxy = TXMLUtils::SelectionnerNoeud(n, "@Proxy");
    auto schema = TXMLUtils::SelectionnerNoeud(n, "Schema/text ()");
    auto identifiant = TXMLUtils::SelectionnerNoeud(n, "Identifiant/text ()");
    auto motDePasse = TXMLUtils::SelectionnerNoeud(n, "MotDePasse/text ()");
    // All four parts are required, and an element without text counts as missing. When this
    // throws, the settings above and the entries before this one have already been taken over.
    if (!proxy || !schema || !identifiant || !motDePasse)
      throw EConvertError(Format("InfoAuthProxy incomplet : %s", {n.Xml()}));
    int32_t s;
    // The scheme is kept unsigned, so a negative number is refused before the cast could turn it
    // into a large one.
    if (!TryStrToInt(schema.Valeur(), s) || s < 0) throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {schema.Valeur()}));
    TypeInfoAuthHttp info;
    info.Schema = static_cast<uint32_t>(s);
    info.Identifiant.DepuisTexteStocke(identifiant.Valeur());
    info.MotDePasse.DepuisTexteStocke(motDePasse.Valeur());
    SetInfoAuthProxy(proxy.Valeur(), info);
  }
}

// An empty result means a direct connection, either because no proxy is set for the protocol or
// because an exception matches the server. AHttps selects the proxy; the exceptions are the same
// for both protocols.
std::string ProxyEffectifPourServeur(const std::string& AServeur, bool AHttps, const std::string& AProxyHttp,
                                     const std::string& AProxyHttps, const std::vector<std::string>& AExceptions) {
  const std::string& proxy = AHttps ? AProxyHttps : AProxyHttp;
  if (proxy.empty()) return {};
  for (const auto& e : AExceptions)
    if (http::ExceptionProxyCorrespond(e, AServeur)) return {};
  return proxy;
}

TypeInfoProxyHttp ConstruireInfoProxyHttp(const std::string& AProxyHttp, const std::string& AProxyHttps,
                                          const std::vector<std::string>& AExceptions) {
  TypeInfoProxyHttp r;
  auto entrees = ProxiesDepuisAdresses(AProxyHttp, AProxyHttps);
  if (entrees.empty()) {
    // Without any proxy the exceptions have no meaning and are left out.
    r.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
    return r;
  }
  r.GenreConfig = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  r.ServeurProxy = ProxiesVersTexte(entrees);
  for (size_t i = 0; i < AExceptions.size(); ++i) {
    // The separator goes before each exception but the first: "*.local" and "10.*" give
    // "*.local;10.*".
    if (i) r.PasDeProxyPour += ';';
    r.PasDeProxyPour += AExceptions[i];
  }
  return r;
}

TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const {
  if (AGenre == gcpConfigSysteme)
    return ConstruireInfoProxyHttp(FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
  if (AGenre == gcpConfigTremalin)
    return ConstruireInfoProxyHttp(FProxyHttpTremalin, FProxyHttpsTremalin, FTabExceptionsProxiesTremalin);
  // The two script kinds have no fixed proxy to describe, so they give a default value.
  return TypeInfoProxyHttp{};
}

TypeInfoCreationSessionClientsHttp TypeConfigClientsHttp::ConstruireInfoCreation(bool AAnciennesVersionsTLS) const {
  TypeInfoCreationSessionClientsHttp r;
  r.UserAgent = FUserAgent;
  r.InfoProxy = ConstruireInfoProxy();
  r.UtiliserVersionsTLSDuSysteme = FUtiliserVersionsTLSDuSysteme;
  r.SansSupportTls1_3 = FSansSupportTls1_3;
  // Comes from the argument and not from FAnciennesVersionsTLS, so the caller can ask for a
  // session that departs from the setting.
  r.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  return r;
}

// Copies the system's proxy description into the system fields. Without a proxy all three are
// emptied, and a former system proxy that stays among the known ones can then be changed or
// deleted.
void TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfo) {
  if (AInfo.GenreConfig == WINHTTP_ACCESS_TYPE_NO_PROXY) {
    SetProxyHttpSysteme({});
    SetProxyHttpsSysteme({});
    SetTabExceptionsProxiesSysteme({});
    return;
  }
  auto entrees = ProxiesDepuisTexte(AInfo.ServeurProxy);
  // Makes every address of the list known, including those for protocols other than http and
  // https, which the two setters below would not add.
  for (const auto& e : entrees) AjouterProxyConnu(e.Adresse);
  SetProxyHttpSysteme(AdresseProxyPourProtocole(entrees, "http"));
  SetProxyHttpsSysteme(AdresseProxyPourProtocole(entrees, "https"));
  std::vector<std::string> exceptions;
  for (const auto& e : ProxiesDepuisTexte(AInfo.PasDeProxyPour)) exceptions.push_back(e.VersTexte());
  SetTabExceptionsProxiesSysteme(exceptions);
}

// Takes over only the fields that belong to the proposed kind. Values of the other kinds stay
// stored and are there again if the user returns to them.
void TypeConfigClientsHttp::AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition) {
  SetGenreConfigProxy(AProposition.GenreConfigProxy);
  if (AProposition.GenreConfigProxy == gcpConfigTremalin) {
    SetProxyHttpTremalin(AProposition.ProxyHttpTremalin);
    SetProxyHttpsTremalin(AProposition.ProxyHttpsTremalin);
    SetTabExceptionsProxiesTremalin(AProposition.TabExceptionsProxiesTremalin);
  } else if (AProposition.GenreConfigProxy == gcpUrlConfig) {
    SetUrlConfigProxies(AProposition.UrlConfigProxies);
  }
}

// A value is a final choice; nullopt means that a script has to decide. AUrlScript then holds the
// address of the script for gcpUrlConfig and stays empty for gcpWpad, where it has yet to be
// discovered. gcpUrlConfig without an address gives a direct connection.
std::optional<TChoixProxy> TypeConfigClientsHttp::ChoixProxySansScript(const std::string& AServeur, bool AHttps,
                                                                       std::string& AUrlScript) const {
  AUrlScript.clear();
  switch (FGenreConfigProxy) {
    case gcpConfigSysteme:
      return TChoixProxy::ParOuDirect(
          ProxyEffectifPourServeur(AServeur, AHttps, FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme));
    case gcpConfigTremalin:
      return TChoixProxy::ParOuDirect(ProxyEffectifPourServeur(AServeur, AHttps, FProxyHttpTremalin,
                                                               FProxyHttpsTremalin, FTabExceptionsProxiesTremalin));
    case gcpUrlConfig:
      if (FUrlConfigProxies.empty()) return TChoixProxy::Direct();
      AUrlScript = FUrlConfigProxies;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Answers from the system's setting whatever FGenreConfigProxy says, unlike ChoixProxySansScript.
std::string TypeConfigClientsHttp::GetProxyEffectifConfigSysteme(const std::string& AServeur, bool AHttps) const {
  return ProxyEffectifPourServeur(AServeur, AHttps, FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
}

std::vector<std::string> TypeConfigClientsHttp::GetTabUrlTestPlusBuiltIn() const {
  // The built-in address comes first, so the result is never empty, even when FTabUrlTest is. The
  // list as a whole is therefore not sorted and must not be given to ChercherDansTabTrie.
  std::vector<std::string> r{UrlTestBuiltIn};
  r.insert(r.end(), FTabUrlTest.begin(), FTabUrlTest.end());
  return r;
}
