/*
 * Implements the launcher's successive content frames: connection, password change, activation
 * code, invoice number and next connections, with the password rules they display. Each frame
 * tells through EstComplet whether its entries are filled in, and its Valider checks them, acts on
 * the shared user object and returns a number that tells the caller how to go on, 0 after a
 * refused entry. The connection frame creates that user object; the later ones receive it and add
 * the new password, the activation code or the invoice number before the certificate is created.
 * Failures of the service in that creation are shown and give 1.
 */
#include "shell/FramesLanceur.h"

#include <algorithm>

#include "shell/ControleSaisiesLanceur.h"
#include "core/OptionsSolvard.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/ImplGestionMessageSimpleSkin.h"
#include "net/GestionnaireCertificat.h"
#include "net/ImplAdministrateurTm.h"
#include "net/ImplResponsableHebergementTm.h"
#include "net/Codage.h"
#include "net/UtilitaireMotDePasse.h"
#include "forms/VrUtilitairesAffichage.h"
#include "core/Texte.h"
#include "core/TextesSecrets.h"
#include "platform/crypto/Crypto.h"
#include "shell/GestionEtatApplicationTm.h"
#include "shell/OutilsLanceur.h"

namespace {

constexpr int LargeurLabels = 230;
// The gauge of the activation code's sending, centred under the two fields.
constexpr int LargeurJaugeEnvoi = 120, HauteurJaugeEnvoi = 30;

// A refused entry: its message, then the user is back in its edit, the text selected. True when
// the message is not empty.
bool Refuser(TVrEdit* AEdit, const std::string& AMessage) {
  if (AMessage.empty()) return false;
  AfficherErreurSimple(AMessage);
  // An edit that is hidden or disabled cannot take the focus, so the message alone is shown then.
  if (AEdit->CanFocus()) {
    AEdit->SetFocus();
    AEdit->SelectAll();
  }
  return true;
}

// The area common to both rectangles, 0 when they do not meet. The width is widened before the
// product so that the multiplication is done in 64 bits.
int64_t Recouvrement(const TRect& A, const TRect& B) {
  const TRect i = IntersectionRect(A, B);
  return i.IsEmpty() ? 0 : int64_t(i.Width()) * i.Height();
}

// Where the password rules of ATaille go for a launcher at ALanceur whose fields being typed are at
// AChamps, in the work area AZone: right of the launcher, else left of it, else below it, else
// above it, where the room is whole; on a screen too small for any of these, inside the work area
// where they cover the least of the fields (then of the launcher), so that what is typed stays seen.
TPoint PlacerReglesMotDePasse(const TRect& AZone, const TRect& ALanceur, const TRect& AChamps, TSize ATaille) {
  const int w = ATaille.cx, h = ATaille.cy;
  // The maximum is taken last, so the left edge wins when the window is wider than the area: with
  // an area from 0 to 300 and w = 308, x is first brought to -8, then back to 0.
  const auto dansZoneX = [&](int x) { return std::max(AZone.Left, std::min(x, AZone.Right - w)); };
  const auto dansZoneY = [&](int y) { return std::max(AZone.Top, std::min(y, AZone.Bottom - h)); };
  // The first side with enough room wins. With the area ending at 1920, the launcher's right edge
  // at 1500 and w = 308, 420 pixels are free and x is 1500; the other coordinate is only brought
  // back inside the area.
  if (AZone.Right - ALanceur.Right >= w) return {ALanceur.Right, dansZoneY(ALanceur.Top)};
  if (ALanceur.Left - AZone.Left >= w) return {ALanceur.Left - w, dansZoneY(ALanceur.Top)};
  if (AZone.Bottom - ALanceur.Bottom >= h) return {dansZoneX(ALanceur.Left), ALanceur.Bottom};
  if (ALanceur.Top - AZone.Top >= h) return {dansZoneX(ALanceur.Left), ALanceur.Top - h};
  // Candidate edges for the case where no side has room: against the launcher, against the fields,
  // and at the borders of the area. Every x is tried with every y, 36 positions, each brought
  // inside the area before it is measured.
  const int xs[] = {ALanceur.Right, ALanceur.Left - w, AChamps.Right, AChamps.Left - w, AZone.Left, AZone.Right - w};
  const int ys[] = {ALanceur.Top, AChamps.Bottom, AChamps.Top - h, ALanceur.Bottom - h, AZone.Top, AZone.Bottom - h};
  TPoint meilleur{dansZoneX(ALanceur.Right), dansZoneY(ALanceur.Top)};
  const auto cout = [&](TPoint P) {
    const TRect r = RectTaille(P.X, P.Y, w, h);
    // Pairs compare by their first member, then by the second: covering no field and 50000 pixels
    // of the launcher, {0, 50000}, beats covering one pixel of a field, {1, 0}.
    return std::pair<int64_t, int64_t>{Recouvrement(r, AChamps), Recouvrement(r, ALanceur)};
  };
  auto meilleurCout = cout(meilleur);
  for (const int y : ys)
    for (const int x : xs) {
      const TPoint p{dansZoneX(x), dansZoneY(y)};
      // Strictly less, so on equal costs the position found first stays. The starting point, right
      // of the launcher, and the order of the two lists therefore act as preferences.
      if (const auto c = cout(p); c < meilleurCout) {
        meilleur = p;
        meilleurCout = c;
      }
    }
  return meilleur;
}

// The name of a field in a message: its label without the closing colon.
std::string NomChamp(const TLabel* ALabel) {
  // "Mot de passe :" becomes "Mot de passe"; a label made of nothing but colons and spaces gives
  // an empty name.
  std::string n = ALabel->Caption();
  while (!n.empty() && (n.back() == ':' || n.back() == ' ')) n.pop_back();
  return n;
}

}  // namespace

