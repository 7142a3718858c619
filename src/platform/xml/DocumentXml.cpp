/*
 * Wraps a libxml2 tree in light handles that read, edit, query and save XML. A non-empty handle
 * pairs a raw node pointer with shared ownership of the document data, so the tree is freed when
 * its last handle goes. Created or removed nodes are listed in that shared data until they are
 * placed in the tree, which leaves the destructor able to free those that never were. The XPath
 * prefixes sit there too, so setting them through one handle affects queries made from the others
 * on the same document.
 */
#include "platform/xml/DocumentXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <utility>

#include "platform/rtl/Format.h"

struct TDonneesDocumentXml {
  xmlDocPtr Doc = nullptr;
  std::vector<std::pair<std::string, std::string>> Prefixes;
  // Roots of subtrees outside the tree, which xmlFreeDoc would not reach.
  std::vector<xmlNodePtr> Detaches;
  ~TDonneesDocumentXml() {
    // Must run before xmlFreeDoc: xmlFreeNode consults the document's dictionary to know which
    // strings it may free.
    for (xmlNodePtr n : Detaches)
      if (!n->parent) xmlFreeNode(n);
    if (Doc) xmlFreeDoc(Doc);
  }
};

namespace {
// The pointer is valid only while s lives. A temporary passed here lasts until the end of the full
// expression, which covers the libxml2 call it feeds.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string Texte(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
// Takes ownership of a string allocated by libxml2: copies it, then releases it with xmlFree. Null
// gives an empty string.
std::string TexteLibere(xmlChar* s) {
  std::string r = Texte(s);
  xmlFree(s);
  return r;
}
[[noreturn]] void Impossible(const char* AQuoi) {
  throw EXmlErreur(FormatRes(DocumentXml_RS_OperationImpossible_S, {AQuoi}));
}
}  // namespace

_xmlNode* TNoeudXml::Verifier() const {
  if (!FNoeud) throw EXmlErreur(LoadResString(DocumentXml_RS_NoeudAbsent));
  return FNoeud;
}

TNoeudXml TNoeudXml::NouveauDocument() {
  auto d = std::make_shared<TDonneesDocumentXml>();
  d->Doc = xmlNewDoc(BAD_CAST "1.0");
  // xmlDoc and xmlAttr begin with the same fields as xmlNode (type, children, parent, doc), which
  // is what lets one handle type cover documents and attributes.
  return TNoeudXml(d, reinterpret_cast<xmlNodePtr>(d->Doc));
}

TNoeudXml TNoeudXml::ChargerDocument(std::string_view ATexte) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) Impossible("xmlNewParserCtxt");
  // XML_PARSE_NOENT is not given, so entity references are not substituted. NOERROR and NOWARNING
  // only silence printing; the last error is still recorded for the exception below.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, ATexte.data(), static_cast<int>(ATexte.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc || !ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    // The error belongs to the parser context, so its text, line and column (int2) are copied
    // before the context is freed.
    std::string message = e && e->message ? e->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    int ligne = e ? e->line : 0, colonne = e ? e->int2 : 0;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    throw EXmlErreur(FormatRes(DocumentXml_RS_ErreurAnalyse_DDS, {ligne, colonne, message}));
  }
  xmlFreeParserCtxt(ctxt);
  auto d = std::make_shared<TDonneesDocumentXml>();
  d->Doc = doc;
  return TNoeudXml(d, reinterpret_cast<xmlNodePtr>(doc));
}

TypeNoeudXml TNoeudXml::Type() const {
  switch (Verifier()->type) {
    case XML_ELEMENT_NODE: return TypeNoeudXml::ntElement;
    case XML_ATTRIBUTE_NODE: return TypeNoeudXml::ntAttribut;
    case XML_TEXT_NODE: return TypeNoeudXml::ntTexte;
    case XML_CDATA_SECTION_NODE: return TypeNoeudXml::ntCData;
    case XML_PI_NODE: return TypeNoeudXml::ntInstruction;
    case XML_COMMENT_NODE: return TypeNoeudXml::ntCommentaire;
    case XML_DOCUMENT_NODE: return TypeNoeudXml::ntDocument;
    default: return TypeNoeudXml::ntInconnu;
  }
}

std::string TNoeudXml::Nom() const {
  switch (Verifier()->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    default: break;
  }
  std::string nom = Texte(FNoeud->name);
  // Prefix "a" and local name "b" give "a:b". Document nodes have returned above, as xmlDoc has no
  // ns field.
  if (FNoeud->ns && FNoeud->ns->prefix) nom = Texte(FNoeud->ns->prefix) + ":" + nom;
  return nom;
}

