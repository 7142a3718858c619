/*
 * Runs a three-tab administration screen: URL reservations, certificate bindings and Windows
 * services. AppliquerParametres is the entry: it chooses the tabs, loads the data, then carries
 * out what the request asks. Actualiser and ChargerServices refill the record vectors, and the
 * column classes read those vectors by row index, so a list's row count must follow its vector.
 * Changes go to the system first, then the lists are reloaded and the result is told. Texts
 * produced while a request is being applied are posted and appear once messages are processed.
 */
#include "services/FrameConfigAdminWindows.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/ExceptionSysteme.h"
#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "inputs/UtilAffichageListeActions.h"
#include "list/PeintreCellules.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"
#include "inputs/SaisieEnPlace.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Hexadecimal.h"
#include "net/TestCertificatServeur.h"
#include "services/ActionsConfigAdminWindows.h"
#include "services/DialoguesCertificats.h"
#include "services/EditeurSddl.h"

namespace {

constexpr TColor KFondFiltre = 0xC0DCC0;
constexpr int KMarge = 8;
constexpr uint16_t KToucheF5 = 0x74;

// An explanation at the top of a page keeps the page's margin, as the services page's title does.
void AlignerExplication(TVrLabel& ALabel, int AHauteur) {
  ALabel.WordWrap = true;
  ALabel.SetHeight(AHauteur);
  ALabel.SetMargins({KMarge, KMarge, KMarge, 0});
  ALabel.SetAlignWithMargins(true);
  ALabel.SetAlign(TAlign::alTop);
}

std::string Remplir(const TResourceString& AModele, const std::string& ATexte) {
  return Format(LoadResString(AModele), {ATexte});
}

// Number of lines of a text cut by CR LF.
int NombreLignes(const std::string& ATexte) {
  // The count starts at 1, so an empty text is one line and "a\r\nb" is two. It must agree with
  // Lignes: Actualiser sizes the row with this count and the cell is drawn with the other.
  int n = 1;
  for (size_t p = ATexte.find("\r\n"); p != std::string::npos; p = ATexte.find("\r\n", p + 2)) ++n;
  return n;
}

// Cuts a text at each CR LF. For "a\r\nb" the separator is found at 1, "a" is kept, the start
// moves to 3 and "b" is added after the loop.
std::vector<std::string> Lignes(const std::string& ATexte) {
  std::vector<std::string> r;
  size_t debut = 0;
  for (size_t p = ATexte.find("\r\n"); p != std::string::npos; p = ATexte.find("\r\n", debut)) {
    r.push_back(ATexte.substr(debut, p - debut));
    debut = p + 2;
  }
  // The remainder is added even when empty, so the result holds at least one line; the rights cell
  // divides its height by that number.
  r.push_back(ATexte.substr(debut));
  return r;
}

// Index of a data row's record, or -1 for a row beyond the records.
template <class T>
int32_t IndexLigne(TVrInfoColonneClientGraphique& AColonne, int32_t ARow, const std::vector<T>& AEntrees) {
  // The fixed rows come off the grid's row number: with two of them row 2 is record 0, with one of
  // them row 1 is, and title rows give a negative number that becomes -1. A column not yet
  // attached to a list counts one fixed row.
  const int32_t fixes = AColonne.OruStringList ? AColonne.OruStringList->FixedRows() : 1;
  const int32_t i = ARow - fixes;
  return i >= 0 && i < static_cast<int32_t>(AEntrees.size()) ? i : -1;
}

// Draws one cell in layers: the standard background, then AFond over it when a colour is given,
// then the text with a clear brush so that the colour beneath stays visible.
void Dessiner(TVrInfoColonneClientGraphique& AColonne, const TRect& ARect, const std::string& ATexte,
              TListOruDrawState AState, TAlignment AAlign, TColor ACouleur, TColor AFond = clNone) {
  IGrilleColonne* g = AColonne.Grille();
  if (!g) return;
  TPeintreCellules& p = *g->Peintre();
  const TListOruDrawState etat = AState | EtatCellule(gdNotEditable);
  p.FillStdCell(ARect, etat);
  if (AFond != clNone) {
    TCanvas& c = g->CanvasGrille();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AFond;
    c.FillRect(ARect);
  }
  (void)p.DrawStdCell(ARect, ATexte, etat, AAlign, 0, ACouleur, TBrushStyle::bsClear, taVerticalCenter);
}

template <class T>
T* CreerColonne(TVrSkinListe& AListe, const std::string& ANom, const TResourceString& ATitre) {
  T* c = TVrInfoColonneClientGraphique::CreateNom<T>(AListe, {}, ANom, 100, "");
  const std::string titre = LoadResString(ATitre);
  c->DefinirTitres(titre, titre);
  return c;
}

}  // namespace

// States 1 and 7, which ServicesEligibles takes as stopped, are red; 2 and 4 are green; 3, 5 and 6
// are orange. A TColor keeps red in its low byte, so 0x0000FF is red and 0x0080FF is orange.
TColor CouleurEtatServiceNT(uint32_t AEtat) {
  switch (AEtat) {
    case 1:
    case 7: return 0x0000FF;
    case 2:
    case 4: return 0x008000;
    case 3:
    case 5:
    case 6: return 0x0080FF;
    default: return clNone;
  }
}

// ---------------------------------------------------------------------------------------------
// Columns

TInfoColonneReservation* TInfoColonneReservation::CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame,
                                                            TypeColonneReservation AType) {
  auto* c = AType == crPrefixeUrl
                ? CreerColonne<TInfoColonneReservation>(AListe, "PrefixeUrl", FrameConfigAdminWindows_RS_ColPrefixeUrl)
                : CreerColonne<TInfoColonneReservation>(AListe, "Sddl", FrameConfigAdminWindows_RS_ColSddl);
  // Both fields must be set before the list asks for a cell: the text and the drawing reach the
  // records through FFrame and choose their content by FType.
  c->FFrame = &AFrame;
  c->FType = AType;
  return c;
}

std::string TInfoColonneReservation::Texte(int32_t ARow) const {
  // The cast only satisfies IndexLigne, which takes a non-const column; it reads the number of
  // fixed rows and changes nothing.
  auto& self = const_cast<TInfoColonneReservation&>(*this);
  const int32_t i = IndexLigne(self, ARow, FFrame->Reservations());
  if (i < 0) return {};
  if (FType == crPrefixeUrl) return FFrame->Reservations()[static_cast<size_t>(i)].PrefixeUrl;
  // The readable rights are kept in a vector parallel to the reservations. If it is shorter, the
  // cell is empty instead of reading beyond its end.
  const auto& droits = FFrame->DroitsReservations();
  return static_cast<size_t>(i) < droits.size() ? droits[static_cast<size_t>(i)] : std::string();
}

void TInfoColonneReservation::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  const int32_t i = IndexLigne(*this, ARow, FFrame->Reservations());
  if (i < 0) return;
  if (FType == crPrefixeUrl) {
    const bool filtree = FFrame->ReservationFiltree(FFrame->Reservations()[static_cast<size_t>(i)]);
    // The highlight gives way to the selection's colours.
    const bool verte = filtree && !Dans(AState, gdSelected);
    // One flag decides both colours: black text on KFondFiltre, or clNone for the two, in which
    // case Dessiner paints no second background.
    Dessiner(*this, ARect, Texte(ARow), AState, taLeftJustify, verte ? TColor(0x000000) : clNone,
             verte ? KFondFiltre : clNone);
    return;
  }
  // The rights on as many lines as they hold.
  const std::vector<std::string> lignes = Lignes(Texte(ARow));
  IGrilleColonne* g = Grille();
  if (!g) return;
  g->Peintre()->FillStdCell(ARect, AState | EtatCellule(gdNotEditable));
  // A cell of 50 pixels with 3 lines gives 16 to each and leaves 2 at the bottom. The minimum of 1
  // keeps a rectangle for each line when the cell has fewer pixels than lines.
  const int hauteur = std::max(1, ARect.Height() / static_cast<int>(lignes.size()));
  for (size_t k = 0; k < lignes.size(); ++k) {
    const TRect r = ::Rect(ARect.Left, ARect.Top + static_cast<int>(k) * hauteur, ARect.Right,
                           ARect.Top + static_cast<int>(k + 1) * hauteur);
    (void)g->Peintre()->DrawStdCell(r, lignes[k], AState | EtatCellule(gdNotEditable), taLeftJustify, 0, clNone,
                                    TBrushStyle::bsClear, taVerticalCenter);
  }
}