// ---- TFrameLanceur ----

TFrameLanceur::TFrameLanceur(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 480, 200); }

void TFrameLanceur::EffacerFond(TCanvas& C) { RemplirCouleurDeSaForme(*this, C); }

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
  const std::string produit = TGestionEtatApplicationTm::NomProduit(FInfo);
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_JeSuis), 0, 0, 460);
  rbResponsableHebergement = new TVrRadioButton(this);
  rbAdministrateur = new TVrRadioButton(this);
  int x = 0;
  for (auto* b : {rbResponsableHebergement, rbAdministrateur}) {
    b->SetParent(this);
    b->SetBounds(x, 24, b == rbResponsableHebergement ? 200 : 270, 28);
    b->SetCaption(LoadResString(b == rbResponsableHebergement ? Frame_ConfigurationConnexion_Tm_RS_ResponsableHebergement
                                                               : Frame_ConfigurationConnexion_Tm_RS_SprOuAdmin));
    b->TabStop = true;
    // Reacts to the button that becomes checked and ignores a click event from one that is not, so
    // that the role is not switched back.
    b->OnClick = [this, b](TControl*) {
      if (b->Checked()) ChoisirAdministrateur(b == rbAdministrateur);
    };
    x += 206;
  }
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_JeSaisis), 62, 0, 460);
  AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_NumeroHebergement), 92, 0, LargeurLabels);
  EditNumeroHebergement = AjouterEdit<TVrEdit>(88, LargeurLabels);
  // The accommodation password and the administrator's identifier share the same row, at 126 and
  // 122. They never show together, because ChoisirAdministrateur makes one set visible and hides
  // the other.
  LabelMdpHebergement = AjouterLabel(LoadResString(Frame_ConfigurationConnexion_Tm_RS_MotDePasseHebergement), 126, 0, LargeurLabels);
  EditMdpHebergement = AjouterEdit<TVrEditPassword>(122, LargeurLabels);
  LabelIdentifiantAdmin = AjouterLabel(Format(LoadResString(Frame_ConfigurationConnexion_Tm_RS_IdentifiantAdmin_S), {produit}), 126,
                                       0, LargeurLabels);
  EditIdentifiantAdmin = AjouterEdit<TVrEdit>(122, LargeurLabels);
  LabelMdpAdmin = AjouterLabel(Format(LoadResString(Frame_ConfigurationConnexion_Tm_RS_MotDePasseAdmin_S), {produit}), 160, 0,
                               LargeurLabels);
  EditMdpAdmin = AjouterEdit<TVrEditPassword>(156, LargeurLabels);
  // The same limits are given to the checks in Valider, so the edits and the checks must keep
  // using the same constants.
  EditNumeroHebergement->MaxLength = TControleSaisiesLanceur::KLongueurNumeroHebergement;
  EditMdpHebergement->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  EditIdentifiantAdmin->MaxLength = TControleSaisiesLanceur::KLongueurIdentifiant;
  EditMdpAdmin->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  // Puts the radio buttons and the visible fields in agreement before the first showing. It has to
  // come last, as it touches all the controls created above.
  ChoisirAdministrateur(false);
}

