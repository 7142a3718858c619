/*
 * Runs the hosting launcher from its start to its end. The application classes register shared
 * services level by level, create the window and take the services down again. The window shows
 * one frame at a time; its button calls the frame's Valider, whose result is the next state
 * number, and the state manager turns that number into a new frame, picture and texts. The user
 * object made by the connection frame travels from frame to frame through the window. An error
 * either sends the user back to state 1 or leaves the state as it was.
 */
#include "shell/LanceurSolvard.h"

#include "shell/FichesLanceur.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "core/I_ListePersistanceParametresApplicatif.h"
#include "core/I_MessageSimple.h"
#include "inputs/FicheCP_SpellRichEdit.h"
#include "inputs/InerteTremalinSpellChecker.h"
#include "shell/ApplicationInstallation.h"
#include "shell/ControleSaisiesLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/UtilitairePosteEmployeTremalin.h"
#include "core/OptionsSolvard.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/ImplGestionMessageSimpleSkin.h"
#include "forms/VrFichePatience.h"
#include "forms/VrPoliceSymboles.h"
#include "shell/InstanciateursServicesComposants.h"
#include "shell/ControlesDemarrage.h"
#include "shell/Type_ParamConfigAdminWindows.h"
#include "ipc/GestionnaireInterlocuteurs.h"
#include "graphics/VrRessourcesImages.h"
#include "html/VrHTMLUtils.h"
#include "ipc/FabriqueProgression.h"
#include "net/GestionException.h"
#include "net/GestionnaireCertificat.h"
#include "net/ImplAdministrateurTm.h"
#include "net/ImplResponsableHebergementTm.h"
#include "net/UtilitaireMotDePasse.h"
#include "core/ImplInformationApplication.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrMerePatience.h"
#include "platform/ws/BoucleEvenements.h"

namespace {

// Serves both as the width of the label column and as the left edge of the entries, which keeps
// the two columns aligned.
constexpr int LargeurLabels = 230;

// Cuts spaces and control characters at both ends. The cast to unsigned char matters: where char
// is signed, the bytes of an accented UTF-8 letter would be negative and be cut as well. A text of
// blanks gives an empty string.
std::string Trim(const std::string& A) {
  size_t d = 0, f = A.size();
  while (d < f && static_cast<unsigned char>(A[d]) <= 32) ++d;
  while (f > d && static_cast<unsigned char>(A[f - 1]) <= 32) --f;
  return A.substr(d, f - d);
}

// Replaces the first occurrence only, and returns the text unchanged when the pattern is absent.
std::string Remplacer(std::string ATexte, const std::string& AMotif, const std::string& AValeur) {
  const size_t p = ATexte.find(AMotif);
  if (p != std::string::npos) ATexte.replace(p, AMotif.size(), AValeur);
  return ATexte;
}

// The long date of a moment given in milliseconds since 1601, in French.
std::string DateLongue(int64_t AMs1601) {
  // Indexed by std::tm fields that count from zero, with Sunday as the first weekday; the order of
  // both tables must not change.
  static const char* const Mois[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  static const char* const Jours[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  // Milliseconds become seconds, then the 11644473600 seconds between 1601 and 1970 are taken off.
  // An input of 11644473600000 gives 0, the start of Unix time.
  const std::time_t t = static_cast<std::time_t>(AMs1601 / 1000 - 11644473600LL);
  std::tm tm{};
  localtime_r(&t, &tm);
  return std::string(Jours[tm.tm_wday]) + " " + std::to_string(tm.tm_mday) + " " + Mois[tm.tm_mon] + " " +
         std::to_string(tm.tm_year + 1900);
}

// The text of an error of the hosting service, as the user reads it.
std::string TexteErreurService(const std::exception& E) { return FormaterMessageException(E); }

// The text is the program's markup around the service's words, which it escaped: shown as markup.
void MontrerErreur(const std::exception& E) { AfficherMessageOk(TexteErreurService(E), true); }

// A refused entry: its message, then the user is back in its edit, the text selected. True when
// the message is not empty.
bool Refuser(TVrEdit* AEdit, const std::string& AMessage) {
  // An empty message means that the entry was accepted, so the checks can be chained with "or" and
  // stop at the first refusal.
  if (AMessage.empty()) return false;
  AfficherMessageOk(AMessage);
  if (AEdit->CanFocus()) {
    AEdit->SetFocus();
    AEdit->SelectAll();
  }
  return true;
}

// The name of a field in a message: its label without the closing colon.
std::string NomChamp(const TLabel* ALabel) {
  // "Mot de passe :" becomes "Mot de passe": colons and spaces are taken from the end until
  // another character is met.
  std::string n = ALabel->Caption();
  while (!n.empty() && (n.back() == ':' || n.back() == ' ')) n.pop_back();
  return n;
}

// The console could not be opened in the browser: what failed, and the address in an edit from
// which the user copies it.
void MontrerOuvertureImpossible(const EOuvertureConsoleImpossible& E) {
  // The panel lives on the stack and is lent to the message box by address, so the box must have
  // finished with it when this function returns.
  TCustomControl contenu(nullptr);
  contenu.SetBounds(0, 0, 480, 104);
  auto* texte = new TLabel(&contenu);
  texte->SetParent(&contenu);
  texte->SetBounds(0, 0, 480, 70);
  texte->SetCaption(E.Message() + "\n\n" + LoadResString(FicheLanceurSolvard_RS_AdresseConsoleACopier));
  auto* adresse = new TVrEdit(&contenu);
  adresse->SetParent(&contenu);
  adresse->SetBounds(0, 76, 480, 24);
  adresse->SetText(E.Adresse());
  // Read-only but still reachable with Tab, with the text selected: the address can be copied and
  // not altered.
  adresse->SetReadOnly(true);
  adresse->TabStop = true;
  adresse->SelectAll();
  (void)AfficherMessageSimple(true, E.Message() + "\n" + E.Adresse(), "", 3, 12, &contenu, false, true, false, false);
}

// The program's message boxes: the skinned message box (its text is never read as markup), and
// the text on the error output too, which is all a run without a window layer shows.
class TGestionMessageFenetre : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TGestionMessageFenetre() : TObjetInterfacable(true), FSkin(CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true)) {}
  int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                          uint16_t ABoutons, void* AExtra, bool A1, bool A2, bool A3, bool A4) override {
    // The text is passed as an argument of the format, so a percent sign in a message is printed
    // as it stands.
    std::fprintf(stderr, "solvard: %s\n", ATexte.c_str());
    // Without a window layer nobody can answer, so the call returns at once: mrOk for kinds 3 and
    // 4, mrYes for the others. Callers that ask a question therefore get a yes in such a run.
    if (!TSystemeFenetres::Courant()) return (AGenre == 3 || AGenre == 4) ? mrOk : mrYes;
    return FSkin->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AExtra, A1, A2, A3, A4);
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai, uint8_t AGenre,
                                   uint16_t ABoutons, bool A1, bool A2, bool A3) override {
    std::fprintf(stderr, "solvard: %s\n", ATexte.c_str());
    // The timed message answers 0 without a window layer, unlike the plain one above.
    if (!TSystemeFenetres::Courant()) return 0;
    return FSkin->AfficherMessageAvecDelai(ATexte, ATitre, ADelai, AGenre, ABoutons, A1, A2, A3);
  }
  bool AvecSkin() override { return true; }

 private:
  IPtr<IGestionMessageSimple> FSkin;
};

// Stands in for the skinned wait windows when there is no window layer. One factory is made with
// the object and handed out at each request, whatever the argument.
class TInstanciateurFabriqueSansFenetre : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  TInstanciateurFabriqueSansFenetre() : TObjetInterfacable(true), FFabrique(Creer<TFabriqueMerePatienceSansFenetre>(false)) {}
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return FFabrique; }

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

}  // namespace

// ---- TImageEtat ----

void TImageEtat::DefinirNom(const std::string& ANom) {
  // The name decides what Paint draws, so a change has to ask for a repaint.
  FNom = ANom;
  Invalidate();
}

// Draws a disc with a sign instead of loading a picture. Two names are recognised; other names,
// the empty one included, get the red disc with the exclamation mark.
void TImageEtat::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(r);
  const bool ok = FNom == "HebergementCertificatOk";
  const bool connexion = FNom == "HebergementConnexionConsole";
  c.Brush.Color = ok ? TColor(0x3C9A3C) : connexion ? TColor(0xA85F1F) : TColor(0x3050C0);
  c.Pen.Color = c.Brush.Color;
  c.Ellipse(Rect(4, 4, r.Width() - 4, r.Height() - 4));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clWhite;
  c.Font.SetSize(20);
  c.Font.Style = fsBold;
  TRect t = r;
  c.DrawText(ok ? "\xE2\x9C\x93" : connexion ? "\xE2\x86\x92" : "!", t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- TFrameLanceur ----

TFrameLanceur::TFrameLanceur(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 480, 200); }

// The label belongs to the frame both as component and as child control, so the returned pointer
// is valid as long as the frame and must not be deleted by the caller.
TLabel* TFrameLanceur::AjouterLabel(const std::string& ACaption, int ATop, int ALeft, int AWidth) {
  auto* l = new TLabel(this);
  l->SetParent(this);
  l->SetBounds(ALeft, ATop, AWidth, 22);
  l->SetCaption(ACaption);
  return l;
}

