/*
 * Rebuilds a popup menu from a list of entries each time the popup calls OnInitBeforePopup. An
 * entry can point to an existing menu item, carry its own caption or hold a list of sub-entries;
 * Remplir sorts the entries, copies the state of their sources into fresh items and puts
 * separators between groups. Because the copies are made anew, a change to a source shows at the
 * next fill. A watcher component links model and popup so that either can be destroyed first.
 */
#include "forms/MenuContextuel.h"

#include <algorithm>

#include "core/GestionIcu.h"
#include "platform/ui/Application.h"

// ---- entries ----

TMenuContextuelItem::TMenuContextuelItem(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre, const std::string& ACaption,
                                         int32_t AImage, int32_t AImageDesactivee)
    : Source(ASource), Groupe(AGroupe), Ordre(AOrdre), Image(AImage), ImageDesactivee(AImageDesactivee), CaptionEntree(ACaption) {}

TMenuContextuelItem::~TMenuContextuelItem() = default;

// An entry without a source counts as visible and enabled, and the setters then do nothing.
bool TMenuContextuelItem::Visible() const { return !Source || Source->Visible(); }
void TMenuContextuelItem::SetVisible(bool A) {
  if (Source) Source->SetVisible(A);
}
bool TMenuContextuelItem::Enabled() const { return !Source || Source->Enabled(); }
void TMenuContextuelItem::SetEnabled(bool A) {
  if (Source) Source->SetEnabled(A);
}
std::string TMenuContextuelItem::Caption() const {
  if (!CaptionEntree.empty()) return CaptionEntree;
  return Source ? Source->Caption() : std::string();
}

TMenuContextuelItem* TListeMenuContextuelItem::Ajouter(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre,
                                                       const std::string& ACaption, int32_t AImage, int32_t AImageDesactivee) {
  // Each entry is allocated on its own, so the returned pointer stays valid when the vector grows.
  FElements.push_back(std::make_unique<TMenuContextuelItem>(ASource, AGroupe, AOrdre, ACaption, AImage, AImageDesactivee));
  return FElements.back().get();
}

std::vector<TMenuContextuelItem*> TListeMenuContextuelItem::Triees() const {
  std::vector<TMenuContextuelItem*> r;
  for (const auto& e : FElements) r.push_back(e.get());
  // Full ties keep their adding order. As (group, order), the entries (2,1), (1,5), (1,3) come out
  // as (1,3), (1,5), (2,1).
  std::stable_sort(r.begin(), r.end(), [](const TMenuContextuelItem* A, const TMenuContextuelItem* B) {
    if (A->Groupe != B->Groupe) return A->Groupe < B->Groupe;
    if (A->Ordre != B->Ordre) return A->Ordre < B->Ordre;
    return CompareStringLocale(nullptr, NORM_IGNORECASE, A->Caption(), B->Caption()) == CSTR_LESS_THAN;
  });
  return r;
}

// ---- the model ----

class TMenuContextuel::TSurveillant : public TComponent {
 public:
  explicit TSurveillant(TVrPopupMenu* APopup) : TComponent(nullptr), Popup(APopup) { Popup->FreeNotification(this); }
  ~TSurveillant() override {
    if (Popup) {
      Popup->RemoveFreeNotification(this);
      // The handler captures the model, which owns this watcher; left in place, it would run on a
      // destroyed model at the next opening.
      Popup->OnInitBeforePopup = nullptr;
    }
  }
  TVrPopupMenu* Popup;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == Popup) Popup = nullptr;
  }
};

TMenuContextuel::TMenuContextuel(TVrPopupMenu* APopup)
    : TObjetInterfacable(true), FSurveillant(std::make_unique<TSurveillant>(APopup)) {
  APopup->OnInitBeforePopup = [this](TComponent*) { Remplir(); };
}

TMenuContextuel::~TMenuContextuel() = default;

TVrPopupMenu* TMenuContextuel::PopupMenu() const { return FSurveillant->Popup; }

TMenuContextuelItem* TMenuContextuel::Ajouter(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre) {
  // Entries added without an order keep their adding order.
  if (AOrdre == 0) AOrdre = FListe.Count();
  return FListe.Ajouter(ASource, AGroupe, AOrdre);
}

TMenuItem* TMenuContextuel::CreerMenuItem(TComponent* AOwner) {
  return new TMenuItem(AOwner ? AOwner : static_cast<TComponent*>(PopupMenu()));
}