// The creation line has no record behind it. The prefix column writes its prompt there in italics,
// and the rights column only fills its background.
void TInfoColonneReservation::DessinerCelluleCreation(int32_t, int32_t, TRect& ARect, TListOruDrawState AState) {
  IGrilleColonne* g = Grille();
  if (!g) return;
  g->Peintre()->FillStdCell(ARect, AState);
  if (FType == crPrefixeUrl)
    (void)g->Peintre()->DrawStdCell(ARect, LoadResString(FrameConfigAdminWindows_RS_CreationReservation), AState,
                                    taLeftJustify, fsItalic, clNone, TBrushStyle::bsClear, taVerticalCenter);
}

void TInfoColonneReservation::AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                        bool& AContinuerEdition) {
  // The edit is finished when this method returns, whether it went through in-place input or a
  // dialog, so the list is told not to continue with one of its own.
  AContinuerEdition = false;
  if (!FFrame->EstAdministrateur()) return;
  // With two fixed rows, row 0 holds the titles and row 1, fixes - 1, is the creation line. In
  // consultation there is a single fixed row and the same formula would designate the titles,
  // which is why the administrator test comes first.
  const int32_t fixes = OruStringList ? OruStringList->FixedRows() : 1;
  if (ARow == fixes - 1) {  // the creation line
    if (FType == crPrefixeUrl) FFrame->CreerReservationEnPlace(AToucheFinale);
    return;
  }
  const int32_t i = IndexLigne(*this, ARow, FFrame->Reservations());
  // On an existing reservation only the rights cell leads to an editor; the prefix identifies the
  // reservation and is not edited in place.
  if (i >= 0 && FType == crSddl) FFrame->EditerDroitsReservation(static_cast<size_t>(i));
}

TInfoColonneLiaison* TInfoColonneLiaison::CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame,
                                                    TypeColonneLiaison AType) {
  TInfoColonneLiaison* c = nullptr;
  switch (AType) {
    case crHote: c = CreerColonne<TInfoColonneLiaison>(AListe, "Hote", FrameConfigAdminWindows_RS_ColHote); break;
    case crPortTcp: c = CreerColonne<TInfoColonneLiaison>(AListe, "PortTcp", FrameConfigAdminWindows_RS_ColPortTcp); break;
    case crCertificat:
      c = CreerColonne<TInfoColonneLiaison>(AListe, "Certificat", FrameConfigAdminWindows_RS_ColCertificat);
      break;
  }
  c->FFrame = &AFrame;
  c->FType = AType;
  return c;
}

std::string TInfoColonneLiaison::Texte(int32_t ARow) const {
  auto& self = const_cast<TInfoColonneLiaison&>(*this);
  const int32_t i = IndexLigne(self, ARow, FFrame->Liaisons());
  if (i < 0) return {};
  const TypeLiaisonCertificat& l = FFrame->Liaisons()[static_cast<size_t>(i)];
  switch (FType) {
    case crHote: return l.StrHote;
    case crPortTcp: return l.StrPortTcp;
    case crCertificat: return l.ObjetCertificat;
  }
  return {};
}

void TInfoColonneLiaison::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  if (IndexLigne(*this, ARow, FFrame->Liaisons()) < 0) return;
  Dessiner(*this, ARect, Texte(ARow), AState, taLeftJustify, clNone);
}

void TInfoColonneLiaison::AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&, bool& AContinuerEdition) {
  AContinuerEdition = false;
  const int32_t i = IndexLigne(*this, ARow, FFrame->Liaisons());
  // This path has no administrator test, since it displays the certificate and leaves the binding
  // as it is.
  if (i >= 0 && FType == crCertificat) FFrame->AfficherCertificatLiaison(static_cast<size_t>(i));
}

TInfoColonneService* TInfoColonneService::CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame,
                                                    TypeColonneService AType) {
  TInfoColonneService* c = nullptr;
  switch (AType) {
    case crTitre: c = CreerColonne<TInfoColonneService>(AListe, "Titre", FrameConfigAdminWindows_RS_ColTitre); break;
    case crVersion: c = CreerColonne<TInfoColonneService>(AListe, "Version", FrameConfigAdminWindows_RS_ColVersion); break;
    case crEtat: c = CreerColonne<TInfoColonneService>(AListe, "Etat", FrameConfigAdminWindows_RS_ColEtat); break;
    case crModeDeDemarrage:
      c = CreerColonne<TInfoColonneService>(AListe, "ModeDeDemarrage", FrameConfigAdminWindows_RS_ColModeDemarrage);
      break;
  }
  c->FFrame = &AFrame;
  c->FType = AType;
  return c;
}

std::string TInfoColonneService::Texte(int32_t ARow) const {
  auto& self = const_cast<TInfoColonneService&>(*this);
  const int32_t i = IndexLigne(self, ARow, FFrame->Services());
  if (i < 0) return {};
  const TypeInfosServiceNT& s = FFrame->Services()[static_cast<size_t>(i)];
  switch (FType) {
    case crTitre: return s.Titre;
    case crVersion: return s.Version.EnChaine(".");
    case crEtat: return TexteEtatServiceNT(s.Etat);
    case crModeDeDemarrage: return TexteModeDemarrageServiceNT(s.ModeDemarrage);
  }
  return {};
}

void TInfoColonneService::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  const int32_t i = IndexLigne(*this, ARow, FFrame->Services());
  if (i < 0) return;
  // State and start mode are centred; of the four columns, the state alone takes a colour from its
  // value.
  const bool centre = FType == crEtat || FType == crModeDeDemarrage;
  const TColor couleur = FType == crEtat ? CouleurEtatServiceNT(FFrame->Services()[static_cast<size_t>(i)].Etat) : clNone;
  Dessiner(*this, ARect, Texte(ARow), AState, centre ? taCenter : taLeftJustify, couleur);
}

// ---------------------------------------------------------------------------------------------
// Frame

