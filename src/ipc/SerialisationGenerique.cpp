/*
 * Describes invocable services so that calls to them can be marshalled: a service owns its
 * methods, a method owns its parameters, and a parameter holds its serialiser, passing modes and
 * slot offset in the call frame. Descriptions travel in two wire forms: the current one, where a
 * VisiterChamps field list serves both writer and reader, and V1, written field by field. A third
 * form writes named elements for traces. Offsets and stack size are not taken from the sender:
 * once a method's parameters are read, CalculerDisposition derives them here, and AdresseValeur
 * depends on that result.
 */
#include "ipc/SerialisationGenerique.h"

#include "ipc/CustomFormateur.h"
#include "ipc/VisiteursChamps.h"
#include "platform/rtl/SysConst.h"

namespace {

IInterface* Face(TObjetInterfacable* AObjet) { return static_cast<IInterface*>(AObjet); }

// A count of descriptions read from the stream: each takes at least a few bytes.
int32_t CompteDescriptions(IFormatter* AFormateur) {
  // The count goes through CompteLu before use because the callers create that many objects at
  // once.
  int32_t n = AFormateur->LireEntier();
  return static_cast<int32_t>(TCustomFormateur::CompteLu(n, AFormateur->GetFlux(), 1));
}

void ElementChaine(IFormatter* F, const char* ANom, const std::string& AValeur) {
  F->DebutEcritureElement(ANom);
  F->EcrireChaine(AValeur);
  F->FinEcritureElement();
}
void ElementEntier(IFormatter* F, const char* ANom, int32_t AValeur) {
  F->DebutEcritureElement(ANom);
  F->EcrireEntier(AValeur);
  F->FinEcritureElement();
}
void ElementBooleen(IFormatter* F, const char* ANom, bool AValeur) {
  F->DebutEcritureElement(ANom);
  F->EcrireBooleen(AValeur);
  F->FinEcritureElement();
}
// Writes one "Mode" element per set flag, for bits 0 to 3: a value of 5 gives the names at indexes
// 0 and 2. A higher bit leaves no mark in the trace.
void ElementModes(IFormatter* F, const char* ANom, TypeModesParametre AModes) {
  F->DebutEcritureElement(ANom);
  for (int b = 0; b < 4; ++b)
    if (AModes & (1 << b)) ElementChaine(F, "Mode", CNomsModesParametre[b]);
  F->FinEcritureElement();
}


// A parameter's serialiser read back: a description without one could not be laid out, so "NIL"
// is refused as well.
IPtr<ISerialisateurParametre> LireSerialisateur(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  IPtr<IInterface> o = F->LireInterfaceMetaInfo(AFormat);
  IPtr<ISerialisateurParametre> s;
  if (!Supports<ISerialisateurParametre>(o, s)) throw EIntfCastError(LoadResString(SysConst_RS_SIntfCastError));
  return s;
}

// A description's visitors also carry its parameter's serialiser, as an object of the format.
struct TEcrivainDescription : TEcrivainChamps {
  void Serialisateur(const IPtr<ISerialisateurParametre>& A) const { F->EcrireInterfaceMetaInfo(A.get(), Format); }
};
// Has the same method name as the writer's, so one VisiterChamps compiles for both directions.
// LireSerialisateur throws before the assignment, so a refused object leaves the old serialiser in
// place.
struct TLecteurDescription : TLecteurChamps {
  void Serialisateur(IPtr<ISerialisateurParametre>& A) const { A = LireSerialisateur(F, Format); }
};

}  // namespace

// ---- Parameters -------------------------------------------------------------------------------

void TInfoParametreServiceInvocable::SetSerialisateur(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  // Compatibility is checked only when one serialiser replaces another: a first one is accepted as
  // it is, and null clears the field. The layout is not recomputed here. The readers assign the
  // field directly and so skip this check.
  if (ASerialisateur && Serialisateur && !ASerialisateur->EstCompatibleAvec(Serialisateur.get()))
    throw Exception(LoadResString(SerialisationGenerique_RS_SerialisateursIncompatibles));
  Serialisateur = ASerialisateur;
}

// The slot holds the address of the value, not the value itself, so this returns what
// SetAdresseValeur stored. Offset counts bytes from the start of the frame.
void* TInfoParametreServiceInvocable::AdresseValeur(void* ATrame) const {
  return *reinterpret_cast<void**>(static_cast<uint8_t*>(ATrame) + Offset);
}

