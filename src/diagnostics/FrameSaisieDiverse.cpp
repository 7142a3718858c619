/*
 * Lets the user enter one value of a chosen kind (integer, cardinal, 64-bit, real, text, set or
 * date) in a modal dialog. SaisirValeurPropriete picks the kind from the value's own type and
 * hands over to Saisir, which puts a frame in a dialog box. Initialiser must run first: it records
 * the kind, names, minimum and size that LireValeur later uses to read the controls back. The
 * dialog's close query calls LireValeur, so OK closes the box only once the entry converts. The
 * caller's value changes only after that.
 */
#include "diagnostics/FrameSaisieDiverse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/DateHeure.h"
#include "core/I_MessageSimple.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrConteneurs.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrRadioCheck.h"
#include "inputs/VrCalendar.h"
#include "platform/ui/Application.h"

namespace {
// Strict decimal parsing: an optional sign, then digits only, with no spaces. Twenty characters
// are enough for the longest canonical value, a minus sign and 19 digits. AValeur is written only
// on success.
bool LireInt64(const std::string& ATexte, int64_t& AValeur) {
  if (ATexte.empty() || ATexte.size() > 20) return false;
  size_t i = 0;
  const bool negatif = ATexte[0] == '-';
  if (negatif || ATexte[0] == '+') ++i;
  if (i == ATexte.size()) return false;
  uint64_t v = 0;
  // The negative range reaches one further than the positive one, so the limit depends on the
  // sign.
  const uint64_t limite = negatif ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < ATexte.size(); ++i) {
    const char c = ATexte[i];
    if (c < '0' || c > '9') return false;
    const uint64_t chiffre = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so v * 10 + chiffre never passes the limit. For ...5808 without a
    // sign, the last digit 8 gives (9223372036854775807 - 8) / 10 = 922337203685477579, below v =
    // 922337203685477580: refused. With a minus sign the quotient is 922337203685477580 and the
    // value is accepted.
    if (v > (limite - chiffre) / 10) return false;
    v = v * 10 + chiffre;
  }
  // The negation is done unsigned, because 2^63, the magnitude of the lowest value, has no
  // positive int64_t.
  AValeur = negatif ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

// One bit per element, low bit first: element 10 is bit 2 of byte 1. The double modulo brings a
// negative element into 0 to 255 (-1 becomes 255), so the index is never negative.
// AjouterAEnsemble must keep the same layout.
bool DansEnsemble(const TypeByteSet& AEnsemble, int64_t AElement) {
  const int64_t e = ((AElement % 256) + 256) % 256;
  return (AEnsemble[static_cast<size_t>(e / 8)] >> (e % 8)) & 1u;
}

void AjouterAEnsemble(TypeByteSet& AEnsemble, int64_t AElement) {
  const int64_t e = ((AElement % 256) + 256) % 256;
  AEnsemble[static_cast<size_t>(e / 8)] |= static_cast<uint8_t>(1u << (e % 8));
}

// The truncation toward zero of a numeric edit's value, when it fits the kind.
bool Tronquer(double AValeur, double AMin, double AMax, double& ATronque) {
  // NaN and the infinities must go first, since the caller casts the result to an integer. The
  // range is tested after truncation: 4294967295.9 still fits a cardinal, and -0.5 gives 0.
  if (!std::isfinite(AValeur)) return false;
  ATronque = std::trunc(AValeur);
  return ATronque >= AMin && ATronque <= AMax;
}
}  // namespace

// Builds every possible input control once, all in the scroll box; Initialiser then shows the one
// that suits the kind. The check boxes of a set are the exception, made at each Initialiser.
TFrameDeSaisieDiverse::TFrameDeSaisieDiverse(TComponent* AOwner) : TVrSkinFrame(AOwner) {
  SetBounds(0, 0, KLargeurConception, KHauteurConception);
  TabStop = true;
  auto* panel = new TVrSkinPanel(this);
  panel->SetParent(this);
  panel->SetAlign(TAlign::alClient);
  ScrollBoxSaisie = new TVrScrollBox(this);
  ScrollBoxSaisie->SetParent(panel);
  ScrollBoxSaisie->SetAlign(TAlign::alClient);
  ComboSaisie = new TVrComboBox(this);
  ComboSaisie->SetParent(ScrollBoxSaisie);
  EditChaine = new TVrEdit(this);
  EditChaine->SetParent(ScrollBoxSaisie);
  // Enter is acted on when the key is released, although the handler is called EditKeyDown.
  EditChaine->OnKeyUp = [this](TControl* s, uint16_t& k, TShiftState sh) { EditKeyDown(s, k, sh); };
  EditNumerique = new TVrNumericEdit(this);
  EditNumerique->SetParent(ScrollBoxSaisie);
  EditNumerique->SetDecimal(14);
  EditNumerique->OnKeyUp = [this](TControl* s, uint16_t& k, TShiftState sh) { EditKeyDown(s, k, sh); };
  EditDate = new TVrEditDateCalendar(this);
  EditDate->SetParent(ScrollBoxSaisie);
}