// ---- Connection frame ----

TFrameConfigurationConnexionTm::TFrameConfigurationConnexionTm(TComponent* AOwner, TSessionClientsHttp& ASession,
                                                               IPtr<IAttente> AAttente, IPtr<IInformationApplication> AInfo)
    : TFrameLanceur(AOwner), FSession(ASession), FAttente(std::move(AAttente)), FInfo(std::move(AInfo)) {
  // Empty for editions that NomProduit does not recognise; the two administrator labels are then
  // formatted with an empty name.
  const std::string produit = TGestionEtatApplicationTm::NomProduit(FInfo);
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_JeSuis), 0, 0, 460);
  rbResponsableHebergement = new TVrRadioButton(this);
  rbAdministrateur = new TVrRadioButton(this);
  int x = 0;
  // Both radio buttons share this setup. The second starts at 206 and is 270 wide, so it ends at
  // 476, within the 480 of a new frame.
  for (auto* b : {rbResponsableHebergement, rbAdministrateur}) {
    b->SetParent(this);
    b->SetBounds(x, 24, b == rbResponsableHebergement ? 200 : 270, 28);
    b->SetCaption(LoadResString(b == rbResponsableHebergement ? Frame_ConfigurationConnexion_Tm_RS_ResponsableHebergement
                                                               : Frame_ConfigurationConnexion_Tm_RS_SprOuAdmin));
    b->TabStop = true;
    // The handler captures b by value because the loop variable is gone when a click comes. It
    // acts just for the button that is checked after the click.
    b->OnClick = [this, b](TControl*) {
      if (b->Checked()) ChoisirAdministrateur(b == rbAdministrateur);
    };
    x += 206;
  }
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_JeSaisis), 62, 0, 460);
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_NumeroHebergement), 92, 0, LargeurLabels);
  EditNumeroHebergement = AjouterEdit<TVrEdit>(88, LargeurLabels);
  // The password row of the hosting manager and the identifier row of the administrator use the
  // same place. ChoisirAdministrateur shows one group and hides the other, so they are not seen
  // together.
  LabelMdpHebergement = AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_MotDePasseHebergement), 126, 0, LargeurLabels);
  EditMdpHebergement = AjouterEdit<TVrEditPassword>(122, LargeurLabels);
  LabelIdentifiantAdmin = AjouterLabel(Format(LoadResString(Frame_ConfigurationConnexion_Tm_RS_IdentifiantAdmin_S), {produit}), 126,
                                       0, LargeurLabels);
  EditIdentifiantAdmin = AjouterEdit<TVrEdit>(122, LargeurLabels);
  LabelMdpAdmin = AjouterLabel(Format(LoadResString(Frame_ConfigurationConnexion_Tm_RS_MotDePasseAdmin_S), {produit}), 160, 0,
                               LargeurLabels);
  EditMdpAdmin = AjouterEdit<TVrEditPassword>(156, LargeurLabels);
  // The entries are limited by the constants that Valider passes to its checks, so typing and
  // checking agree on the longest text.
  EditNumeroHebergement->MaxLength = TControleSaisiesLanceur::KLongueurNumeroHebergement;
  EditMdpHebergement->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  EditIdentifiantAdmin->MaxLength = TControleSaisiesLanceur::KLongueurIdentifiant;
  EditMdpAdmin->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  // Comes last because it touches controls created above; called earlier it would use pointers not
  // yet set.
  ChoisirAdministrateur(false);
}

// Sets the role, the two radio buttons and the visible entries together, so that Valider and
// EstComplet, which read FAdministrateur, judge the entries the user sees.
void TFrameConfigurationConnexionTm::ChoisirAdministrateur(bool AAdministrateur) {
  FAdministrateur = AAdministrateur;
  // The checks are set without raising the click event, as OnClick would lead back into this
  // method.
  rbResponsableHebergement->SetCocheSansEvenement(!AAdministrateur);
  rbAdministrateur->SetCocheSansEvenement(AAdministrateur);
  LabelMdpHebergement->SetVisible(!AAdministrateur);
  EditMdpHebergement->SetVisible(!AAdministrateur);
  for (TControl* c : std::initializer_list<TControl*>{LabelIdentifiantAdmin, EditIdentifiantAdmin, LabelMdpAdmin, EditMdpAdmin})
    c->SetVisible(AAdministrateur);
  // Switching role changes which entries count, so the window's button is judged again. During
  // construction no callback is set yet, hence the test.
  if (OnSaisie) OnSaisie();
}

void TFrameConfigurationConnexionTm::SurAffichage() {
  if (EditNumeroHebergement->CanFocus()) EditNumeroHebergement->SetFocus();
}

// Decides whether the button is enabled; whether the entries are well formed is left to Valider.
// The hosting number is trimmed, so blanks do not count as a number, while a password made of
// spaces does count as typed.
bool TFrameConfigurationConnexionTm::EstComplet() {
  if (Trim(EditNumeroHebergement->Text()).empty()) return false;
  if (FAdministrateur) return !EditIdentifiantAdmin->Text().empty() && !EditMdpAdmin->Text().empty();
  return !EditMdpHebergement->Text().empty();
}

// Checks the entries, looks for a certificate for the hosting number, then creates the user for
// the chosen role. With a certificate the console is opened; without one the user object starts
// the installation and names the next state. 0 keeps this frame on display.
int TFrameConfigurationConnexionTm::Valider() {
  const std::string numero = Trim(EditNumeroHebergement->Text());
  // Nothing goes to the service, and nothing is searched, before the entries are sound.
  if (Refuser(EditNumeroHebergement, TControleSaisiesLanceur::VerifierNumeroHebergement(numero))) return 0;
  // The identifier is checked before the password, and the first refusal stops the chain: the user
  // reads one message at a time and lands in the entry it speaks of.
  if (FAdministrateur) {
    if (Refuser(EditIdentifiantAdmin, TControleSaisiesLanceur::VerifierTexte(EditIdentifiantAdmin->Text(), NomChamp(LabelIdentifiantAdmin),
                                                                            TControleSaisiesLanceur::KLongueurIdentifiant)) ||
        Refuser(EditMdpAdmin, TControleSaisiesLanceur::VerifierTexte(EditMdpAdmin->Text(), NomChamp(LabelMdpAdmin),
                                                                    TControleSaisiesLanceur::KLongueurMotDePasse)))
      return 0;
  } else if (Refuser(EditMdpHebergement, TControleSaisiesLanceur::VerifierTexte(EditMdpHebergement->Text(), NomChamp(LabelMdpHebergement),
                                                                               TControleSaisiesLanceur::KLongueurMotDePasse))) {
    return 0;
  }
  // The search can come back without a certificate and still carry an expiry moment, which is
  // handed to the installation further down.
  auto recherche = TGestionnaireCertificat::RechercherCertificat(numero);
  // The role picks the class, but the rest of the code sees both through IUtilisateurSolvard. The
  // password goes straight from the entry into its scrambled type; no clear copy is kept in this
  // frame's fields.
  if (FAdministrateur)
    FUtilisateur = CreerInterface<IUtilisateurSolvard, TAdministrateurTm>(
        numero, recherche.Certificat, FAttente, TypeLoginOffusque(EditIdentifiantAdmin->Text()),
        TypeMotDePasseOffusque(EditMdpAdmin->Text()), FSession, FInfo);
  else
    FUtilisateur = CreerInterface<IUtilisateurSolvard, TResponsableHebergementTm>(
        numero, recherche.Certificat, FAttente, TypeLoginOffusque(), TypeMotDePasseOffusque(EditMdpHebergement->Text()),
        FSession, FInfo);
  // An installed certificate skips states 2 to 5. The 0 changes no state; ActionValiderExecute
  // then looks whether opening the console asked the main loop to end.
  if (recherche.Certificat) {
    FUtilisateur->OuvrirConsole();
    return 0;
  }
  return FUtilisateur->CommencerInstallation(recherche.TickcountAbsFinValidite);
}

// ---- Password-change frame ----

TFrameModificationMotDePasse::TFrameModificationMotDePasse(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur)
    : TFrameLanceur(AOwner) {
  // This frame works with an administrator. Another user, or none, makes the constructor throw
  // before a control is created, and ChangerEtat then has not yet touched the frame on display.
  Supports<IAdministrateurTm>(AUtilisateur.get(), FAdministrateur);
  if (!FAdministrateur) throw Exception("Administrateur attendu");
  LabelNouveauMdp = AjouterLabel(LoadResString(Frame_ModificationMotDePasse_RS_NouveauMotDePasse), 4, 0, LargeurLabels);
  EditNouveauMdp = AjouterEdit<TVrEditPassword>(0, LargeurLabels);
  AjouterLabel(LoadResString(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse), 38, 0, LargeurLabels);
  EditConfirmationMdp = AjouterEdit<TVrEditPassword>(34, LargeurLabels);
  EditNouveauMdp->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  EditConfirmationMdp->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  // The rules are read once and kept: the viewer, the check at each keystroke and the final check
  // in Valider use the same length and options.
  FRegles = FAdministrateur->LireOptionsSaisieMotDePasse();
  ViewerContraintes = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      this, FRegles->FTailleMinMotDePasse, FRegles->FOptionsGenerationMotDePasse,
      FRegles->FOptionsGenerationMotDePasse.Contient(OGMDP_AvecControleIdentifiantDifferent), false);
  // The viewer is created with the frame but stays hidden until Valider meets a password that
  // breaks the rules.
  ViewerContraintes->Hide();
  // The handler already on the entry is kept and called after the rules were checked. Replacing it
  // outright would drop the work it does. The call relies on a handler being present, since an
  // empty std::function throws.
  auto saisie = EditNouveauMdp->OnChange;
  EditNouveauMdp->OnChange = [this, saisie](TControl* C) {
    (void)VerifierRegles(EditNouveauMdp->Text());
    saisie(C);
  };
}