void TInfoParametreServiceInvocable::SetAdresseValeur(void* ATrame, void* AAdresse) const {
  *reinterpret_cast<void**>(static_cast<uint8_t*>(ATrame) + Offset) = AAdresse;
}

template <class TVisiteur>
void TInfoParametreServiceInvocable::VisiterChamps(const TVisiteur& AVisiteur) {
  // The order of these lines is the wire order, for writing and reading alike. Modes and Offset
  // are left out because they are derived: after reading, they are valid only once the owning
  // method has run CalculerDisposition.
  AVisiteur.Chaine(Nom);
  AVisiteur.Octet(ModesAPriori);
  AVisiteur.Serialisateur(Serialisateur);
  AVisiteur.Booleen(NePasLibererLaValeur);
  AVisiteur.Booleen(PlusieursParametres);
}

void TInfoParametreServiceInvocable::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainDescription{{F, AFormat}});
}

void TInfoParametreServiceInvocable::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurDescription{{F, AFormat}});
}

void TInfoParametreServiceInvocable::EcrireV1(IFormatter* F, TypeClasseFormatSerialisation AFormat, int32_t AOffset) {
  F->EcrireChaine(Nom);
  F->EcrireEntier(AOffset);
  // V1 carries the resolved modes, whereas the current form carries the a-priori ones.
  F->EcrireUInt8(Modes);
  F->EcrireInterfaceMetaInfo(Serialisateur.get(), AFormat);
  F->EcrireBooleen(NePasLibererLaValeur);
  F->EcrireBooleen(PlusieursParametres);
}

void TInfoParametreServiceInvocable::SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // V1 counts offsets 8 bytes lower than this side does, so a slot at 32 is sent as 24. Zero marks
  // a result held in a register and must stay zero.
  EcrireV1(F, AFormat, Offset == 0 ? 0 : Offset - 8);
}

void TInfoParametreServiceInvocable::DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  Nom = F->LireChaine();
  F->LireEntier();  // the sender's offset: the layout is computed again here
  // The sender's resolved modes become the a-priori modes here; CalculerDisposition then resolves
  // them again with this side's sizes.
  ModesAPriori = F->LireUInt8();
  Serialisateur = LireSerialisateur(F, AFormat);
  NePasLibererLaValeur = F->LireBooleen();
  PlusieursParametres = F->LireBooleen();
}

void TInfoParametreServiceInvocable::SerialiserV1SousParametre(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // A sub-parameter's offset is sent unshifted, unlike that of a top-level parameter.
  EcrireV1(F, AFormat, Offset);
}

void TInfoParametreServiceInvocable::DeserialiserV1SousParametre(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // The two V1 forms differ only in the offset, which the reader drops, so one reader serves both.
  DeserialiserV1(F, AFormat);
}

void TInfoParametreServiceInvocable::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  ElementChaine(F, "Classe", "TInfoParametreServiceInvocable");
  ElementChaine(F, "Nom", Nom);
  ElementEntier(F, "Offset", Offset);
  ElementModes(F, "ModesAPriori", ModesAPriori);
  ElementModes(F, "Modes", Modes);
  F->DebutEcritureElement("Serialisateur");
  if (Serialisateur) AFormat->SerialiserInterface(Serialisateur.get(), F, AFormat);
  F->FinEcritureElement();
  ElementBooleen(F, "NePasLibererLaValeur", NePasLibererLaValeur);
  ElementBooleen(F, "PlusieursParametres", PlusieursParametres);
}

// ---- Parameter lists --------------------------------------------------------------------------

int32_t TypeListeInfoParametresServiceInvocable::Ajouter(int32_t n) {
  // The old count is also the index of the first parameter added, which lets a caller fill the new
  // ones.
  int32_t ancien = Nombre();
  for (int32_t i = 0; i < n; ++i) FInfoParametres.push_back(Creer<TInfoParametreServiceInvocable>());
  return ancien;
}

void TypeListeInfoParametresServiceInvocable::Vider() {
  // The list owns its parameters and deletes them outright, so pointers taken from it earlier are
  // dangling after this call.
  for (auto* p : FInfoParametres) delete p;
  FInfoParametres.clear();
}

void TypeListeInfoParametresServiceInvocable::Ecrire(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  F->EcrireEntier(Nombre());
  for (auto* p : FInfoParametres) AFormat->SerialiserInterface(Face(p), F, AFormat);
}

