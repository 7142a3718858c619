/*
 * Holds the colour sets and the skin data of each control kind, and chooses the visual theme. The
 * constructor fills the lists, gives both kinds a starting set and installs a theme from a style
 * file or from the program's resources. Later changes go through the setters, which keep a copy in
 * the manager and pass it to the skin data that the controls share. Kind 1 also follows the window
 * colour set through a subscription. AppliquerThemeDemarrage then aligns the theme with the saved
 * option and the desktop's preference.
 */
#include "forms/GestionSkin.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "platform/ui/Application.h"

namespace {
// Sizes FSkins. The constructor and the window colour notification use kinds 0 and 1 directly, so
// it cannot go below 2.
constexpr int KNombreGenres = 2;

// The window colour sets, light to darkest, as the user chooses among them; none has a name.
TJeuxCouleurs JeuFenetre(TColor A, TColor B, TColor C, TColor D) { return TJeuxCouleurs{A, B, C, D, ""}; }
// A TColor is written blue, green, red from the high byte down: 0xDBD5ED is red ED, green D5, blue
// DB.
const TJeuxCouleurs KW1 = JeuFenetre(0xDBD5ED, 0x5F33B9, 0x412272, 0x271646);
const TJeuxCouleurs KW2 = JeuFenetre(0x9CD8FF, 0x0562B3, 0x002E4D, 0x001929);
const TJeuxCouleurs KW3 = JeuFenetre(0xFCE7C7, 0xD5780E, 0x7B4B00, 0x543300);
const TJeuxCouleurs KW4 = JeuFenetre(0xECEBB4, 0x888408, 0x504E0B, 0x322F06);
const TJeuxCouleurs KW5 = JeuFenetre(0xE1EFCA, 0x558600, 0x345700, 0x253E00);
const TJeuxCouleurs KW6 = JeuFenetre(0xFFDBEB, 0xC75E93, 0x7F1B4A, 0x5D1337);
const TJeuxCouleurs KW7 = JeuFenetre(0xD2D2FF, 0x645CFF, 0x0F05CE, 0x2F2EA5);

// Works on its own copy, so the predefined set passed in keeps its name.
TJeuxCouleurs PaletteSansNom(TJeuxCouleurs AJeu) {
  AJeu.Nom.clear();
  return AJeu;
}

bool MemeNom(const std::string& a, const std::string& b) { return EgauxSansCasseAscii(a, b); }

// The first matching name wins, ignoring ASCII case. On failure AJeu is reset, so the caller loses
// what it held before.
bool Chercher(const std::vector<TJeuxCouleurs>& AListe, const std::string& ANom, TJeuxCouleurs& AJeu) {
  for (const auto& j : AListe)
    if (MemeNom(j.Nom, ANom)) {
      AJeu = j;
      return true;
    }
  AJeu = {};
  return false;
}

// Hands the notification to the manager without holding it (the manager owns the subscription).
class TAbonneJeuFenetre : public TObjetInterfacable, public IJeuCouleursFenetreChangeEvent {
 public:
  explicit TAbonneJeuFenetre(TGestionSkin* AGestion) : TObjetInterfacable(true), FGestion(AGestion) {}
  void SurChangementJeuCouleurFenetre(const TJeuxCouleurs& AJeuxCouleurs) override {
    if (FGestion) FGestion->SurChangementJeuCouleurFenetre(AJeuxCouleurs);
  }
  // Called by the manager's destructor. Another holder may keep this object alive longer, and a
  // notification received after that is ignored.
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionSkin* FGestion;
};

// Goes down the whole tree. Only a TWinControl has children, so the recursion stops at the other
// controls.
void InvaliderArbre(TControl* AControle) {
  AControle->Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i) InvaliderArbre(w->Controls(i));
}
}  // namespace

