/*
 * Resolves a scope, given as a POU path or as configuration and resource names, to database
 * references, gets the matching Gwi_CDataServer and starts a selection dialog on it. Both ways of
 * showing clear the name, alias and comment first, then pack the inputs into a Start record that
 * carries this object as its selector. The dialog's result comes back through
 * Gwi_NotifySymbolSelection, which stores the texts the getters return and then runs the callback.
 * The two look-ups by variable name show no dialog and leave the stored texts alone.
 */
#include "selectors/Gwi/Gwi_CInterface.h"

#include <QApplication>

#include "database/datacontrol/DCL_CommonLib.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"

namespace {

constexpr int16_t kFunction = 2;

// The scope named by a POU path: its names and references.
struct PouScope {
    // Filled from the path alone, so the names are there even without a database.
    std::string folder, project, configuration, resource, pou;
    // A reference stays 0 when there is no database to look it up in.
    int32_t configurationRef = 0, resourceRef = 0, pouRef = 0;
    int16_t pouType = 0;
};

// Each look-up needs the reference found by the one before: configuration, then resource, then
// POU. Changing the order would search under reference 0.
PouScope LookUp(Ruk_CDataServer* db, const std::string& pouPath) {
    PouScope s;
    DCL_CCommonLib::SplitPOUPath(pouPath, s.folder, s.project, s.configuration, s.resource, s.pou);
    if (!db) return s;
    DCL_CCommonLib::GetConfAccData(db, 0, s.configuration, s.configurationRef);
    // The password, flag and debug values are only output arguments the calls require; they are
    // dropped here.
    std::string password;
    int32_t flag = 0, debug = 0;
    DCL_CCommonLib::GetResAccData(db, 0, s.configurationRef, s.resource, s.resourceRef, password, flag);
    DCL_CCommonLib::GetPOUAccData(db, 0, s.resourceRef, s.pou, s.pouRef, s.pouType, debug, password, flag);
    return s;
}

// The start values every showing shares.
Gwi_CDialogVariables::Start MakeStart(Gwi_CInterface* selector, Gwi_CDataServer& server, Ruk_CDataServer* db,
                                      const std::string& name, short typeCode, int definedWordsMode,
                                      int parametersMode) {
    // Owner, features, localsOnly, direction, requiredType and configurationMode keep the defaults
    // of Start; a caller sets those its kind of showing needs.
    Gwi_CDialogVariables::Start start;
    start.selector = selector;
    start.server = &server;
    start.db = db;
    start.text = name;
    start.typeCode = typeCode;
    start.definedWordsMode = definedWordsMode;
    start.parametersMode = parametersMode;
    return start;
}

}  // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Gwi_CDialogVariables type, which the header only declares.
Gwi_CInterface::Gwi_CInterface() = default;
Gwi_CInterface::~Gwi_CInterface() = default;

// The members start from their defaults before the assignment runs, so the new object has a null
// dialog and an empty callback.
Gwi_CInterface::Gwi_CInterface(const Gwi_CInterface& other) { *this = other; }

// Neither m_pDialog nor OnSymbolSelected is assigned: the target keeps its own dialog and
// callback, and a fresh copy must be given a callback before it can report a choice.
Gwi_CInterface& Gwi_CInterface::operator=(const Gwi_CInterface& other) {
    if (this == &other) return *this;
    m_bSelecting = other.m_bSelecting;
    m_bVelmora3 = other.m_bVelmora3;
    m_bLocalsOnly = other.m_bLocalsOnly;
    m_strName = other.m_strName;
    m_strPOU = other.m_strPOU;
    m_strAlias = other.m_strAlias;
    m_strComment = other.m_strComment;
    m_strType = other.m_strType;
    m_strResource = other.m_strResource;
    return *this;
}

// Creates the dialog on the first call; later calls only hide the existing one. The argument is
// ignored.
void Gwi_CInterface::Gwi_Init(int) {
    if (!m_pDialog) m_pDialog = std::make_unique<Gwi_CDialogVariables>();
    m_pDialog->hide();
}