// The single place where the role changes, from the constructor or from a click. The radio buttons
// are set without their event, which would otherwise call back into this method. The hidden fields
// keep their text.
void TFrameConfigurationConnexionTm::ChoisirAdministrateur(bool AAdministrateur) {
  FAdministrateur = AAdministrateur;
  rbResponsableHebergement->SetCocheSansEvenement(!AAdministrateur);
  rbAdministrateur->SetCocheSansEvenement(AAdministrateur);
  LabelMdpHebergement->SetVisible(!AAdministrateur);
  EditMdpHebergement->SetVisible(!AAdministrateur);
  for (TControl* c : std::initializer_list<TControl*>{LabelIdentifiantAdmin, EditIdentifiantAdmin, LabelMdpAdmin, EditMdpAdmin})
    c->SetVisible(AAdministrateur);
  // Another set of fields now decides whether the frame is complete, so the host is told. No
  // callback is set yet when the constructor calls this method.
  if (OnSaisie) OnSaisie();
}

void TFrameConfigurationConnexionTm::SurAffichage() {
  if (EditNumeroHebergement->CanFocus()) EditNumeroHebergement->SetFocus();
}

// The number is trimmed as in Valider, so blanks alone do not enable the button. Identifier and
// passwords are taken as typed, since a blank may belong to them.
bool TFrameConfigurationConnexionTm::EstComplet() {
  if (Trim(EditNumeroHebergement->Text()).empty()) return false;
  if (FAdministrateur) return !EditIdentifiantAdmin->Text().empty() && !EditMdpAdmin->Text().empty();
  return !EditMdpHebergement->Text().empty();
}

// Gives 0 when an entry is refused, and also when a certificate was found and the console has been
// opened. Without a certificate the result is the one CommencerInstallation returns.
int TFrameConfigurationConnexionTm::Valider() {
  const std::string numero = Trim(EditNumeroHebergement->Text());
  // Nothing goes to the service, and nothing is searched, before the entries are sound.
  if (Refuser(EditNumeroHebergement, TControleSaisiesLanceur::VerifierNumeroHebergement(numero))) return 0;
  // Fields are checked from top to bottom for the chosen role. The || stops at the first refusal,
  // so the user gets one message and the focus goes to one field.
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
  // Searched by the trimmed number. The user object is created in both cases, with an empty
  // certificate when none was found, and each validation replaces the one before it.
  auto recherche = TGestionnaireCertificat::RechercherCertificat(numero);
  if (FAdministrateur)
    FUtilisateur = CreerInterface<IUtilisateurSolvard, TAdministrateurTm>(
        numero, recherche.Certificat, FAttente, TypeLoginOffusque(EditIdentifiantAdmin->Text()),
        TypeMotDePasseOffusque(EditMdpAdmin->Text()), FSession, FInfo);
  else
    FUtilisateur = CreerInterface<IUtilisateurSolvard, TResponsableHebergementTm>(
        numero, recherche.Certificat, FAttente, TypeLoginOffusque(), TypeMotDePasseOffusque(EditMdpHebergement->Text()),
        FSession, FInfo);
  // An installed certificate makes the installation steps needless: the console opens at once.
  if (recherche.Certificat) {
    FUtilisateur->OuvrirConsole();
    return 0;
  }
  return FUtilisateur->CommencerInstallation(recherche.TickcountAbsFinValidite);
}

// ---- Password-change frame ----