TGestionSkin::TGestionSkin(TGestionnaireInvocateursMultiples* ASource) : TObjetInterfacable(true) {
  // The skin data must exist before the first SetJeuCouleurSkin below, because SkinData throws for
  // a kind that has none.
  for (int i = 0; i < KNombreGenres; ++i) FSkins.push_back(std::make_unique<TVrSkinData>());
  // The sorted order of the unnamed sets, the last one first.
  FJeuxFenetre = {KW7, KW4, KW5, KW6, KW1, KW2, KW3};
  if (ASource) {
    FInvocateur = ASource->ObtenirInvocateur<IJeuCouleursFenetreChangeEvent>();
    FAbonne = CreerInterface<IJeuCouleursFenetreChangeEvent, TAbonneJeuFenetre>(this);
    FInvocateur->Abonner(FAbonne);
  }
  const auto tous = JeuxCouleursPredefinis();
  // The user chooses among the coloured sets of the table (not the two greys, not the last one),
  // unnamed, in the order the list's sort leaves them (every name compares equal).
  constexpr size_t KOrdrePalette[] = {10, 9, 8, 11, 14, 13, 12, 3, 2, 1, 4, 7, 6, 5};
  // The entries are shifted by one, so 10 picks tous[11], and the values 1 to 14 cover tous[2] to
  // tous[15]. A shorter table would make at() throw.
  for (size_t p : KOrdrePalette) {
    TJeuxCouleurs j = tous.at(p + 1);
    j.Nom.clear();
    FJeux.push_back(j);
  }
  // Kind 0 starts with the third palette set, kind 1 with the neutral set.
  SetJeuCouleurSkin(0, PaletteSansNom(tous.at(4)));
  SetJeuCouleurSkin(1, tous.at(1));
  const auto& o = OptionsLibrairiesGlobales().GestionThemesVCL;
  if (o.themeactif && o.chargementdepuisfichier) {
    try {
      TTheme t = TTheme::DepuisFichier(o.fichier);
      // The parts the file does not define are taken from the built-in theme of the same
      // brightness, so a dark file is completed with dark parts.
      t.CompleterDepuis(TTheme::DepuisRessource(t.Sombre() ? "THEME_VRSOMBRE" : "THEME_VR"));
      InstallerTheme(std::move(t));
      return;
    } catch (const Exception&) {
      // An unreadable style file leaves the program's own theme.
    }
  }
  InstallerTheme(TTheme::DepuisRessource(o.ModeSombre ? "THEME_VRSOMBRE" : "THEME_VR"));
}

// Unsubscribing stops the notifications. Detaching is still needed because the subscriber holds a
// plain pointer to this manager, which would dangle if something else kept the subscriber alive.
TGestionSkin::~TGestionSkin() {
  if (FInvocateur) FInvocateur->Desabonner(FAbonne);
  if (auto* a = dynamic_cast<TAbonneJeuFenetre*>(FAbonne.get())) a->Detacher();
}

void TGestionSkin::SurChangementJeuCouleurFenetre(const TJeuxCouleurs& AJeuxCouleurs) {
  SkinData(1)->SetJeuCouleur(AJeuxCouleurs);
}

std::string TGestionSkin::NomJeuCouleurFenetre(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleursFenetre() ? FJeuxFenetre[static_cast<size_t>(APosition)].Nom
                                                                   : std::string();
}

bool TGestionSkin::ChercherJeuCouleurFenetre(const std::string& ANom, TJeuxCouleurs& AJeu) {
  return Chercher(FJeuxFenetre, ANom, AJeu);
}

// A position outside the list gives KW3, so the caller gets a usable set without having to test
// for failure.
TJeuxCouleurs TGestionSkin::JeuCouleurFenetreNumero(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleursFenetre() ? FJeuxFenetre[static_cast<size_t>(APosition)] : KW3;
}

TVrSkinData* TGestionSkin::SkinData(int AGenre) {
  if (AGenre < 0 || AGenre >= static_cast<int>(FSkins.size()))
    throw EListError(FormatRes(GestionSkin_RS_IndexHorsLimites_D, {AGenre}));
  return FSkins[static_cast<size_t>(AGenre)].get();
}

void TGestionSkin::AppliquerSkin(TControl* AControle, int AGenre) {
  auto* s = dynamic_cast<ISkinnable*>(AControle);
  assert(s && "AppliquerSkin needs a skinnable control");
  // In a build without assertions, a control that is not skinnable is left as it is.
  if (s) s->SetVrSkinData(SkinData(AGenre));
}

// Throws for a kind that was never given a set; the constructor gives one to kinds 0 and 1.
TJeuxCouleurs TGestionSkin::JeuCouleurGenre(int AGenre) {
  const auto it = FJeuxGenre.find(AGenre);
  if (it == FJeuxGenre.end()) throw EListError(LoadResString(GestionSkin_RS_ElementIntrouvable));
  return it->second;
}

void TGestionSkin::SetJeuCouleurSkin(int AGenre, const TJeuxCouleurs& AJeu) {
  FJeuxGenre[AGenre] = AJeu;
  SkinData(AGenre)->SetJeuCouleur(AJeu);
}