void TFrameModificationMotDePasse::SurAffichage() {
  if (EditNouveauMdp->CanFocus()) EditNouveauMdp->SetFocus();
}

// The confirmation is compared here, so the button stays disabled until both entries are equal and
// not empty. Valider relies on this and does not compare them again.
bool TFrameModificationMotDePasse::EstComplet() {
  return !EditNouveauMdp->Text().empty() && EditNouveauMdp->Text() == EditConfirmationMdp->Text();
}

// Lists the words the password may not contain: the login, and the part of the e-mail before its
// at sign. Without that sign find gives npos and the whole text is taken. Empty words are left out
// and a name equal to the login is listed once, so the list can be empty.
std::vector<std::string> TFrameModificationMotDePasse::MotsInterdits() {
  std::vector<std::string> mots;
  const std::string login = FAdministrateur->GetLogin().EnClair();
  if (!login.empty()) mots.push_back(login);
  const std::string email = FAdministrateur->GetEmailUtilise();
  const std::string nom = email.substr(0, email.find('@'));
  if (!nom.empty() && nom != login) mots.push_back(nom);
  return mots;
}

// Does two things in one call: returns the verdict and redraws the viewer's ticks, even while the
// viewer is hidden. That is why the entry's change handler may ignore the result.
bool TFrameModificationMotDePasse::VerifierRegles(const std::string& AMotDePasse) {
  return TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(FRegles->FTailleMinMotDePasse, FRegles->FOptionsGenerationMotDePasse,
                                                                 AMotDePasse, MotsInterdits(), false, false, ViewerContraintes);
}

// A password that breaks the rules opens the rules window and keeps the state. One that passes is
// stored in the administrator, and state 3 asks for the activation code.
int TFrameModificationMotDePasse::Valider() {
  const std::string mdp = EditNouveauMdp->Text();
  // An empty password skips the rules and goes to VerifierTexte below, which produces the message.
  if (!mdp.empty() && !VerifierRegles(mdp)) {
    TForm* reference = nullptr;
    // Climbs the parents up to the form that holds the frame. It stays null while the frame is in
    // no form, which the later tests allow for.
    for (TControl* p = Parent(); p && !reference; p = p->Parent()) reference = dynamic_cast<TForm*>(p);
    // The rules window is built at the first refusal and reused afterwards; later refusals just
    // place and show it again.
    if (!FicheForceMotDePasse) {
      // A skinned window keeps itself on the launcher's monitor when the launcher is near the edge.
      FicheForceMotDePasse = new TVrSkinForm(reference);
      FicheForceMotDePasse->SetCaption(LoadResString(ViewerContraintesMotDePasse_RS_Titre));
      FicheForceMotDePasse->BorderStyle = TFormBorderStyle::bsToolWindow;
      FicheForceMotDePasse->FormeProprietaire = reference;
      FicheForceMotDePasse->SetBounds(0, 0, 308, 306);
      // The viewer moves from this frame into the rules window, so both the keystroke handler and
      // Valider go on updating the same object.
      ViewerContraintes->SetParent(FicheForceMotDePasse);
      ViewerContraintes->SetBounds(6, 6, 296, 294);
      ViewerContraintes->Show();
      VerifierRegles(mdp);
    }
    if (reference) {
      // To the right of the launcher; to its left when only that side has the room on its monitor.
      const int largeur = FicheForceMotDePasse->Width();
      int gauche = reference->Left() + reference->Width();
      const TRect lanceur{reference->Left(), reference->Top(), reference->Left() + reference->Width(),
                          reference->Top() + reference->Height()};
      // With the launcher at 900 and 620 wide, a rules window of 308 and a work area from 0 to
      // 1600, the right side would need 1828, so the window goes to 900 - 308 = 592. When neither
      // side has room it stays on the right.
      if (TSystemeFenetres* s = TSystemeFenetres::Courant()) {
        const TRect zone = s->ZoneTravailPres(lanceur);
        if (gauche + largeur > zone.Right && reference->Left() - largeur >= zone.Left) gauche = reference->Left() - largeur;
      }
      FicheForceMotDePasse->SetBounds(gauche, reference->Top(), largeur, FicheForceMotDePasse->Height());
    }
    FicheForceMotDePasse->Show();
    // The user goes on correcting the password in the launcher, the rules beside it.
    if (reference) reference->Activer();
    // Showing another window can take the focus away, so it is given back to the entry after the
    // launcher was activated.
    if (EditNouveauMdp->CanFocus()) EditNouveauMdp->SetFocus();
    return 0;
  }
  // A password may satisfy the strength rules and still be refused as a text, so this second check
  // runs before the password is stored.
  if (Refuser(EditNouveauMdp, TControleSaisiesLanceur::VerifierTexte(mdp, NomChamp(LabelNouveauMdp), TControleSaisiesLanceur::KLongueurMotDePasse)))
    return 0;
  FAdministrateur->SetNouveauMotDePasse(TypeMotDePasseOffusque(mdp));
  // The rules window is hidden and not destroyed; it may exist from an earlier refusal.
  if (FicheForceMotDePasse) FicheForceMotDePasse->Hide();
  return 3;
}

// ---- Password rules viewer ----

std::string TViewerContraintesMDP::HtmlContraintes(int ATailleMin, const TLignesAAfficher& ALignes, bool AAvecCoches) {
  // Indexed by the numeric value of TLigneAAfficher, so the texts must stay in the order of that
  // enumeration, with NouveauMDP last.
  static const TResourceString* const Textes[] = {
      &ViewerContraintesMotDePasse_RS_Taille,  &ViewerContraintesMotDePasse_RS_Chiffre, &ViewerContraintesMotDePasse_RS_Lettre,
      &ViewerContraintesMotDePasse_RS_Special, &ViewerContraintesMotDePasse_RS_MajMin,  &ViewerContraintesMotDePasse_RS_Login,
      &ViewerContraintesMotDePasse_RS_MotDePasseDifferent};
  std::string html = "<div>" + EncoderTexteHtml(LoadResString(ViewerContraintesMotDePasse_RS_Titre)) + "</div><table>";
  // Walking the enumeration instead of ALignes gives the rows a fixed order, however the caller
  // filled the list. A rule absent from the list gives no row, and for a rule listed twice the
  // first entry counts.
  for (int ligne = 0; ligne <= static_cast<int>(TLigneAAfficher::NouveauMDP); ++ligne) {
    const auto it = std::find_if(ALignes.begin(), ALignes.end(), [&](const auto& L) { return static_cast<int>(L.first) == ligne; });
    if (it == ALignes.end()) continue;
    std::string texte = LoadResString(*Textes[ligne]);
    // The length rule is the one row formatted with a number: with ATailleMin 8 its placeholder
    // becomes 8.
    if (it->first == TLigneAAfficher::Taille) texte = Format(texte, {ATailleMin});
    // Encoding has to come before the line break is replaced: the other way round, the inserted
    // break would be escaped and shown as text.
    texte = Remplacer(EncoderTexteHtml(texte), "\r\n", "<br/>");
    // Without ticks an empty cell of 22 pixels takes the picture's place, so the texts stay
    // indented.
    if (AAvecCoches)
      html += "<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" resourceid=\"" +
              std::string(it->second ? "CocheVerte" : "CocheCroixRouge") + "\"/></td><td>" + texte + "</td></tr>";
    else
      html += "<tr><td style=\"width: 22px;\"></td><td>" + texte + "</td></tr>";
  }
  return html + "</table>";
}

void TViewerContraintesMDP::Afficher(int ATailleMin, const TLignesAAfficher& ALignes, bool AAvecCoches) {
  FHtml = HtmlContraintes(ATailleMin, ALignes, AAvecCoches);
  (void)SetHTML(FHtml);
}

TViewerContraintesMDP* TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(TWinControl* AOwner, int ATailleMin,
                                                                                   TypeOptionsGenerationMotDePasse AOptions,
                                                                                   bool AAfficherLogin, bool AAfficherMdpDifferent) {
  auto* viewer = new TViewerContraintesMDP(AOwner);
  viewer->SetParent(AOwner);
  // The flags stored here are all false and have no effect, because Afficher is called without
  // ticks. What counts is which rules are in the list.
  TLignesAAfficher lignes;
  if (ATailleMin > 0) lignes.emplace_back(TLigneAAfficher::Taille, false);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) lignes.emplace_back(TLigneAAfficher::Chiffre, false);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) lignes.emplace_back(TLigneAAfficher::Lettre, false);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial)) lignes.emplace_back(TLigneAAfficher::Special, false);
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) lignes.emplace_back(TLigneAAfficher::MajMin, false);
  if (AAfficherLogin) lignes.emplace_back(TLigneAAfficher::Login, false);
  if (AAfficherMdpDifferent) lignes.emplace_back(TLigneAAfficher::NouveauMDP, false);
  viewer->Afficher(ATailleMin, lignes, false);
  return viewer;
}