void TypeListeInfoParametresServiceInvocable::Lire(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // The count is read before the list is emptied: if that read throws, the previous parameters are
  // still there.
  int32_t n = CompteDescriptions(F);
  Vider();
  Ajouter(n);
  for (auto* p : FInfoParametres) AFormat->DeserialiserInterface(Face(p), F, AFormat);
}

void TypeListeInfoParametresServiceInvocable::Tracer(IFormatter* F, TypeClasseFormatSerialisation AFormat,
                                                     const std::string& AElement) {
  for (auto* p : FInfoParametres) {
    F->DebutEcritureElement(AElement);
    AFormat->SerialiserInterface(Face(p), F, AFormat);
    F->FinEcritureElement();
  }
}

// ---- Methods ----------------------------------------------------------------------------------

void TInfoMethodeServiceInvocable::CalculerDisposition() {
  for (auto* p : Parametres.FInfoParametres) {
    // Modes is rebuilt from ModesAPriori, which stays untouched, so the computation can be run
    // again after a change. The mpRegles32En64 flag only selects a rule and is absent from the
    // resulting modes.
    const TypeModesParametre m = p->ModesAPriori;
    // A plain input smaller than 8 bytes whose size does not fit a register goes by reference;
    // larger ones keep their by-value mode. An input declared by reference falls back to by value
    // when its size fits a register. The 32-bit rules ask TailleCompatible32 instead of
    // TailleRegistre.
    if (m == mpEntrant)
      p->Modes = (p->Taille() >= 8 || p->TailleRegistre()) ? mpEntrant : (mpEntrant | mpParReference);
    else if (m == (mpEntrant | mpRegles32En64))
      p->Modes = (p->Taille() >= 8 || p->TailleCompatible32()) ? mpEntrant : (mpEntrant | mpParReference);
    else if (m == (mpEntrant | mpParReference))
      p->Modes = p->TailleRegistre() ? TypeModesParametre(mpEntrant) : m;
    else if (m == (mpEntrant | mpParReference | mpRegles32En64))
      p->Modes = p->TailleCompatible32() ? mpEntrant : (mpEntrant | mpParReference);
    else
      p->Modes = static_cast<TypeModesParametre>(m & ~mpRegles32En64);
  }
  // The interface pointer fills bytes 24 to 31. With TaillePile starting at 8, the first slot
  // lands at 8 + 24 = 32, just after it.
  OffsetInterface = 24;
  TaillePile = 8;
  int32_t premier = 0;
  // Needs the resolved modes, hence the loop above comes first. A by-reference parameter takes 8
  // bytes whatever its size: two of them get offsets 32 and 40 and bring TaillePile to 24.
  auto placer = [this](TInfoParametreServiceInvocable* p) {
    p->Offset = TaillePile + 24;
    TaillePile += (p->Modes & mpParReference) ? 8 : p->TailleArrondie();
  };
  if (AvecValeurRetour && NombreParametres() > 0) {
    auto* r = Parametres[0];
    // A result in a register uses slot 0, clear of the arguments, which start at 32, and takes no
    // stack. Its by-reference flag is dropped, since no address is passed for it.
    if (r->DansRegistre()) {
      r->Offset = 0;
      if (r->Modes == (mpSortant | mpParReference)) r->Modes = mpSortant;
    } else {
      // Otherwise the result takes the first slot and pushes the arguments back.
      placer(r);
    }
    premier = 1;
  }
  // Arguments are placed in list order. The generated interfaces list them last declared first, so
  // for Ajouter(A, B) with its result in a register, B sits at 32 and A after it.
  for (int32_t i = premier; i < NombreParametres(); ++i) placer(Parametres[i]);
  // At least 32 bytes, then rounded up to a multiple of 16: 24 gives 32, and 40 gives 48.
  TaillePile = TaillePile < 32 ? 32 : (TaillePile + 15) / 16 * 16;
  MasqueSse = 0;
  // Marks the floating-point arguments among the leading positions, on bits 1 to 3; bit 0 is not
  // used. With one position each, floating second and third arguments give 4 + 8 = 12. An argument
  // spanning two positions moves b from 2 to 8. A result outside a register counts as a position.
  uint32_t b = 2;
  for (int32_t i = ResultatDansRegistre() ? 1 : 0; i < NombreParametres() && b <= 8; ++i) {
    if (Parametres[i]->EstFlottantPassage()) MasqueSse = static_cast<uint8_t>(MasqueSse | b);
    b <<= Parametres[i]->NombreEmplacements();
  }
}

