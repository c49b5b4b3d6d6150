/*
 * Collects the type, scope, alias and comment of a variable whose name the caller already fixed,
 * and writes them as one symbols row. Start has to run before the dialog is shown: it takes the
 * database and references and fills both boxes. The choice lists read there stay in m_Types, where
 * Store later looks the chosen type up by name to get its references. OK runs accept, which calls
 * Store and closes the dialog only when the row was added; the caller then takes the row with
 * GetRow.
 */
#include "selectors/Gwi/Gwi_CDiaNewVariable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"

namespace {
constexpr int32_t kTypedVariable = 1;
// Store writes one of these to m_RefScope and pairs it with the matching owner in
// m_RefResourcePOU: the resource for global, the POU for local.
constexpr int32_t kScopeGlobal = 1, kScopeLocal = 2;
constexpr int32_t kAttributeFree = 3, kDirectionInternal = 3;
constexpr int32_t kStringSize = 80;
constexpr int32_t kOrderGap = 99;  // new variables go after the resource's others
constexpr unsigned short kDataTypeChoice = 1;
}  // namespace

Gwi_CDiaNewVariable::Gwi_CDiaNewVariable(QWidget* parent)
    : QDialog(parent), m_pSelector(std::make_unique<Tuvy_CInterface>()) {
    setWindowTitle("New Variable");
    auto* form = new QFormLayout(this);
    auto* name = new QLabel(this);
    name->setObjectName("name");
    form->addRow("Name: ", name);
    auto* typeRow = new QHBoxLayout;
    m_pType = new QComboBox(this);
    m_pType->setObjectName("type");
    m_pPickType = new QPushButton("...", this);
    m_pPickType->setAutoDefault(false);
    typeRow->addWidget(m_pType, 1);
    typeRow->addWidget(m_pPickType);
    form->addRow("Type: ", typeRow);
    m_pScope = new QComboBox(this);
    m_pScope->setObjectName("scope");
    form->addRow("Scope: ", m_pScope);
    m_pAlias = new QLineEdit(this);
    plat::codepage::Guard(m_pAlias);
    m_pAlias->setObjectName("alias");
    form->addRow("Alias: ", m_pAlias);
    m_pComment = new QLineEdit(this);
    plat::codepage::Guard(m_pComment);
    m_pComment->setObjectName("comment");
    form->addRow("Comment:", m_pComment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Gwi_CDiaNewVariable::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pPickType, &QPushButton::clicked, this, &Gwi_CDiaNewVariable::PickType);
}

Gwi_CDiaNewVariable::~Gwi_CDiaNewVariable() = default;

// Prepares one use of the dialog. The fields are set first because FillComboType and
// FillComboScope take the database, resource, POU, wanted type and scope from them, not from
// arguments.
void Gwi_CDiaNewVariable::Start(int global, const std::string& name, int32_t configuration, int32_t resource,
                                Ruk_CDataServer* db, int32_t pou, const std::string& type) {
    m_bGlobal = global;
    m_strName = name;
    m_lConfiguration = configuration;
    m_lResource = resource;
    m_pDb = db;
    m_lPOU = pou;
    m_strType = type;
    // The target's features decide which types FillComboType offers. When no target row can be
    // read, m_Features keeps the value it already had.
    if (db) {
        Ruk_CObList targets;
        if (db->DsGetTargetFromResource(targets, resource) == 1)
            if (auto* target = targets.GetAt<Ruk_CTTarget>(0)) m_Features = target->m_TargetFeatures;
    }
    m_pSelector->SetRefConfig(configuration);
    m_pSelector->SetRefResource(resource);
    m_pSelector->Tuvy_InitDictionary(db, kDataTypeChoice, 0);
    findChild<QLabel*>("name")->setText(plat::codepage::ToQString(name));
    FillComboType();
    FillComboScope();
}

// Lists the types that may be declared on this target and preselects the wanted one. On a failed
// read the box stays empty and only the message is shown.
void Gwi_CDiaNewVariable::FillComboType() {
    m_pType->clear();
    m_Types.m_Choices.RemoveAll();
    if (!m_pDb || m_pDb->DsGetParameterType(m_Types, m_lResource) != 1) {
        plat::usermsg::MessageBox("Gwi_CDiaNewVariable::_FillComboType(), Error on DsGetParameterType");
        return;
    }
    int selected = -1;
    for (auto* choice : m_Types.m_Choices.OfType<Ruk_CParameter>()) {
        // Skipped choices stay in m_Types, so a box index is not an index into that list. Store
        // therefore searches by name.
        if (choice->m_bEventBlock || !m_Features.IsDeclarableType(choice->m_strName)) continue;
        m_pType->addItem(plat::codepage::ToQString(choice->m_strName));
        // Only the first entry with the wanted name is taken. With an empty or unlisted wanted
        // type, selected stays -1 and the first entry is chosen below.
        if (selected < 0 && choice->m_strName == m_strType) selected = m_pType->count() - 1;
    }
    m_pType->setCurrentIndex(selected < 0 ? 0 : selected);
}