// Checks a password and turns the findings into viewer rows, where true means that the rule is
// met. The verdict is the one of VerifContrainte and is not rebuilt from the rows.
bool TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                                             const std::string& AMotDePasse,
                                                             const std::vector<std::string>& AMotsInterdits,
                                                             bool AVerifierMdpActuel, bool AEgalMdpActuel,
                                                             TViewerContraintesMDP* AViewer) {
  // Filled by the check below. They name what is missing or wrong, which is why the rows use their
  // negation.
  TypesPwdChar manquants;
  bool court = false, repetitions = false, chaines = false;
  const bool valide = TUtilitaireMotDePasse::VerifContrainte(ATailleMin, AOptions, AMotDePasse, AMotsInterdits, AVerifierMdpActuel,
                                                             AEgalMdpActuel, manquants, court, repetitions, chaines);
  TLignesAAfficher lignes;
  if (ATailleMin > 0) lignes.emplace_back(TLigneAAfficher::Taille, !court);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) lignes.emplace_back(TLigneAAfficher::Chiffre, !manquants.Contient(tcNum));
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) lignes.emplace_back(TLigneAAfficher::Lettre, !manquants.Contient(tcLet));
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial))
    lignes.emplace_back(TLigneAAfficher::Special, !manquants.Contient(tcSpe));
  // One row covers two character classes: a password with lower-case letters but no capital leaves
  // tcMaj among the missing ones, and the row is not ticked.
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule))
    lignes.emplace_back(TLigneAAfficher::MajMin, !manquants.Contient(tcMin) && !manquants.Contient(tcMaj));
  // This row depends on the forbidden words, and not on an option as in the viewer's first
  // display. Without a login or e-mail there is nothing to compare with, and the row disappears.
  if (!AMotsInterdits.empty()) lignes.emplace_back(TLigneAAfficher::Login, !chaines);
  if (AVerifierMdpActuel) lignes.emplace_back(TLigneAAfficher::NouveauMDP, !AEgalMdpActuel);
  // The viewer is optional: with a null pointer the method serves as a plain check.
  if (AViewer) AViewer->Afficher(ATailleMin, lignes, true);
  return valide;
}

// ---- Activation-code frame ----

namespace {
// Stands between the sender of the e-mail result and the frame. The notification list holds this
// object and not the frame, whose lifetime is ruled by the window. FFrame is a plain pointer that
// the frame's destructor clears, after which both notifications do nothing.
class TAbonneResultatEnvoiMail : public TObjetInterfacable, public INotifResultatEnvoiMail {
 public:
  explicit TAbonneResultatEnvoiMail(TFrameInformationsInstallationCertificat* AFrame) : TObjetInterfacable(true), FFrame(AFrame) {}
  void SurReception() override {
    if (FFrame) FFrame->SurReception();
  }
  void SurErreur(const std::string& AMessage, const std::string& ATitre) override {
    if (FFrame) FFrame->SurErreur(AMessage, ATitre);
  }
  TFrameInformationsInstallationCertificat* FFrame;
};
}  // namespace

TFrameInformationsInstallationCertificat::TFrameInformationsInstallationCertificat(TComponent* AOwner,
                                                                                   IPtr<IUtilisateurSolvard> AUtilisateur)
    : TFrameLanceur(AOwner) {
  // The same requirement as in the password frame: the e-mail address, its notification and the
  // activation code belong to the administrator's interface.
  Supports<IAdministrateurTm>(AUtilisateur.get(), FAdministrateur);
  if (!FAdministrateur) throw Exception("Administrateur attendu");
  AjouterLabel(LoadResString(Frame_InformationsInstallationCertificat_RS_EmailUtilise), 4, 0, LargeurLabels);
  EditEMail = AjouterEdit<TVrEdit>(0, LargeurLabels);
  EditEMail->ReadOnly = true;
  EditEMail->SetText(FAdministrateur->GetEmailUtilise());
  AjouterLabel(LoadResString(Frame_InformationsInstallationCertificat_RS_CodeActivation), 38, 0, LargeurLabels);
  EditCodeActivation = AjouterEdit<TVrEdit>(34, LargeurLabels);
  // No code can be typed before SurReception reports that the e-mail went out. Until then
  // EstComplet is false and the window's button stays disabled.
  EditCodeActivation->SetEnabled(false);
  EditCodeActivation->MaxLength = TControleSaisiesLanceur::KLongueurCodeActivation;
  gaugeInfinie = AjouterLabel("Envoi du code d'activation par e-mail…", 72, LargeurLabels, 240);
  FAbonne = CreerInterface<INotifResultatEnvoiMail, TAbonneResultatEnvoiMail>(this);
  // Subscribing comes before the request for the result: in the other order, a result that arrives
  // at once would find no subscriber and the entry would stay disabled.
  FAdministrateur->GetNotificationsResultatEnvoiMail()->Abonner(FAbonne);
  FAdministrateur->LancerRecuperationResultatEnvoiMail();
}

TFrameInformationsInstallationCertificat::~TFrameInformationsInstallationCertificat() {
  // The link back to the frame is cut first, then the subscription is withdrawn. A reference still
  // held elsewhere to the subscriber then leads to no destroyed frame.
  if (auto* a = dynamic_cast<TAbonneResultatEnvoiMail*>(FAbonne.get())) a->FFrame = nullptr;
  FAdministrateur->GetNotificationsResultatEnvoiMail()->Desabonner(FAbonne);
}

// The entry is enabled before the focus test, since a disabled control would not be expected to
// take the focus.
void TFrameInformationsInstallationCertificat::SurReception() {
  gaugeInfinie->Hide();
  EditCodeActivation->SetEnabled(true);
  if (EditCodeActivation->CanFocus()) EditCodeActivation->SetFocus();
}

// The waiting text goes away and the reason is shown, but the code entry is not enabled, so the
// button cannot lead on from this frame.
void TFrameInformationsInstallationCertificat::SurErreur(const std::string& AMessage, const std::string& ATitre) {
  gaugeInfinie->Hide();
  AfficherInformationSimple(AMessage, ATitre);
}

void TFrameInformationsInstallationCertificat::SurAffichage() {
  // At first display the entry is still disabled, so the focus is normally given later by
  // SurReception. This call matters when the frame is shown again.
  if (EditCodeActivation->CanFocus()) EditCodeActivation->SetFocus();
}

bool TFrameInformationsInstallationCertificat::EstComplet() { return !EditCodeActivation->Text().empty(); }

// A malformed code keeps the frame. A sound one is stored before the installation, which has no
// argument and so must find it in the administrator. Success leads to state 5.
int TFrameInformationsInstallationCertificat::Valider() {
  if (Refuser(EditCodeActivation, TControleSaisiesLanceur::VerifierCodeActivation(EditCodeActivation->Text()))) return 0;
  FAdministrateur->SetCodeActivation(TypeMotDePasseOffusque(EditCodeActivation->Text()));
  try {
    FAdministrateur->CreerEtInstallerCertificat();
    return 5;
  } catch (const std::exception& e) {
    // The failure is told here and answered with state 1. Left to travel on, it would reach
    // ActionValiderExecute, which keeps the state instead.
    MontrerErreur(e);
    return 1;
  }
}

// ---- Invoice-number frame ----

TFrameNumeroFactureTm::TFrameNumeroFactureTm(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur)
    : TFrameLanceur(AOwner), FUtilisateur(std::move(AUtilisateur)) {
  auto* l = AjouterLabel(LoadResString(Frame_NumeroFacture_RS_NumeroFacture), 0, 0, 370);
  l->Font().Style = fsBold;
  btnPasNumFacture = new TVrLabel(this);
  btnPasNumFacture->SetParent(this);
  btnPasNumFacture->SetLblStyle(TypeLblStyle::lHyperText);
  btnPasNumFacture->Alignement = DT_LEFT;
  btnPasNumFacture->SetCaption(LoadResString(Frame_NumeroFacture_RS_PasNumFacture));
  // The width follows the measured caption plus 4 pixels, so the clickable area ends with the text
  // instead of covering the row.
  btnPasNumFacture->SetBounds(0, 28, LargeurTexteSelonPolice(btnPasNumFacture->Font(), btnPasNumFacture->Caption()) + 4, 20);
  btnPasNumFacture->OnClick = [this](TControl*) { btnPasNumFactureClick(); };
  EditNumeroFacture = AjouterEdit<TVrEdit>(56, 0);
  EditNumeroFacture->SetWidth(370);
  EditNumeroFacture->MaxLength = TControleSaisiesLanceur::KLongueurNumeroFacture;
  auto* e = AjouterLabel(LoadResString(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement), 86, 0, 470);
  e->Font().Style = fsItalic;
}

void TFrameNumeroFactureTm::SurAffichage() {
  if (EditNumeroFacture->CanFocus()) EditNumeroFacture->SetFocus();
}

bool TFrameNumeroFactureTm::EstComplet() { return !EditNumeroFacture->Text().empty(); }