TFrameModificationMotDePasse::TFrameModificationMotDePasse(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur)
    : TFrameLanceur(AOwner) {
  // The user must support IAdministrateurTm; another kind stops the construction here, before
  // FAdministrateur is used.
  Supports<IAdministrateurTm>(AUtilisateur.get(), FAdministrateur);
  if (!FAdministrateur) throw Exception("Administrateur attendu");
  LabelNouveauMdp = AjouterLabel(LoadResString(Frame_ModificationMotDePasse_RS_NouveauMotDePasse), 4, 0, LargeurLabels);
  EditNouveauMdp = AjouterEdit<TVrEditPassword>(0, LargeurLabels);
  AjouterLabel(LoadResString(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse), 38, 0, LargeurLabels);
  EditConfirmationMdp = AjouterEdit<TVrEditPassword>(34, LargeurLabels);
  EditNouveauMdp->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  EditConfirmationMdp->MaxLength = TControleSaisiesLanceur::KLongueurMotDePasse;
  // The rules are read once and kept: the viewer below and every later check use the same ones.
  FRegles = FAdministrateur->LireOptionsSaisieMotDePasse();
  // Created inside this frame but hidden at once; Valider moves it to a window of its own at the
  // first password that breaks a rule.
  ViewerContraintes = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      this, FRegles->FTailleMinMotDePasse, FRegles->FOptionsGenerationMotDePasse,
      FRegles->FOptionsGenerationMotDePasse.Contient(OGMDP_AvecControleIdentifiantDifferent), false);
  ViewerContraintes->Hide();
  // Below the entries, why "Valider" stays disabled while it does.
  LabelRaisonIncomplet = AjouterLabel("", 70, LargeurLabels, 240);
  LabelRaisonIncomplet->SetHeight(40);
  LabelRaisonIncomplet->SetVisible(false);
  // The handler already on the edit is copied before it is replaced, and the new one calls it at
  // the end. Without this call, what was attached to the edit's changes before would no longer
  // run.
  auto saisie = EditNouveauMdp->OnChange;
  const auto raison = [this] {
    const std::string r = RaisonIncomplet();
    LabelRaisonIncomplet->SetCaption(r);
    LabelRaisonIncomplet->SetVisible(!r.empty());
  };
  // Each change refreshes the ticks, so the rules follow the typing once their window is open. The
  // verdict is dropped here, as a refusal belongs to Valider.
  EditNouveauMdp->OnChange = [this, saisie, raison](TControl* C) {
    (void)VerifierRegles(EditNouveauMdp->Text());
    raison();
    saisie(C);
  };
  auto confirmation = EditConfirmationMdp->OnChange;
  EditConfirmationMdp->OnChange = [confirmation, raison](TControl* C) {
    raison();
    confirmation(C);
  };
}

// An empty text means there is nothing to explain, either because no new password has been typed
// or because both entries agree. "abc" with an empty confirmation gives the missing one, "abc"
// with "abd" the different one.
std::string TFrameModificationMotDePasse::RaisonIncomplet() {
  const std::string nouveau = EditNouveauMdp->Text(), confirmation = EditConfirmationMdp->Text();
  if (nouveau.empty() || nouveau == confirmation) return {};
  if (confirmation.empty()) return LoadResString(Frame_ModificationMotDePasse_RS_ConfirmationManquante);
  return LoadResString(Frame_ModificationMotDePasse_RS_ConfirmationDifferente);
}

void TFrameModificationMotDePasse::SurAffichage() {
  if (EditNouveauMdp->CanFocus()) EditNouveauMdp->SetFocus();
}

bool TFrameModificationMotDePasse::EstComplet() {
  return !EditNouveauMdp->Text().empty() && EditNouveauMdp->Text() == EditConfirmationMdp->Text();
}

// The words the new password may not contain: the login and the part of the e-mail before the @. A
// login "admin7" and an e-mail starting with "paul@" give both words. Empty words are left out,
// and a name equal to the login is not added twice.
std::vector<std::string> TFrameModificationMotDePasse::MotsInterdits() {
  std::vector<std::string> mots;
  const std::string login = FAdministrateur->GetLogin().EnClair();
  if (!login.empty()) mots.push_back(login);
  const std::string email = FAdministrateur->GetEmailUtilise();
  // Without an @, find gives npos and the whole text is taken.
  const std::string nom = email.substr(0, email.find('@'));
  if (!nom.empty() && nom != login) mots.push_back(nom);
  return mots;
}

// The verdict and the ticks come from the same call, so the rules shown are those that decide.
bool TFrameModificationMotDePasse::VerifierRegles(const std::string& AMotDePasse) {
  return TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(FRegles->FTailleMinMotDePasse, FRegles->FOptionsGenerationMotDePasse,
                                                                 AMotDePasse, MotsInterdits(), false, false, ViewerContraintes);
}

