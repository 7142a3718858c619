/*
 * Turns the access list of an SDDL text into one mask per SID, lets a window edit those masks, and
 * writes the list back as SDDL. Editer drives it: LireEntrees parses and refuses what could not be
 * written back, TFicheEditeurSddl edits a copy of the entries, and EcrireSddl produces the new
 * text, also used to tell whether anything changed. Inside the window FEntrees is the state that
 * counts: the check boxes write straight into it, while adding or removing an account changes it
 * and then calls Disposer to refresh the rows, row i showing entry i.
 */
#include "services/EditeurSddl.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>

#include "core/DroitsWindows.h"
#include "core/I_MessageSimple.h"
#include "forms/VrSkinPanel.h"
#include "net/AdminConfigHttp.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"

namespace {

constexpr int KHauteurLigne = 26;
constexpr int KLargeurNom = 260;
constexpr int KLargeurDroit = 100;
constexpr int KLargeurBouton = 80;
constexpr int KHautLignes = 24;

// Generic rights by their SDDL codes, in the order they are written.
constexpr std::pair<uint32_t, const char*> KCodesGeneriques[] = {
    {0x10000000u, "GA"}, {0x20000000u, "GX"}, {0x40000000u, "GW"}, {0x80000000u, "GR"}};

// Well-known accounts written by their abbreviation.
constexpr std::pair<const char*, const char*> KAbreviations[] = {
    {"S-1-1-0", "WD"},       {"S-1-5-18", "SY"},      {"S-1-5-19", "LS"}, {"S-1-5-20", "NS"},
    {"S-1-5-11", "AU"},      {"S-1-5-32-544", "BA"},  {"S-1-5-32-545", "BU"}};

// Uses letter codes only when they cover the whole mask; otherwise the full mask goes out in
// hexadecimal, so the two forms are not mixed. 0xA0000000 gives "GXGR", while 0x20000001 leaves
// bit 1 over and gives "0x20000001".
std::string Droits(uint32_t AMasque) {
  std::string r;
  uint32_t reste = AMasque;
  for (const auto& [bit, code] : KCodesGeneriques)
    if (reste & bit) {
      r += code;
      reste &= ~bit;
    }
  if (reste == 0) return r;
  char hexa[16];
  std::snprintf(hexa, sizeof hexa, "0x%x", AMasque);
  return hexa;
}

std::string Nettoyer(const std::string& ATexte) {
  const size_t debut = ATexte.find_first_not_of(" \t");
  if (debut == std::string::npos) return {};
  // The last position exists because a non-blank character was found above: " ab " starts at 1,
  // ends at 2, and yields 2 characters.
  return ATexte.substr(debut, ATexte.find_last_not_of(" \t") - debut + 1);
}

}  // namespace

std::vector<TypeEntreeSddl> TEditeurSddl::LireEntrees(const std::string& ASddl) {
  IPtr<IDroitsWindows> d = CreerDroitsWindows(ASddl, false);  // raises on a text that does not read
  const TypeDescripteurSecurite& s = *d->DescripteurSecurite();
  // EcrireSddl writes nothing but allowed entries, so an owner, a group or an audit list would be
  // lost on saving. A null access list grants everyone access whereas an empty one grants none, so
  // it cannot be shown as an empty list either.
  if (!s.Proprietaire.empty() || !s.Groupe.empty() || s.Sacl.Presente || s.Dacl.Nulle)
    throw Exception(LoadResString(EditeurSddl_RS_NonModifiable));
  std::vector<TypeEntreeSddl> r;
  for (const TypeAceSecurite& a : s.Dacl.Aces) {
    if (a.Genre != ACCESS_ALLOWED_ACE_TYPE || a.Drapeaux != 0) throw Exception(LoadResString(EditeurSddl_RS_NonModifiable));
    // Several entries for one SID become one row holding the union of their masks, at the place of
    // the first. Nothing is lost, since with allowed entries only, the order does not matter.
    auto it = std::find_if(r.begin(), r.end(), [&](const TypeEntreeSddl& E) { return E.Sid == a.Sid; });
    if (it != r.end()) it->Masque |= a.Masque;
    else r.push_back({a.Sid, a.Masque});
  }
  return r;
}

std::string TEditeurSddl::EcrireSddl(const std::vector<TypeEntreeSddl>& AEntrees) {
  std::string r = "D:";
  for (const TypeEntreeSddl& e : AEntrees) {
    // An account left with no right disappears from the text. If no entry remains the result is
    // "D:", a list that is present but grants nothing.
    if (e.Masque == 0) continue;
    std::string compte = e.Sid;
    for (const auto& [sid, abreviation] : KAbreviations)
      if (e.Sid == sid) compte = abreviation;
    r += "(A;;" + Droits(e.Masque) + ";;;" + compte + ")";
  }
  return r;
}