int TFrameNumeroFactureTm::Valider() {
  if (Refuser(EditNumeroFacture, TControleSaisiesLanceur::VerifierNumeroFacture(EditNumeroFacture->Text()))) return 0;
  IPtr<IResponsableHebergement> responsable;
  // The invoice number belongs to the hosting manager's interface. A user without that interface
  // goes on to the installation without it.
  if (Supports<IResponsableHebergement>(FUtilisateur.get(), responsable)) responsable->SetNumeroFacture(EditNumeroFacture->Text());
  try {
    // With the option set nothing is installed, yet state 5 follows as after a success, so the
    // rest of the road can be walked without a certificate.
    if (!OptionsSolvard().NePasInstallerCertificat) FUtilisateur->CreerEtInstallerCertificat();
    return 5;
  } catch (const std::exception& e) {
    MontrerErreur(e);
    // A refused installation starts again at the first entries, where a new user object will be
    // built.
    return 1;
  }
}

// Asks the service for the invoice number on the user's behalf. The state stays on success, since
// the number still has to be typed; a failure is shown and leads back to state 1.
void TFrameNumeroFactureTm::btnPasNumFactureClick() {
  try {
    const std::string reponse = FUtilisateur->DemanderNumeroFacture();
    if (!reponse.empty()) AfficherMessageOk(reponse);  // the service's words, as plain text
    // The number, once received, is typed here.
    if (EditNumeroFacture->CanFocus()) EditNumeroFacture->SetFocus();
  } catch (const std::exception& e) {
    MontrerErreur(e);
    auto etat = TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionEtatApplication>();
    // This replaces the frame whose click handler is still running. It works because DefinirFrame
    // hides and detaches the old frame without deleting it.
    etat->ChangerEtat(1);
  }
}

// ---- Next-connections frame ----

TFrameProchainesConnexionsTm::TFrameProchainesConnexionsTm(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur,
                                                           const std::string& AProduit)
    : TFrameLanceur(AOwner), FUtilisateur(std::move(AUtilisateur)) {
  LabelProchainesConnexions = AjouterLabel(Format(LoadResString(Frame_ProchainesConnexions_Tm_RS_ProchainesConnexions_S), {AProduit}), 0, 0, 470);
  // AjouterLabel makes labels 22 high, which is one line; this text needs room for several.
  LabelProchainesConnexions->SetHeight(80);
}

// Opens the console and then looks at what became of the certificate: still there, 0 keeps the
// frame so that the user can connect again; gone, 1 starts over. Without a user there is nothing
// to open.
int TFrameProchainesConnexionsTm::Valider() {
  if (!FUtilisateur) return 0;
  FUtilisateur->OuvrirConsole();
  // The console refused the certificate just installed, which left the store: without it there is
  // no console to open from here, the road starts again.
  if (auto* u = dynamic_cast<TUtilisateurSolvard*>(FUtilisateur.get()); u && !u->Certificat()) return 1;
  return 0;
}

// ---- State manager ----

TGestionEtatApplicationTm::TGestionEtatApplicationTm(TFicheLanceurSolvard* AFiche, TSessionClientsHttp& ASession,
                                                     IPtr<IAttente> AAttente, IPtr<IInformationApplication> AInfo)
    : TObjetInterfacable(true), FFiche(AFiche), FSession(ASession), FAttente(std::move(AAttente)), FInfo(std::move(AInfo)) {}

// Gives the displayed name for the PVR_SolvardKc product and an empty string otherwise, also when
// no application information is given.
std::string TGestionEtatApplicationTm::NomProduit(const IPtr<IInformationApplication>& AInfo) {
  // This program shows the edition its customers know.
  return AInfo && AInfo->GetProduit() == PVR_SolvardKc ? NomAffiche(PVR_Tm) : std::string();
}

std::string TGestionEtatApplicationTm::TexteEtatCertificat(int64_t AExpiration, const std::string& AFinValidite,
                                                          const std::string& AIndication) {
  // 0 is also what ChangerEtat passes when there is no current user, so both cases end with the
  // first-time text.
  if (AExpiration == 0) return AIndication;
  return Format(LoadResString(GestionEtatApplicationTm_RS_FinValiditeCertificat_S), {DateLongue(AExpiration)}) + "\r\n" +
         AFinValidite;
}

void TGestionEtatApplicationTm::ChangerEtat(int AEtat) {
  // 0 is the answer of a frame that wants to stay, so ignoring numbers outside 1 to 5 is part of
  // the normal course and not just a guard.
  if (AEtat < 1 || AEtat > 5) return;
  // Taken from the frame on display before it is replaced: the new frame receives this reference,
  // and that is how the user passes from one state to the next.
  IPtr<IUtilisateurSolvard> utilisateur = FFiche->UtilisateurCourant();
  const int64_t expiration = utilisateur ? utilisateur->GetTickcountAbsFinValidite() : 0;
  TFrameLanceur* frame = nullptr;
  // The picture set here holds for states 2, 3 and 4, the caption for 3 and 4. A new state that
  // sets neither would look like a certificate still to be installed.
  std::string image = "HebergementCertificatNo", texte, bouton = LoadResString(GestionEtatApplicationTm_RS_InstallerCertificat);
  switch (AEtat) {
    case 1:
      // State 1 receives the session, the wait service and the application information in place of
      // a user, because its own Valider creates one.
      frame = new TFrameConfigurationConnexionTm(FFiche, FSession, FAttente, FInfo);
      image = "HebergementConnexionConsole";
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationIdentifiants);
      bouton = LoadResString(GestionEtatApplicationTm_RS_SeConnecter);
      break;
    case 2:
      frame = new TFrameModificationMotDePasse(FFiche, utilisateur);
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationMotDePasse);
      bouton = LoadResString(GestionEtatApplicationTm_RS_Valider);
      break;
    case 3:
      frame = new TFrameInformationsInstallationCertificat(FFiche, utilisateur);
      texte = TexteEtatCertificat(expiration, LoadResString(GestionEtatApplicationTm_RS_FinValiditeActivation),
                                  LoadResString(GestionEtatApplicationTm_RS_IndicationActivation));
      break;
    case 4:
      frame = new TFrameNumeroFactureTm(FFiche, utilisateur);
      texte = TexteEtatCertificat(expiration, LoadResString(GestionEtatApplicationTm_RS_FinValiditeFacture),
                                  LoadResString(GestionEtatApplicationTm_RS_IndicationFacture));
      break;
    case 5:
      frame = new TFrameProchainesConnexionsTm(FFiche, utilisateur, NomProduit(FInfo));
      image = "HebergementCertificatOk";
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationConnexion);
      bouton = LoadResString(GestionEtatApplicationTm_RS_SeConnecter);
      break;
  }
  // The frame is complete when it is placed: had its constructor thrown, the window would still
  // show the former frame with its matching picture and texts.
  FFiche->DefinirFrame(frame);
  FFiche->DefinirImage(image);
  // The texts chosen above hold at most one carriage return and line feed pair, the one in the
  // identifiers text or the one TexteEtatCertificat adds, so replacing the first occurrence is
  // enough.
  FFiche->DefinirTextes(Remplacer(texte, "\r\n", "\n"), bouton);
  FEtat = AEtat;
  // A new frame usually starts with empty entries, so the button is judged again now and does not
  // wait for the first keystroke.
  FFiche->MettreAJourAction();
}

// ---- Main window ----

namespace {
// Carries the services to the window's constructor, which is called with the application
// information alone. It is filled just before the window is created and emptied right after.
struct TServicesFiche {
  IPtr<ISessionsClientsHttp> Sessions;
  IPtr<IAttente> Attente;
};
// A function-local static is built at the first call, so it does not depend on the order in which
// globals are initialised.
TServicesFiche& ServicesFiche() {
  static TServicesFiche s;
  return s;
}

// The parent item owns the new one. Without a function OnClick stays unset, as for separators,
// submenus and the update entry, which receives its action later.
TMenuItem* AjouterItem(TMenuItem* AParent, const std::string& ACaption, std::function<void()> AClic = {}) {
  auto* item = new TMenuItem(AParent);
  item->SetCaption(ACaption);
  if (AClic) item->OnClick = [AClic = std::move(AClic)](TComponent*) { AClic(); };
  AParent->Add(item);
  return item;
}
}  // namespace

// Must be called before the window is constructed, as the services are read in its initialiser
// list. Passing two null references releases them.
void TFicheLanceurSolvard::DefinirServices(IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente) {
  ServicesFiche() = {std::move(ASessions), std::move(AAttente)};
}

// A hook that fills the Tremalin menu and says by its result whether to show it. It has to be
// assigned before the window is created, since the constructor reads it once.
std::function<bool(TMenuItem*, const IPtr<IInformationApplication>&)>& TFicheLanceurSolvard::ConfigurateurMenuTremalin() {
  static std::function<bool(TMenuItem*, const IPtr<IInformationApplication>&)> f;
  return f;
}

// Also read once by the constructor. A factory assigned later, or one that returns null, leaves
// the update entry hidden.
std::function<TCustomAction*(TComponent*)>& TFicheLanceurSolvard::FabriqueActionMiseAJour() {
  static std::function<TCustomAction*(TComponent*)> f;
  return f;
}