// Gives 3 once the password is accepted and handed to the administrator object, 0 while it is
// refused. Nothing is stored before both checks have passed.
int TFrameModificationMotDePasse::Valider() {
  const std::string mdp = EditNouveauMdp->Text();
  if (!mdp.empty() && !VerifierRegles(mdp)) {
    TForm* reference = nullptr;
    // Climbs the parents to the first form, the launcher's window. The result stays null when the
    // frame is in no form, which is why each later use is tested.
    for (TControl* p = Parent(); p && !reference; p = p->Parent()) reference = dynamic_cast<TForm*>(p);
    // Built at the first refusal and then reused: later refusals only place it again and show it.
    if (!FicheForceMotDePasse) {
      // A skinned window keeps itself on the launcher's monitor when the launcher is near the edge.
      FicheForceMotDePasse = new TVrSkinForm(reference);
      FicheForceMotDePasse->SetCaption(LoadResString(Fiche_ForceMotDePasse_RS_Titre));
      FicheForceMotDePasse->BorderStyle = TFormBorderStyle::bsToolWindow;
      FicheForceMotDePasse->FormeProprietaire = reference;
      FicheForceMotDePasse->SetBounds(0, 0, 308, 306);
      // The rules, laid out at the launcher's resolution, go back to the 96 of the window they move to,
      // which scales them once with itself (they were scaled twice at 192).
      const int ppp = PPIDe(*ViewerContraintes);
      // The viewer's resolution was read just above, while it was still in the launcher. Once
      // moved, it could no longer tell what scale its layout was made for.
      ViewerContraintes->SetParent(FicheForceMotDePasse);
      AdapterAResolutionForme(*ViewerContraintes, ppp);
      ViewerContraintes->SetBounds(6, 6, 296, 294);
      ViewerContraintes->Show();
      VerifierRegles(mdp);
      // At its real size before it is placed beside the launcher.
      FicheForceMotDePasse->PrendreResolutionEcran();
    }
    if (reference) {
      // Beside, below or above the launcher, never over the two password fields when the screen
      // leaves a choice (it belongs to the launcher's window, which it stays above).
      FicheForceMotDePasse->Fenetre().SetProprietaire(reference->Fenetre().Id());
      // Read after PrendreResolutionEcran, so the placing works with the size on screen and not
      // with the 308 by 306 given at creation.
      const TSize taille{FicheForceMotDePasse->Width(), FicheForceMotDePasse->Height()};
      const TRect lanceur = reference->BoundsRect();
      // Used as it stands, right of the launcher, when there is no current window system to ask
      // for the work area.
      TPoint position{lanceur.Right, lanceur.Top};
      if (TSystemeFenetres* s = TSystemeFenetres::Courant()) {
        const auto surEcran = [](TControl* C) {
          const TPoint o = C->ClientToScreen({0, 0});
          return RectTaille(o.X, o.Y, C->Width(), C->Height());
        };
        // Both edits in one rectangle, in screen coordinates like the launcher's bounds and the
        // work area they are compared with.
        const TRect champs = UnionRect(surEcran(EditNouveauMdp), surEcran(EditConfirmationMdp));
        position = PlacerReglesMotDePasse(s->ZoneTravailPres(lanceur), lanceur, champs, taille);
      }
      FicheForceMotDePasse->SetBounds(position.X, position.Y, taille.cx, taille.cy);
    }
    FicheForceMotDePasse->Show();
    // The user goes on correcting the password in the launcher, the rules beside it.
    if (reference) reference->Activer();
    if (EditNouveauMdp->CanFocus()) EditNouveauMdp->SetFocus();
    return 0;
  }
  if (Refuser(EditNouveauMdp, TControleSaisiesLanceur::VerifierTexte(mdp, NomChamp(LabelNouveauMdp), TControleSaisiesLanceur::KLongueurMotDePasse)))
    return 0;
  FAdministrateur->SetNouveauMotDePasse(TypeMotDePasseOffusque(mdp));
  // The rules have done their work; the window is kept, hidden, and is not destroyed.
  if (FicheForceMotDePasse) FicheForceMotDePasse->Hide();
  return 3;
}

// ---- Password rules viewer ----