std::string TGestionSkin::NomJeuCouleur(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleurs() ? FJeux[static_cast<size_t>(APosition)].Nom : std::string();
}

bool TGestionSkin::ChercherJeuCouleur(const std::string& ANom, TJeuxCouleurs& AJeu) { return Chercher(FJeux, ANom, AJeu); }

// The fallback is the neutral set that kind 1 starts with, which is not among the sets in FJeux.
TJeuxCouleurs TGestionSkin::JeuCouleurNumero(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleurs() ? FJeux[static_cast<size_t>(APosition)] : JeuxCouleursPredefinis().at(1);
}

// The gauge settings are common to all kinds, so each skin data receives the same set.
void TGestionSkin::SetJeuCouleurJauge(const TJeuxCouleurs& AJeu) {
  FJeuJauge = AJeu;
  for (auto& s : FSkins) s->JeuCouleurJauge = AJeu;
}

void TGestionSkin::SetOptionAffichageJauge(uint8_t AOption) {
  FOptionJauge = AOption;
  for (auto& s : FSkins) s->OptionAffichageJauge = AOption;
}

// Reads the installed theme, not the ModeSombre option, so a theme loaded from a file answers by
// its own brightness.
bool TGestionSkin::ThemeSombre() { return ThemeCourant().Sombre(); }

void TGestionSkin::SetThemeSombre(bool ASombre) {
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = ASombre;
  InstallerTheme(TTheme::DepuisRessource(ASombre ? "THEME_VRSOMBRE" : "THEME_VR"));
  // Repainting comes after the installation, so that the windows are drawn with the new theme.
  RepeindreToutesLesFenetres();
}

void RepeindreToutesLesFenetres() {
  // Does nothing when no application object exists yet, and does not create one.
  TApplication* a = ApplicationSiCreee();
  if (!a) return;
  for (TForm* f : a->Formes()) InvaliderArbre(f);
}

bool BureauPrefereThemeSombre(const std::string& AGtkTheme, const std::string& AFichierGSettings) {
  // A non-empty theme variable decides alone, by what follows its last colon: "Adwaita:dark" is
  // dark, while "Adwaita-dark" has no colon and is not. The desktop settings are not read in that
  // case.
  if (!AGtkTheme.empty()) {
    const size_t deuxPoints = AGtkTheme.rfind(':');
    return deuxPoints != std::string::npos && EgauxSansCasseAscii(AGtkTheme.substr(deuxPoints + 1), "dark");
  }
  // GSettings ends the program when a schema or a key is missing, so both are looked up before use
  // and their absence means no dark preference.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
  if (!schema) return false;
  if (!g_settings_schema_has_key(schema, "color-scheme")) {
    g_settings_schema_unref(schema);
    return false;
  }
  // A given file replaces the user's settings store; a null backend means the default one.
  GSettingsBackend* backend =
      AFichierGSettings.empty() ? nullptr : g_keyfile_settings_backend_new(AFichierGSettings.c_str(), "/", nullptr);
  GSettings* reglages = g_settings_new_full(schema, backend, nullptr);
  // The GSettings object keeps its own reference to the schema, so ours can be released now.
  g_settings_schema_unref(schema);
  gchar* schemaCouleurs = g_settings_get_string(reglages, "color-scheme");
  const bool sombre = schemaCouleurs && std::string(schemaCouleurs) == "prefer-dark";
  g_free(schemaCouleurs);
  g_object_unref(reglages);
  if (backend) g_object_unref(backend);
  return sombre;
}

void AppliquerThemeDemarrage() {
  const auto& o = OptionsLibrairiesGlobales().GestionThemesVCL;
  // A style file chosen by the user has priority over the desktop's preference.
  if (o.themeactif && o.chargementdepuisfichier) return;
  IPtr<IGestionSkin> skin;
  if (!TSingletonDictionnaireExtensions::TryGet(skin) || !skin) return;
  const char* gtk = std::getenv("GTK_THEME");
  // The desktop is asked only when the option does not already request the dark theme.
  const bool sombre = o.ModeSombre || BureauPrefereThemeSombre(gtk ? gtk : "");
  // Switching only on a difference avoids installing the theme again and repainting all the
  // windows.
  if (skin->ThemeSombre() != sombre) skin->SetThemeSombre(sombre);
}
