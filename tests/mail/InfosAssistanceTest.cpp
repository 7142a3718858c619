// The function table and the support contact records.
#include <gtest/gtest.h>

#include "mail/GestionContactAssistance.h"
#include "mail/InfosTremalin.h"
#include "mail/PieceJointeJournalEvenement.h"
#include "mail/Type_FonctionDemande.h"

TEST(FonctionsDemandes, TablesByProductAndCountry) {
  EXPECT_TRUE(ConstruireFonctionsDemandes(PVR_SolvardKc, FRANCE).empty()) << "this program's product has none";
  EXPECT_TRUE(ConstruireFonctionsDemandes(nullptr).empty());
  std::vector<int32_t> codes;
  for (const auto& f : ConstruireFonctionsDemandes(PVR_Oru, CANADA)) codes.push_back(f.CodeWDI);
  // The whole vector is compared, so the order of the table counts as well as its codes: 913 has
  // to stay last although it is smaller than 991.
  EXPECT_EQ(codes, (std::vector<int32_t>{30, 31, 32, 991, 992, 993, 913}));
  const auto france = ConstruireFonctionsDemandes(PVR_Oru, FRANCE);
  ASSERT_EQ(france.size(), 11u);
  EXPECT_EQ(france[0], TypeFonctionDemandeWDI(29, "Prérentrée"));
  EXPECT_EQ(france[7], TypeFonctionDemandeWDI(267, "Connecté à Kestrova"));
  const auto kestrova = ConstruireFonctionsDemandes(PVR_Kestrova, USA);
  ASSERT_EQ(kestrova.size(), 18u);
  EXPECT_EQ(kestrova[16], TypeFonctionDemandeWDI(9, "Kestrova .Net"));
}

TEST(InfosTremalin, WhichFieldsEachCountryFills) {
  const auto fr = ObtenirInfosTremalin(FRANCE);
  EXPECT_EQ(fr.UrlAssistance, UrlContactAssistanceParDefaut());
  EXPECT_FALSE(fr.AdresseMailSAV[PVR_SolvardKc].empty());
  EXPECT_EQ(fr.Fax, fr.FaxCode);
  // The expected ending is 30 characters long, hence the subtraction. An address shorter than that
  // would make the unsigned difference wrap and substr throw std::out_of_range.
  EXPECT_EQ(fr.UrlServiceWebRGPD.substr(fr.UrlServiceWebRGPD.size() - 30), "/FR/InterventionSAVClient.asmx");
  const auto it = ObtenirInfosTremalin(ITALIE);
  EXPECT_NE(it.UrlAssistance, "");
  EXPECT_NE(it.UrlAssistance, fr.UrlAssistance);
  EXPECT_EQ(it.AdresseMailSAV[PVR_SolvardKc], it.AdresseMailCode[PVR_Oru]);
  EXPECT_NE(it.SiteWEBML, fr.SiteWEBML);
  for (auto p : {BELGIQUE, PAYSBAS, CANADA}) {
    const auto i = ObtenirInfosTremalin(p);
    EXPECT_EQ(i.UrlAssistance, "");
    EXPECT_EQ(i.UrlServiceWebRGPD, "");
    EXPECT_EQ(i.SiteWEBML, fr.SiteWEBML);
  }
  const auto ca = ObtenirInfosTremalin(CANADA);
  EXPECT_EQ(ca.AdresseMailSAV[PVR_SolvardKc], "") << "a request from Canada has no recipient";
  EXPECT_NE(ca.AdresseMailSAV[PVR_Oru], "");
}

namespace {

// Stands in for the journal and notes each request as the number of categories, a slash and the
// index, so a call with no category and index 0 leaves "0/0". Setting Vide makes it return an
// empty node, the case of a journal with nothing to attach.
class TJournalDeTest : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  TJournalDeTest() : TObjetInterfacable(true) {}
  TNoeudXml GetJournal(const std::vector<std::string>& ACategories, int32_t AIndice) override {
    Demandes.push_back(std::to_string(ACategories.size()) + "/" + std::to_string(AIndice));
    if (Vide) return {};
    TNoeudXml d = TNoeudXml::NouveauDocument();
    // The ampersand is there to be escaped: the text written to the stream must carry it as an XML
    // entity.
    d.AjouterEnfant(d.CreerElement("Journal")).SetAttribut("source", "Solvard & co");
    return d;
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
  std::vector<std::string> Demandes;
  bool Vide = false;
};

}  // namespace

TEST(PieceJointeJournalEvenement, TheWholeCurrentJournalAsAnXmlDocument) {
  IPtr<TJournalDeTest> journal(Creer<TJournalDeTest>());
  // A second counted pointer goes to the attachment while the test keeps its own, which lets it
  // read Demandes and switch Vide on after the attachment was built.
  IPtr<IPieceJointeCourrierAssistance> p(Creer<TPieceJointeJournalEvenement>(IPtr<ISourceJournalEvenements>(journal.get())));
  EXPECT_TRUE(p->EstJointe() && p->EstActive() && p->EstVisible());
  EXPECT_EQ(p->NomFichierJoint(), "JournalEvenements.xml");
  EXPECT_EQ(p->LibelleJoint(), "Joindre le journal d'évènements");
  std::string flux;
  ASSERT_TRUE(p->EcrireDansFlux(flux));
  EXPECT_EQ(flux, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Journal source=\"Solvard &amp; co\"/>");
  EXPECT_EQ(journal->Demandes, std::vector<std::string>{"0/0"}) << "every category, the current journal";
  journal->Vide = true;
  // The stream is cleared so that the last check shows the failed call wrote nothing, rather than
  // finding the first document again.
  flux.clear();
  EXPECT_FALSE(p->EcrireDansFlux(flux));
  EXPECT_EQ(flux, "");
}