TFrameConfigAdminWindows::TFrameConfigAdminWindows(TComponent* AOwner, bool AEstAdministrateur)
    : TVrSkinFrame(AOwner), FEstAdministrateur(AEstAdministrateur) {
  Name = "FrameConfigAdminWindows";
  // The HTTP configuration: a failure to reach it is "not available on this system". Checked before
  // anything joins the owner, so that a refusal leaves nothing behind.
  try {
    FAdminConfigHttp = std::make_unique<TAdminConfigHttp>();
  } catch (const Exception&) {
    // From here FAdminConfigHttp stays null. The methods that use it test the pointer or this flag
    // first, and the services page works without it.
    FHttpIndisponible = true;
  }
  if (FAdminConfigHttp && !FAdminConfigHttp->IpV4Actif() && !FAdminConfigHttp->IpV6Actif())
    throw Exception(LoadResString(FrameConfigAdminWindows_RS_AucunProtocoleIp));
  // The lists measure their texts on their form's canvas: the frame fills its owner from the start.
  if (auto* hote = dynamic_cast<TWinControl*>(AOwner)) {
    SetParent(hote);
    SetAlign(TAlign::alClient);
  }
  PanelBouton = new TVrSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetHeight(44);
  PanelBouton->SetAlign(TAlign::alBottom);
  BtnFermer = new TVrButton(PanelBouton);
  BtnFermer->SetParent(PanelBouton);
  BtnFermer->Name = "BtnFermer";
  BtnFermer->SetCaption(LoadResString(FrameConfigAdminWindows_RS_Fermer));
  BtnFermer->SetBounds(PanelBouton->Width() - 108, 8, 100, 28);
  BtnFermer->SetAnchors(akTop | akRight);
  BtnFermer->OnClick = [this](TControl*) {
    if (TForm* f = FormeParente()) f->Close();
  };

  Onglets = new TVrPageControl(this);
  Onglets->SetParent(this);
  Onglets->SetAlign(TAlign::alClient);
  ConstruirePageReservations();
  ConstruirePageLiaisons();
  ConstruirePageServices();

  // Without the HTTP configuration the three flags are false, which disables the boxes and the
  // creation button without a separate case.
  const bool sni = FAdminConfigHttp && FAdminConfigHttp->SupporteSni();
  const bool v4 = FAdminConfigHttp && FAdminConfigHttp->IpV4Actif();
  const bool v6 = FAdminConfigHttp && FAdminConfigHttp->IpV6Actif();
  // A binding to a host name relies on SNI, so the box and its edit follow the system's support
  // for it as well as the administrator's rights.
  cbHote->SetEnabled(FEstAdministrateur && sni);
  edHote->SetEnabled(FEstAdministrateur && sni);
  // Ticked without the click event, because SurChangementTypesLiaisons would run while the
  // controls are still being set up. The button's state is set directly a few lines below.
  cbDefautIpV4->SetCocheSansEvenement(v4);
  cbDefautIpV4->SetEnabled(FEstAdministrateur && v4);
  cbDefautIpV6->SetCocheSansEvenement(v6);
  cbDefautIpV6->SetEnabled(FEstAdministrateur && v6);
  BtnCreerLiaisons->SetEnabled(FEstAdministrateur && (sni || v4 || v6));
  if (!FEstAdministrateur) {
    ListeReservations->SetOruOptions(0);
    // Removing the second fixed row removes the creation line; IndexLigne reads the row count from
    // the list, so data then begin at row 1.
    ListeReservations->SetFixedRows(1);
    ListeReservations->SurSuppression = nullptr;
    BtnAssistantImportCertificats->SetEnabled(false);
    EdPortTcp->SetEnabled(false);
    // The bindings keep AvecModification alone: their edit procedure shows a certificate and
    // modifies nothing.
    ListeLiaisons->SetOruOptions(static_cast<TOruOptions>(1u << AvecModification));
  }
  TInfoColonneReservation::CreateCol(*ListeReservations, *this, crPrefixeUrl);
  TInfoColonneReservation::CreateCol(*ListeReservations, *this, crSddl);
  TInfoColonneLiaison::CreateCol(*ListeLiaisons, *this, crHote);
  TInfoColonneLiaison::CreateCol(*ListeLiaisons, *this, crPortTcp);
  TInfoColonneLiaison::CreateCol(*ListeLiaisons, *this, crCertificat);
  // These columns are also kept in a vector, where the hint handler looks them up by name.
  for (TypeColonneService t : {crTitre, crVersion, crEtat, crModeDeDemarrage})
    FColonnesServices.push_back(TInfoColonneService::CreateCol(*ListeServices, *this, t));
}

TFrameConfigAdminWindows::~TFrameConfigAdminWindows() = default;

void TFrameConfigAdminWindows::ConstruirePageReservations() {
  OngletReservations = new TVrTabSheet(this);
  OngletReservations->SetPageControl(Onglets);
  OngletReservations->SetCaption(LoadResString(FrameConfigAdminWindows_RS_OngletReservations));
  LabelExplicationReservations = new TVrLabel(OngletReservations);
  LabelExplicationReservations->SetParent(OngletReservations);
  // The label's own height of 56 and its top margin of 8 take 64 pixels together.
  AlignerExplication(*LabelExplicationReservations, 64 - KMarge);
  ListeReservations = new TVrSkinListe(OngletReservations);
  ListeReservations->SetParent(OngletReservations);
  ListeReservations->SetAlign(TAlign::alClient);
  ListeReservations->SetOruOptions(
      static_cast<TOruOptions>((1u << AvecCreation) | (1u << AvecSuppression) | (1u << AvecModification)));
  ListeReservations->SetFixedRows(2);  // the titles, then the creation line
  ListeReservations->SurSuppression = [this](TVrCustomSkinListe*) { SupprimerReservationSelectionnee(); };
  // One prefix per creation: the reservation made is selected, no new line follows.
  ListeReservations->SurTerminerCreation = [](TVrCustomSkinListe*) { return false; };
}

void TFrameConfigAdminWindows::ConstruirePageLiaisons() {
  OngletLiaisons = new TVrTabSheet(this);
  OngletLiaisons->SetPageControl(Onglets);
  OngletLiaisons->SetCaption(LoadResString(FrameConfigAdminWindows_RS_OngletLiaisons));
  LabelExplicationLiaisons = new TVrLabel(OngletLiaisons);
  LabelExplicationLiaisons->SetParent(OngletLiaisons);
  LabelExplicationLiaisons->SetCaption(LoadResString(FrameConfigAdminWindows_RS_ExplicationLiaisons) + "\r\n" +
                                       LoadResString(FrameConfigAdminWindows_RS_Attention));
  AlignerExplication(*LabelExplicationLiaisons, 80 - KMarge);

  PanelCommandesLiaisons = new TVrSkinPanel(OngletLiaisons);
  PanelCommandesLiaisons->SetParent(OngletLiaisons);
  PanelCommandesLiaisons->SetHeight(176);
  PanelCommandesLiaisons->SetAlign(TAlign::alTop);
  GroupBoxImport = new TVrGroupBox(PanelCommandesLiaisons);
  GroupBoxImport->SetParent(PanelCommandesLiaisons);
  GroupBoxImport->SetCaption(LoadResString(FrameConfigAdminWindows_RS_GroupeImport));
  GroupBoxImport->SetBounds(KMarge, 4, 860, 56);
  LabelImportCertificats = new TVrLabel(GroupBoxImport);
  LabelImportCertificats->SetParent(GroupBoxImport);
  LabelImportCertificats->SetCaption(LoadResString(FrameConfigAdminWindows_RS_LabelImport));
  LabelImportCertificats->SetBounds(12, 24, 560, 20);
  BtnAssistantImportCertificats = new TVrButton(GroupBoxImport);
  BtnAssistantImportCertificats->SetParent(GroupBoxImport);
  BtnAssistantImportCertificats->SetCaption(LoadResString(FrameConfigAdminWindows_RS_LancerAssistant));
  BtnAssistantImportCertificats->SetBounds(700, 20, 150, 28);
  BtnAssistantImportCertificats->OnClick = [this](TControl*) { ImporterCertificats(); };

  GroupBoxCreation = new TVrGroupBox(PanelCommandesLiaisons);
  GroupBoxCreation->SetParent(PanelCommandesLiaisons);
  GroupBoxCreation->SetCaption(LoadResString(FrameConfigAdminWindows_RS_GroupeCreation));
  GroupBoxCreation->SetBounds(KMarge, 66, 860, 104);
  LabelPortTcp = new TVrLabel(GroupBoxCreation);
  LabelPortTcp->SetParent(GroupBoxCreation);
  LabelPortTcp->SetCaption(LoadResString(FrameConfigAdminWindows_RS_PortTcp));
  LabelPortTcp->SetBounds(12, 26, 110, 20);
  EdPortTcp = new TVrSpinEdit(GroupBoxCreation);
  EdPortTcp->SetParent(GroupBoxCreation);
  EdPortTcp->SetBounds(130, 22, 90, 24);
  // Zero can be entered here; CreerLiaisons refuses it with its own message.
  EdPortTcp->SetMinValue(0);
  EdPortTcp->SetMaxValue(65535);
  EdPortTcp->SetIncrement(1);
  EdPortTcp->SetValue(443);
  lbTypeLiaison = new TVrLabel(GroupBoxCreation);
  lbTypeLiaison->SetParent(GroupBoxCreation);
  lbTypeLiaison->SetCaption(LoadResString(FrameConfigAdminWindows_RS_TypeLiaison));
  lbTypeLiaison->SetBounds(260, 26, 130, 20);
  // The three boxes share one click handler, which recomputes the edit and the button from the
  // state of the three together and so does not need to know which one was clicked.
  auto coche = [this](const TResourceString& ATexte, int ATop) {
    auto* c = new TVrCheckBox(GroupBoxCreation);
    c->SetParent(GroupBoxCreation);
    c->SetCaption(LoadResString(ATexte));
    c->SetBounds(400, ATop, 260, 22);
    c->OnClick = [this](TControl*) { SurChangementTypesLiaisons(); };
    return c;
  };
  cbHote = coche(FrameConfigAdminWindows_RS_LiaisonHote, 22);
  cbDefautIpV4 = coche(FrameConfigAdminWindows_RS_LiaisonIpV4, 48);
  cbDefautIpV6 = coche(FrameConfigAdminWindows_RS_LiaisonIpV6, 74);
  edHote = new TVrEdit(GroupBoxCreation);
  edHote->SetParent(GroupBoxCreation);
  edHote->SetBounds(664, 22, 186, 24);
  // The constructor sets this state again from the rights and the SNI support; after that, a click
  // on one of the boxes makes it follow cbHote.
  edHote->SetEnabled(false);
  BtnCreerLiaisons = new TVrButton(GroupBoxCreation);
  BtnCreerLiaisons->SetParent(GroupBoxCreation);
  BtnCreerLiaisons->SetCaption(LoadResString(FrameConfigAdminWindows_RS_CreerLiaisons));
  BtnCreerLiaisons->SetBounds(700, 66, 150, 28);
  // CreerLiaisons tells its refusals by exception. They stop here, where Echouer signals the
  // failure and shows the text.
  BtnCreerLiaisons->OnClick = [this](TControl*) {
    try {
      CreerLiaisons();
    } catch (const Exception& e) {
      Echouer(e.Message());
    }
  };

  ListeLiaisons = new TVrSkinListe(OngletLiaisons);
  ListeLiaisons->SetParent(OngletLiaisons);
  ListeLiaisons->SetAlign(TAlign::alClient);
  ListeLiaisons->SetOruOptions(static_cast<TOruOptions>((1u << AvecSuppression) | (1u << AvecModification)));
  ListeLiaisons->SetFixedRows(1);
  ListeLiaisons->SurSuppression = [this](TVrCustomSkinListe*) { SupprimerLiaisonSelectionnee(); };
}