TConteneurParametre* TInfoMethodeServiceInvocable::ConteneurParChemin(const std::vector<TConteneurParametre*>& AConteneurs,
                                                                      const std::vector<int32_t>& AChemin) const {
  // Paths may come from a peer's description: a rank out of range designates no holder.
  if (AChemin.empty() || AChemin[0] < 0 || static_cast<size_t>(AChemin[0]) >= AConteneurs.size()) return nullptr;
  TConteneurParametre* c = AConteneurs[static_cast<size_t>(AChemin[0])];
  // Each further rank goes one level down: the path {2, 0} designates the first sub-holder of the
  // third holder. A bad rank makes c null, which ends the walk.
  for (size_t i = 1; i < AChemin.size() && c; ++i)
    c = AChemin[i] >= 0 && AChemin[i] < c->NombreSousConteneurs() ? c->GetSousConteneurs(AChemin[i]) : nullptr;
  return c;
}

void TInfoMethodeServiceInvocable::Coupler(const TypeInfoCouplageParametresServiceInvocable& ACouplage,
                                           const std::vector<TConteneurParametre*>& AConteneurs) const {
  TConteneurParametre* utilisateur = ConteneurParChemin(AConteneurs, ACouplage.CheminParamUtilisateur);
  TConteneurParametre* utilise = ConteneurParChemin(AConteneurs, ACouplage.CheminParamUtilise);
  // A coupling with an end that cannot be found is silently ignored.
  if (utilisateur && utilise) utilisateur->CouplerAvec(utilise);
}

template <class TVisiteur>
void TInfoMethodeServiceInvocable::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(Nom);
  AVisiteur.Booleen(AvecValeurRetour);
  AVisiteur.Cardinal(AutorisationsSpeciales);
  AVisiteur.Descriptions(Parametres);
  // Must follow Descriptions and the AvecValeurRetour field, as the layout depends on both.
  if constexpr (TVisiteur::Lecture) CalculerDisposition();  // the layout is this side's own
  AVisiteur.Liste(InfoCouplages, [&](TypeInfoCouplageParametresServiceInvocable& C) {
    AVisiteur.TableauEntiers(C.CheminParamUtilisateur);
    AVisiteur.TableauEntiers(C.CheminParamUtilise);
  });
}

void TInfoMethodeServiceInvocable::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainDescription{{F, AFormat}});
}

void TInfoMethodeServiceInvocable::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurDescription{{F, AFormat}});
}

void TInfoMethodeServiceInvocable::SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  F->EcrireChaine(Nom);
  F->EcrireEntier(TaillePile);
  F->EcrireBooleen(ResultatDansRegistre());
  F->EcrireEntier(static_cast<int32_t>(AutorisationsSpeciales));
  // Same shift as for the parameters: 24 is sent as 16.
  F->EcrireEntier(OffsetInterface == 0 ? 0 : OffsetInterface - 8);
  Parametres.Ecrire(F, AFormat);
}

void TInfoMethodeServiceInvocable::DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  Nom = F->LireChaine();
  F->LireEntier();    // the sender's stack size,
  F->LireBooleen();   // its register flag
  AutorisationsSpeciales = static_cast<uint32_t>(F->LireEntier());
  F->LireEntier();    // and its interface offset: computed again below
  Parametres.Lire(F, AFormat);
  // V1 has no field for the presence of a result, so it is deduced from the first parameter's
  // name. This must precede CalculerDisposition, which places a result differently from an
  // argument.
  AvecValeurRetour = NombreParametres() > 0 && Parametres[0]->Nom == "Result";
  CalculerDisposition();
}

void TInfoMethodeServiceInvocable::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  ElementChaine(F, "Classe", "TInfoMethodeServiceInvocable");
  ElementChaine(F, "Nom", Nom);
  ElementBooleen(F, "AvecValeurRetour", AvecValeurRetour);
  ElementEntier(F, "TaillePile", TaillePile);
  ElementEntier(F, "AutorisationsSpeciales", static_cast<int32_t>(AutorisationsSpeciales));
  ElementEntier(F, "OffsetInterface", OffsetInterface);
  F->DebutEcritureElement("MasqueSse");
  F->EcrireUInt8(MasqueSse);
  F->FinEcritureElement();
  F->DebutEcritureElement("Parametres");
  Parametres.Tracer(F, AFormat, "Parametre");
  F->FinEcritureElement();
  F->DebutEcritureElement("InfoCouplages");
  for (const auto& c : InfoCouplages) {
    F->DebutEcritureElement("InfoCouplage");
    F->DebutEcritureElement("CheminParamUtilisateur");
    F->EcrireTableauEntiers(c.CheminParamUtilisateur);
    F->FinEcritureElement();
    F->DebutEcritureElement("CheminParamUtilise");
    F->EcrireTableauEntiers(c.CheminParamUtilise);
    F->FinEcritureElement();
    F->FinEcritureElement();
  }
  F->FinEcritureElement();
}