std::string TViewerContraintesMDP::HtmlContraintes(int ATailleMin, const TLignesAAfficher& ALignes, bool AAvecCoches) {
  // Indexed by the numeric value of TLigneAAfficher, so the order must be that of the enumeration
  // and a new kind of line needs its text at the same position.
  static const TResourceString* const Textes[] = {
      &ViewerContraintesMotDePasse_RS_Taille,  &ViewerContraintesMotDePasse_RS_Chiffre, &ViewerContraintesMotDePasse_RS_Lettre,
      &ViewerContraintesMotDePasse_RS_Special, &ViewerContraintesMotDePasse_RS_MajMin,  &ViewerContraintesMotDePasse_RS_Login,
      &ViewerContraintesMotDePasse_RS_MotDePasseDifferent};
  std::string html = "<div>" + EncoderTexteHtml(LoadResString(ViewerContraintesMotDePasse_RS_Titre)) + "</div><table>";
  // Goes through the kinds in their own order, so the table reads the same whatever the order of
  // ALignes; kinds absent from it are skipped. The loop ends at NouveauMDP, which must stay the
  // last value.
  for (int ligne = 0; ligne <= static_cast<int>(TLigneAAfficher::NouveauMDP); ++ligne) {
    const auto it = std::find_if(ALignes.begin(), ALignes.end(), [&](const auto& L) { return static_cast<int>(L.first) == ligne; });
    if (it == ALignes.end()) continue;
    std::string texte = LoadResString(*Textes[ligne]);
    if (it->first == TLigneAAfficher::Taille) texte = Format(texte, {ATailleMin});
    // The text is encoded first and the break inserted afterwards; the other way round, the tag
    // itself would be encoded and shown as text. One line break at most is replaced.
    texte = RemplacerPremier(EncoderTexteHtml(texte), "\r\n", "<br/>");
    // Without ticks an empty cell of 22 pixels stands in for the picture, which keeps the texts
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
  TLignesAAfficher lignes;
  // Lists the rules that apply, before anything is typed. The false in each pair has no visible
  // effect, as Afficher is called without ticks at the end.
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

// Checks the password and, when a viewer is given, redraws the rules with a tick or a cross.
// Returns true when the password passes both VerifContrainte and the search for the words to
// avoid.
bool TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                                             const std::string& AMotDePasse,
                                                             const std::vector<std::string>& AMotsInterdits,
                                                             bool AVerifierMdpActuel, bool AEgalMdpActuel,
                                                             TViewerContraintesMDP* AViewer) {
  TypesPwdChar manquants;
  bool court = false, repetitions = false, chaines = false;
  bool valide = TUtilitaireMotDePasse::VerifContrainte(ATailleMin, AOptions, AMotDePasse, AMotsInterdits, AVerifierMdpActuel,
                                                       AEgalMdpActuel, manquants, court, repetitions, chaines);
  // A word to avoid is refused wherever it stands in the password, in any case, not only as the
  // whole password.
  const bool contient = std::any_of(AMotsInterdits.begin(), AMotsInterdits.end(),
                                    [&](const std::string& M) { return ContientSansCasse(AMotDePasse, M); });
  // Setting chaines as well puts the cross on the line about the login, so that the user sees the
  // reason for the refusal. This step can turn a valid password into a refused one, not the
  // reverse.
  if (contient) {
    chaines = true;
    valide = false;
  }
  TLignesAAfficher lignes;
  // A line appears when its rule is in force, and the second value says whether it is met. With
  // court true and tcNum alone in manquants, the size and digit lines get a cross and the letter
  // line a tick.
  if (ATailleMin > 0) lignes.emplace_back(TLigneAAfficher::Taille, !court);
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnChiffre)) lignes.emplace_back(TLigneAAfficher::Chiffre, !manquants.Contient(tcNum));
  if (AOptions.Contient(OGMDP_AvecAuMoinsUneLettre)) lignes.emplace_back(TLigneAAfficher::Lettre, !manquants.Contient(tcLet));
  if (AOptions.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial))
    lignes.emplace_back(TLigneAAfficher::Special, !manquants.Contient(tcSpe));
  // One line for two kinds of characters: if either lower or upper case is missing, it gets the
  // cross.
  if (AOptions.Contient(OGMDP_AvecMelangeMinusculeMajuscule))
    lignes.emplace_back(TLigneAAfficher::MajMin, !manquants.Contient(tcMin) && !manquants.Contient(tcMaj));
  if (!AMotsInterdits.empty()) lignes.emplace_back(TLigneAAfficher::Login, !chaines);
  if (AVerifierMdpActuel) lignes.emplace_back(TLigneAAfficher::NouveauMDP, !AEgalMdpActuel);
  if (AViewer) AViewer->Afficher(ATailleMin, lignes, true);
  return valide;
}

// ---- Activation-code frame ----

