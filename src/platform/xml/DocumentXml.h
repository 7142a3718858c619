#pragma once
// The XML DOM and XPath the program reads and writes its documents with, on libxml2. Parsing never
// reaches the network, never expands entities and never loads a DTD. Whitespace-only text between
// elements is not kept as nodes (callers walk element children only).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DocumentXml_RS_ErreurAnalyse_DDS, "Document XML incorrect (ligne %0:d, colonne %1:d) : %2:s");
RESOURCESTRING(DocumentXml_RS_ErreurXPath_S, "Expression XPath incorrecte : %0:s");
RESOURCESTRING(DocumentXml_RS_NoeudAbsent, "Opération sur un nœud XML absent.");
RESOURCESTRING(DocumentXml_RS_OperationImpossible_S, "Opération XML impossible : %0:s");

VR_DECLARE_EXCEPTION(EXmlErreur, Exception);

struct _xmlNode;
struct TDonneesDocumentXml;

enum class TypeNoeudXml {
  ntInconnu = 0, ntElement = 1, ntAttribut = 2, ntTexte = 3, ntCData = 4, ntInstruction = 7, ntCommentaire = 8,
  ntDocument = 9
};

// A node of a document; holding one keeps its document alive. An empty handle is "no node".
class TNoeudXml {
 public:
  TNoeudXml() = default;
  explicit operator bool() const { return FNoeud != nullptr; }
  bool operator==(const TNoeudXml& A) const { return FNoeud == A.FNoeud; }

  TypeNoeudXml Type() const;
  std::string Nom() const;
  // The text of an attribute, text, CDATA, comment or instruction node; empty for others.
  std::string Valeur() const;
  void SetValeur(std::string_view AValeur);

  std::vector<TNoeudXml> Enfants() const;
  bool AEnfants() const;
  TNoeudXml Parent() const;
  TNoeudXml Document() const;
  TNoeudXml ElementRacine() const;
  TNoeudXml AjouterEnfant(const TNoeudXml& AEnfant);
  void RetirerEnfant(const TNoeudXml& AEnfant);

  bool AAttribut(std::string_view ANom) const;
  std::string Attribut(std::string_view ANom) const;
  void SetAttribut(std::string_view ANom, std::string_view AValeur);
  void RetirerAttribut(std::string_view ANom);
  std::vector<TNoeudXml> Attributs() const;

  // New nodes of this node's document, not yet placed.
  TNoeudXml CreerElement(std::string_view ANom) const;
  TNoeudXml CreerTexte(std::string_view ATexte) const;

  TNoeudXml SelectionnerNoeud(std::string_view AXPath) const;
  std::vector<TNoeudXml> SelectionnerNoeuds(std::string_view AXPath) const;

  // The document's (or the node's) XML text in UTF-8, without declaration and without indentation.
  std::string Xml() const;
  // The whole document as the library saves it: its own XML declaration (version 1.0, UTF-8), then
  // the document.
  std::string XmlDocument() const;

  // Prefixes for XPath: "xmlns:p=\"uri\" xmlns:q='uri'".
  void SetSelectionNamespaces(std::string_view ADeclarations);

  // A new empty document; the document parsed from a text (EXmlErreur when it is not well formed).
  static TNoeudXml NouveauDocument();
  static TNoeudXml ChargerDocument(std::string_view ATexte);

 private:
  TNoeudXml(std::shared_ptr<TDonneesDocumentXml> ADoc, _xmlNode* ANoeud) : FDoc(std::move(ADoc)), FNoeud(ANoeud) {}
  _xmlNode* Verifier() const;
  std::shared_ptr<TDonneesDocumentXml> FDoc;
  _xmlNode* FNoeud = nullptr;
};