// The first match wins: a well-known account hides a Unix user of the same name, who in turn hides
// a group. A user with uid 1000 gives "S-1-22-1-1000".
std::string TEditeurSddl::SidDeCompte(const std::string& ANom) {
  const std::string nom = Nettoyer(ANom);
  if (nom.empty()) throw Exception(LoadResString(EditeurSddl_RS_CompteVide));
  const bool lisible = nom.size() <= KLongueurMaxNomCompte &&
                       std::none_of(nom.begin(), nom.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; });
  if (lisible) {
    for (const auto& [sid, connu] : TAdminConfigHttp::ComptesConnus())
      if (EgauxSansCasseAscii(nom, connu)) return sid;
    char tampon[4096];
    passwd p{}, *u = nullptr;
    // A zero return alone does not mean the name exists: getpwnam_r also returns 0 with a null
    // result when there is no such user.
    if (getpwnam_r(nom.c_str(), &p, tampon, sizeof tampon, &u) == 0 && u) return "S-1-22-1-" + std::to_string(u->pw_uid);
    group g{}, *gr = nullptr;
    if (getgrnam_r(nom.c_str(), &g, tampon, sizeof tampon, &gr) == 0 && gr)
      return "S-1-22-2-" + std::to_string(gr->gr_gid);
  }
  // A name refused for its length or its control characters is cut to 64 bytes, which keeps the
  // message short.
  throw Exception(FormatRes(EditeurSddl_RS_CompteInconnu_S, {lisible ? nom : nom.substr(0, 64)}));
}

bool TEditeurSddl::Editer(TComponent* AOwner, const std::string& ANomObjet, std::string& ASddl,
                          const std::vector<TypeDroitPropose>& ADroits) {
  TFicheEditeurSddl f(AOwner, ANomObjet, LireEntrees(ASddl), ADroits);
  if (f.ShowModal() != mrOk) return false;
  const std::string nouveau = EcrireSddl(f.Entrees());
  // Both sides go through EcrireSddl, so "S-1-5-18" against "SY" is no change. Order does count:
  // removing the first of two accounts and adding it again puts it last, and is reported as a
  // change.
  if (nouveau == EcrireSddl(LireEntrees(ASddl))) return false;  // the same rights, however written
  ASddl = nouveau;
  return true;
}

TFicheEditeurSddl::TFicheEditeurSddl(TComponent* AOwner, const std::string& ANomObjet, std::vector<TypeEntreeSddl> AEntrees,
                                     std::vector<TypeDroitPropose> ADroits)
    : TVrCustomBoiteDeDialogue(AOwner, BoutonsBD({VrBOK, VrBCancel}), "", new TVrSkinPanel(nullptr)),
      FEntrees(std::move(AEntrees)),
      FDroits(std::move(ADroits)) {
  Name = "FicheEditeurSddl";
  auto* panneau = static_cast<TVrSkinPanel*>(Contenu());
  panneau->ParentBackground = true;
  FPanneau = panneau;
  auto libelle = [&](const std::string& ATexte) {
    auto* l = new TVrLabel(panneau);
    l->SetParent(panneau);
    l->SetCaption(ATexte);
    return l;
  };
  FLibelleComptes = libelle(LoadResString(EditeurSddl_RS_Comptes));
  for (const TypeDroitPropose& d : FDroits) FTitresDroits.push_back(libelle(d.Nom));
  // Every row exists from the start and shows as accounts come: a row is never freed under its
  // own button's click.
  for (size_t i = 0; i < TEditeurSddl::KNombreMaxComptes; ++i) {
    TLigne l;
    l.Nom = libelle("");
    for (size_t k = 0; k < FDroits.size(); ++k) {
      auto* c = new TVrCheckBox(panneau);
      c->SetParent(panneau);
      c->SetCaption("");
      // The handler keeps the row's index, not an entry, so after a removal the box acts on the
      // entry that has moved into its row. Only the bits of this right are set or cleared; the
      // others in the mask stay.
      c->OnClick = [this, i, k, c](TControl*) {
        if (i >= FEntrees.size()) return;
        if (c->Checked()) FEntrees[i].Masque |= FDroits[k].Masque;
        else FEntrees[i].Masque &= ~FDroits[k].Masque;
      };
      l.Droits.push_back(c);
    }
    l.Retirer = new TVrButton(panneau);
    l.Retirer->SetParent(panneau);
    l.Retirer->SetCaption(LoadResString(EditeurSddl_RS_Retirer));
    l.Retirer->OnClick = [this, i](TControl*) { RetirerCompte(i); };
    Lignes.push_back(l);
  }
  FLibelleNouveau = libelle(LoadResString(EditeurSddl_RS_NouveauCompte));
  EdCompte = new TVrEdit(panneau);
  EdCompte->SetParent(panneau);
  EdCompte->MaxLength = static_cast<int>(TEditeurSddl::KLongueurMaxNomCompte);
  EdCompte->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState) {
    if (AKey != VK_RETURN) return;
    // Marks the key as handled, so Enter adds the account instead of going on to the dialog.
    AKey = 0;
    (void)AjouterCompte();
  };
  BtnAjouter = new TVrButton(panneau);
  BtnAjouter->SetParent(panneau);
  BtnAjouter->SetCaption(LoadResString(EditeurSddl_RS_Ajouter));
  BtnAjouter->OnClick = [this](TControl*) { (void)AjouterCompte(); };
  Initialiser(FormatRes(EditeurSddl_RS_Titre_S, {ANomObjet}));
  if (TVrButton* b = Bouton(VrBCancel)) b->Cancel = true;
  // Has to come last, because it places the controls created above.
  Disposer();
}