TFrameDeSaisieDiverse::~TFrameDeSaisieDiverse() = default;

void TFrameDeSaisieDiverse::Initialiser(TGenreSaisie AGenre, const TypeValeurProp& AValeur,
                                        const std::vector<std::string>& ANomsValeurs, int32_t AValeurMin, int32_t ATaille) {
  Genre = AGenre;
  NomsValeurs = ANomsValeurs;
  ValeurMin = AValeurMin;
  // At most 32, because this size later bounds the copies into and out of the set's bytes.
  Taille = std::clamp<int32_t>(ATaille, -1, 32);
  // Destroys the boxes of an earlier call. ControleSaisie may still point to one of them, hence
  // its reset below before anything reads it.
  CasesACocher.clear();
  for (TControl* c : {static_cast<TControl*>(ComboSaisie), static_cast<TControl*>(EditChaine),
                      static_cast<TControl*>(EditNumerique), static_cast<TControl*>(EditDate)})
    c->SetVisible(false);
  ControleSaisie = nullptr;
  // Shows the names with AChoisi selected. An index outside the list selects nothing, and
  // LireValeur then refuses until a name is picked. For an integer, value 7 with a minimum of 5
  // gives index 2, and reading adds the 5 back.
  auto combo = [&](int64_t AChoisi) {
    ComboSaisie->SetItems(NomsValeurs);
    ComboSaisie->SetItemIndex(AChoisi >= 0 && AChoisi < static_cast<int64_t>(NomsValeurs.size()) ? static_cast<int>(AChoisi) : -1);
    ControleSaisie = ComboSaisie;
  };
  switch (Genre) {
    case gsInteger:
      if (AvecNomsValeurs()) {
        // A value and a minimum at both ends of the int range: their difference is counted in 64 bits.
        combo(static_cast<int64_t>(AValeur.VInteger) - ValeurMin);
      } else {
        EditNumerique->SetValueType(vtInteger);
        EditNumerique->SetValue(AValeur.VInteger);
        ControleSaisie = EditNumerique;
      }
      break;
    case gsCardinal:
      if (AvecNomsValeurs()) {
        // The index is the value itself here: ValeurMin takes no part, neither now nor in
        // LireValeur.
        combo(AValeur.VCardinal);
      } else {
        EditNumerique->SetValueType(vtInteger);
        EditNumerique->SetValue(AValeur.VCardinal);
        ControleSaisie = EditNumerique;
      }
      break;
    case gsInt64:
      // Goes through text because the numeric edit's value is read as a double, which is exact for
      // every integer only up to 2^53.
      EditChaine->SetText(std::to_string(AValeur.VInt64));
      ControleSaisie = EditChaine;
      break;
    case gsReel:
      EditNumerique->SetValueType(vtFloat);
      EditNumerique->SetValue(AValeur.VDouble);
      ControleSaisie = EditNumerique;
      break;
    case gsTexte:
      EditChaine->SetText(AValeur.VString);
      ControleSaisie = EditChaine;
      break;
    case gsEnsemble: {
      TypeByteSet ensemble{};
      // A negative size copies nothing, so the set shown is empty.
      std::memcpy(ensemble.data(), AValeur.VSet.data(), static_cast<size_t>(std::max(Taille, 0)));
      if (!AvecNomsValeurs()) {
        std::string texte;
        if (!TEncodageSetOf::EncoderSetOfEnCHaine(ensemble, texte)) texte.clear();
        EditChaine->SetText(texte);
        ControleSaisie = EditChaine;
      } else {
        for (size_t i = 0; i < NomsValeurs.size(); ++i) {
          auto c = std::make_unique<TVrCheckBox>(nullptr);
          c->SetParent(ScrollBoxSaisie);
          c->SetCaption(NomsValeurs[i]);
          // Box i stands for element ValeurMin + i: with a minimum of 3, the second box is element
          // 4. LireValeur relies on the same order.
          c->SetCocheSansEvenement(DansEnsemble(ensemble, int64_t{ValeurMin} + static_cast<int64_t>(i)));
          CasesACocher.push_back(std::move(c));
        }
        if (!CasesACocher.empty()) ControleSaisie = CasesACocher.front().get();
      }
      break;
    }
    case gsDateHeure:
      // A stored value that is no date (1e300, an infinity, NaN) shows an empty date to enter.
      EditDate->SetDateSansEvenement(EstDateHeureValide(AValeur.VDouble) ? AValeur.VDouble : 0);
      ControleSaisie = EditDate;
      break;
  }
  Disposer();
}