Gwi_CDataServer& Gwi_CInterface::InitInternal(Ruk_CDataServer* db, const std::string& pouPath, bool waitCursor) {
    // Qt stacks override cursors, so this call must be paired with the restore below.
    if (waitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    const PouScope s = LookUp(db, pouPath);
    Gwi_CDataServer& server = Gwi_CDataServer::GetPOUDataServer(db, s.project, s.configurationRef, s.configuration,
                                                                s.resourceRef, s.resource, s.pouRef, s.pou);
    m_strName.clear();
    m_strAlias.clear();
    m_strComment.clear();
    if (waitCursor) {
        Ruk_CObList properties;
        // Locals only applies when the POU is a function and the resource has internal state for
        // functions switched off. With pouType 2 and the property 0 the flag becomes 1; with
        // pouType 1 it becomes 0 whatever the property says.
        if (db && db->DsGetResourceProperties(properties, s.resourceRef) == 1)
            if (auto* row = properties.GetAt<Ruk_CTResourceProperties>(0))
                m_bLocalsOnly = !row->m_FunctionInternalStateEnable && s.pouType == kFunction;
        QApplication::restoreOverrideCursor();
    }
    return server;
}

Gwi_CDataServer& Gwi_CInterface::InitConfigInternal(Ruk_CDataServer* db, const std::string& project,
                                                    const std::string& configuration, const std::string& resource) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int32_t configurationRef = 0, resourceRef = 0, flag = 0;
    std::string password;
    if (db) {
        DCL_CCommonLib::GetConfAccData(db, 0, configuration, configurationRef);
        // An empty resource name means the scope is the configuration itself: the look-up is
        // skipped and resourceRef stays 0.
        if (!resource.empty())
            DCL_CCommonLib::GetResAccData(db, 0, configurationRef, resource, resourceRef, password, flag);
    }
    Gwi_CDataServer& server =
        Gwi_CDataServer::GetConfigDataServer(db, project, configurationRef, configuration, resourceRef, resource);
    m_strName.clear();
    m_strAlias.clear();
    m_strComment.clear();
    QApplication::restoreOverrideCursor();
    return server;
}

// Unlike InitInternal this touches neither the stored texts, the locals-only flag nor the cursor,
// so it can be called while an earlier choice is still to be read.
Gwi_CDataServer& Gwi_CInterface::GetGwi_DataServer(Ruk_CDataServer* db, const std::string& pouPath) {
    const PouScope s = LookUp(db, pouPath);
    return Gwi_CDataServer::GetPOUDataServer(db, s.project, s.configurationRef, s.configuration, s.resourceRef,
                                             s.resource, s.pouRef, s.pou);
}

void Gwi_CInterface::Gwi_ShowDialog(Ruk_CDataServer* db, QWidget* owner, int, const std::string& name,
                                    const std::string& pouPath, short typeCode, int, int definedWordsMode,
                                    int parametersMode, Ruk_CTTargetFeatures* features) {
    // Must come before the start values are filled, since it works out the m_bLocalsOnly passed on
    // below.
    Gwi_CDataServer& server = InitInternal(db, pouPath);
    // Stays 1 until the dialog reports a choice or Gwi_Close is called.
    m_bSelecting = 1;
    if (!m_pDialog) Gwi_Init(0);
    auto start = MakeStart(this, server, db, name, typeCode, definedWordsMode, parametersMode);
    start.owner = owner;
    start.features = features;
    start.localsOnly = m_bLocalsOnly;
    m_pDialog->StartModeless(start);
}

int Gwi_CInterface::Gwi_ShowModalDialog(Ruk_CDataServer* db, const std::string& name, const std::string& pouPath,
                                        short typeCode, int, int definedWordsMode, int parametersMode,
                                        Ruk_CTTargetFeatures* features) {
    Gwi_CDataServer& server = InitInternal(db, pouPath);
    // A dialog local to this call, so a modeless one held in m_pDialog is not disturbed.
    Gwi_CDialogVariables dialog;
    auto start = MakeStart(this, server, db, name, typeCode, definedWordsMode, parametersMode);
    start.features = features;
    return dialog.StartModal(start);
}