namespace {
// Passes the result of the mail's sending on to the frame. It is an object of its own, counted by
// its references, so it can outlive the frame; the frame's destructor then sets FFrame to null and
// later notifications do nothing.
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
  Supports<IAdministrateurTm>(AUtilisateur.get(), FAdministrateur);
  if (!FAdministrateur) throw Exception("Administrateur attendu");
  AjouterLabel(LoadResString(Frame_InformationsInstallationCertificat_RS_EmailUtilise), 4, 0, LargeurLabels);
  EditEMail = AjouterEdit<TVrEdit>(0, LargeurLabels);
  EditEMail->ReadOnly = true;
  EditEMail->SetText(FAdministrateur->GetEmailUtilise());
  AjouterLabel(LoadResString(Frame_InformationsInstallationCertificat_RS_CodeActivation), 38, 0, LargeurLabels);
  EditCodeActivation = AjouterEdit<TVrEdit>(34, LargeurLabels);
  // Stays disabled until SurReception, as there is no code to type before the mail has been sent.
  EditCodeActivation->SetEnabled(false);
  EditCodeActivation->MaxLength = TControleSaisiesLanceur::KLongueurCodeActivation;
  gaugeInfinie = new TVrGaugeInfinie(this);
  gaugeInfinie->SetParent(this);
  // Centred in the frame's width: at 480, the left edge is (480 - 120) / 2 = 180.
  gaugeInfinie->SetBounds((Width() - LargeurJaugeEnvoi) / 2, 72, LargeurJaugeEnvoi, HauteurJaugeEnvoi);
  gaugeInfinie->StartAuto = true;
  gaugeInfinie->Demarrer();
  FAbonne = CreerInterface<INotifResultatEnvoiMail, TAbonneResultatEnvoiMail>(this);
  // Subscribed before the retrieval is started, so a result that comes at once is not missed. The
  // gauge and the code's edit must exist by then, because the notifications use them.
  FAdministrateur->GetNotificationsResultatEnvoiMail()->Abonner(FAbonne);
  FAdministrateur->LancerRecuperationResultatEnvoiMail();
}

TFrameInformationsInstallationCertificat::~TFrameInformationsInstallationCertificat() {
  // The link back is cut before the unsubscription, so the subscriber no longer reaches a frame
  // being destroyed, even if something else still holds it.
  if (auto* a = dynamic_cast<TAbonneResultatEnvoiMail*>(FAbonne.get())) a->FFrame = nullptr;
  FAdministrateur->GetNotificationsResultatEnvoiMail()->Desabonner(FAbonne);
}

// Keeps the gauge centred when the host resizes the frame: at 500 wide with a gauge of 120, its
// left edge becomes 190. Its height on the frame and its size are kept, so a scaling already
// applied is not undone. The test covers calls made before the gauge exists.
void TFrameInformationsInstallationCertificat::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TFrameLanceur::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (gaugeInfinie)
    gaugeInfinie->SetBounds((Width() - gaugeInfinie->Width()) / 2, gaugeInfinie->Top(), gaugeInfinie->Width(), gaugeInfinie->Height());
}

// The mail has gone: the field opens, and takes the focus if the frame is on screen at that
// moment.
void TFrameInformationsInstallationCertificat::SurReception() {
  gaugeInfinie->Hide();
  EditCodeActivation->SetEnabled(true);
  if (EditCodeActivation->CanFocus()) EditCodeActivation->SetFocus();
}

// The code's field is not enabled here: after a failed sending it stays disabled and empty, and
// EstComplet stays false.
void TFrameInformationsInstallationCertificat::SurErreur(const std::string& AMessage, const std::string& ATitre) {
  gaugeInfinie->Hide();
  (void)AfficherInformationSimple(AMessage, ATitre);
}

void TFrameInformationsInstallationCertificat::SurAffichage() {
  // While the mail is on its way the field is disabled and cannot take the focus; SurReception
  // gives it later.
  if (EditCodeActivation->CanFocus()) EditCodeActivation->SetFocus();
}

bool TFrameInformationsInstallationCertificat::EstComplet() { return !EditCodeActivation->Text().empty(); }

