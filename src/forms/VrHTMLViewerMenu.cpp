/*
 * Fills the viewer's context menu and carries out its commands: debug outlines, the parent chain,
 * the tree debugger, the source editor and saving a copy to open. Menu entries are addressed by
 * fixed index, so ConstruireMenu has to fill FMenu before the other methods touch it.
 * MenuContextuel stores the clicked point, and the commands that need a node hit-test that point
 * when they run. The debugger's window can go by its own close, by the menu or with its owner, and
 * each path clears the shared pointers so that the others find nothing left to do.
 */
#include "forms/VrHTMLViewerMenu.h"

#include <filesystem>

#include "core/DateHeure.h"
#include "core/OptionsLibrairies.h"
#include "core/ProcessusExterne.h"
#include "core/VrTickCount.h"
#include "forms/I_Toast.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrUtilitairesControles.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/fs/FichierAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"

RESOURCESTRING(VrHTMLViewerMenu_RS_NomsPris_S, "Aucun nom libre pour enregistrer le document sous \"%0:s\".");

namespace {
// The factory the component registry holds for I (nil while none is registered).
template <class I>
IPtr<I> FabriqueOutil(IPtr<IInterface> (IInstanciateursServicesComposants::*AOperation)()) {
  // Stays null when there is no registry or when what the operation returns does not support I, so
  // callers test the result before using it.
  IPtr<I> f;
  if (const auto& registre = InstanciateursServicesComposants()) (void)Supports(((*registre).*AOperation)(), f);
  return f;
}
}  // namespace

// Handlers look entries up by index at click time instead of keeping references, so reassigning
// the vector does not leave them dangling.
void TVrCustomHTMLViewer::ConstruireMenu() {
  FMenu.assign(emNombre, {});
  // The check mark flips before AEnsuite runs, so the follow-up reads the new state: clicking an
  // unchecked emDebugger calls AfficherDebugger(true).
  auto basculer = [this](int I, std::function<void()> AEnsuite) {
    return [this, I, AEnsuite] {
      FMenu[I].Checked = !FMenu[I].Checked;
      AEnsuite();
    };
  };
  FMenu[emContoursBlocs] = {LoadResString(VrHTMLViewer_RS_ContoursBlocs), true, true, false, basculer(emContoursBlocs, [this] { Dessiner(); })};
  FMenu[emContoursInlines] = {LoadResString(VrHTMLViewer_RS_ContoursInlines), true, true, false, basculer(emContoursInlines, [this] { Dessiner(); })};
  FMenu[emParents] = {LoadResString(VrHTMLViewer_RS_Parents), true, true, false, [this] { AfficherParents(); }};
  FMenu[emDebugger] = {LoadResString(VrHTMLViewer_RS_Debugger), true, true, false, basculer(emDebugger, [this] { AfficherDebugger(FMenu[emDebugger].Checked); })};
  FMenu[emSource] = {LoadResString(VrHTMLViewer_RS_Source), true, true, false, [this] { VoirSource(false); }};
  FMenu[emSauver] = {LoadResString(VrHTMLViewer_RS_Sauver), true, true, false, [this] { SauverEtOuvrir(); }};
  FMenu[emExtraire] = {LoadResString(VrHTMLViewer_RS_Extraire), true, true, false, [this] { VoirSource(true); }};
  FMenu[emNavigation] = {LoadResString(VrHTMLViewer_RS_Navigation), true, false, false, {}};
  FMenu[emRecharger] = {LoadResString(VrHTMLViewer_RS_Recharger), true, true, false, [this] { Recharger(); }};
  FMenu[emSeparateur] = {"-", true, true, false, {}};
  FMenu[emCopier] = {LoadResString(VrHTMLViewer_RS_CopySelection), true, true, false, [this] { CopierSelection(); }};
  FMenu[emTexteBrut] = {LoadResString(VrHTMLViewer_RS_TransformPlainText), true, true, false, [this] {
                          if (TSystemeFenetres* s = TSystemeFenetres::Courant()) s->EcrirePressePapiers(TexteBrut());
                        }};
}