// The panel was created without an owner, so it is freed here.
TFicheEditeurSddl::~TFicheEditeurSddl() { delete Contenu(); }

void TFicheEditeurSddl::Disposer() {
  // With two rights: 260 + 2 * 100 + 80 = 540.
  const int largeur = KLargeurNom + static_cast<int>(FDroits.size()) * KLargeurDroit + KLargeurBouton;
  FLibelleComptes->SetBounds(0, 0, KLargeurNom, 20);
  for (size_t k = 0; k < FTitresDroits.size(); ++k)
    FTitresDroits[k]->SetBounds(KLargeurNom + static_cast<int>(k) * KLargeurDroit, 0, KLargeurDroit, 20);
  int y = KHautLignes;
  for (size_t i = 0; i < Lignes.size(); ++i) {
    TLigne& l = Lignes[i];
    const bool visible = i < FEntrees.size();
    l.Nom->SetVisible(visible);
    l.Retirer->SetVisible(visible);
    for (TVrCheckBox* c : l.Droits) c->SetVisible(visible);
    // A hidden row takes no height, so the field for a new account sits just below the last
    // visible row.
    if (!visible) continue;
    l.Nom->SetCaption(TAdminConfigHttp::NomCompte(FEntrees[i].Sid));
    l.Nom->SetBounds(0, y + 3, KLargeurNom - 8, 20);
    for (size_t k = 0; k < l.Droits.size(); ++k) {
      // A box is checked only when all the bits of its right are held. The click handler must not
      // run here: for a right held in part, the unchecked box would clear the bits the entry does
      // have.
      l.Droits[k]->SetCocheSansEvenement((FEntrees[i].Masque & FDroits[k].Masque) == FDroits[k].Masque);
      l.Droits[k]->SetBounds(KLargeurNom + static_cast<int>(k) * KLargeurDroit, y + 2, 24, 22);
    }
    l.Retirer->SetBounds(largeur - KLargeurBouton, y, KLargeurBouton, 24);
    y += KHauteurLigne;
  }
  y += 8;
  FLibelleNouveau->SetBounds(0, y, largeur, 20);
  y += 22;
  EdCompte->SetBounds(0, y, largeur - KLargeurBouton - 8, 24);
  BtnAjouter->SetBounds(largeur - KLargeurBouton, y, KLargeurBouton, 24);
  y += 28;
  SetTailleContenu(largeur, y);
  AjusterTaille(true);
}

bool TFicheEditeurSddl::AjouterCompte() {
  std::string sid;
  try {
    sid = TEditeurSddl::SidDeCompte(EdCompte->Text());
  } catch (const Exception& e) {
    (void)AfficherMessageOk(e.Message());
    return false;
  }
  // Compares SIDs, not typed names, so another spelling of the same account is caught too. On each
  // refusal the typed text stays in the field for correction.
  if (std::any_of(FEntrees.begin(), FEntrees.end(), [&](const TypeEntreeSddl& E) { return E.Sid == sid; })) {
    (void)AfficherMessageOk(FormatRes(EditeurSddl_RS_CompteDejaPresent_S, {TAdminConfigHttp::NomCompte(sid)}));
    return false;
  }
  if (FEntrees.size() >= TEditeurSddl::KNombreMaxComptes) {
    (void)AfficherMessageOk(FormatRes(EditeurSddl_RS_TropDeComptes_D, {static_cast<int32_t>(TEditeurSddl::KNombreMaxComptes)}));
    return false;
  }
  // A new account gets the first right offered, as the system's editor does with its default.
  FEntrees.push_back({sid, FDroits.empty() ? 0u : FDroits.front().Masque});
  EdCompte->SetText("");
  Disposer();
  return true;
}

// The later entries move up by one and the row controls stay in place; Disposer then refills the
// rows and hides the one no longer needed.
void TFicheEditeurSddl::RetirerCompte(size_t AIndice) {
  if (AIndice >= FEntrees.size()) return;
  FEntrees.erase(FEntrees.begin() + static_cast<std::ptrdiff_t>(AIndice));
  Disposer();
}