void TFrameConfigAdminWindows::ConstruirePageServices() {
  OngletServices = new TVrTabSheet(this);
  OngletServices->SetPageControl(Onglets);
  OngletServices->SetCaption(LoadResString(FrameConfigAdminWindows_RS_OngletServices));

  PanelTitreServices = new TVrSkinPanel(OngletServices);
  PanelTitreServices->SetParent(OngletServices);
  PanelTitreServices->SetHeight(40);
  PanelTitreServices->SetAlign(TAlign::alTop);
  LabelTitreListeServices = new TVrLabel(PanelTitreServices);
  LabelTitreListeServices->SetParent(PanelTitreServices);
  LabelTitreListeServices->SetCaption(LoadResString(FrameConfigAdminWindows_RS_TitreListeServices));
  LabelTitreListeServices->SetBounds(KMarge, 12, 400, 20);
  VrbsSkinButtonRefresh = new TVrButton(PanelTitreServices);
  VrbsSkinButtonRefresh->SetParent(PanelTitreServices);
  VrbsSkinButtonRefresh->SetCaption(LoadResString(FrameConfigAdminWindows_RS_Actualiser));
  VrbsSkinButtonRefresh->Hint = LoadResString(FrameConfigAdminWindows_RS_ActualiserHint);
  VrbsSkinButtonRefresh->ShowHint = true;
  VrbsSkinButtonRefresh->SetBounds(PanelTitreServices->Width() - 108, 6, 100, 28);
  VrbsSkinButtonRefresh->SetAnchors(akTop | akRight);
  VrbsSkinButtonRefresh->OnClick = [this](TControl*) { ChargerServices(); };

  VrSkinGroupBoxInfoService = new TVrGroupBox(OngletServices);
  VrSkinGroupBoxInfoService->SetParent(OngletServices);
  VrSkinGroupBoxInfoService->SetCaption(LoadResString(FrameConfigAdminWindows_RS_ProprietesService));
  VrSkinGroupBoxInfoService->SetHeight(112);
  VrSkinGroupBoxInfoService->SetAlign(TAlign::alBottom);
  LabelDescription = new TVrLabel(VrSkinGroupBoxInfoService);
  LabelDescription->SetParent(VrSkinGroupBoxInfoService);
  LabelDescription->SetCaption(LoadResString(FrameConfigAdminWindows_RS_Description));
  LabelDescription->SetBounds(12, 24, 100, 20);
  LabelContenuDescription = new TVrLabel(VrSkinGroupBoxInfoService);
  LabelContenuDescription->SetParent(VrSkinGroupBoxInfoService);
  LabelContenuDescription->WordWrap = true;
  LabelContenuDescription->SetBounds(120, 24, 700, 36);
  LabelExecutable = new TVrLabel(VrSkinGroupBoxInfoService);
  LabelExecutable->SetParent(VrSkinGroupBoxInfoService);
  LabelExecutable->SetCaption(LoadResString(FrameConfigAdminWindows_RS_Executable));
  LabelExecutable->SetBounds(12, 72, 100, 20);
  EditExecutable = new TVrEdit(VrSkinGroupBoxInfoService);
  EditExecutable->SetParent(VrSkinGroupBoxInfoService);
  EditExecutable->SetReadOnly(true);
  EditExecutable->SetEnabled(false);
  EditExecutable->SetBounds(120, 68, 700, 24);
  // Both keep 24 pixels from the group box's right edge.
  for (TControl* c : {static_cast<TControl*>(EditExecutable), static_cast<TControl*>(LabelContenuDescription)})
    c->SetAnchors(akLeft | akTop | akRight);

  ListeServices = new TVrSkinListe(OngletServices);
  ListeServices->SetParent(OngletServices);
  ListeServices->SetAlign(TAlign::alClient);
  ListeServices->SetOruOptions(static_cast<TOruOptions>(1u << AvecMultiSelec));
  ListeServices->SetFixedRows(1);
  ListeServices->SetAvecBouton(bRecherche, true);
  ListeServices->SurSelection = [this](TVrCustomSkinListe*) { ListeServicesSurSelection(); };
  // The column is found by its name and the text is the one its cell shows. A title row or an
  // unknown name gives an empty hint.
  ListeServices->SurAccederHint = [this](TVrCustomSkinListe*, int ACol, int ARow, const std::string& ANomCol, int&) {
    if (ACol < 0 || ACol > 3) return std::string();
    for (TInfoColonneService* c : FColonnesServices)
      if (c->Nom == ANomCol) return c->Texte(ARow);
    return std::string();
  };

  ActionListServices = new TActionList(this);
  // AEtat is the state asked for and serves as the action's identity: 4 starts, 1 stops, 0
  // deletes. The same code later chooses the eligible services, the caption, the question and the
  // operation, so a new action needs a branch in each of those places.
  auto action = [this](const TResourceString& ACaption, uint32_t AEtat) {
    auto* a = new TAction(this);
    a->SetActionList(ActionListServices);
    // This caption lasts until the first update, when MettreAJourActionService replaces it with
    // the singular or plural text.
    a->SetCaption(LoadResString(ACaption) + " ...");
    a->OnUpdate = [this, AEtat](TCustomAction* A) { MettreAJourActionService(A, AEtat); };
    a->OnExecute = [this, AEtat](TCustomAction*) { ExecuterActionServices(AEtat); };
    return a;
  };
  ActionLancerService = action(FrameConfigAdminWindows_RS_LancerService, 4);
  ActionArreterService = action(FrameConfigAdminWindows_RS_ArreterService, 1);
  ActionSupprimerService = action(FrameConfigAdminWindows_RS_SupprimerService, 0);
  MenuServices = new TVrPopupMenu(this);
  MenuServices->OnPopup = [this](TComponent*) {
    // Updated as the menu opens, so that captions and enabled states match the current selection
    // and the states last loaded.
    for (TAction* a : {ActionLancerService, ActionArreterService, ActionSupprimerService}) (void)a->Update();
  };
}

void TFrameConfigAdminWindows::DonnerLignes(TVrSkinListe& AListe, size_t ANombre) {
  AListe.ChangerNombreLignes(static_cast<int>(ANombre), false);
}