// The shown controls in a column; the frame takes their height, at most KHauteurMax.
void TFrameDeSaisieDiverse::Disposer() {
  int y = KMarge;
  const int largeur = KLargeurConception - 2 * KMarge - 20;
  auto placer = [&](TControl* AControle) {
    AControle->SetVisible(true);
    AControle->SetBounds(KMarge, y, largeur, AControle->Height());
    y += AControle->Height() + KMarge;
  };
  // The boxes come first because ControleSaisie is then only the first of them, kept for the
  // focus.
  if (!CasesACocher.empty()) {
    for (auto& c : CasesACocher) placer(c.get());
  } else if (ControleSaisie) {
    placer(ControleSaisie);
  }
  SetHeight(std::min(std::max(y, 20), KHauteurMax));
}

// Converts what the controls hold according to Genre. On false AValeur is untouched; on true only
// the field of that kind is written.
bool TFrameDeSaisieDiverse::LireValeur(TypeValeurProp& AValeur) const {
  double t = 0;
  switch (Genre) {
    case gsInteger: {
      int32_t v = 0;
      if (AvecNomsValeurs()) {
        const int64_t s = int64_t(ComboSaisie->ItemIndex()) + ValeurMin;
        if (ComboSaisie->ItemIndex() < 0 || s < 0 || s > std::numeric_limits<int32_t>::max()) return false;
        v = static_cast<int32_t>(s);
      } else {
        if (!Tronquer(EditNumerique->Value(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), t))
          return false;
        v = static_cast<int32_t>(t);
      }
      AValeur.VInteger = v;
      return true;
    }
    case gsCardinal: {
      uint32_t v = 0;
      if (AvecNomsValeurs()) {
        if (ComboSaisie->ItemIndex() < 0) return false;
        v = static_cast<uint32_t>(ComboSaisie->ItemIndex());
      } else {
        if (!Tronquer(EditNumerique->Value(), 0, std::numeric_limits<uint32_t>::max(), t)) return false;
        v = static_cast<uint32_t>(t);
      }
      AValeur.VCardinal = v;
      return true;
    }
    case gsInt64: {
      int64_t v = 0;
      if (!LireInt64(EditChaine->Text(), v)) return false;
      AValeur.VInt64 = v;
      return true;
    }
    case gsReel: {
      const double v = EditNumerique->Value();
      if (!std::isfinite(v)) return false;
      AValeur.VDouble = v;
      return true;
    }
    case gsTexte:
      AValeur.VString = EditChaine->Text();
      return true;
    case gsEnsemble: {
      // Without a size a set cannot be read back. With a size of 1 only elements 0 to 7 fit:
      // element 10 would set a bit in byte 1, and the entry is refused.
      if (Taille <= 0) return false;
      TypeByteSet ensemble{};
      if (AvecNomsValeurs()) {
        for (size_t i = 0; i < CasesACocher.size(); ++i)
          if (CasesACocher[i]->Checked()) AjouterAEnsemble(ensemble, int64_t{ValeurMin} + static_cast<int64_t>(i));
      } else if (!TEncodageSetOf::DecoderChaineEnSetOf(EditChaine->Text(), ensemble)) {
        return false;
      }
      // Elements beyond the value's size do not fit in it.
      for (size_t i = static_cast<size_t>(Taille); i < ensemble.size(); ++i)
        if (ensemble[i]) return false;
      TypeByteSet resultat{};
      std::memcpy(resultat.data(), ensemble.data(), static_cast<size_t>(Taille));
      AValeur.VSet = resultat;
      return true;
    }
    case gsDateHeure:
      AValeur.VDouble = EditDate->Date();
      return true;
  }
  return false;
}