void TVrCustomHTMLViewer::MenuContextuel(TPoint AClient) {
  const bool debug = OptionsLibrairiesGlobales().debug;
  // Relies on the order of the indexes: everything from 0 up to and including the separator is a
  // developer entry, while copy and plain text come after it.
  for (int i = 0; i <= emSeparateur; ++i) FMenu[i].Visible = debug;
  FMenu[emCopier].Enabled = !FSelection.empty();
  FMenu[emCopier].Visible = SelectText;
  FMenu[emTexteBrut].Visible = true;
  // Kept in client coordinates and converted when a command runs: with the view scrolled to 300, a
  // click at (10, 20) is looked up at (10, 320) in the document.
  FPointMenu = AClient;
  // Runs after the defaults are set, so a handler can still change the entries through Menu()
  // before they are shown.
  if (OnBeforePopup) OnBeforePopup(this);
  if (OnAfficherMenu) OnAfficherMenu(this, ClientToScreen(AClient));
}

TDbgCommandList TVrCustomHTMLViewer::CommandesDebug() {
  TDbgCommandList l;
  // The number given with each command is its index in FMenu, so numbers may skip where an entry
  // is a separator or has no handler.
  for (size_t i = 0; i < FMenu.size(); ++i)
    if (FMenu[i].Caption != "-" && FMenu[i].OnClick) l.push_back({FMenu[i].Caption, static_cast<int>(i), FMenu[i].OnClick});
  return l;
}

std::string TVrCustomHTMLViewer::TexteBrut() { return TexteBrutDocument(*FDocument); }

void TVrCustomHTMLViewer::AfficherParents() {
  FParentsAffiches.clear();
  THtmlContent* n = nullptr;
  const TPoint p = VersDocument(FPointMenu.X, FPointMenu.Y);
  if (!FDocument->HitTest(p.X, p.Y, n)) return;
  // Goes from the innermost node outwards and stops before the document itself, which is not
  // listed.
  for (; n && n != FDocument.get(); n = n->Parent()) FParentsAffiches.push_back(n);
  Invalidate();
}

// Takes the check marks from FDebugger itself, which undoes the flip made by the click when no
// debugger could be opened.
void TVrCustomHTMLViewer::MettreAJourMenuDebugger() {
  FMenu[emNavigation].Enabled = FDebugger != nullptr;
  FMenu[emNavigation].Checked = FDebugger != nullptr;
  FMenu[emDebugger].Checked = FDebugger != nullptr;
  Invalidate();
}

void TVrCustomHTMLViewer::AfficherDebugger(bool AOuvrir) {
  const auto fabrique = AOuvrir ? FabriqueOutil<IInstanciateurTVDebugger>(&IInstanciateursServicesComposants::InstanciateurTVDebugger)
                                : nullptr;
  if (AOuvrir && fabrique && FDispose) {
    if (FDebugger && FDebugger->Fenetre() && FDebugger->Fenetre()->Visible()) return;
    if (!FDebugger) FDebugger = fabrique->CreerDebugger(this);
    if (FDebugger) {
      FDebugger->Montrer();
      if (TForm* f = FDebugger->Fenetre()) {
        // The window may go with its owner before the viewer does.
        FFenetreDebug = f;
        // Worked out while both objects are alive, because Notification must decide during
        // destruction without calling the debugger.
        FDebuggerEstFenetre = dynamic_cast<TForm*>(FDebugger.get()) == f;
        f->FreeNotification(this);
        f->OnClose = [this, f](TForm*, TCloseAction& AAction) {
          AAction = TCloseAction::caFree;
          // FRectDebug is static, so the last window position is shared by all viewers.
          FRectDebug = f->BoundsRect();
          FDebugger = nullptr;
          // Once cleared, the removal notice that follows the form's destruction no longer matches
          // in Notification.
          FFenetreDebug = nullptr;
          MettreAJourMenuDebugger();
        };
        f->Show();
        AppliquerRectangleFenetreDebug(FRectDebug, f);
      }
    }
  } else if (FDebugger) {
    // The window has to be fetched first, since it is reached through the reference dropped on the
    // next line.
    TForm* f = FDebugger->Fenetre();
    FDebugger = nullptr;  // released before its window goes
    FFenetreDebug = nullptr;
    if (f) {
      FRectDebug = f->BoundsRect();
      // Detached so that the close handler cannot run while the form is being deleted.
      f->OnClose = nullptr;
      delete f;
    }
  }
  MettreAJourMenuDebugger();
}