// The column widths are measured on the form's canvas, so a list that has no form yet is passed
// over.
void TFrameConfigAdminWindows::AjusterColonnes() {
  for (TVrSkinListe* l : {ListeReservations, ListeLiaisons, ListeServices})
    if (l->FormeParente()) l->AjusterLargeursColonnes();
}

// Decides the highlight, not the presence of a row: reservations outside the filter stay in the
// list. The comparison ignores ASCII case, so the filter "app/" matches a ParamUrl of "App/v1". An
// empty filter highlights nothing.
bool TFrameConfigAdminWindows::ReservationFiltree(const TypeReservationUrl& AReservation) const {
  const std::string& filtre = FParam.FiltreReservations;
  if (filtre.empty()) return false;
  return CommenceSansCasseAscii(AReservation.PrefixeUrlDecompose.ParamUrl, filtre);
}

// The order of the steps matters. The lists are loaded before the requested prefix is looked for
// in them, the service action comes after the HTTP work, and the pages are decided last because
// that step changes FParam. An exception in a step abandons the steps after it. FParam is a copy
// that outlives the call: the highlight and PeutFermer read it later.
bool TFrameConfigAdminWindows::AppliquerParametres(const TypeParamConfigAdminWindows& AParam,
                                                   const IPtr<IAttente>& AAttente) {
  FParam = AParam;
  FAttente = AAttente;
  OngletReservations->SetTabVisible(Affiche(cawServeurHttp));
  OngletLiaisons->SetTabVisible(Affiche(cawServeurHttp));
  OngletServices->SetTabVisible(Affiche(cawServices));
  for (int i = 0; i < Onglets->PageCount(); ++i)
    if (Onglets->Pages(i)->TabVisible()) {
      Onglets->SetActivePageIndex(i);
      break;
    }
  Actualiser();
  // The service actions are offered through this popup menu, which the list receives for an
  // administrator and not in consultation.
  if (FEstAdministrateur && Affiche(cawServices)) {
    (void)TUtilAffichageListeActions::ConstruireMenu(ActionListServices, MenuServices->Items(), false);
    ListeServices->PopupMenu = MenuServices;
  }
  std::string explication = LoadResString(FrameConfigAdminWindows_RS_ExplicationReservations);
  if (!FParam.FiltreReservations.empty())
    explication += " " + Remplir(FrameConfigAdminWindows_RS_FiltreReservations_S, FParam.FiltreReservations);
  LabelExplicationReservations->SetCaption(explication + "\r\n" + LoadResString(FrameConfigAdminWindows_RS_Attention));

  // An empty text from the repair is harmless: WndProc shows nothing for it, and FMessageDiffere
  // stays free for the next message.
  if (FEstAdministrateur && !FParam.DossierConfig.empty()) PosterMessageDiffere(ReparerDossierDemandeur(FParam.DossierConfig));

  if (FParam.ChangerConfigHttpSysteme) {
    CopierConfigHttpVersSysteme();  // raises what stops it, as the other steps
    PosterMessageDiffere(LoadResString(FrameConfigAdminWindows_RS_ConfigHttpCopiee));
  }

  if (!FParam.UrlAReserver.empty()) {
    // This test must precede the next one, which goes through a pointer that is null when the HTTP
    // configuration could not be reached.
    if (FHttpIndisponible) throw Exception(LoadResString(FrameConfigAdminWindows_RS_ServiceHttpAbsent));
    if (FAdminConfigHttp->AccesRefuse()) throw Exception(LoadResString(FrameConfigAdminWindows_RS_AdministrateurRequis));
    // Selecting doubles as the existence test: a prefix already in the loaded list is selected,
    // and a missing one is created with the default rights. In consultation a missing prefix stops
    // the request, while one already reserved passes without a message.
    if (!SelectionnerReservation(FParam.UrlAReserver)) {
      if (!FEstAdministrateur) throw Exception(LoadResString(FrameConfigAdminWindows_RS_ConsultationSeule));
      FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(FParam.UrlAReserver, KSddlReservationParDefaut));
      // The new reservation has no row until the lists are reloaded, so the selection is tried
      // again afterwards.
      Actualiser();
      (void)SelectionnerReservation(FParam.UrlAReserver);
      PosterMessageDiffere(Remplir(FrameConfigAdminWindows_RS_PrefixeReserve_S, FParam.UrlAReserver));
    } else if (FEstAdministrateur) {
      PosterMessageDiffere(Remplir(FrameConfigAdminWindows_RS_PrefixeDejaReserve_S, FParam.UrlAReserver));
    }
  }

  if (FEstAdministrateur && FAdminConfigHttp && FAdminConfigHttp->SupporteSni()) {
    std::string hote = FParam.HotePourLiaisonSni;
    const auto debut = hote.find_first_not_of(" \t");
    // Trims blanks and tabs at both ends. For "  Host " the first kept character is at 2 and the
    // last at 5, so 4 characters are taken and "host" goes into the edit. A text of blanks alone
    // becomes empty and leaves the box as it was.
    hote = debut == std::string::npos ? std::string() : hote.substr(debut, hote.find_last_not_of(" \t") - debut + 1);
    if (!hote.empty()) {
      edHote->SetText(MinusculesAscii(hote));
      cbHote->SetChecked(true);
    }
  }

  // A request without a service action counts as successful from the start. One with an action
  // stays unsuccessful in consultation, where the action is not run.
  FActionReussie = FParam.ServiceWindows.Action == GASW_Aucune;
  if (FEstAdministrateur && FParam.ServiceWindows.Action != GASW_Aucune) {
    FActionReussie = ExecuterActionServiceWindows(FParam.ServiceWindows, FParam.ModeSilencieux, FParam.SansMessageReussite);
    ChargerServices();  // the page shows the services as the action left them
  }

  // The flag is tested before the pointer is used, because the configuration object does not exist
  // when the service is unavailable.
  if (Affiche(cawServeurHttp) && (FHttpIndisponible || FAdminConfigHttp->AccesRefuse())) {
    PosterMessageDiffere(LoadResString(FHttpIndisponible ? FrameConfigAdminWindows_RS_ServiceHttpAbsent
                                                         : FrameConfigAdminWindows_RS_ReservationsRefusees));
    // Clearing the bit makes the page count as not requested. When it was the only one, Affichages
    // becomes 0 and the method answers false, so the caller shows no window.
    FParam.Affichages &= ~(1u << cawServeurHttp);
    OngletReservations->SetTabVisible(false);
    OngletLiaisons->SetTabVisible(false);
    if (Affiche(cawServices)) Onglets->SetActivePage(OngletServices);
  }
  // This notice is lost if another text is already waiting, since PosterMessageDiffere keeps the
  // first one.
  if (!FEstAdministrateur && FParam.Affichages != 0)
    PosterMessageDiffere(LoadResString(FrameConfigAdminWindows_RS_ConsultationSeule));
  return FParam.Affichages != 0;
}

void TFrameConfigAdminWindows::Actualiser() {
  // The vectors are emptied before the condition, so a page that was not asked for or a refused
  // access ends with empty lists instead of the previous records.
  FReservations.clear();
  FDroits.clear();
  FLiaisons.clear();
  if (Affiche(cawServeurHttp) && FAdminConfigHttp && !FAdminConfigHttp->AccesRefuse()) {
    FReservations = FAdminConfigHttp->ListerReservationsUrl();
    // Sorting must come before the rights are worked out: FDroits is matched to FReservations by
    // index, and a later sort would put rights beside the wrong prefix.
    TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
    FDroits = TAdminConfigHttp::DroitsEnClair(FReservations, false);
    FLiaisons = FAdminConfigHttp->ListerLiaisonsCertificats();
  }
  DonnerLignes(*ListeReservations, FReservations.size());
  DonnerLignes(*ListeLiaisons, FLiaisons.size());
  const int hauteur = ListeReservations->Liste().DefaultRowHeight();
  // A reservation's row is as high as its rights need: with a default height of 20, rights on
  // three lines give 60. The fixed rows are added because heights are set by grid row, not by
  // record.
  for (size_t i = 0; i < FDroits.size(); ++i)
    ListeReservations->Liste().SetRowHeights(ListeReservations->FixedRows() + static_cast<int>(i),
                                             hauteur * NombreLignes(FDroits[i]));
  ChargerServices();
}