// A copy leaves its source's menu, so the source's parents must be checked here: an item under a
// hidden or disabled submenu is hidden. An item that is merely disabled itself stays visible.
bool TMenuContextuel::EstVisibleDansMenu(const TMenuItem* ASource) {
  if (!ASource->Visible()) return false;
  for (const TMenuItem* p = ASource->Parent(); p; p = p->Parent())
    if (p->Parent() && (!p->Visible() || !p->Enabled())) return false;  // the root item carries no state
  return true;
}

void TMenuContextuel::CopierItem(TMenuItem* ASource, TMenuItem* ACible) {
  ACible->SetCaption(ASource->Caption());
  ACible->OnClick = ASource->OnClick;
  // The action goes in before the state properties, so the values copied after it have the last
  // word.
  if (ASource->Action()) ACible->SetAction(ASource->Action());
  ACible->SetVisible(EstVisibleDansMenu(ASource));
  ACible->SetEnabled(ASource->Enabled());
  ACible->SetShortCut(ASource->GetShortCut());
  ACible->Bitmap = ASource->Bitmap;
  ACible->SetImageIndex(ASource->ImageIndex());
  ACible->Tag = ASource->Tag;
  ACible->SetChecked(ASource->Checked());
  ACible->RadioItem = ASource->RadioItem;
  for (int i = 0; i < ASource->Count(); ++i) {
    TMenuItem* sous = CreerMenuItem(PopupMenu());
    ACible->Add(sous);
    CopierItem(ASource->Items(i), sous);
  }
}

// Image -1 keeps the image already set. An inactive item that has an image takes ImageDesactivee:
// Image 5 with ImageDesactivee 6 ends at 6, and with -1 loses its image. An item without an image
// stays without.
void TMenuContextuel::AppliquerImages(const TMenuContextuelItem& AEntree, TMenuItem* AItem, bool AActive) {
  if (AEntree.Image != -1) AItem->SetImageIndex(AEntree.Image);
  if (AItem->ImageIndex() != -1 && !AActive) AItem->SetImageIndex(AEntree.ImageDesactivee);
}

void TMenuContextuel::Remplir() {
  TVrPopupMenu* popup = PopupMenu();
  if (!popup) return;
  if (TApplication* a = ApplicationSiCreee(); a && a->MainForm()) a->MainForm()->Perform(WM_MENUCONTEXTUEL_REMPLISSAGE);
  popup->Items()->Clear();
  // The order is fixed before OnAvantRemplissage runs: an entry that handler adds waits for the
  // next fill, while a visibility, state or caption it changes is still read below. It must not
  // remove entries, as triees holds plain pointers.
  const std::vector<TMenuContextuelItem*> triees = FListe.Triees();
  if (OnAvantRemplissage) OnAvantRemplissage(this);
  if (!popup->Images) popup->Images = FListe.ImageList;
  const TMenuContextuelItem* precedente = nullptr;
  auto separateur = [&](TMenuItem* AParent) {
    TMenuItem* s = CreerMenuItem(popup);
    s->SetCaption("-");
    AParent->Add(s);
  };
  for (TMenuContextuelItem* e : triees) {
    if (precedente && precedente->Groupe != e->Groupe) separateur(popup->Items());
    precedente = e;
    TMenuItem* item = CreerMenuItem(popup);
    popup->Items()->Add(item);
    bool active = e->Enabled();
    // A submenu entry follows its sub-entries: it is shown when at least one of their sources is
    // visible. It counts as active when at least one is enabled, which here only selects the
    // image. With no source below it, it is hidden.
    if (e->ListeSousMenus) {
      bool visible = false;
      active = false;
      const TMenuContextuelItem* prec = nullptr;
      for (TMenuContextuelItem* s : e->ListeSousMenus->Triees()) {
        if (prec && prec->Groupe != s->Groupe) separateur(item);
        prec = s;
        TMenuItem* sous = CreerMenuItem(popup);
        item->Add(sous);
        if (s->Source) {
          CopierItem(s->Source, sous);
          visible = visible || s->Source->Visible();
          active = active || s->Source->Enabled();
        }
        if (!s->CaptionEntree.empty()) sous->SetCaption(s->CaptionEntree);
        AppliquerImages(*s, sous, s->Enabled());
      }
      item->SetVisible(visible);
    } else if (e->Source) {
      CopierItem(e->Source, item);
    }
    // CopierItem wrote the source's caption and image, so the entry's own must come after it.
    item->SetCaption(e->Caption());
    AppliquerImages(*e, item, active);
  }
  if (OnApresRemplissage) OnApresRemplissage(popup);
}
