/*
 * Shows the workbench's breakpoints and asks the workbench to remove one or all of them. Nothing
 * is deleted locally: opening the dialog and both remove buttons send a request over the link, and
 * the answer comes in through FillList, which stores the records and rebuilds the lines. Rows of
 * the list and entries of m_records are in the same order, so a row number doubles as a record
 * index. The names in a line come from a lookup passed in by the caller; DataServerNames builds
 * one that reads the project database.
 */
#include "editors/graphic/Vek_DlgBreakpoints.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/Vek_DebugTexts.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/views/CHScrollListBox.h"

namespace {

// The parent reference for reading the configurations; the levels below are read with the
// references held in the breakpoint.
constexpr int32_t kProjectReference = 1;

}  // namespace

// `link` is kept by reference and must outlive the dialog. `names` may be empty; LineText then
// shows the unknown text for all three names.
Vek_CDlgBreakpoints::Vek_CDlgBreakpoints(Vek_IWorkbenchLink& link, NameLookup names, QWidget* parent)
    : QDialog(parent), m_link(link), m_names(std::move(names)) {
    setWindowTitle(QStringLiteral("Breakpoints"));
    m_pList = new CHScrollListBox(this);
    m_pList->setObjectName(QStringLiteral("List541"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    remove->setObjectName(QStringLiteral("Button752"));
    auto* removeAll = new QPushButton(QStringLiteral("Remove all"), this);
    removeAll->setObjectName(QStringLiteral("Button753"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(remove);
    buttons->addWidget(removeAll);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    resize(460, 220);
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Row -1 means that no line is current; skipping it keeps the last real row for FillList to
    // select again.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) m_nSelected = row;
    });
}

void Vek_CDlgBreakpoints::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set before the request: FillList fills the list only while this is true, so an answer
    // arriving during the request would otherwise be stored but not shown.
    m_bOpen = true;
    m_nSelected = 0;
    vek_debug::RequestBreakpoints(m_link);
}

// Accepting, rejecting and closing the window all end here, so this one place marks the dialog as
// closed.
void Vek_CDlgBreakpoints::done(int result) {
    m_bOpen = false;
    QDialog::done(result);
}

std::string Vek_CDlgBreakpoints::LineText(const Vek_SBreakPoint& breakpoint) const {
    Names names = m_names ? m_names(breakpoint) : Names{};
    const std::string unknown = Vek_DebugStr(VEK_IDS_UNKNOWN_NAME);
    for (std::string* name : {&names.configuration, &names.resource, &names.pou}) {
        if (name->empty()) *name = unknown;
    }
    std::string line = names.configuration + ":" + names.resource + ":" + names.pou + ": " +
                       Vek_DebugStr(VEK_IDS_BKP_LINE) + std::to_string(breakpoint.lLine);
    if (breakpoint.nStatus == 0) return line;
    line.append(1, ' ').append(Vek_DebugStr(VEK_IDS_BKP_DISABLED));
    // Why, and the way to turn it on, when the POU has no debug information.
    if (!names.debugInformation) line += Vek_DebugStr(VEK_IDS_BKP_NO_DEBUG_INFO);
    return line;
}

// A malformed answer leaves the old records and lines as they are. While the dialog is closed a
// good answer only replaces m_records, and the result is still true.
bool Vek_CDlgBreakpoints::FillList(const void* reply, size_t length) {
    const auto list = vek_debug::ParseBreakpointList(reply, std::min(length, size_t(kVekAnswerBuffer)));
    if (!list) return false;
    m_records = list->records;
    if (list->sent < list->exist) {
        plat::usermsg::MessageBox(Vek_DebugStr(VEK_IDS_TOO_MANY_BREAKPOINTS), "Vek");
    }
    if (!m_bOpen) return true;
    m_pList->ResetContent();
    // The lines name configurations, resources and POUs: 8-bit text.
    for (const Vek_SBreakPoint& breakpoint : m_records)
        m_pList->AddString(plat::codepage::ToQString(LineText(breakpoint)));
    const int lines = m_pList->count();
    // Keeps the selection near its old place after a removal: with row 4 selected and four lines
    // left, row 3 is taken. An empty list gives 0.
    int selected = m_nSelected;
    if (selected >= lines) selected = lines > 0 ? lines - 1 : 0;
    m_nSelected = selected;
    if (lines > 0) m_pList->setCurrentRow(selected);
    return true;
}

void Vek_CDlgBreakpoints::OnRemove() {
    const int row = m_pList->currentRow();
    if (row < 0 || row >= int(m_records.size())) return;
    m_nSelected = row;
    // The record stays in m_records until the answer to the new request replaces the whole list.
    vek_debug::RemoveBreakpoint(m_link, m_records[size_t(row)]);
    vek_debug::RequestBreakpoints(m_link);
}

void Vek_CDlgBreakpoints::OnRemoveAll() {
    Vek_SBreakPoint all;
    // One record with -1 in all three references stands for every breakpoint, so no loop over
    // m_records is needed.
    all.lConfigRef = all.lResourceRef = all.lPOURef = -1;
    vek_debug::RemoveBreakpoint(m_link, all);
    vek_debug::RequestBreakpoints(m_link);
}

// The lookup holds `server` by reference, so the server must outlive it. It reads the database
// anew for each breakpoint. When a level cannot be read, it returns early with the deeper names
// empty, and debugInformation stays true.
Vek_CDlgBreakpoints::NameLookup Vek_CDlgBreakpoints::DataServerNames(Ruk_CDataServer& server) {
    return [&server](const Vek_SBreakPoint& breakpoint) {
        Names names;
        Ruk_CObList configurations;
        if (!server.DsGetConfigurations(configurations, kProjectReference)) return names;
        for (const Ruk_CTConfiguration* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
            if (configuration->m_RefConfiguration == breakpoint.lConfigRef) names.configuration = configuration->m_Name;
        }
        Ruk_CObList resources;
        if (!server.DsGetResources(resources, breakpoint.lConfigRef)) return names;
        for (const Ruk_CTResource* resource : resources.OfType<Ruk_CTResource>()) {
            if (resource->m_RefResource == breakpoint.lResourceRef) names.resource = resource->m_Name;
        }
        Ruk_CObList pous;
        if (!server.DsGetPOUs(pous, breakpoint.lResourceRef)) return names;
        for (const Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>()) {
            if (pou->m_RefPOUs != breakpoint.lPOURef) continue;
            names.pou = pou->m_Name;
            names.debugInformation = pou->m_GenerateDebugInfo;
        }
        return names;
    };
}