void TFrameConfigAdminWindows::ChargerServices() {
  // The selection is remembered by identifier, since a service may have another rank after the
  // reload. This must be read before FServices is replaced, because the selected ranks index the
  // old vector.
  std::set<std::string> selectionnes;
  for (const TypeInfosServiceNT& s : ServicesSelectionnes()) selectionnes.insert(s.Ident);
  FServices = Affiche(cawServices) ? TServiceControlManager::ListerServicesTremalin("", "", true)
                                   : std::vector<TypeInfosServiceNT>{};
  // Emptied before the row count changes; the old ranks would designate other services in the new
  // list.
  ListeServices->ViderSelection();
  DonnerLignes(*ListeServices, FServices.size());
  // Selection ranks start at 1 and do not count the title row, so service i is rank i + 1. A
  // selected service that has disappeared is simply not selected again.
  for (size_t i = 0; i < FServices.size(); ++i)
    if (selectionnes.count(FServices[i].Ident)) ListeServices->AjouterLigneSelection(static_cast<uint32_t>(i + 1));
  ListeServices->MettreAJour();
  // The details and the actions depend on both the selection and the states, so they are
  // recomputed even when the same services remain selected.
  ListeServicesSurSelection();
  AjusterColonnes();
}

std::vector<TypeInfosServiceNT> TFrameConfigAdminWindows::ServicesSelectionnes() const {
  std::vector<TypeInfosServiceNT> r;
  const TypeEnsemble<uint32_t> rangs = ListeServices->GetLignesSelectionnees();
  std::vector<uint32_t> tries;
  for (int32_t i = 0; i < rangs.Nombre(); ++i) tries.push_back(rangs.Lire(i));
  // Sorting gives the services in list order, which is also the order in which
  // ExecuterActionServices handles them. Rank 1 reads FServices[0], and ranks outside the vector
  // are ignored.
  std::sort(tries.begin(), tries.end());
  for (uint32_t rang : tries)
    if (rang >= 1 && rang <= FServices.size()) r.push_back(FServices[rang - 1]);
  return r;
}

void TFrameConfigAdminWindows::ListeServicesSurSelection() {
  const std::vector<TypeInfosServiceNT> s = ServicesSelectionnes();
  // One selected service shows its path and description. Two or more show their number in place of
  // the path, and none leaves both texts empty.
  if (s.size() == 1) {
    EditExecutable->SetText(s[0].Executable);
    LabelContenuDescription->SetCaption(s[0].Description);
    EditExecutable->SetEnabled(FEstAdministrateur);
  } else {
    EditExecutable->SetEnabled(false);
    EditExecutable->SetText(s.size() >= 2 ? Format(LoadResString(FrameConfigAdminWindows_RS_ServicesSelectionnes_D),
                                                   {static_cast<int32_t>(s.size())})
                                          : std::string());
    LabelContenuDescription->SetCaption("");
  }
  for (TAction* a : {ActionLancerService, ActionArreterService, ActionSupprimerService}) (void)a->Update();
}

std::vector<TypeInfosServiceNT> TFrameConfigAdminWindows::ServicesEligibles(uint32_t AEtatDemande) const {
  std::vector<TypeInfosServiceNT> r;
  for (const TypeInfosServiceNT& s : ServicesSelectionnes()) {
    // Stopping needs state 4; starting and deleting both need a stopped service, state 1 or 7.
    // With services in states 4, 1 and 2 selected, a stop keeps the first, a start or a deletion
    // keeps the second, and the third is kept by neither.
    const bool arrete = s.Etat == 1 || s.Etat == 7;
    if (AEtatDemande == 1 ? s.Etat == 4 : arrete) r.push_back(s);
  }
  return r;
}

void TFrameConfigAdminWindows::MettreAJourActionService(TCustomAction* AAction, uint32_t AEtatDemande) {
  // The number counts eligible services, not selected ones: three selected with one that can be
  // stopped gives an enabled action with the singular caption. The start captions are the initial
  // choice and the other two codes replace them.
  const size_t n = ServicesEligibles(AEtatDemande).size();
  AAction->SetEnabled(n >= 1);
  const TResourceString* un = &FrameConfigAdminWindows_RS_LancerService;
  const TResourceString* plusieurs = &FrameConfigAdminWindows_RS_LancerServices;
  if (AEtatDemande == 1) {
    un = &FrameConfigAdminWindows_RS_ArreterService;
    plusieurs = &FrameConfigAdminWindows_RS_ArreterServices;
  } else if (AEtatDemande == 0) {
    un = &FrameConfigAdminWindows_RS_SupprimerService;
    plusieurs = &FrameConfigAdminWindows_RS_SupprimerServices;
  }
  AAction->SetCaption(LoadResString(n >= 2 ? *plusieurs : *un));
}

void TFrameConfigAdminWindows::ExecuterActionServices(uint32_t AEtatDemande) {
  // Copies taken before the first operation: a refresh changes the list under the loop.
  const std::vector<TypeInfosServiceNT> eligibles = ServicesEligibles(AEtatDemande);
  if (eligibles.empty()) return;
  std::string question;
  // A single service is named in the question; several are asked about together, without their
  // names.
  if (eligibles.size() == 1) {
    const TResourceString& m = AEtatDemande == 4   ? FrameConfigAdminWindows_RS_DemarrerUn_S
                               : AEtatDemande == 1 ? FrameConfigAdminWindows_RS_ArreterUn_S
                                                   : FrameConfigAdminWindows_RS_SupprimerUn_S;
    question = Remplir(m, eligibles[0].Titre);
  } else {
    question = LoadResString(AEtatDemande == 4   ? FrameConfigAdminWindows_RS_DemarrerPlusieurs
                             : AEtatDemande == 1 ? FrameConfigAdminWindows_RS_ArreterPlusieurs
                                                 : FrameConfigAdminWindows_RS_SupprimerPlusieurs);
  }
  if (DemanderConfirmationSimple(question, "") != mrYes) return;
  // One confirmation covers the whole group. The first service that fails ends the loop, and those
  // after it are not attempted.
  for (const TypeInfosServiceNT& s : eligibles)
    if (!ExecuterOperationService(s, AEtatDemande)) break;
}

bool TFrameConfigAdminWindows::ExecuterOperationService(const TypeInfosServiceNT& AService, uint32_t AEtatDemande) {
  std::vector<std::string> messages;
  const bool reussi = OperationSurService(AService.Ident, AEtatDemande, FAttente, messages);
  // The list is reloaded before the messages are shown and after a failure too, so it already
  // gives the states the operation left when the user reads them.
  ChargerServices();
  if (!reussi) SignalerEchec();
  for (const std::string& m : messages) Message(m);
  return reussi;
}

bool TFrameConfigAdminWindows::ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction,
                                                            bool ASilencieux, bool ASansMessageReussite) {
  std::vector<std::string> messages;
  // The leading :: reaches the free function of the same name. Without it the name would be looked
  // up in the class and find this method, which takes other parameters.
  const bool reussi = ::ExecuterActionServiceWindows(AAction, ASilencieux, ASansMessageReussite, FAttente, messages);
  if (!reussi) SignalerEchec();
  for (const std::string& m : messages) Message(m);
  return reussi;
}

// Looks for an exact match, case included, in the records already loaded. It adds the line to the
// selection without emptying it first, so a caller that wants this line alone calls ViderSelection
// before, as CreerReservation does.
bool TFrameConfigAdminWindows::SelectionnerReservation(const std::string& APrefixe) {
  for (size_t i = 0; i < FReservations.size(); ++i) {
    if (FReservations[i].PrefixeUrl != APrefixe) continue;
    ListeReservations->AjouterLigneSelection(static_cast<uint32_t>(i + 1));
    const TypeUrlDecomposee& u = FReservations[i].PrefixeUrlDecompose;
    // An HTTPS address also needs a certificate binding on its port, so the port is carried to the
    // bindings page: a prefix on 8443 puts 8443 in the edit. Other prefixes leave the edit alone.
    if (u.Https) EdPortTcp->SetValue(u.PortTcp);
    return true;
  }
  return false;
}

