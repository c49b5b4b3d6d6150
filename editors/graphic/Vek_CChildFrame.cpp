/*
 * Keeps a document window and its document alive together and fills the colour slots that views
 * draw with. A close first asks the document, then empties it, and the accepted close destroys
 * frame, view and document in that order. Colours start from built-in defaults, and LoadColors
 * overwrites just the slots whose option can be read.
 */
#include "editors/graphic/Vek_CChildFrame.h"

#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/fbd/EDFB_Diagram.h"
#include "platform/codepage/QtCodePage.h"
#include "shared/settings/OptionsDll.h"

Vek_CChildFrame::Vek_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, QWidget* view)
    : Vek_CChildFrame(std::move(document), view, view) {}

// The view is kept apart from the client because widget() returns the client, which may be a
// container with other panes around the view.
Vek_CChildFrame::Vek_CChildFrame(std::unique_ptr<Vek_CBaseDocument> document, QWidget* view, QWidget* client)
    : m_pDocument(std::move(document)), m_pView(view) {
    // An accepted close destroys the frame and, through m_pDocument, the document: pointers to
    // either are dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(client);
    client->setParent(this);
}

// Left to the base class, the view would be deleted after m_pDocument, since members are destroyed
// before the base destructor runs.
Vek_CChildFrame::~Vek_CChildFrame() {
    // The view goes first: it reads its document while it is destroyed.
    delete widget();
    if (m_pDocument) m_pDocument->SetFrame(nullptr);
}

void Vek_CChildFrame::OnUpdateFrameTitle() {
    if (!m_pDocument) return;
    // Qt shows "[*]" as an asterisk while the window is marked modified and as nothing otherwise.
    setWindowTitle(plat::codepage::ToQString(m_pDocument->GetTitle()) + QStringLiteral("[*]"));
    setWindowModified(m_pDocument->IsModified());
    if (auto* frame = qobject_cast<CSpawnMDIFrameWnd*>(window())) frame->ResetTitle();
}

void Vek_CChildFrame::closeEvent(QCloseEvent* event) {
    // CanCloseFrame comes first, so a refusal there skips the save question; a false from either
    // keeps the window and its edits.
    if (m_pDocument && (!m_pDocument->CanCloseFrame() || !m_pDocument->SaveModified())) {
        event->ignore();
        return;
    }
    if (m_pDocument) m_pDocument->DeleteContents();
    event->accept();
    CSpawnMDIChildWnd::closeEvent(event);
}

// ---- Vek_CColors ------------------------------------------------------------------

namespace {

struct SlotOption {
    int slot;
    int option;
};

// The option numbers of each language's colours, in the order they are read.
const SlotOption kCommon[] = {{5, 47}, {6, 48}, {2, 46}};
const SlotOption kFBD[] = {{1, 33}, {3, 32}, {4, 34}, {7, 36}, {8, 35},
                           {9, 58}, {10, 59}, {11, 60}, {12, 76}, {13, 75}};
const SlotOption kLD[] = {{1, 39}, {3, 38}, {9, 65}, {11, 66}};
const SlotOption kST[] = {{1, 21}, {3, 20}};
const SlotOption kIL[] = {{1, 26}, {3, 25}};

}  // namespace

Vek_CColors::Vek_CColors() {
    // What the views show when no options module gives the colours: dark
    // lines and texts on white (the slots as the FBD view reads them).
    for (int slot = 1; slot <= 13; ++slot) SetColor(slot, kEDFB_DefaultColours[slot - 1]);
}

// A null options module leaves the colours as they are. Any language other than FBD, LD and ST
// reads the IL options.
void Vek_CColors::LoadColors(const std::string& language, OPT_COptionsDll* options) {
    if (!options) return;
    auto read = [&](const SlotOption* first, const SlotOption* last) {
        for (const SlotOption* s = first; s != last; ++s) {
            uint32_t colour = 0;
            if (options->GetOptionCOLORREF(s->option, &colour) > 0) SetColor(s->slot, colour);
        }
    };
    read(std::begin(kCommon), std::end(kCommon));
    if (language == "FBD")
        read(std::begin(kFBD), std::end(kFBD));
    else if (language == "LD")
        read(std::begin(kLD), std::end(kLD));
    else if (language == "ST")
        read(std::begin(kST), std::end(kST));
    else
        read(std::begin(kIL), std::end(kIL));
}