// Lists the scopes the database offers for the POU. Without a database the emptied m_Scopes gives
// the loop nothing to do, so m_pDb is not used in it.
void Gwi_CDiaNewVariable::FillComboScope() {
    m_pScope->clear();
    m_Scopes.m_Choices.RemoveAll();
    if (!m_pDb || m_pDb->DsGetParameterScope(m_Scopes, m_lPOU) != 1)
        plat::usermsg::MessageBox("Gwi_CDiaNewVariable::_FillComboScope(), Error on DsGetParameterScope");
    for (auto* choice : m_Scopes.m_Choices.OfType<Ruk_CParameter>()) {
        // A choice that comes from the POUs table is checked against its own row: a POU of type 3
        // gets no entry in the box.
        if (choice->m_strSource == "POUs") {
            Ruk_CObList pous;
            if (m_pDb->DsGetAPOU(pous, choice->m_lReference) == 1)
                if (auto* pou = pous.GetAt<Ruk_CTPOU>(0); pou && pou->m_RefPOUtype == 3) continue;
        }
        m_pScope->addItem(plat::codepage::ToQString(choice->m_strName));
    }
    // Entry 0 counts as the global scope and a later one as local, as Store reads them. With a
    // single entry the local wish cannot be met and entry 0 is taken.
    m_pScope->setCurrentIndex(m_bGlobal || m_pScope->count() < 2 ? 0 : 1);
}

// Lets the block selector choose the type, beginning with the one now in the box. If the dialog is
// cancelled, or no entry starts with the returned name, the box keeps its choice.
void Gwi_CDiaNewVariable::PickType() {
    std::string name = plat::codepage::GuardedBytes(m_pType->currentText());
    Tuvy_CObBlock start;
    if (m_pSelector->Tuvy_ShowDialog(name, std::string(), &start, 0) == 1) {
        const int index = m_pType->findText(plat::codepage::ToQString(name), Qt::MatchStartsWith);
        if (index >= 0) m_pType->setCurrentIndex(index);
    }
}

bool Gwi_CDiaNewVariable::Store() {
    const std::string type = plat::codepage::GuardedBytes(m_pType->currentText());
    Ruk_CTSymbols& row = m_Row;
    row.m_RefSymbols = 0;
    row.m_Name = m_strName;
    // Position, not text, decides the scope: index 0 stores the resource as the owner, another
    // index stores the POU.
    const bool local = m_pScope->currentIndex() != 0;
    row.m_RefScope = local ? kScopeLocal : kScopeGlobal;
    row.m_RefResourcePOU = local ? m_lPOU : m_lResource;
    row.m_SingleTextLine = plat::codepage::GuardedBytes(m_pComment->text());
    row.m_Alias = plat::codepage::GuardedBytes(m_pAlias->text());
    for (auto* choice : m_Types.m_Choices.OfType<Ruk_CParameter>())
        if (choice->m_strName == type) {
            row.m_RefDefType = choice->m_lReference;
            // The source table of the choice tells a plain typed variable from a function block
            // instance.
            row.m_RefVarInstance = choice->m_strSource == "Definition type" ? kTypedVariable : RUK_VAR_FB_INSTANCE;
            row.m_RefLibrary = choice->m_lRefLibrary;
            break;
        }
    row.m_StringSize = type == "STRING" ? kStringSize : 0;
    row.m_RefAttribute = kAttributeFree;
    row.m_RefDirection = kDirectionInternal;
    row.m_RefGroup = 0;
    row.m_Wiring.clear();
    row.m_UserAddress.clear();
    row.m_InitialValue.clear();
    row.m_IsRetain = 0;
    // The order is the resource's highest plus the gap, also for a local variable: a highest order
    // of 12 gives 111.
    row.m_Order = (m_pDb ? m_pDb->DsGetMaxOrderOfVariable(m_lResource) : 0) + kOrderGap;
    // Without a database nothing is stored and the result is false, which makes accept keep the
    // dialog open.
    return m_pDb && m_pDb->DsAddSymbols(row, m_lResource) != 0;
}

// Ends with IDOK only when the variable is in the database: a failed store
// keeps the dialog open, so that nothing that is not there joins the list.
void Gwi_CDiaNewVariable::accept() {
    if (!Store()) {
        plat::usermsg::MessageBox("Gwi_CDiaNewVariable, Impossible to create a variable");
        return;
    }
    QDialog::accept();
}