// Read twice: by the constructor to enable the menu entry, and again when the entry is chosen.
std::function<void(TForm*, const std::string&)>& TFicheLanceurSolvard::AfficheurOptionsDebug() {
  static std::function<void(TForm*, const std::string&)> f;
  return f;
}

// The window copies its own references to the two services here, so emptying the hand-over holder
// afterwards does not take them away.
TFicheLanceurSolvard::TFicheLanceurSolvard(TComponent* AOwner, IPtr<IInformationApplication> AInfo)
    : TForm(AOwner), FInfo(std::move(AInfo)), FSessions(ServicesFiche().Sessions), FAttente(ServicesFiche().Attente) {
  SetCaption(FInfo ? FInfo->TitreVersion(4, OTV_AvecGenre | OTV_AvecArchitecture) : std::string("Solvard"));
  Position = TPosition::poScreenCenter;
  // Its content keeps one size: the window neither resizes nor maximises.
  BorderStyle = TFormBorderStyle::bsSingle;
  // A frame placed before the window showed could not take the focus then.
  OnShow = [this](TControl*) {
    if (FFrame) FFrame->SurAffichage();
  };
  // The menu band is not part of the measures below: what lies under it is placed as if the window
  // started at the top, with m added to each vertical position and to the height.
  constexpr int m = KHauteurMenu;
  SetBounds(0, 0, 620, 460 + m);
  // The menus, shown by the bar of the menu band.
  MainMenu = new TMainMenu(this);
  CmdConfiguration = AjouterItem(MainMenu->Items(), LoadResString(FicheLanceurSolvard_RS_Configuration));
  CmdConfigHttp = AjouterItem(CmdConfiguration, LoadResString(I_SessionsClientsHttpAppGraphique_RS_MenuConfigClientsHttp),
                              [this] { ActionConfigHttpExecute(); });
  auto* separateur = AjouterItem(CmdConfiguration, "-");
  CmdMiseAJour = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_MiseAJour));
  CmdLangues = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_ChoixLangues), [this] { ActionLanguesExecute(); });
  CmdAPropos = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_CmdAPropos), [this] { ActionAProposExecute(); });
  CmdMenuTremalin = AjouterItem(MainMenu->Items(), LoadResString(FicheLanceurSolvard_RS_MenuTremalin));
  CmdOptionsDebug = AjouterItem(CmdMenuTremalin, LoadResString(FicheLanceurSolvard_RS_OptionsDebug),
                                [this] { ActionOptionsDebugExecute(); });
  CmdDeclencherException = AjouterItem(CmdMenuTremalin, LoadResString(FicheLanceurSolvard_RS_DeclencherException),
                                       [this] { ActionDeclenchementExceptionExecute(); });
  // The HTTP configuration dialog is offered only by sessions that have one.
  IPtr<ISessionsClientsHttpAppGraphique> graphique;
  // The entry is created in every case and then hidden, so that the menu's order does not depend
  // on the session's abilities.
  CmdConfigHttp->SetVisible(FSessions && Supports<ISessionsClientsHttpAppGraphique>(FSessions.get(), graphique));
  if (const auto& fabrique = FabriqueActionMiseAJour(); fabrique)
    if (TCustomAction* action = fabrique(this)) CmdMiseAJour->SetAction(action);
  // The entry was added without a click handler, so it would do nothing without an action and is
  // hidden then.
  CmdMiseAJour->SetVisible(CmdMiseAJour->Action() != nullptr);
  // The separator parts the HTTP entry from those below it; without that entry the menu would open
  // with a line.
  separateur->SetVisible(CmdConfigHttp->Visible());
  // The advice of a connection failure names the HTTP configuration command only when it is here.
  DefinirCommandeConfigurationHttpDisponible(CmdConfigHttp->Visible());
  CmdOptionsDebug->SetEnabled(static_cast<bool>(AfficheurOptionsDebug()));
  const auto& configurateur = ConfigurateurMenuTremalin();
  // The configurator is called for its effect as well as its answer: it fills the menu, and its
  // result shows or hides it. Without a configurator the second half is not evaluated and the menu
  // stays hidden.
  CmdMenuTremalin->SetVisible(configurateur && configurateur(CmdMenuTremalin, FInfo));

  PanelMenu = new TCustomControl(this);
  PanelMenu->SetParent(this);
  PanelMenu->SetBounds(0, 0, 620, m);
  itlbrMenuPrincipal = new TVrToolBar(this);
  itlbrMenuPrincipal->SetParent(PanelMenu);
  itlbrMenuPrincipal->SetAutoSize(false);
  itlbrMenuPrincipal->ButtonHeight = m;
  itlbrMenuPrincipal->SetBounds(0, 0, 480, m);
  // Each top menu becomes a button of the bar through an action of its own. The pairs kept in
  // FActionsMenus are the way back from a menu to its button, which OuvrirMenu needs to place the
  // popup.
  for (TMenuItem* menu : {CmdConfiguration, CmdMenuTremalin}) {
    auto* action = new TAction(this);
    action->SetCaption(SansAccelerateur(menu->Caption()));
    action->OnExecute = [this, menu](TCustomAction*) { OuvrirMenu(menu); };
    auto* bouton = new TToolButton(this);
    bouton->SetParent(itlbrMenuPrincipal);
    bouton->SetAction(action);
    FActionsMenus.emplace_back(action, menu);
  }
  // The last pair is the one of CmdMenuTremalin, because the loop ends with it. A menu added to
  // that list must come before it, or the wrong button would follow this visibility.
  itlbrMenuPrincipal->SetBoutonActionVisible(FActionsMenus.back().first, CmdMenuTremalin->Visible());
  pnlBoutons = new TCustomControl(this);
  pnlBoutons->SetParent(PanelMenu);
  pnlBoutons->SetBounds(480, 0, 140, m);
  // The panel beside the bar takes the bar's effective background, so the two look like one band.
  pnlBoutons->SetColor(itlbrMenuPrincipal->FondEffectif());
  imgDrapeau = new TImageDrapeau(this);
  imgDrapeau->SetParent(pnlBoutons);
  imgDrapeau->SetVisible(false);
  // The flag stays hidden for a distribution in France and when the application information is
  // missing.
  if (FInfo && EstHorsFrance(FInfo->GetPaysDistribution())) {
    imgDrapeau->DefinirImage(PngDepuisRessource(NomIconeDrapeau(FInfo->GetPaysDistribution())));
    imgDrapeau->SetVisible(true);
    // Called after the picture is set, as the flag's size and place are computed from the picture.
    PlacerDrapeau();
  }

  LabelTitreProduit = new TLabel(this);
  LabelTitreProduit->SetParent(this);
  LabelTitreProduit->SetBounds(20, 14 + m, 520, 40);
  LabelTitreProduit->Font().SetSize(18);
  LabelTitreProduit->Font().Style = fsBold;
  LabelTitreProduit->SetCaption(LoadResString(FicheLanceurSolvard_RS_TitreProduit));
  ImageClient = new TImageProgramme(this);
  ImageClient->SetParent(this);
  ImageClient->SetBounds(556, 8 + m, 44, 48);
  PanelSeparateur = new TCustomControl(this);
  PanelSeparateur->SetParent(this);
  PanelSeparateur->SetBounds(20, 58 + m, 580, 1);
  PanelSeparateur->SetColor(clBlack);
  Image1 = new TImageEtat(this);
  Image1->SetParent(this);
  Image1->SetBounds(20, 70 + m, 64, 64);
  LabelIndication = new TLabel(this);
  LabelIndication->SetParent(this);
  LabelIndication->SetBounds(100, 66 + m, 500, 80);
  LabelIndication->Font().SetSize(10);
  PanelPrincipal = new TCustomControl(this);
  PanelPrincipal->SetParent(this);
  // This panel is the place of the frames: DefinirFrame stretches the current one to its full
  // width and height.
  PanelPrincipal->SetBounds(100, 150 + m, 500, 230);
  BoutonValider = new TButton(this);
  BoutonValider->SetParent(this);
  BoutonValider->SetBounds(280, 400 + m, 320, 34);
  BoutonValider->TabStop = true;
  // As default button it also answers the Enter key, which is why ActionValiderExecute tests the
  // frame again itself.
  BoutonValider->Default = true;
  BoutonValider->OnClick = [this](TControl*) { ActionValiderExecute(); };
}

// Goes through the menu's action, as the bar knows its buttons by action. A menu that is not on
// the bar gives null.
TToolButton* TFicheLanceurSolvard::BoutonDe(TMenuItem* AMenu) const {
  for (const auto& [action, menu] : FActionsMenus)
    if (menu == AMenu) return itlbrMenuPrincipal->BoutonDe(action);
  return nullptr;
}