void TVrCustomHTMLViewer::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomControl::Notification(AComponent, AOperation);
  if (AOperation == TOperation::opRemove && AComponent && AComponent == FFenetreDebug) {
    // The window is being destroyed: when it is the debugger itself, its interface is dropped
    // without a call into it; a debugger of its own is released.
    if (FDebuggerEstFenetre) (void)FDebugger.Detacher();
    else FDebugger = nullptr;
    FFenetreDebug = nullptr;
    FNoeudDebug = nullptr;
  }
}

void TVrCustomHTMLViewer::DessinerBoitesDebug(THtmlContent* AHC) {
  if (!AHC) return;
  FNoeudDebug = AHC;
  Invalidate();
}

void TVrCustomHTMLViewer::VoirSource(bool AExtraire) {
  if (!FMemoDebug) {
    const auto fabrique = FabriqueOutil<IInstanciateurMemoDebugger>(&IInstanciateursServicesComposants::InstanciateurMemoDebugger);
    if (!fabrique) return;
    FMemoDebug = fabrique->CreerMemoDebugger(this);
    if (!FMemoDebug) return;
  }
  std::string texte;
  // Stays empty for an extract: only the whole document can be written back, through SetHTML.
  TApplyProc appliquer;
  if (AExtraire) {
    THtmlContent* n = nullptr;
    const TPoint p = VersDocument(FPointMenu.X, FPointMenu.Y);
    if (!FDocument->HitTest(p.X, p.Y, n)) return;
    texte = FDocument->GetNodeText(n);
  } else {
    texte = FDocument->HTMLString();
    appliquer = [this](const std::string& ATexte) { SetHTML(ATexte); };
  }
  (void)FMemoDebug->AfficherSourceHTML(texte, FRectDebug, appliquer);
}

void TVrCustomHTMLViewer::SauverEtOuvrir() {
  // The day and month names of the user's regional settings, not those of the C library's locale.
  const std::string quand = FormatDateTime("ddd dd mmm hh\"h\"nn ss", MillisecondesVersDateHeure(HeureSystemeMs(), false));
  const std::string nom = "Html " + (ApplicationSiCreee() ? ApplicationSiCreee()->Name : std::string()) + " - " + quand;
  // In the user's private temporary folder, under a name nobody else chose first: a file or link
  // already there is never opened, and two saves within a second keep two files.
  const std::string dossier = DossierTemporairePrive();
  std::filesystem::path chemin = std::filesystem::path(dossier) / (nom + ".html");
  // Tries the plain name, then " (2)" up to " (999)", and throws once that last one fails too.
  for (int n = 2; !CreerFichierNouveau(chemin.string(), FDocument->HTMLString()); ++n) {
    if (n >= 1000) throw EInOutError(FormatRes(VrHTMLViewerMenu_RS_NomsPris_S, {chemin.string()}));
    chemin = std::filesystem::path(dossier) / (nom + " (" + std::to_string(n) + ").html");
  }
  // Set only after the file has been created, so a failed save keeps the previous path.
  FDernierFichier = chemin.string();
  OuvrirDocument(FDernierFichier, "open");
}