void TFrameConfigAdminWindows::SupprimerReservationSelectionnee() {
  if (!FEstAdministrateur || !FAdminConfigHttp || ListeReservations->GetNombreSelectionnees() < 1) return;
  // Both the argument and the result count from 1: this asks for the first selected line, and rank
  // 1 is record 0.
  const uint32_t rang = ListeReservations->GetLigneSelectionnee(1);
  if (rang < 1 || rang > FReservations.size()) return;
  // A copy, because Actualiser empties FReservations and the last message still needs the prefix.
  const TypeReservationUrl r = FReservations[rang - 1];
  if (DemanderConfirmationSimple(Remplir(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S, r.PrefixeUrl),
                                 "") != mrYes)
    return;
  // A failure here is not caught in this method: the exception leaves before the selection or the
  // list is touched, and no success is announced.
  FAdminConfigHttp->SupprimerReservation(r);
  ListeReservations->ViderSelection();
  Actualiser();
  Message(Remplir(FrameConfigAdminWindows_RS_ReservationSupprimee_S, r.PrefixeUrl));
}

void TFrameConfigAdminWindows::SupprimerLiaisonSelectionnee() {
  if (!FEstAdministrateur || !FAdminConfigHttp || ListeLiaisons->GetNombreSelectionnees() < 1) return;
  const uint32_t rang = ListeLiaisons->GetLigneSelectionnee(1);
  if (rang < 1 || rang > FLiaisons.size()) return;
  // Copied for the same reason as a reservation: the final message reads it after the vector has
  // been rebuilt.
  const TypeLiaisonCertificat l = FLiaisons[rang - 1];
  if (DemanderConfirmationSimple(Remplir(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S, l.ObjetCertificat),
                                 "") != mrYes)
    return;
  FAdminConfigHttp->SupprimerLiaisonCertificat(l);
  ListeLiaisons->ViderSelection();
  Actualiser();
  Message(Remplir(FrameConfigAdminWindows_RS_LiaisonSupprimee_S, l.ObjetCertificat));
}

void TFrameConfigAdminWindows::SurChangementTypesLiaisons() {
  edHote->SetEnabled(cbHote->Checked());
  // The number of ticked boxes is the number of bindings a click would ask for. One gives the
  // singular caption; none or several give the plural, and none also disables the button.
  const int n = int(cbHote->Checked()) + int(cbDefautIpV4->Checked()) + int(cbDefautIpV6->Checked());
  BtnCreerLiaisons->SetCaption(LoadResString(n == 1 ? FrameConfigAdminWindows_RS_CreerLiaison
                                                    : FrameConfigAdminWindows_RS_CreerLiaisons));
  BtnCreerLiaisons->SetEnabled(FEstAdministrateur && n != 0);
}

void TFrameConfigAdminWindows::CreerReservationEnPlace(TypeToucheDeValidation& AToucheFinale) {
  TTremalinListe& g = ListeReservations->Liste();
  std::string prefixe = LoadResString(FrameConfigAdminWindows_RS_PrefixeInitial);
  TypeToucheDeValidation touche = tvAucune;
  // On the creation line, Tab and the right arrow at the end validate as Return does.
  const bool pris = SaisirTexteEnPlace(&g, static_cast<int>(TAdminConfigHttp::KLongueurMaxPrefixeUrl), false, true,
                                       nullptr, touche, prefixe);
  // The key that ended the input goes back to the list in each case, including when nothing is
  // created.
  AToucheFinale = touche;
  // Creation needs an accepted text and Return as the final key. The answer can be ignored because
  // CreerReservation tells both success and failure to the user itself.
  if (pris && touche == tvRetour) (void)CreerReservation(prefixe);
}

bool TFrameConfigAdminWindows::CreerReservation(const std::string& APrefixe) {
  if (!FEstAdministrateur || !FAdminConfigHttp) return false;
  try {
    FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(APrefixe, KSddlReservationParDefaut));
  } catch (const Exception& e) {
    // The refusal is reported before the lists are touched, so the selection stays as it was.
    Echouer(e.Message());
    return false;
  }
  // The list is sorted, so the new prefix can shift the ranks of those after it; an old selection
  // would then point at another reservation.
  ListeReservations->ViderSelection();
  Actualiser();
  (void)SelectionnerReservation(APrefixe);
  Message(Remplir(FrameConfigAdminWindows_RS_PrefixeReserve_S, APrefixe));
  return true;
}

void TFrameConfigAdminWindows::EditerDroitsReservation(size_t AIndice) {
  if (!FEstAdministrateur || !FAdminConfigHttp || AIndice >= FReservations.size()) return;
  // A copy is needed twice: to restore the former rights if the new ones are refused, and to find
  // the row again after Actualiser has rebuilt the vector.
  const TypeReservationUrl ancienne = FReservations[AIndice];
  // Full access shows as both rights ticked.
  std::string sddl = RemplacerTout(ancienne.Sddl, "GA", "GXGW");
  // The two masks are the Windows generic execute and generic write rights, written GX and GW in
  // SDDL. That is why GA is first spread into GXGW: the editor is offered these two rights and no
  // full access.
  const std::vector<TypeDroitPropose> droits = {{0x20000000u, LoadResString(FrameConfigAdminWindows_RS_DroitEcouter)},
                                                {0x40000000u, LoadResString(FrameConfigAdminWindows_RS_DroitDeleguer)}};
  bool change = false;
  try {
    TEditeurSddl editeur;
    change = editeur.Editer(this, ancienne.PrefixeUrl, sddl, droits);
  } catch (const Exception& e) {
    Echouer(e.Message());
    return;
  }
  if (!change) return;
  // The reverse of the replacement made before editing: "D:(A;;GXGW;;;WD)" becomes
  // "D:(A;;GA;;;WD)". An entry with one of the two rights is unchanged.
  sddl = RemplacerTout(sddl, "GXGW", "GA");
  // Drops the AR flag when it directly follows the DACL mark: "D:AR(A;;GX;;;WD)" becomes
  // "D:(A;;GX;;;WD)". Four characters are replaced by two, which leaves the entries intact.
  if (const size_t p = sddl.find("D:AR"); p != std::string::npos) sddl.replace(p, 4, "D:");
  try {
    // The rights are changed by deleting the reservation and creating it again under the same
    // prefix, so the order of the two calls cannot be reversed.
    FAdminConfigHttp->SupprimerReservation(ancienne);
    try {
      FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(ancienne.PrefixeUrl, sddl));
    } catch (const Exception&) {
      // The reservation is not lost for a refused change: the former rights come back.
      FAdminConfigHttp->CreerReservation(ancienne);
      // The refusal goes on to the outer handler, which tells it once the former reservation is
      // back.
      throw;
    }
  } catch (const Exception& e) {
    Echouer(e.Message());
  }
  // Runs after a success and after a reported failure alike, so the list shows what the system
  // really holds.
  Actualiser();
  (void)SelectionnerReservation(ancienne.PrefixeUrl);
}

void TFrameConfigAdminWindows::AfficherCertificatLiaison(size_t AIndice) {
  if (AIndice >= FLiaisons.size()) return;
  const TypeLiaisonCertificat& l = FLiaisons[AIndice];
  IPtr<ICertificat> c;
  try {
    c = l.GetObjetCertificat();
  } catch (const Exception&) {
  }
  // A store that cannot be read and a certificate that is absent end in the same message, with the
  // thumbprint and the store. An empty store name is shown as "MY".
  if (!c) {
    Message(Format(LoadResString(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS),
                   {OctetsEnHexa(l.EmpreinteCertificat, true), l.NomMagasin.empty() ? std::string("MY") : l.NomMagasin}));
    return;
  }
  AfficherCertificat(c, this);
}