// Shows a top menu as a popup under its button. The entries are copies rebuilt at each opening, so
// they show the visibility and the enabled state of that moment.
void TFicheLanceurSolvard::OuvrirMenu(TMenuItem* AMenu) {
  TToolButton* bouton = BoutonDe(AMenu);
  if (!bouton) return;
  TVrPopupMenu menu(this);
  for (int i = 0; i < AMenu->Count(); ++i) {
    TMenuItem* item = AMenu->Items(i);
    if (!item->Visible()) continue;
    // The copy's click is passed to the original item, so handler and action stay defined in one
    // place.
    TMenuItem* copie = item->IsLine() ? menu.AjouterItem("-", nullptr)
                                      : menu.AjouterItem(item->Caption(), [item](TComponent*) { item->Click(); });
    copie->SetEnabled(item->Enabled());
  }
  // The hook receives the finished popup before it is displayed and can still inspect or change
  // its entries.
  if (SurMenuOuvert) SurMenuOuvert(menu);
  // The point (0, height) is the button's lower left corner, turned into screen coordinates for
  // the popup.
  const TPoint p = bouton->ClientToScreen({0, bouton->Height()});
  menu.Popup(p.X, p.Y);
}

// Puts the flag in the lower right corner of its panel, 4 pixels from both edges: a picture 16
// wide in the panel of 140 starts at 120. Without a picture nothing moves.
void TFicheLanceurSolvard::PlacerDrapeau() {
  const TVrPngImage* image = imgDrapeau->Image();
  if (!image) return;
  constexpr int marge = 4;
  imgDrapeau->SetBounds(pnlBoutons->Width() - image->Width() - marge, pnlBoutons->Height() - image->Height() - marge,
                        image->Width(), image->Height());
}

void TFicheLanceurSolvard::ActionConfigHttpExecute() {
  IPtr<ISessionsClientsHttpAppGraphique> graphique;
  // The interface is asked for again here and not kept from the constructor; a session without a
  // dialog makes the command do nothing.
  if (FSessions && Supports<ISessionsClientsHttpAppGraphique>(FSessions.get(), graphique))
    graphique->AfficherConfigClientsHttp(this, FAttente, false);
}

void TFicheLanceurSolvard::ActionLanguesExecute() { TFicheChoixLangue::Executer(); }

void TFicheLanceurSolvard::ActionAProposExecute() {
  TFicheAPropos f(this, FInfo);
  f.ShowModal();
}

void TFicheLanceurSolvard::ActionOptionsDebugExecute() {
  if (const auto& afficheur = AfficheurOptionsDebug(); afficheur) afficheur(this, LoadResString(FicheLanceurSolvard_RS_OptionsDynamiques));
}

// Throws on purpose, so that the way an unhandled error of a command is treated can be tried from
// the menu.
void TFicheLanceurSolvard::ActionDeclenchementExceptionExecute() {
  throw Exception(LoadResString(FicheLanceurSolvard_RS_ExceptionTest));
}

// ---- TImageDrapeau ----

void TImageDrapeau::DefinirImage(std::unique_ptr<TVrPngImage> AImage) {
  // Takes ownership of the picture; the former one is freed by the assignment, and a null pointer
  // leaves the control empty.
  FImage = std::move(AImage);
  Invalidate();
}

void TImageDrapeau::Paint() {
  // An empty picture would divide by zero in the scale below.
  if (!FImage || FImage->Width() <= 0 || FImage->Height() <= 0) return;
  const TRect r = ClientRect();
  // Proportional, centred.
  const double echelle = std::min(static_cast<double>(r.Width()) / FImage->Width(), static_cast<double>(r.Height()) / FImage->Height());
  // The smaller of the two ratios is used, so the whole picture fits. A picture of 32 by 16 in a
  // square of 24 has the ratios 0.75 and 1.5; it is drawn 24 by 12 at (0, 6).
  const int l = static_cast<int>(FImage->Width() * echelle), h = static_cast<int>(FImage->Height() * echelle);
  const int x = (r.Width() - l) / 2, y = (r.Height() - h) / 2;
  Canvas().StretchDraw(Rect(x, y, x + l, y + h), FImage->Image());
}

// The window stores no user itself: the current one is that of the frame on display, and null
// before the first frame.
IPtr<IUtilisateurSolvard> TFicheLanceurSolvard::UtilisateurCourant() { return FFrame ? FFrame->Utilisateur() : nullptr; }

// Replaces the frame on display, or just removes it when AFrame is null. The old frame stays owned
// by the form it was created with and is not deleted here, since the call may come from one of its
// own handlers.
void TFicheLanceurSolvard::DefinirFrame(TFrameLanceur* AFrame) {
  if (FFrame) {
    // Cut first, so that a change in the old frame no longer acts on the button of the new one.
    FFrame->OnSaisie = nullptr;
    FFrame->Hide();
    FFrame->SetParent(nullptr);
  }
  FFrame = AFrame;
  if (!FFrame) return;
  FFrame->SetParent(PanelPrincipal);
  FFrame->SetBounds(0, 0, PanelPrincipal->Width(), PanelPrincipal->Height());
  // Set after the frame was constructed, so changes made by the constructor do not reach the
  // window; ChangerEtat makes up for this by calling MettreAJourAction at its end.
  FFrame->OnSaisie = [this] { MettreAJourAction(); };
  FFrame->Show();
  // The focus can be given only once the frame has a parent and is shown, hence its place at the
  // end.
  FFrame->SurAffichage();
}

void TFicheLanceurSolvard::DefinirImage(const std::string& ANom) {
  FNomImage = ANom;
  Image1->DefinirNom(ANom);
  Image1->Show();
}

void TFicheLanceurSolvard::DefinirTextes(const std::string& AIndication, const std::string& ABouton) {
  LabelIndication->SetCaption(AIndication);
  BoutonValider->SetCaption(ABouton);
}

// The button is enabled when a frame is present and says that its entries are complete.
void TFicheLanceurSolvard::MettreAJourAction() { BoutonValider->SetEnabled(FFrame && FFrame->EstComplet()); }

// Carries the button's work: the frame validates, and its answer becomes the next state. A frame
// that lets an error through keeps its state, while one that wants a fresh start catches the error
// itself and returns 1.
void TFicheLanceurSolvard::ActionValiderExecute() {
  // Tested again because the action can be asked for when the entries are not complete.
  if (!FFrame || !FFrame->EstComplet()) return;
  auto etat = TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionEtatApplication>();
  int suivant = 0;
  try {
    // The handlers below go from the particular to the general. With std::exception first, a wait
    // that was aborted would be shown as an error and the console's address would not be offered
    // for copying.
    suivant = FFrame->Valider();
  } catch (const EAbort&) {
    return;  // a wait ended by the application's end: nothing to tell
  } catch (const EOuvertureConsoleImpossible& e) {
    // The state stays: the user may try again or open the address by hand.
    MontrerOuvertureImpossible(e);
    return;
  } catch (const std::exception& e) {
    // A failure of the service or of the network (the administrator's next step, for instance):
    // the state and the entries stay, and the user reads why.
    MontrerErreur(e);
    return;
  }
  // Opening the console asks the main loop to end: the launcher's work is done.
  if (BoucleEvenementsPrincipale().TerminaisonDemandee()) {
    Application().Terminate();
    return;
  }
  // Reached when no error came out and the program is to go on. A 0 is ignored by ChangerEtat.
  etat->ChangerEtat(suivant);
}

// ---- Application levels ----

void TApplicationCommuneTremalin::Initialiser() {
  // Taken before the base class starts, because the handler below needs it when that start fails.
  auto info = GetExtension<IInformationApplication>();
  try {
    TApplicationTremalinVcl::Initialiser();
  } catch (const std::exception&) {
    // A broken installation is what the user must hear of first, display or not.
    if (info->InstallationIncorrecte())
      throw Exception(LoadResString(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution));
    // With a sound installation the original error goes on unchanged to the caller.
    throw;
  }
  VerifierDomXml();
  VerifierIcu(*info, *GetExtension<IGestionIcu>());
  // The same test as in the handler, for the case where the base class started without an error
  // although the installation is incorrect.
  if (info->InstallationIncorrecte()) throw Exception(LoadResString(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution));
  // Asks whether a manager is already registered and adds one if not. The flag records who added
  // it, so that Finaliser leaves a manager registered by someone else in place.
  FInterlocuteursAjoutes = !GetExtension<IGestionnaireInterlocuteurs>(true);
  if (FInterlocuteursAjoutes)
    AjouterExtension(IGestionnaireInterlocuteurs::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TGestionnaireInterlocuteurs>())));
  // The operations journal and the event log, from the services above the shell.
  if (auto& enregistrer = TJournauxApplication::Enregistrer()) {
    // The flag is set after the call: when the registration throws, Finaliser does not try to
    // withdraw journals that were not completely added.
    enregistrer(*this);
    FJournauxAjoutes = true;
  }
}

// Undoes Initialiser in reverse: journals, peer manager, then the base class. The flags are reset,
// so a second call removes nothing twice at this level.
void TApplicationCommuneTremalin::Finaliser() {
  if (FJournauxAjoutes && TJournauxApplication::Retirer()) TJournauxApplication::Retirer()(*this);
  FJournauxAjoutes = false;
  if (FInterlocuteursAjoutes) SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  FInterlocuteursAjoutes = false;
  TApplicationTremalinVcl::Finaliser();
}

// Supplies the message handler that Initialiser puts at the base of the message stack.
IPtr<IGestionMessageSimple> TApplicationCommuneGraphique::CreerGestionMessages() {
  return CreerInterface<IGestionMessageSimple, TGestionMessageFenetre>();
}

