#pragma once
// The skin and theme service: the skins of the two skin kinds, the colour sets a user can choose
// from, the gauge's colour set and animation, and the visual theme (light or dark, from the
// program's resources or from the file the library options name). Switching the theme repaints
// every open window.

#include <map>
#include <memory>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/Theme.h"
#include "forms/Type_CouleurFenetreEvents.h"
#include "forms/VrSkin.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionSkin_RS_IndexHorsLimites_D, "Index de liste hors limites (%d)");
RESOURCESTRING(GestionSkin_RS_ElementIntrouvable, "Élément introuvable");

class IGestionSkin : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionSkin, "{963E875E-9014-4F46-8E76-BC030FBE1F9A}");
  virtual TVrSkinData* SkinData(int AGenre) = 0;
  virtual void AppliquerSkin(TControl* AControle, int AGenre) = 0;
  virtual TJeuxCouleurs JeuCouleurSkin(int AGenre) = 0;
  virtual TJeuxCouleurs JeuCouleurGenre(int AGenre) = 0;
  virtual void SetJeuCouleurSkin(int AGenre, const TJeuxCouleurs& AJeu) = 0;
  virtual int NombreJeuxCouleurs() = 0;
  virtual std::string NomJeuCouleur(int APosition) = 0;
  virtual bool ChercherJeuCouleur(const std::string& ANom, TJeuxCouleurs& AJeu) = 0;
  virtual TJeuxCouleurs JeuCouleurNumero(int APosition) = 0;
  // The window colour sets.
  virtual int NombreJeuxCouleursFenetre() = 0;
  virtual std::string NomJeuCouleurFenetre(int APosition) = 0;
  virtual bool ChercherJeuCouleurFenetre(const std::string& ANom, TJeuxCouleurs& AJeu) = 0;
  virtual TJeuxCouleurs JeuCouleurFenetreNumero(int APosition) = 0;
  virtual TJeuxCouleurs GetJeuCouleurJauge() = 0;
  virtual void SetJeuCouleurJauge(const TJeuxCouleurs& AJeu) = 0;
  virtual uint8_t GetOptionAffichageJauge() = 0;
  virtual void SetOptionAffichageJauge(uint8_t AOption) = 0;
  // The theme: dark or light, installed at once, every open window repainted.
  virtual bool ThemeSombre() = 0;
  virtual void SetThemeSombre(bool ASombre) = 0;
};

class TGestionSkin : public TObjetInterfacable, public IGestionSkin {
 public:
  // Installs the theme the library options ask for: the file they name when loading from a file
  // is on (the resource theme when that file can't be read), else the light or dark resource.
  // With an event source, a new window colour set announced through it goes to the skin of kind 1.
  explicit TGestionSkin(TGestionnaireInvocateursMultiples* ASource = nullptr);
  ~TGestionSkin() override;

  TVrSkinData* SkinData(int AGenre) override;
  void AppliquerSkin(TControl* AControle, int AGenre) override;
  TJeuxCouleurs JeuCouleurSkin(int AGenre) override { return SkinData(AGenre)->JeuCouleur; }
  TJeuxCouleurs JeuCouleurGenre(int AGenre) override;
  void SetJeuCouleurSkin(int AGenre, const TJeuxCouleurs& AJeu) override;
  int NombreJeuxCouleurs() override { return static_cast<int>(FJeux.size()); }
  std::string NomJeuCouleur(int APosition) override;
  bool ChercherJeuCouleur(const std::string& ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs JeuCouleurNumero(int APosition) override;
  int NombreJeuxCouleursFenetre() override { return static_cast<int>(FJeuxFenetre.size()); }
  std::string NomJeuCouleurFenetre(int APosition) override;
  bool ChercherJeuCouleurFenetre(const std::string& ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs JeuCouleurFenetreNumero(int APosition) override;
  void SurChangementJeuCouleurFenetre(const TJeuxCouleurs& AJeuxCouleurs);
  TJeuxCouleurs GetJeuCouleurJauge() override { return FJeuJauge; }
  void SetJeuCouleurJauge(const TJeuxCouleurs& AJeu) override;
  uint8_t GetOptionAffichageJauge() override { return FOptionJauge; }
  void SetOptionAffichageJauge(uint8_t AOption) override;
  bool ThemeSombre() override;
  void SetThemeSombre(bool ASombre) override;

 private:
  std::vector<std::unique_ptr<TVrSkinData>> FSkins;
  std::map<int, TJeuxCouleurs> FJeuxGenre;
  std::vector<TJeuxCouleurs> FJeux;
  std::vector<TJeuxCouleurs> FJeuxFenetre;
  IPtr<IInvocateurMultiple<IJeuCouleursFenetreChangeEvent>> FInvocateur;
  IPtr<IJeuCouleursFenetreChangeEvent> FAbonne;
  TJeuxCouleurs FJeuJauge;
  uint8_t FOptionJauge = 4;
};

// Repaints every open form of the application (after a theme change).
void RepeindreToutesLesFenetres();

// The desktop's wish for a dark look. A GTK_THEME value (AGtkTheme) decides when it is set: dark
// exactly when it names a dark variant ("Adwaita:dark"). Otherwise GNOME's colour scheme decides
// (org.gnome.desktop.interface color-scheme "prefer-dark"), read from the user's settings or, when
// AFichierGSettings is given, from that GSettings key file; false without the schema.
bool BureauPrefereThemeSombre(const std::string& AGtkTheme, const std::string& AFichierGSettings = {});

// The theme at start, once the options files are read: dark when the library option "Thème sombre"
// asks for it or the desktop prefers it (GTK_THEME, then GNOME's colour scheme); a theme loaded from
// a style file stays.
void AppliquerThemeDemarrage();