// Gives 0 for a refused code, 5 when the certificate was created and installed, 1 when that
// failed. The code is stored first, since the creation takes no argument and finds it in the
// administrator object.
int TFrameInformationsInstallationCertificat::Valider() {
  if (Refuser(EditCodeActivation, TControleSaisiesLanceur::VerifierCodeActivation(EditCodeActivation->Text()))) return 0;
  FAdministrateur->SetCodeActivation(TypeMotDePasseOffusque(EditCodeActivation->Text()));
  try {
    FAdministrateur->CreerEtInstallerCertificat();
    return 5;
  } catch (const std::exception& e) {
    // The sentence on the password is worked out after the failure, as the attempt itself decides
    // which password is now in force.
    MontrerErreurService(e, MotDePasseAUtiliser());
    return 1;
  }
}

// Tells the user which password to use after a failed creation. An empty text means that no new
// password had been chosen, so there is nothing to add.
std::string TFrameInformationsInstallationCertificat::MotDePasseAUtiliser() const {
  // The new password goes to the service with the certificate's creation: the administrator holds
  // it from then on, and the service keeps the temporary one when the creation was refused.
  std::string nouveau = FAdministrateur->GetNouveauMotDePasse().EnClair();
  if (nouveau.empty()) return {};
  std::string actuel = FAdministrateur->GetMotDePasse().EnClair();
  // Equal texts mean that the new password was registered. The comparison is kept in a variable
  // because both clear copies are wiped before the sentence is chosen.
  const bool enregistre = actuel == nouveau;
  crypto::Effacer(nouveau);
  crypto::Effacer(actuel);
  return LoadResString(enregistre ? Frame_InformationsInstallationCertificat_RS_NouveauMotDePasseEnregistre
                                  : Frame_InformationsInstallationCertificat_RS_MotDePasseProvisoireGarde);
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
  // Style and caption are set before, as the width is measured from them. The label is 4 pixels
  // wider than its text, so the click area is about the size of the link.
  btnPasNumFacture->SetBounds(0, 28, TVrRetaillageObjet::LargeurTexteSelonPolice(btnPasNumFacture->Font(), btnPasNumFacture->Caption()) + 4, 20);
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
  // The number is handed over before the creation, and only to a user object that supports
  // IResponsableHebergement.
  if (Supports<IResponsableHebergement>(FUtilisateur.get(), responsable)) responsable->SetNumeroFacture(EditNumeroFacture->Text());
  try {
    // With the option NePasInstallerCertificat nothing is created, and the launcher goes on as
    // after a success, with 5.
    if (!OptionsSolvard().NePasInstallerCertificat) FUtilisateur->CreerEtInstallerCertificat();
    return 5;
  } catch (const std::exception& e) {
    MontrerErreurService(e);
    return 1;
  }
}

// Asks the service for the invoice number and shows its answer, if there is one, then puts the
// user back in the field. The handler catches the exceptions itself, like Valider, so that a
// failure becomes a message.
void TFrameNumeroFactureTm::btnPasNumFactureClick() {
  try {
    std::string reponse = FUtilisateur->DemanderNumeroFacture();
    // The service's words, as plain text; the invoice number they give goes to no terminal.
    TGardeSecret secret(reponse);
    if (!reponse.empty()) AfficherMessageOk(reponse);
    crypto::Effacer(reponse);
    // The number, once received, is typed here.
    if (EditNumeroFacture->CanFocus()) EditNumeroFacture->SetFocus();
  } catch (const std::exception& e) {
    MontrerErreurService(e);
    auto etat = TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionEtatApplication>();
    // A click handler has no result to return, so the state is changed directly; 1 is the value
    // Valider gives for a failure of the service.
    etat->ChangerEtat(1);
  }
}

// ---- Next-connections frame ----

TFrameProchainesConnexionsTm::TFrameProchainesConnexionsTm(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur,
                                                           const std::string& AProduit)
    : TFrameLanceur(AOwner), FUtilisateur(std::move(AUtilisateur)) {
  LabelProchainesConnexions = AjouterLabel(Format(LoadResString(Frame_ProchainesConnexions_Tm_RS_ProchainesConnexions_S), {AProduit}), 0, 0, 470);
  LabelProchainesConnexions->SetHeight(80);
}

// Gives 0 without a user object, and also after the console was opened with the certificate still
// held.
int TFrameProchainesConnexionsTm::Valider() {
  if (!FUtilisateur) return 0;
  FUtilisateur->OuvrirConsole();
  // The console refused the certificate just installed, which left the store: without it there is
  // no console to open from here, the road starts again.
  if (auto* u = dynamic_cast<TUtilisateurSolvard*>(FUtilisateur.get()); u && !u->Certificat()) return 1;
  return 0;
}