int Gwi_CInterface::Gwi_ShowConfigModalDialog(Ruk_CDataServer* db, const std::string& name,
                                              const std::string& project, const std::string& configuration,
                                              const std::string& resource, short typeCode, short,
                                              const char* requiredType, int requiredDirection, int definedWordsMode,
                                              int parametersMode) {
    Gwi_CDataServer& server = InitConfigInternal(db, project, configuration, resource);
    Gwi_CDialogVariables dialog;
    auto start = MakeStart(this, server, db, name, typeCode, definedWordsMode, parametersMode);
    start.direction = requiredDirection;
    // A null requiredType is turned into an empty text, because building a std::string from a null
    // pointer is undefined.
    start.requiredType = requiredType ? requiredType : "";
    start.configurationMode = 1;
    return dialog.StartModal(start);
}

// Hides the dialog but keeps it for the next showing. The m_bVelmora3 mark is dropped too, so a
// caller that wants it must set it again.
void Gwi_CInterface::Gwi_Close() {
    m_bSelecting = 0;
    m_bVelmora3 = 0;
    if (m_pDialog) m_pDialog->hide();
}

// The texts are replaced whether or not cancelled is set; that value is only handed on to the
// callback.
void Gwi_CInterface::Gwi_NotifySymbolSelection(QWidget* target, int cancelled, const Gwi_CContainedItem* entry,
                                               const std::string& text) {
    m_bSelecting = 0;
    if (entry) {
        m_strName = entry->GetName();
        m_strAlias = entry->GetAlias();
        m_strComment = entry->GetComment();
        m_strType = entry->GetTypeName();
        m_strPOU = entry->GetPOUName();
        m_strResource = entry->GetResourceName();
    } else {
        // Without an entry the typed text becomes the name and the other five are emptied, so
        // nothing of an earlier choice is mixed in. Text "abc" gives name "abc" and no type.
        m_strName = text;
        m_strAlias.clear();
        m_strComment.clear();
        m_strType.clear();
        m_strPOU.clear();
        m_strResource.clear();
    }
    // Runs last, so the callback already sees the new texts and IsSelecting() as 0. A null target
    // means no report.
    if (target && OnSymbolSelected) OnSymbolSelected(target, cancelled, this);
}

std::string Gwi_CInterface::Gwi_GetTypeFromSmb(Ruk_CDataServer* db, const std::string& pouPath,
                                               const std::string& name) {
    Gwi_CDataServer& server = GetGwi_DataServer(db, pouPath);
    // IsVariable guards the dereference of the found entry; an unknown name gives an empty type.
    return server.IsVariable(name) ? server.FindVariable(name)->GetTypeName() : std::string();
}

int Gwi_CInterface::Gwi_GetVariableAlias(const std::string& name, const std::string& pouPath, std::string& alias,
                                         std::string& comment) {
    Ruk_CDataServer db(RUK_HOOKS_BOUND, nullptr);
    std::string projects;
    DCL_CCommonLib::ReadIni(&db, projects);
    std::string folder, project, configuration, resource, pou;
    // The folder is needed to connect, and LookUp can query references only after that, so the
    // path is split here first.
    DCL_CCommonLib::SplitPOUPath(pouPath, folder, project, configuration, resource, pou);
    if (!db.DsConnect(folder, RUK_CONNECT_PROJECT, 0, nullptr, nullptr, 0)) {
        plat::usermsg::MessageBox(" Gwi_COtherServices::_ConnectDatabase() , Connect failed");
        return 0;
    }
    const PouScope s = LookUp(&db, pouPath);
    Ruk_CObList rows;
    int result = 0;
    // Both reads must return 1 before anything is searched. Otherwise the result is 0 and alias
    // and comment keep the caller's values.
    if (db.DsGetGlobalVarFromResource(rows, s.resourceRef) == 1 && db.DsGetLocalVarFromPOU(rows, s.pouRef) == 1) {
        for (auto* row : rows.OfType<Ruk_CSymbolsAndDimension>())
            if (plat::text::EqualsNoCase(row->m_Name, name)) {
                // The first row whose name matches without regard to case wins: "motor" finds
                // "MOTOR".
                alias = row->m_Alias;
                comment = row->m_SingleTextLine;
                result = 1;
                break;
            }
    }
    // Closed without refreshing the type and block checksums: the look-up
    // only reads, and its own connection must not write to the project
    // behind the editor's.
    db.DsDisconnect(0);
    return result;
}
