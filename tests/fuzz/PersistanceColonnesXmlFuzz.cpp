// A list's saved column layout as found in a settings file: whatever the section holds, every value
// read back is within its range or not held.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ObjetInterfacable.h"
#include "list/PersistanceColonnesXml.h"
#include "platform/rtl/Exception.h"

namespace {

// A settings store over a document already in memory.
class TStoreMemoire : public TObjetInterfacable, public virtual IPersistanceParametresApplicatif {
 public:
  explicit TStoreMemoire(TNoeudXml ADocument) : TObjetInterfacable(true), FDocument(std::move(ADocument)) {}
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return TypeNiveauDossierSpecial{}; }
  TNoeudXml GetDocument() override { return FDocument; }
  TNoeudXml GetNodeRoot() override { return FDocument.ElementRacine(); }
  // Returns the root's first child element of that name and creates one only when there is none,
  // so a section already in the fuzzed document is the one that gets read and written. The other
  // two arguments are ignored.
  TNoeudXml AjouterNoeud(const std::string& ANom, int32_t, bool) override {
    TNoeudXml racine = FDocument.ElementRacine();
    for (const TNoeudXml& n : racine.Enfants())
      if (n.Type() == TypeNoeudXml::ntElement && n.Nom() == ANom) return n;
    return racine.AjouterEnfant(racine.CreerElement(ANom));
  }

 private:
  TNoeudXml FDocument;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  TNoeudXml document;
  try {
    document = TNoeudXml::ChargerDocument(std::string_view(reinterpret_cast<const char*>(ADonnees), ATaille));
  } catch (const Exception&) {
    return 0;
  }
  // AjouterNoeud uses the root without testing it, so a document that has none must stop here.
  if (!document.ElementRacine()) return 0;
  IPtr<TStoreMemoire> store(Creer<TStoreMemoire>(document));
  IPtr<TPersistanceColonnesXml> p(
      Creer<TPersistanceColonnesXml>(IPtr<IPersistanceParametresApplicatif>(store.get()), "Liste"));
  // The empty name stands for a column without a name, and it must keep to the same bounds as the
  // others.
  for (const char* nom : {"Nom", "Montant", "Ville", ""}) {
    (void)p->ConnaitColonne(nom);
    // An empty result passes, since "not held" is a valid answer. At 96 the ceiling is 100000 * 96
    // = 9600000 pixels; at 192 only the sign is checked.
    if (const auto l = p->Largeur(nom, 96); l && (*l < 0 || *l > 100000 * 96)) std::abort();
    if (const auto l = p->Largeur(nom, 192); l && *l < 0) std::abort();
    if (const auto mm = p->LargeurMM(nom); mm && *mm < 0) std::abort();
    if (const auto r = p->Rang(nom); r && (*r < 1 || *r > static_cast<int32_t>(KMaxColonnesPersistees))) std::abort();
    // A held sort key has number 1 or 2, and its direction is either absent, 1 or -1.
    if (const auto c = p->CleTri(nom); c && ((c->Numero != 1 && c->Numero != 2) || (c->Sens && *c->Sens != 1 && *c->Sens != -1)))
      std::abort();
    (void)p->Visible(nom);
    (void)p->Autorisee(nom);
    (void)p->Editable(nom);
  }
  if (const auto n = p->Niveaux(); n && (n->first < 0 || n->first > 9 || n->second < 0 || n->second > 9)) std::abort();
  (void)p->EtatListe();
  // A save over whatever was there.
  p->DebuterEcriture(96, KColToutes);
  p->DefinirRang("Nom", 1);
  p->DefinirCleTri("Nom", true, 1, true, -1);
  // The rank must read back as 1 straight after being set, whatever rank the input held for that
  // column.
  if (p->Rang("Nom") != 1) std::abort();
  return 0;
}