void TFrameConfigAdminWindows::ImporterCertificats() {
  if (!FEstAdministrateur) return;
  IPtr<IMagasinCertificats> magasin;
  try {
    // "MY" is the Windows name of the personal store. CreerLiaisons offers certificates from the
    // same store, so what is imported here can be chosen there.
    magasin = OuvrirMagasinCertificats("MY", true);
  } catch (const Exception& e) {
    Echouer(e.Message());
    return;
  }
  if (LancerAssistantImportCertificats(this, LoadResString(FrameConfigAdminWindows_RS_TitreImport), magasin, true, FAttente) > 0)
    Actualiser();  // a binding's certificate may have come
}

// Checks the port and the host before asking for a certificate, so that a mistake in the form
// costs the user no choice. Errors leave by exception for the button's handler; giving up the
// choice of a certificate ends quietly.
void TFrameConfigAdminWindows::CreerLiaisons() {
  if (!FEstAdministrateur || !FAdminConfigHttp) return;
  const int32_t port = EdPortTcp->Value();
  if (port < 1 || port > 65535) throw Exception(LoadResString(FrameConfigAdminWindows_RS_PortIncorrect));
  std::string hote;
  // The host is read only when its box is ticked, so a text left in the edit does not hinder the
  // creation of the default bindings.
  if (cbHote->Checked()) {
    hote = edHote->Text();
    const size_t debut = hote.find_first_not_of(" \t");
    hote = debut == std::string::npos ? std::string() : hote.substr(debut, hote.find_last_not_of(" \t") - debut + 1);
    if (hote.empty()) throw Exception(LoadResString(FrameConfigAdminWindows_RS_HoteObligatoire));
  }
  IPtr<ICertificat> certificat = ChoisirCertificatDansMagasin(OuvrirMagasinCertificats("MY", true), this);
  if (!certificat) return;
  // Done before the key's rights or any binding is touched: an exception here leaves both as they
  // were.
  VerifierCertificatServeur(certificat);
  try {
    certificat->ModifierDroitsClePrivee(KSddlClePriveeLiaison);
  } catch (const Exception&) {
    // The key keeps the rights it had; the binding works for the server that can read it.
  }
  // The model carries what the bindings have in common: thumbprint, store and application
  // identifier. Each block below copies it and adds its address, and the first also adds the host.
  TypeLiaisonCertificat modele;
  modele.EmpreinteCertificat = certificat->GetEmpreinte(crypto::AlgoSha1);
  modele.NomMagasin = "MY";
  // The result of the parse is used directly, so the constant must remain a well-formed GUID.
  modele.AppId = *TGUID::TryParse(KAppIdLiaisons);
  auto adresse = [&](int AFamille) {
    // Only the family and the port are filled in; the address itself keeps its initial value. The
    // port is stored in network order, so 443, 0x01BB, is laid down as the bytes 01 BB.
    TAdresseSocket a{};
    if (AFamille == AF_INET6) {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(static_cast<uint16_t>(port));
    } else {
      auto& v4 = reinterpret_cast<sockaddr_in&>(a);
      v4.sin_family = AF_INET;
      v4.sin_port = htons(static_cast<uint16_t>(port));
    }
    return a;
  };
  // Counts the bindings made so far. A failure after the first does not undo it, it only has the
  // list reloaded before the exception goes on; at the end the count chooses the singular or
  // plural message.
  int creees = 0;
  try {
    if (cbHote->Checked()) {
      try {
        // The certificate is tried against the host name before the binding exists, so a mismatch
        // creates nothing. Whatever the test raises is replaced by one message naming the host.
        TesterEchangeTLS(hote, certificat);
      } catch (const std::exception&) {
        throw Exception(Remplir(FrameConfigAdminWindows_RS_CertificatHoteRefuse_S, hote));
      }
      TypeLiaisonCertificat l = modele;
      l.MasqueReseau = adresse(AF_INET);
      // Stored in lower case, as AppliquerParametres does with the host that comes from a request.
      l.Hote = MinusculesAscii(hote);
      FAdminConfigHttp->CreerLiaisonCertificat(l);
      ++creees;
    }
    if (cbDefautIpV4->Checked()) {
      TypeLiaisonCertificat l = modele;
      l.MasqueReseau = adresse(AF_INET);
      FAdminConfigHttp->CreerLiaisonCertificat(l);
      ++creees;
    }
    if (cbDefautIpV6->Checked()) {
      TypeLiaisonCertificat l = modele;
      l.MasqueReseau = adresse(AF_INET6);
      FAdminConfigHttp->CreerLiaisonCertificat(l);
      ++creees;
    }
  } catch (const Exception&) {
    if (creees > 0) Actualiser();  // what was made before the failure shows
    throw;
  }
  // With no box ticked nothing was made, so there is neither a reload nor a message.
  if (creees == 0) return;
  Actualiser();
  Message(LoadResString(creees == 1 ? FrameConfigAdminWindows_RS_LiaisonCreee : FrameConfigAdminWindows_RS_LiaisonsCreees));
}

// Holds the window open in one case: an administrator asked for an HTTPS prefix, it is reserved,
// and its port fails the binding check. The user can still insist on closing.
bool TFrameConfigAdminWindows::PeutFermer() {
  if (!FEstAdministrateur || FParam.UrlAReserver.empty() || !FAdminConfigHttp) return true;
  TypeReservationUrl r;
  r.PrefixeUrl = FParam.UrlAReserver;
  // The search receives the prefix alone, and the decomposed address is read only once it has
  // succeeded. A prefix that is no longer reserved, or is not HTTPS, needs no certificate and lets
  // the window close.
  if (!FAdminConfigHttp->ChercherReservationParPrefixe(r) || !r.PrefixeUrlDecompose.Https) return true;
  const uint16_t port = r.PrefixeUrlDecompose.PortTcp;
  try {
    // A missing or unsuitable binding comes as an exception, whose text becomes the beginning of
    // the question. Answering Yes closes all the same; another answer leads to the bindings page.
    FAdminConfigHttp->VerifierLiaisonsCertificatsAveclePort(port);
    return true;
  } catch (const Exception& e) {
    if (DemanderConfirmationSimple(e.Message() + "\r\n" + LoadResString(FrameConfigAdminWindows_RS_FermerMalgreTout), "") ==
        mrYes)
      return true;
  }
  // The HTTPS address has no certificate yet: the bindings page, its port filled in.
  EdPortTcp->SetValue(port);
  if (Affiche(cawServeurHttp)) Onglets->SetActivePage(OngletLiaisons);
  return false;
}

void TFrameConfigAdminWindows::KeyDownCadre(uint16_t& AKey, TShiftState) {
  if (AKey != KToucheF5) return;
  Actualiser();
  // Zero marks the key as handled, so that it is not processed further after the refresh.
  AKey = 0;
}

void TFrameConfigAdminWindows::Message(const std::string& ATexte) { (void)AfficherMessageOk(ATexte); }

void TFrameConfigAdminWindows::SignalerEchec() {
  // The callback is optional: the modal dialog does not set it, and OuvrirEcranConfigAdminWindows
  // accepts an empty one.
  if (SurEchec) SurEchec();
}

void TFrameConfigAdminWindows::Echouer(const std::string& ATexte) {
  // Signalled before the text is shown, so the owner of the callback knows of the failure without
  // waiting for the user to close the message.
  SignalerEchec();
  Message(ATexte);
}

void TFrameConfigAdminWindows::PosterMessageDiffere(const std::string& ATexte) {
  if (!FMessageDiffere.empty()) return;  // one at a time: a second one is dropped
  FMessageDiffere = ATexte;
  // Posted instead of shown, so the text appears when the message loop next runs, after the
  // request has been applied. When no page remains, the modal path calls ProcessMessages to let it
  // appear.
  Application().PostMessage(this, WM_MESSAGE_DIFFERE);
}

void TFrameConfigAdminWindows::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_MESSAGE_DIFFERE) {
    // Taken out of the field before it is shown, so that a text posted while the message is on
    // screen is accepted instead of dropped.
    const std::string texte = std::move(FMessageDiffere);
    // A moved-from string has no guaranteed content, and PosterMessageDiffere takes a non-empty
    // field as a message still waiting, so the field is emptied explicitly.
    FMessageDiffere.clear();
    if (!texte.empty()) Message(texte);
    return;
  }
  TVrSkinFrame::WndProc(AMessage);
}