// Prepares messages and component factories before the common level starts, and wait windows and
// spell checking after it. The checks of the common level can fail, and by then the message boxes
// are in place.
void TApplicationCommuneGraphique::Initialiser() {
  ChargerPoliceSymboles();
  FMessagesAjoutes = !GetExtension<IPileGestionMessageSimple>(true);
  if (FMessagesAjoutes)
    AjouterExtension(IPileGestionMessageSimple::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(CreerGestionMessages()))));
  {
    // The registry is handed to a program-wide reference, which keeps it alive until Finaliser
    // resets it. The spell-correction factory is the one filled in here.
    auto* registre = Creer<TInstanciateursServicesComposants>();
    registre->FSpell = IPtr<IInterface>(
        static_cast<IInterface*>(static_cast<IInstanciateurSpellRichEditDialog*>(Creer<TInstanciateurRichEditDialog>())));
    InstanciateursServicesComposants() = IPtr<IInstanciateursServicesComposants>(registre);
  }
  // The multi-line entries find their correction dialog in the registry.
  DefinirFournisseurInstanciateurCorrection([] {
    // The registry is looked up at each request and not captured, so the function gives null once
    // the registry is gone and follows a factory changed in the meantime.
    IPtr<IInstanciateurSpellRichEditDialog> f;
    if (InstanciateursServicesComposants()) (void)Supports(InstanciateursServicesComposants()->InstanciateurSpellRichEditDialog(), f);
    return f;
  });
  // The popup menus' search entry opens the search the registry holds (nothing while it holds none).
  DefinirSourceRechercheMenu([]() -> IPtr<IInstanciateurSearchPopupMenuItem> {
    IPtr<IInstanciateurSearchPopupMenuItem> r;
    if (const auto& registre = InstanciateursServicesComposants()) Supports(registre->InstanciateurSearchPopupMenuItem(), r);
    return r;
  });
  TApplicationCommuneTremalin::Initialiser();
  // Wait windows: skinned on a window layer, none without one.
  FPatienceAjoutee = !GetExtension<IInstanciateurFabriqueMerePatience>(true);
  if (FPatienceAjoutee) {
    // Both branches are converted to the same reference type, because the conditional operator
    // needs one common type for the two unrelated classes.
    IPtr<IInterface> fabrique = TSystemeFenetres::Courant()
                                    ? IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>()))
                                    : IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueSansFenetre>()));
    AjouterExtension(IInstanciateurFabriqueMerePatience::IID, fabrique);
  }
  // Spell checking: the system's dictionaries when there are some, else a checker that finds nothing.
  TSpellTremalin::Init(CreerCorrecteurOrthographique());
  // Set once the checker is in place, so that Finaliser does not remove a checker that this level
  // did not install.
  FCorrecteurInstalle = true;
  // The data folder must be writable: the program keeps its settings and journals there.
  VerifierDossierDonnees(DossierDonneesApplicationCommunes() + "/Tremalin", GetExtension<IAttente>(true));
}

// The message stack is removed after the common level has closed, so that level can still show a
// message. The two lookup functions are withdrawn before the registry they read is released.
void TApplicationCommuneGraphique::Finaliser() {
  if (FCorrecteurInstalle) TSpellTremalin::SetNil();
  if (FPatienceAjoutee) SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
  TApplicationCommuneTremalin::Finaliser();
  if (FMessagesAjoutes) SupprimerExtension(IPileGestionMessageSimple::IID);
  DefinirSourceRechercheMenu(nullptr);
  DefinirFournisseurInstanciateurCorrection(nullptr);
  InstanciateursServicesComposants().reset();
}

// An empty factory means a launcher without these extra services; the later steps test FServices
// for that reason.
std::function<std::unique_ptr<TServicesLanceur>()>& TServicesLanceur::Fabrique() {
  static std::function<std::unique_ptr<TServicesLanceur>()> f;
  return f;
}

std::string TApplicationLanceurSolvard::CheminConfig() { return TypeEmplacementsInstallation::ParDefaut().DossierConfig + "/config.xcfg"; }

// Starts the graphic level, then the HTTP sessions, then the settings file, and last the optional
// services, which are given both and so must come after them.
void TApplicationLanceurSolvard::Initialiser() {
  // The HTTP sessions keep their configuration in a settings file.
  RecenserPersistanceParametresApplicatif();
  TApplicationCommuneGraphique::Initialiser();
  auto info = GetExtension<IInformationApplication>();
  // A counted reference is kept here besides the one registered as extension, as the window and
  // the services are given the sessions from this field.
  FSessions = IPtr<ISessionsClientsHttp>(
      Creer<TSessionsClientsHttpAppGraphique>(*info, DossierDonneesApplicationCommunes() + "/Tremalin", EstPosteEmploye(2026)));
  AjouterExtension(ISessionsClientsHttp::IID, IPtr<IInterface>(static_cast<IInterface*>(FSessions.get())));
  std::string version;
  // Joins the numbers with dots: 4, 2 and 0 give "4.2.0". The dot is left out before the first
  // number because the text is still empty then.
  for (auto n : info->GetVersion().Numeros) version += (version.empty() ? "" : ".") + std::to_string(n);
  FConfig = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(CheminConfig(), version);
  // The list of settings is optional. This file is added when no other one holds its level yet, so
  // an earlier entry is not replaced.
  if (auto liste = GetExtension<IListePersistanceParametresApplicatif>(true);
      liste && !liste->GetPersistance(FConfig->GetNiveauDossierSpecial()))
    liste->AjouterPersistance(FConfig);
  // Without a factory FServices stays null and the launcher runs without update search or the
  // other service steps.
  if (const auto& fabrique = TServicesLanceur::Fabrique()) {
    FServices = fabrique();
    FServices->Initialiser(FSessions, FConfig);
  }
}

void TApplicationLanceurSolvard::CreerFichePrincipale() {
  TApplicationCommuneGraphique::CreerFichePrincipale();
  // A newer version being installed ends the program before its window is used.
  if (FServices && FServices->ChercherMiseAJourAuDemarrage()) Application().Terminate();
}

// The services finish first, while the window still exists. The pointer to the window is then
// cleared before the base class goes on, so no later step can reach the window through it.
void TApplicationLanceurSolvard::ApresBouclePrincipale() {
  if (FServices) FServices->ApresBouclePrincipale();
  FichePrincipale = nullptr;
  TApplicationCommuneGraphique::ApresBouclePrincipale();
}

void TApplicationLanceurSolvard::Finaliser() {
  // The services are closed before the settings are written, so what they change in FConfig while
  // closing still reaches the file.
  if (FServices) {
    FServices->Finaliser();
    FServices.reset();
  }
  // Null when the start failed before the settings were created; there is then nothing to write.
  if (FConfig) {
    try {
      (void)FConfig->EcrireFichier();
    } catch (const std::exception&) {
      // The settings stay as they were on disk; the program ends anyway.
    }
  }
  // The extension is withdrawn before the lower levels close, and the last references held here
  // are released after them.
  if (FSessions) SupprimerExtension(ISessionsClientsHttp::IID);
  TApplicationCommuneGraphique::Finaliser();
  FConfig.reset();
  FSessions.reset();
}

TApplicationLanceurSolvardSuperieur::TApplicationLanceurSolvardSuperieur(const IPtr<IInformationApplication>& AInfo,
                                                                         const IPtr<IContexteExecution>& AContexte, bool AOption,
                                                                         std::string ANomImageIcone, std::string ANomImageAPropos)
    : TApplicationLanceurSolvard(AInfo, AContexte, AOption),
      NomImageIcone(std::move(ANomImageIcone)),
      NomImageAPropos(std::move(ANomImageAPropos)) {}

// Creates the window and its state manager and brings up state 1. The derived steps come after the
// base class, which may already have asked the program to end for an update.
void TApplicationLanceurSolvardSuperieur::CreerFichePrincipale() {
  TApplicationLanceurSolvard::CreerFichePrincipale();
  auto info = GetExtension<IInformationApplication>();
  auto attente = GetExtension<IAttente>();
  // The holder is filled for the time of the window's construction and emptied two lines below, so
  // it does not keep the services alive until the end of the program.
  TFicheLanceurSolvard::DefinirServices(FSessions, attente);
  FichePrincipale = CreerFiche<TFicheLanceurSolvard>(info);
  TFicheLanceurSolvard::DefinirServices(nullptr, nullptr);
  FGestionEtat = IPtr<TGestionEtatApplicationTm>(Creer<TGestionEtatApplicationTm>(FichePrincipale, FSessions->SessionHttp(), attente, info));
  // Registered before the first state is shown, because the window's button and the invoice frame
  // find the manager through this extension and not through a pointer.
  AjouterExtension(IGestionEtatApplication::IID, IPtr<IInterface>(static_cast<IInterface*>(FGestionEtat.get())));
  // The first frame is in place before the window is shown, so it does not appear empty. The focus
  // follows in OnShow.
  FGestionEtat->ChangerEtat(1);
  FichePrincipale->Show();
}

// The state manager holds a plain pointer to the window, so it is withdrawn and released before
// the base class lets go of the window.
void TApplicationLanceurSolvardSuperieur::ApresBouclePrincipale() {
  SupprimerExtension(IGestionEtatApplication::IID);
  FGestionEtat.reset();
  TApplicationLanceurSolvard::ApresBouclePrincipale();
}
