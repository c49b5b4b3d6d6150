/*
 * Builds a small form, then turns its texts into one database row when the user presses OK. The
 * constructor asks the server once for the type of the edited POU; m_bFunctionBlock then decides
 * both the caption of the alias field and the branch Store takes, a parameter row or a variable
 * row. FillScope loads the scope entries, and Store later goes by the position of the picked
 * entry, not by its text. The server pointer is borrowed and may be null: the scope list then
 * stays empty and Store ends in its error message.
 */
#include "selectors/Tuvy/Tuvy_CDiaNewInstance.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"

namespace {
constexpr int32_t kFunctionBlock = 3;
constexpr int32_t kInstanceDirection = 4;
// These two go into variable rows only, while kInstanceDirection above goes into the parameter
// row; the two kinds of row do not share a direction numbering.
constexpr int32_t kScopeGlobal = 1, kScopeLocal = 2;
constexpr int32_t kAttributeFree = 3, kDirectionInternal = 3;

// Gives 0 when the server does not answer with exactly 1 or the list holds no such row. As 0
// differs from kFunctionBlock, a POU that cannot be read is treated as not being a function block.
int32_t POUType(Ruk_CDataServer& server, int32_t pou) {
    Ruk_CObList rows;
    if (server.DsGetAPOU(rows, pou, 0) != 1) return 0;
    auto* row = rows.GetAt<Ruk_CTPOU>(0);
    return row ? row->m_RefPOUtype : 0;
}
}  // namespace

