#pragma once
// The XML utilities through which settings, option files, journals and reports read and write
// their documents.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "platform/xml/DocumentXml.h"

RESOURCESTRING(XMLUtils_RS_BaliseNonFermee, "Balise non fermée");
RESOURCESTRING(XMLUtils_RS_CommentaireNonFerme, "Commentaire non fermé");
RESOURCESTRING(XMLUtils_RS_TropDeBalisesFermantes, "Trop de balises fermantes");
RESOURCESTRING(XMLUtils_RS_ValeurIncorrecteBooleenXml_S, "%s n'est pas une valeur correcte pour un type xsd:boolean.");

class TXMLUtils {
 public:
  TXMLUtils() = delete;

  static TNoeudXml NouveauDocument();
  static TNoeudXml NouveauDocumentAvecRacine(std::string_view ANomRacine);
  static std::string DocumentEnChaine(const TNoeudXml& ADocument, bool AFormater);
  static void SauverDocument(const TNoeudXml& ADocument, const std::string& ANomFichier);
  // Indents between elements only: a text value is never changed.
  static std::string FormaterXML(std::string_view ATexte);
  // The declaration rule: a UTF-8 declaration first, the encoding rewritten to UTF-8.
  static std::string AppliquerDeclarationUtf8(std::string_view ATexte);
  // What XML 1.0 can hold of a text: the characters it forbids (controls but tab and line breaks,
  // U+FFFE, U+FFFF, surrogates) and the bytes that are not UTF-8 are dropped.
  static std::string TexteAdmisXml(std::string_view ATexte);

  static std::string ValeurAttribut(const TNoeudXml& ANoeud, std::string_view ANom);
  static int32_t ValeurAttributInt(const TNoeudXml& ANoeud, std::string_view ANom, int32_t ADefaut);
  static std::string ValeurTexte(const TNoeudXml& ANoeud, std::string_view AXPath, const std::string& ADefaut = {});
  static bool ValeurBool(const TNoeudXml& ANoeud, std::string_view AXPath, bool ADefaut);
  static int32_t ValeurInt(const TNoeudXml& ANoeud, std::string_view AXPath, int32_t ADefaut);
  static int64_t ValeurInt64(const TNoeudXml& ANoeud, std::string_view AXPath, int64_t ADefaut);

  static void AffecterAttribut(TNoeudXml ANoeud, std::string_view ANom, std::string_view AValeur);
  static void AffecterTexte(TNoeudXml ANoeud, std::string_view ATexte);
  static TNoeudXml AjouterNoeudFils(TNoeudXml AParent, const TNoeudXml& AEnfant);
  static TNoeudXml AjouterNoeudFils(TNoeudXml AParent, std::string_view ANom);
  static TNoeudXml AjouterNoeudTexte(TNoeudXml AParent, std::string_view ANom, std::string_view ATexte);
  static TNoeudXml AjouterNoeudInt(TNoeudXml AParent, std::string_view ANom, int32_t AValeur);
  static TNoeudXml AjouterNoeudInt64(TNoeudXml AParent, std::string_view ANom, int64_t AValeur);
  static TNoeudXml AjouterNoeudBool(TNoeudXml AParent, std::string_view ANom, bool AValeur);
  static void SupprimerNoeud(const TNoeudXml& ANoeud);
  static TNoeudXml SelectionnerNoeud(const TNoeudXml& ANoeud, std::string_view AXPath);
  static std::vector<TNoeudXml> SelectionnerNoeuds(const TNoeudXml& ANoeud, std::string_view AXPath);
  static bool NoeudExiste(const TNoeudXml& ANoeud, std::string_view AXPath);
  static bool XsdVersBooleen(std::string_view ATexte);
};

class TExtensionsMsxml {
 public:
  TExtensionsMsxml() = delete;
  static void SetSelectionNamespaces(const TNoeudXml& ADocument, std::string_view ADeclarations);
};

// The strict integer conversions: optional sign, decimal digits (or $/0x hexadecimal), nothing else.
bool TryStrToInt(std::string_view ATexte, int32_t& AValeur);
bool TryStrToInt64(std::string_view ATexte, int64_t& AValeur);
