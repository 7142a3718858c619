// GTK's native file chooser: a portal dialog when the desktop offers one, GTK's own chooser
// otherwise. It runs modally on GTK's nested loop; our windows keep their back-stores on screen.
#include <gtk/gtk.h>

#include <sstream>

#include "platform/ws/DialogueFichiers.h"

bool ChoisirFichiersGtk(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers);

namespace {
// The window of ours that has the keyboard: the chooser stays above it.
GtkWindow* FenetreParente() {
  GList* liste = gtk_window_list_toplevels();
  GtkWindow* parent = nullptr;
  for (GList* l = liste; l; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data))) parent = GTK_WINDOW(l->data);
  g_list_free(liste);
  return parent;
}
}  // namespace

bool ChoisirFichiersGtk(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers) {
  const GtkFileChooserAction action = ADemande.Enregistrer ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialogue = gtk_file_chooser_native_new(
      ADemande.Titre.empty() ? nullptr : ADemande.Titre.c_str(), FenetreParente(), action,
      ADemande.LibelleOk.empty() ? nullptr : ADemande.LibelleOk.c_str(), nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialogue);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogue), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, ADemande.MultiSelection && !ADemande.Enregistrer);
  if (ADemande.Enregistrer) gtk_file_chooser_set_do_overwrite_confirmation(chooser, ADemande.ConfirmerEcrasement);
  gtk_file_chooser_set_show_hidden(chooser, ADemande.AfficherCaches);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!ADemande.Dossier.empty()) gtk_file_chooser_set_current_folder(chooser, ADemande.Dossier.c_str());
  for (const TTypeFichier& t : ADemande.Types) {
    GtkFileFilter* filtre = gtk_file_filter_new();
    gtk_file_filter_set_name(filtre, t.Libelle.c_str());
    std::istringstream motifs(t.Masque);
    std::string motif;
    while (std::getline(motifs, motif, ';'))
      if (!motif.empty()) gtk_file_filter_add_pattern(filtre, motif.c_str());
    gtk_file_chooser_add_filter(chooser, filtre);  // the chooser takes the floating reference
  }
  const bool confirme = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialogue)) == GTK_RESPONSE_ACCEPT;
  if (confirme) {
    GSList* noms = gtk_file_chooser_get_filenames(chooser);
    for (GSList* n = noms; n; n = n->next) {
      AFichiers.emplace_back(static_cast<const char*>(n->data));
      g_free(n->data);
    }
    g_slist_free(noms);
  }
  g_object_unref(dialogue);
  return confirme && !AFichiers.empty();
}