std::string TNoeudXml::Valeur() const {
  switch (Verifier()->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return TexteLibere(xmlNodeGetContent(FNoeud));
    default: return {};
  }
}

void TNoeudXml::SetValeur(std::string_view AValeur) {
  Verifier();
  std::string v(AValeur);
  if (FNoeud->type == XML_ATTRIBUTE_NODE) {
    xmlSetProp(FNoeud->parent, FNoeud->name, X(v));
    return;
  }
  // Content set as literal text: no entity is interpreted.
  xmlChar* echappe = xmlEncodeSpecialChars(FNoeud->doc, X(v));
  xmlNodeSetContent(FNoeud, echappe);
  xmlFree(echappe);
}

std::vector<TNoeudXml> TNoeudXml::Enfants() const {
  std::vector<TNoeudXml> r;
  // A DOCTYPE is skipped, so a document holding nothing else counts as having no children in
  // AEnfants too.
  for (xmlNodePtr n = Verifier()->children; n; n = n->next)
    if (n->type != XML_DTD_NODE) r.push_back(TNoeudXml(FDoc, n));
  return r;
}
bool TNoeudXml::AEnfants() const { return !Enfants().empty(); }
TNoeudXml TNoeudXml::Parent() const {
  Verifier();
  if (FNoeud->type == XML_DOCUMENT_NODE) return {};
  return FNoeud->parent ? TNoeudXml(FDoc, FNoeud->parent) : TNoeudXml();
}
TNoeudXml TNoeudXml::Document() const { return TNoeudXml(FDoc, reinterpret_cast<xmlNodePtr>(FDoc->Doc)); }
TNoeudXml TNoeudXml::ElementRacine() const {
  xmlNodePtr r = xmlDocGetRootElement(FDoc->Doc);
  return r ? TNoeudXml(FDoc, r) : TNoeudXml();
}

TNoeudXml TNoeudXml::AjouterEnfant(const TNoeudXml& AEnfant) {
  Verifier();
  AEnfant.Verifier();
  xmlNodePtr e = AEnfant.FNoeud;
  if (e->parent) xmlUnlinkNode(e);
  // Cleared before xmlAddChild, which may free e: the destructor would otherwise read a dead
  // pointer.
  std::erase(FDoc->Detaches, e);
  xmlNodePtr r = xmlAddChild(FNoeud, e);
  if (!r) Impossible("xmlAddChild");
  // Adding a text node after another text merges the two and frees the added one, so callers must
  // go on with the returned handle, not the one they passed.
  return TNoeudXml(FDoc, r);
}

void TNoeudXml::RetirerEnfant(const TNoeudXml& AEnfant) {
  Verifier();
  AEnfant.Verifier();
  // Accepts direct children only. A node already removed has no parent and is refused, so it
  // cannot enter Detaches twice and be freed twice.
  if (AEnfant.FNoeud->parent != FNoeud) Impossible("removeChild");
  xmlUnlinkNode(AEnfant.FNoeud);
  // Handles may still point at the removed subtree: the document frees it when it goes.
  FDoc->Detaches.push_back(AEnfant.FNoeud);
}

bool TNoeudXml::AAttribut(std::string_view ANom) const {
  Verifier();
  // xmlHasProp compares local names: a namespaced attribute x:id is matched by "id".
  return FNoeud->type == XML_ELEMENT_NODE && xmlHasProp(FNoeud, X(std::string(ANom))) != nullptr;
}
std::string TNoeudXml::Attribut(std::string_view ANom) const {
  // An absent attribute and an empty one both give an empty string; AAttribut tells them apart.
  if (!AAttribut(ANom)) return {};
  return TexteLibere(xmlGetProp(FNoeud, X(std::string(ANom))));
}
void TNoeudXml::SetAttribut(std::string_view ANom, std::string_view AValeur) {
  if (Verifier()->type != XML_ELEMENT_NODE) Impossible("setAttribute");
  if (!xmlSetProp(FNoeud, X(std::string(ANom)), X(std::string(AValeur)))) Impossible("setAttribute");
}
void TNoeudXml::RetirerAttribut(std::string_view ANom) {
  if (Verifier()->type != XML_ELEMENT_NODE) Impossible("removeAttribute");
  // An absent attribute is ignored. xmlRemoveProp frees the attribute at once, unlike
  // RetirerEnfant, so handles to it obtained from Attributs must not be used afterwards.
  if (xmlAttrPtr a = xmlHasProp(FNoeud, X(std::string(ANom)))) xmlRemoveProp(a);
}
std::vector<TNoeudXml> TNoeudXml::Attributs() const {
  std::vector<TNoeudXml> r;
  if (Verifier()->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = FNoeud->properties; a; a = a->next) r.push_back(TNoeudXml(FDoc, reinterpret_cast<xmlNodePtr>(a)));
  return r;
}

