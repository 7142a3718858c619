#pragma once
// The list benchmarks' window: a form of 640 x 480 on the headless screen holding a skinned list of
// N clients with their six columns, shown; AAvantAffichage sets the list up before it shows.

#include <functional>

#include "TableClientsBench.h"
#include "list/VrSkinListe.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"

namespace benchliste {

struct TFenetreListeClients {
  TTableClients Table;
  TForm* Forme = nullptr;
  TVrSkinListe* Liste = nullptr;
  TFenetreListeClients(TEcranVirtuel& AEcran, int ALignes, const std::function<void(TVrSkinListe&)>& AAvantAffichage = {}) {
    Table.Remplir(ALignes);
    Forme = Application().CreateForm<TForm>();
    Forme->SetBounds(0, 0, 640, 480);
    Liste = new TVrSkinListe(Forme);
    Liste->SetParent(Forme);
    Liste->SetBounds(0, 0, 620, 460);
    AjouterColonnesClients(*Liste, Table);
    Liste->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    if (AAvantAffichage) AAvantAffichage(*Liste);
    Forme->Show();
    AEcran.Pilote.JusquAuRepos();
  }
  ~TFenetreListeClients() { Liste->SetInterfaceurListe(nullptr); }
  TFenetreListeClients(const TFenetreListeClients&) = delete;
  TFenetreListeClients& operator=(const TFenetreListeClients&) = delete;
};

}  // namespace benchliste