// ---- Services ---------------------------------------------------------------------------------

TInfoServiceInvocable::TInfoServiceInvocable(uint32_t AAutorisationsSpeciales)
    : TObjetInterfacable(true), AutorisationsSpeciales(AAutorisationsSpeciales) {}

TInfoServiceInvocable::~TInfoServiceInvocable() { SetNombreMethodes(0); }

// Methods are owned by the service. Shrinking deletes from the end, so pointers to the methods of
// lower rank stay valid; growing appends blank ones.
void TInfoServiceInvocable::SetNombreMethodes(int32_t n) {
  while (NombreMethodes() > n) {
    delete Methodes.back();
    Methodes.pop_back();
  }
  while (NombreMethodes() < n) Methodes.push_back(Creer<TInfoMethodeServiceInvocable>());
}

TInfoMethodeServiceInvocable* TInfoServiceInvocable::GetMethodeParNom(const std::string& ANom) {
  for (auto* m : Methodes)
    if (TCustomFormateur::MemeNomEnumeration(m->Nom, ANom)) return m;
  return nullptr;
}

// Answers whether the methods return nothing through their parameters, a result described as an
// output included. Parameters both input and output count only when AAvecEntrantSortant is true.
// It reads the resolved Modes, so the layouts must have been computed.
bool TInfoServiceInvocable::SansParametreSortant(bool AAvecEntrantSortant) {
  for (auto* m : Methodes)
    for (auto* p : m->Parametres.FInfoParametres) {
      if (!(p->Modes & mpSortant)) continue;
      if ((p->Modes & mpEntrant) && !AAvecEntrantSortant) continue;
      return false;
    }
  return true;
}

void TInfoServiceInvocable::EcrireMethodes(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  F->EcrireEntier(NombreMethodes());
  for (auto* m : Methodes) AFormat->SerialiserInterface(Face(m), F, AFormat);
}

void TInfoServiceInvocable::LireMethodes(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // Existing methods are kept and overwritten in place, unlike a parameter list, which is rebuilt
  // when read.
  SetNombreMethodes(CompteDescriptions(F));
  for (auto* m : Methodes) AFormat->DeserialiserInterface(Face(m), F, AFormat);
}

template <class TVisiteur>
void TInfoServiceInvocable::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Guid(GuidService);
  AVisiteur.Chaine(NomService);
  AVisiteur.Cardinal(AutorisationsSpeciales);
  if constexpr (TVisiteur::Lecture)
    LireMethodes(AVisiteur.F, AVisiteur.Format);
  else
    EcrireMethodes(AVisiteur.F, AVisiteur.Format);
}

void TInfoServiceInvocable::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainDescription{{F, AFormat}});
}

void TInfoServiceInvocable::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurDescription{{F, AFormat}});
}

void TInfoServiceInvocable::SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  F->EcrireGuid(GuidService);
  F->EcrireChaine(NomService);
  EcrireMethodes(F, AFormat);
}

void TInfoServiceInvocable::DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  GuidService = F->LireGuid();
  NomService = F->LireChaine();
  LireMethodes(F, AFormat);
  // The V1 form does not carry the service's authorisations, so a fixed value replaces whatever
  // the object held.
  AutorisationsSpeciales = 256;
}

void TInfoServiceInvocable::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  F->DebutEcritureElement("GuidService");
  F->EcrireGuid(GuidService);
  F->FinEcritureElement();
  ElementChaine(F, "NomService", NomService);
  ElementEntier(F, "AutorisationsSpeciales", static_cast<int32_t>(AutorisationsSpeciales));
  F->DebutEcritureElement("Methodes");
  for (auto* m : Methodes) {
    F->DebutEcritureElement("Methode");
    AFormat->SerialiserInterface(Face(m), F, AFormat);
    F->FinEcritureElement();
  }
  F->FinEcritureElement();
}