TNoeudXml TNoeudXml::CreerElement(std::string_view ANom) const {
  xmlNodePtr n = xmlNewDocNode(FDoc->Doc, nullptr, X(std::string(ANom)), nullptr);
  if (!n) Impossible("createElement");
  // Listed until AjouterEnfant places it, so an element that is never placed is still freed with
  // the document.
  FDoc->Detaches.push_back(n);
  return TNoeudXml(FDoc, n);
}
TNoeudXml TNoeudXml::CreerTexte(std::string_view ATexte) const {
  std::string t(ATexte);
  xmlNodePtr n = xmlNewDocTextLen(FDoc->Doc, X(t), static_cast<int>(t.size()));
  if (!n) Impossible("createTextNode");
  FDoc->Detaches.push_back(n);
  return TNoeudXml(FDoc, n);
}

std::vector<TNoeudXml> TNoeudXml::SelectionnerNoeuds(std::string_view AXPath) const {
  Verifier();
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(FDoc->Doc),
                                                                        &xmlXPathFreeContext);
  if (!ctx) Impossible("xmlXPathNewContext");
  // Relative paths start from this node; a path beginning with "/" still starts from the document.
  ctx->node = FNoeud;
  // The context is new for each query, so the prefixes are registered again before evaluation.
  for (const auto& [p, uri] : FDoc->Prefixes) xmlXPathRegisterNs(ctx.get(), X(p), X(uri));
  std::string expr(AXPath);
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> res(xmlXPathEvalExpression(X(expr), ctx.get()),
                                                                      &xmlXPathFreeObject);
  if (!res) throw EXmlErreur(FormatRes(DocumentXml_RS_ErreurXPath_S, {expr}));
  std::vector<TNoeudXml> r;
  // An expression yielding a number, string or boolean, such as count(a), gives an empty list. The
  // node set pointer can be null when nothing matches.
  if (res->type == XPATH_NODESET && res->nodesetval)
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) r.push_back(TNoeudXml(FDoc, res->nodesetval->nodeTab[i]));
  return r;
}
TNoeudXml TNoeudXml::SelectionnerNoeud(std::string_view AXPath) const {
  // Evaluates the whole expression and keeps the first result, so it costs as much as the full
  // selection.
  auto l = SelectionnerNoeuds(AXPath);
  return l.empty() ? TNoeudXml() : l.front();
}

std::string TNoeudXml::Xml() const {
  Verifier();
  xmlBufferPtr buf = xmlBufferCreate();
  xmlSaveCtxtPtr s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  if (FNoeud->type == XML_DOCUMENT_NODE) xmlSaveDoc(s, FDoc->Doc);
  else xmlSaveTree(s, FNoeud);
  // Closing flushes the pending output into buf, so it must come before the buffer is read.
  xmlSaveClose(s);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
  xmlBufferFree(buf);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

std::string TNoeudXml::XmlDocument() const {
  Verifier();
  xmlChar* texte = nullptr;
  int taille = 0;
  xmlDocDumpMemoryEnc(FDoc->Doc, &texte, &taille, "UTF-8");
  // The dump is copied by its length, then freed; a failed one leaves texte null and gives an
  // empty string.
  std::string r = texte ? std::string(reinterpret_cast<const char*>(texte), static_cast<size_t>(taille)) : std::string();
  xmlFree(texte);
  return r;
}

void TNoeudXml::SetSelectionNamespaces(std::string_view ADeclarations) {
  Verifier();
  std::vector<std::pair<std::string, std::string>> l;
  std::string d(ADeclarations);
  size_t p = 0;
  // With "xmlns:p='u'", p is 0, egal 7 and fin 10: the prefix is the 1 character at 6, the URI the
  // 1 character at 9, and the search resumes at 11. The "=" must touch both the prefix and the
  // quote.
  while ((p = d.find("xmlns:", p)) != std::string::npos) {
    size_t egal = d.find('=', p);
    if (egal == std::string::npos || egal + 1 >= d.size()) break;
    char guillemet = d[egal + 1];
    size_t fin = d.find(guillemet, egal + 2);
    // A truncated declaration ends the scan; the pairs read before it are kept.
    if (fin == std::string::npos) break;
    l.emplace_back(d.substr(p + 6, egal - p - 6), d.substr(egal + 2, fin - egal - 2));
    p = fin + 1;
  }
  // Replaces the earlier list instead of adding to it, so a text with no declaration clears the
  // prefixes.
  FDoc->Prefixes = std::move(l);
}