Tuvy_CDiaNewInstance::Tuvy_CDiaNewInstance(QWidget* parent, Ruk_CDataServer* server, const std::string& name,
                                           const std::string& type, int32_t refResource, int32_t refPOU,
                                           int32_t blockPOU, int32_t blockLib)
    : QDialog(parent), m_pServer(server), m_strName(name), m_strType(type), m_lRefResource(refResource),
      m_lRefPOU(refPOU), m_lBlockPOU(blockPOU), m_lBlockLib(blockLib) {
    setWindowTitle("New Instance");
    auto* form = new QFormLayout(this);
    auto* nameLabel = new QLabel(plat::codepage::ToQString(name), this);
    nameLabel->setObjectName("name");
    form->addRow("Name: ", nameLabel);
    auto* typeLabel = new QLabel(plat::codepage::ToQString(type), this);
    typeLabel->setObjectName("type");
    form->addRow("Type: ", typeLabel);
    m_pScope = new QComboBox(this);
    m_pScope->setObjectName("scope");
    form->addRow("Scope: ", m_pScope);
    m_pAliasLabel = new QLabel("Alias:", this);
    m_pAlias = new QLineEdit(this);
    plat::codepage::Guard(m_pAlias);
    m_pAlias->setObjectName("alias");
    form->addRow(m_pAliasLabel, m_pAlias);
    m_pComment = new QLineEdit(this);
    plat::codepage::Guard(m_pComment);
    m_pComment->setObjectName("comment");
    form->addRow("Comment:", m_pComment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // OK must reach this class's accept, which stores the instance before closing; Cancel goes
    // straight to QDialog::reject and writes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &Tuvy_CDiaNewInstance::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FillScope();
    // Tested before the lookup because POUType takes a reference; without a server the flag stays
    // 0.
    m_bFunctionBlock = m_pServer && POUType(*m_pServer, m_lRefPOU) == kFunctionBlock;
    m_pAliasLabel->setText(m_bFunctionBlock ? "Short name:" : "Alias:");
}

// Every scope choice of the edited POU but the function blocks of table "POUs".
void Tuvy_CDiaNewInstance::FillScope() {
    if (!m_pServer) return;
    Ruk_CFieldInfo scopes;
    m_pServer->DsGetParameterScope(scopes, m_lRefPOU);
    for (auto* choice : scopes.m_Choices.OfType<Ruk_CParameter>()) {
        // The source is compared first, so m_lReference is looked up as a POU only for choices
        // that come from "POUs".
        if (choice->m_strSource == "POUs" && POUType(*m_pServer, choice->m_lReference) == kFunctionBlock) continue;
        m_pScope->addItem(plat::codepage::ToQString(choice->m_strName));
    }
    // On an empty list Qt keeps the index at -1, which Store treats like the first entry.
    m_pScope->setCurrentIndex(0);
}

// Any path that leaves `stored` at 0, a null server included, ends in the message and IDCANCEL.
// The name comes from the constructor argument, since its label cannot be edited.
int Tuvy_CDiaNewInstance::Store() {
    const std::string alias = plat::codepage::GuardedBytes(m_pAlias->text());
    const std::string comment = plat::codepage::GuardedBytes(m_pComment->text());
    int stored = 0;
    // In this branch the scope box is not read: the instance becomes a parameter of the edited POU
    // whatever is picked there.
    if (m_pServer && m_bFunctionBlock) {
        Ruk_CObList parameters;
        m_pServer->DsGetFFBParameterFromPOU(parameters, m_lRefPOU);
        Ruk_CFbParam row(nullptr, "FB");
        row.m_RefParameter = 0;
        row.m_Name = m_strName;
        row.m_RefPOUs = m_lRefPOU;
        // The current number of parameters becomes the order, so an instance added to a POU with 4
        // parameters gets order 4.
        row.m_Order = static_cast<int32_t>(parameters.GetCount());
        row.m_RefDefType = m_lBlockPOU;
        row.m_ShortName = alias;
        row.m_SingleTextLine = comment;
        row.m_Extend = 0;
        row.m_NbMaxExtend = 0;
        row.m_StringSize = 0;
        row.m_RefParamInstance = RUK_VAR_FB_INSTANCE;
        row.m_RefParDirection = kInstanceDirection;
        row.m_InitValue.clear();
        row.m_RefLibrary = 0;
        stored = m_pServer->DsAddOrUpdateParameters(row);
    } else if (m_pServer) {
        Ruk_CTSymbols row;
        row.m_RefSymbols = 0;
        row.m_Name = m_strName;
        row.m_SingleTextLine = comment;
        row.m_Alias = alias;
        row.m_RefDefType = m_lBlockPOU;
        row.m_RefVarInstance = RUK_VAR_FB_INSTANCE;
        row.m_StringSize = 0;
        row.m_RefAttribute = kAttributeFree;
        row.m_RefDirection = kDirectionInternal;
        row.m_RefGroup = 0;
        row.m_IsRetain = 0;
        // The order is asked for by resource, also when the variable turns out local to the POU.
        row.m_Order = m_pServer->DsGetMaxOrderOfVariable(m_lRefResource);
        row.m_RefLibrary = m_lBlockLib;
        // Entry 0, or -1 for an empty box, means global; entry 1 and later mean local. A change to
        // the order in which FillScope adds entries therefore changes what is stored.
        const bool global = m_pScope->currentIndex() <= 0;
        row.m_RefScope = global ? kScopeGlobal : kScopeLocal;
        // Must agree with m_RefScope: a global row refers to the resource, a local one to the
        // edited POU.
        row.m_RefResourcePOU = global ? m_lRefResource : m_lRefPOU;
        stored = m_pServer->DsAddSymbols(row, m_lRefResource);
    }
    if (stored) return plat::usermsg::IDOK;
    plat::usermsg::MessageBox(Tuvy_Text(TUVY_TEXT_INSTANCE_NOT_STORED,
                                        "An error occured while adding instance '%s' to database.", m_strName));
    return plat::usermsg::IDCANCEL;
}

// Closes the dialog even when storing failed. The result is then IDCANCEL (2), whereas the Cancel
// button gives QDialog::Rejected (0), so a caller should test for IDOK.
void Tuvy_CDiaNewInstance::accept() {
    done(Store());
}
