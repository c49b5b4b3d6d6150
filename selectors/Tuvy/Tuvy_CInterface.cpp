/*
 * Forwards each call to the one dialog the interface owns, or to the catalogue inside it. An init
 * call sets the mode flags first and only then hands over the server; two of the three modes also
 * load their part of the catalogue at once. The setters write to that same catalogue.
 */
#include "selectors/Tuvy/Tuvy_CInterface.h"

#include "selectors/Tuvy/Tuvy_CDiaBlock.h"

// The dialog is a QWidget, so a QApplication must exist before an interface is made.
Tuvy_CInterface::Tuvy_CInterface() : m_pDialog(std::make_unique<Tuvy_CDiaBlock>()) {}

// Defined here because unique_ptr needs the complete Tuvy_CDiaBlock to delete it, and the header
// only declares that class.
Tuvy_CInterface::~Tuvy_CInterface() = default;

void Tuvy_CInterface::Tuvy_Init(Ruk_CDataServer* server, int enEno) {
    Tuvy_CCatalogue& c = m_pDialog->Catalogue();
    c.m_bIec61499 = 0;
    c.m_bEnEno = enEno;
    c.InitServer(server);
    c.LoadStandardPart();
}

void Tuvy_CInterface::Tuvy_Init1499(Ruk_CDataServer* server, int enEno, int compositeFB) {
    Tuvy_CCatalogue& c = m_pDialog->Catalogue();
    c.m_bIec61499 = 1;
    c.m_bCompositeFB = compositeFB;
    c.m_bEnEno = enEno;
    // No load call follows, unlike in the other two modes.
    c.InitServer(server);
}

void Tuvy_CInterface::Tuvy_InitDictionary(Ruk_CDataServer* server, unsigned short kind, int enEno) {
    Tuvy_CCatalogue& c = m_pDialog->Catalogue();
    c.m_bIec61499 = 0;
    c.m_uDictionaryKind = kind;
    c.m_bEnEno = enEno;
    c.InitServer(server);
    c.LoadDictionaryPart();
}

int Tuvy_CInterface::Tuvy_ShowDialog(std::string& name, const std::string& pouPath, Tuvy_CObBlock* startBlock,
                                     int showParameters) {
    return m_pDialog->Show(name, pouPath, startBlock, showParameters);
}

Tuvy_CObBlock* Tuvy_CInterface::GetBlock() { return m_pDialog->GetChosenBlock(); }

void Tuvy_CInterface::SetRefResource(int32_t reference) { m_pDialog->Catalogue().m_lRefResource = reference; }
int32_t Tuvy_CInterface::GetRefResource() const { return m_pDialog->Catalogue().m_lRefResource; }
void Tuvy_CInterface::SetRefConfig(int32_t reference) { m_pDialog->Catalogue().m_lRefConfig = reference; }
int32_t Tuvy_CInterface::GetRefConfig() const { return m_pDialog->Catalogue().m_lRefConfig; }
void Tuvy_CInterface::SetMustCreateInstance(int on) { m_pDialog->Catalogue().m_bMustCreateInstance = on; }
