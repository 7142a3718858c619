/*
 * Writes values and elements as XML text and reads them back in the same order. Writing keeps a
 * stack of open element names, so that each closing tag matches its opening one. Reading parses
 * the whole stream at the first access, then moves an index through a flat list of its elements
 * and texts.
 */
#include "ipc/FormateurXml.h"

#include "core/FragmentSgml.h"
#include "ipc/FSPourTrace.h"

namespace {
const char* const CEnTete = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

TFormateurXml::TFormateurXml(TStream* AFlux, bool APossedeFlux)
    : TCustomFormateurTexte(TypeEncodage::UTF8, AFlux, APossedeFlux, CEnTete) {}

// Values are escaped so that their characters are not taken for markup; element names are written
// as they are and must already be valid.
void TFormateurXml::EcrireChaine(const std::string& AValeur) { EcrireTexte(EchapperEntitesXml(AValeur, false)); }

void TFormateurXml::DebutEcritureElement(const std::string& ANom) {
  EcrireTexte("<" + ANom + ">");
  FPile.push_back(ANom);
}

void TFormateurXml::FinEcritureElement() {
  // Closing more elements than were opened is a caller's error and is reported before anything is
  // written.
  if (FPile.empty()) throw Exception(LoadResString(FormateurXml_RS_ErreurBalancementXml));
  std::string nom = FPile.back();
  FPile.pop_back();
  EcrireTexte("</" + nom + ">");
}

void TFormateurXml::Charger() {
  // Loads once, and only from the start of the stream; at any other position the node list is left
  // as it is.
  if (FCharge || GetFlux()->Position() != 0) return;
  TStream* f = GetFlux();
  std::string texte(static_cast<size_t>(f->Size()), '\0');
  if (!texte.empty()) f->Read(texte.data(), static_cast<int64_t>(texte.size()));
  // The writer's header starts with this byte order mark, which is removed here before parsing.
  if (texte.rfind("\xEF\xBB\xBF", 0) == 0) texte.erase(0, 3);
  TNoeudXml doc;
  try {
    doc = TNoeudXml::ChargerDocument(texte);
  } catch (const EXmlErreur&) {
    throw Exception(LoadResString(FormateurXml_RS_XmlMalForme));
  }
  // Reading depends on document order: an element a holding the text x and then an element b gives
  // a, x, b. Closing tags have no entry.
  FNoeuds = doc.SelectionnerNoeuds("//*|//text()");
  FPosition = 0;
  FCharge = true;
}

void TFormateurXml::DebutLectureElement(const std::string& ANom) {
  Charger();
  bool ok = FPosition < static_cast<int32_t>(FNoeuds.size()) &&
            FNoeuds[size_t(FPosition)].Type() == TypeNoeudXml::ntElement && FNoeuds[size_t(FPosition)].Nom() == ANom;
  // The index moves on even when the node does not match, so a failed read is not retried on the
  // same node.
  ++FPosition;
  if (!ok) throw Exception(LoadResString(FormateurXml_RS_TypeNoeudInattendu));
}

std::string TFormateurXml::LireTexte() {
  Charger();
  if (FPosition < static_cast<int32_t>(FNoeuds.size())) {
    const TNoeudXml& n = FNoeuds[size_t(FPosition)];
    if (n.Type() == TypeNoeudXml::ntTexte || n.Type() == TypeNoeudXml::ntCData) {
      ++FPosition;
      return n.Valeur();
    }
  }
  // An empty element has no text node, so an empty value is returned and the index stays on the
  // next element.
  return {};
}

namespace {
template <class F>
std::string Rendre(F AEcrire) {
  // Declared before the formatter, which does not own it, so the stream outlives it.
  TMemoryStream flux;
  TFormateurXml f(&flux, false);
  AEcrire(f);
  return std::string(flux.Octets().begin(), flux.Octets().end());
}
}  // namespace

std::string XmlTraceInterface(IInterface* AInterface) {
  return Rendre([&](TFormateurXml& f) { f.EcrireInterfaceMetaInfo(AInterface, TFSPourTrace::Format()); });
}

std::string XmlTraceObjet(IInterface* AObjet) {
  return Rendre([&](TFormateurXml& f) { f.EcrireObjet(AObjet, TFSPourTrace::Format()); });
}