// Enter moves the focus to the OK button, or to the first other button found when there is none;
// it does not press it. Outside a dialog nothing happens.
void TFrameDeSaisieDiverse::EditKeyDown(TControl*, uint16_t& AKey, TShiftState) {
  if (AKey != VK_RETURN) return;
  if (auto* d = BoiteDeDialogueParente(this)) {
    TVrButton* b = d->Bouton(VrBOK);
    if (!b) {
      for (int k = 1; k < KNombreBoutonsBD && !b; ++k) b = d->Bouton(static_cast<TVrBDBouton>(k));
    }
    if (b && b->CanFocus()) b->SetFocus();
  }
}

bool TFrameDeSaisieDiverse::Saisir(TypeValeurProp& AValeur, const std::string& ACaption, TControl* ACentrerSur,
                                   TGenreSaisie AGenre, const std::vector<std::string>& ANomsValeurs, int32_t AValeurMin,
                                   int32_t ATaille) {
  auto cadre = std::make_unique<TFrameDeSaisieDiverse>(nullptr);
  TVrBoiteDeDialogueGenerale d(Application().MainForm(), BoutonsBD({VrBCancel, VrBOK}), ACaption, cadre.get());
  const TAlign align = cadre->Align();
  // The alignment is suspended while the frame takes the height of its content, which then sizes
  // the dialog; it is put back once the dialog has its size.
  cadre->SetAlign(TAlign::alNone);
  cadre->Initialiser(AGenre, AValeur, ANomsValeurs, AValeurMin, ATaille);
  d.SetTailleContenu(cadre->Width(), cadre->Height());
  d.AjusterTaille(true);
  cadre->SetAlign(align);
  if (ACentrerSur) {
    // A control without a parent already has screen coordinates in Left and Top; the others need
    // converting. A control 400 wide at x = 100 puts a dialog 300 wide at 100 + (400 - 300) / 2 =
    // 150.
    const TPoint p = ACentrerSur->Parent() ? ACentrerSur->ClientToScreen({0, 0}) : TPoint{ACentrerSur->Left(), ACentrerSur->Top()};
    d.SetBounds(p.X + (ACentrerSur->Width() - d.Width()) / 2, p.Y + (ACentrerSur->Height() - d.Height()) / 2, d.Width(),
                d.Height());
  }
  if (auto* w = dynamic_cast<TWinControl*>(cadre->ControleSaisie)) d.SetActiveControl(w);
  // A working copy: the other fields keep the caller's values, and a cancelled dialog leaves
  // AValeur as it was.
  TypeValeurProp lue = AValeur;
  d.OnCloseQuery = [&](TForm*, bool& AFermer) {
    // Any way out other than OK closes without checking the entry.
    if (d.BoutonClique() != VrBOK) return;
    if (cadre->LireValeur(lue)) return;
    AFermer = false;
    AfficherMessageSimple(true, "La valeur saisie n'est pas valide : corrigez-la ou annulez.", ACaption, 0, 8, nullptr, false,
                          true, false, false);
  };
  const bool ok = d.ShowModal() == mrOk && d.BoutonClique() == VrBOK;
  // The handler captures the frame by reference, so it is detached before the frame is destroyed.
  // The explicit reset destroys the frame while the dialog still exists; left to scope exit, the
  // dialog, declared later, would go first.
  d.OnCloseQuery = nullptr;
  cadre.reset();
  if (!ok) return false;
  AValeur = lue;
  return true;
}

// Returns false without opening anything for a type not listed here, just as it does on cancel. A
// set is given all 32 bytes, hence elements 0 to 255; the other kinds do not use the size.
bool SaisirValeurPropriete(TypeValeurProp& AValeur, const std::string& ACaption, TControl* ACentrerSur,
                           const std::vector<std::string>& ANomsValeurs, int32_t AValeurMin) {
  TGenreSaisie genre;
  int32_t taille = -1;
  switch (AValeur.TypeProp) {
    case tvInteger: genre = gsInteger; break;
    case tvCardinal: genre = gsCardinal; break;
    case tvInt64: genre = gsInt64; break;
    case tvDouble: genre = gsReel; break;
    case tvString: genre = gsTexte; break;
    case tvSet: genre = gsEnsemble; taille = 32; break;
    case tvTDateTime: genre = gsDateHeure; break;
    default: return false;
  }
  return TFrameDeSaisieDiverse::Saisir(AValeur, ACaption, ACentrerSur, genre, ANomsValeurs, AValeurMin, taille);
}
