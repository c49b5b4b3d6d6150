// Writes of the compiler database interface: variables, resource links,
// exchange data and binding error symbols added for the configuration
// compilers, and a resource row written back for the build.
//
// A write runs with the server's message boxes off (the build's worker
// thread never waits for a person); when the server refuses it, what the
// server would have shown becomes an error line of the build's output.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"

namespace {

constexpr int32_t kVariable = 1;
// These are column values counted from 1, as DeclareVariables reads them: attribute 3 selects
// ACC_F and direction 3 selects ATT_INTERN.
constexpr int32_t kAttributeFree = 3;
constexpr int32_t kDirectionInternal = 3;
constexpr int32_t kDint = 3;

// Switches the server's message boxes off for one write, and takes what the
// layers below would still show on this thread.
class QuietServer {
public:
    // The old flag is saved in the initializer list, before the body overwrites it. Clearing the
    // message keeps text from an earlier call out of Reason.
    explicit QuietServer(Ruk_CDataServer& server)
        : m_server(server), m_saved(server.m_bAllowErrorMessage), m_scope(&m_collected) {
        server.m_bAllowErrorMessage = 0;
        server.m_strMessage.clear();
    }
    // Runs on exceptions too, so the caller's message box setting comes back however the write
    // ends.
    ~QuietServer() { m_server.m_bAllowErrorMessage = m_saved; }
    QuietServer(const QuietServer&) = delete;
    QuietServer& operator=(const QuietServer&) = delete;

    // What the server and the layers below it would have shown.
    std::string Reason() const {
        // The server's message comes first, followed by collected texts it does not already
        // contain. "Row locked" with entries "locked" and "Disk full" gives "Row locked; Disk
        // full".
        std::string reason = m_server.m_strMessage;
        for (const auto& entry : m_collected.Entries())
            if (reason.find(entry.text) == std::string::npos) reason += (reason.empty() ? "" : "; ") + entry.text;
        return reason;
    }
    void Note(const std::string& text) { m_server.m_strMessage = text; }

private:
    Ruk_CDataServer& m_server;
    int32_t m_saved;
    // Must be declared before m_scope, which is given its address: members are destroyed in
    // reverse order, so the scope ends while the collector still exists.
    plat::usermsg::CollectingMessages m_collected;
    plat::usermsg::ScopedThreadSink m_scope;
};

}  // namespace

// Common path of the writes here. The callable returns nonzero on success; 0 or a DatabaseError
// yields one error line and a return of 0. Other exceptions pass through, with the message box
// flag restored on the way.
template <class F>
int DDI_CDbInterface::QuietWrite(const std::string& what, F&& write) {
    QuietServer quiet(m_server);
    int result = 0;
    try {
        result = write();
    } catch (const Ruk_CDataServer::DatabaseError& e) {
        quiet.Note(e.what());
    }
    if (!result) {
        // The line reads like "DsAddSymbols: Row locked", or just the call's name when nothing was
        // said.
        const std::string said = quiet.Reason();
        const std::string reason = said.empty() ? what : what + ": " + said;
        ReportErrorText(ddi_msg::DATABASE_WRITE_FAILED, reason);
    }
    return result;
}

// Returns nothing, so a refused write shows only as the error line from QuietWrite. The check,
// text and configuration values exist to satisfy the call and are dropped.
void DDI_CDbInterface::SaveResource(Ruk_CTResource& row) {
    QuietWrite("DsPutResource", [&] {
        int32_t check = 0, configuration = 0;
        std::string text;
        return m_server.DsPutResource(row, check, text, configuration, nullptr, nullptr, nullptr, RUK_MARK_NONE,
                                      RUK_MARK_NONE);
    });
}

// Adds an internal variable with free access, shaped after the parameter's first dimension if it
// has one. Returns the symbol's reference, or 0 when the server refuses the row.
int32_t DDI_CDbInterface::AddSymbol(const std::string& name, int32_t owner, int32_t scope, int32_t typeReference,
                                    int32_t stringSize, int32_t libraryReference, int32_t serverResource,
                                    const std::string& textLine, int32_t parameterReference) {
    Ruk_CTSymbols row;
    row.m_Name = name;
    row.m_RefResourcePOU = owner;
    row.m_RefScope = scope;
    row.m_RefDefType = typeReference;
    row.m_StringSize = stringSize;
    row.m_RefLibrary = libraryReference;
    row.m_SingleTextLine = textLine;
    row.m_RefVarInstance = kVariable;
    row.m_RefAttribute = kAttributeFree;
    row.m_RefDirection = kDirectionInternal;
    Ruk_CObList dimensions;
    m_server.DsGetDimensionForParameter(dimensions, parameterReference, libraryReference);
    const auto* first = dimensions.GetAt<Ruk_CTFFBParameterDimension>(0);
    // The bounds must span more than one element. 0..9 gives a difference of 9 and so 10 elements
    // below; 1..1 gives 0 and the symbol is stored without a dimension.
    const bool dimensioned = first && first->m_End - first->m_Start > 0;
    if (dimensioned) {
        row.m_HasDimension = 1;
        row.m_CRCInitValueDim = first->m_End - first->m_Start + 1;
    }
    if (!QuietWrite("DsAddSymbols", [&] { return m_server.DsAddSymbols(row, serverResource); })) return 0;
    // The dimension row refers to the symbol by m_RefSymbols, so it can be written only after the
    // symbol was added. If this second write fails, the error is reported but the symbol's
    // reference is still returned.
    if (dimensioned) {
        Ruk_CTDimension dimension;
        dimension.m_RefSymbols = row.m_RefSymbols;
        dimension.m_Start = first->m_Start;
        dimension.m_End = first->m_End;
        dimension.m_Order = first->m_Order;
        QuietWrite("DsAddOrPutDimension", [&] { return m_server.DsAddOrPutDimension(dimension); });
    }
    return row.m_RefSymbols;
}

// The returned row is never null, even when the write was refused, so the pointer alone does not
// tell the caller whether the link was stored.
std::unique_ptr<Ruk_CTResourceLinks> DDI_CDbInterface::AddResourceLink(int32_t startResource,
                                                                       int32_t destinationResource, int32_t network) {
    auto row = std::make_unique<Ruk_CTResourceLinks>();
    row->m_RefStartResource = startResource;
    row->m_RefDesResource = destinationResource;
    row->m_RefNet = network;
    QuietWrite("DsAddResourceLinks", [&] { return m_server.DsAddResourceLinks(*row); });
    return row;
}

void DDI_CDbInterface::AddExchangeData(int32_t sourceSymbol, int32_t destinationSymbol, int32_t network,
                                       int32_t resourceLink, int32_t iec61499) {
    Ruk_CTExchangeData row;
    row.m_RefSymbolSrc = sourceSymbol;
    row.m_RefSymbolDest = destinationSymbol;
    row.m_RefNet = network;
    row.m_RefResourceLink = resourceLink;
    row.m_Is1499 = iec61499;
    QuietWrite("DsAddOrPutExchangeData", [&] { return m_server.DsAddOrPutExchangeData(row, 0); });
}

// Ties a consumer and producer pair to a global status variable of the consumer, whose name is
// formatted from both resource names. An existing variable is reused, otherwise one is created. If
// either resource is unknown, nothing is written or reported.
void DDI_CDbInterface::AddBindingError(int32_t consumer, int32_t network, int32_t producer, const std::string& format,
                                       const Ruk_CObList& variables) {
    const Ruk_CTResource* to = FindResource(consumer);
    const Ruk_CTResource* from = FindResource(producer);
    if (!to || !from) return;
    const std::string status = ERR_FormatText(format, {to->m_Name, from->m_Name});
    int32_t symbol = 0;
    for (const auto& item : variables) {
        const auto* variable = dynamic_cast<const Ruk_SymbolMembers*>(item.get());
        // Case is ignored because DeclareVariables declares names in upper case, where two
        // spellings of one name would collide.
        if (variable && variable->m_RefScope == RUK_SCOPE_GLOBAL &&
            plat::text::EqualsNoCase(variable->m_Name, status)) {
            symbol = variable->m_RefSymbols;
            break;
        }
    }
    // The consumer is both owner and server resource. The variables list is not extended, so a
    // later call finds the new symbol only if its caller passes a refreshed list.
    if (symbol == 0) symbol = AddSymbol(status, consumer, RUK_SCOPE_GLOBAL, kDint, 0, 0, consumer, "", 0);
    // AddSymbol has already reported the refusal, so no second error is raised.
    if (symbol == 0) return;
    Ruk_CBindingErrorSymbols row;
    row.m_RefSymbols = symbol;
    row.m_RefResource = consumer;
    row.m_RefNet = network;
    row.m_RefProdResource = producer;
    QuietWrite("DsAddBindingError", [&] { return m_server.DsAddBindingError(&row, 1); });
}

// Returns 0 when the server refuses or throws a DatabaseError, with the error already reported;
// the same holds for the two methods below.
int DDI_CDbInterface::DeleteExchangeData(int32_t exchangeReference) {
    return QuietWrite("DsDeleteExchangeData", [&] { return m_server.DsDeleteExchangeData(exchangeReference); });
}

int DDI_CDbInterface::DeleteSymbol(int32_t symbolReference) {
    return QuietWrite("DsDeleteSymbol",
                      [&] { return m_server.DsDeleteSymbol(symbolReference, RUK_DELETE_MAIN_RECORD); });
}

// The check, checkText and resource references go straight to the server call, so whatever it
// stores there reaches the caller even when the result is 0.
int DDI_CDbInterface::AddPous(Ruk_CTPOU& pou, Ruk_CObject* kindRow, int32_t& check, std::string& checkText,
                              int32_t& resource, int noReturnParameter, int32_t returnParameterLibrary,
                              const std::string& returnParameterShortName) {
    return QuietWrite("DsAddPOUs", [&] {
        return m_server.DsAddPOUs(pou, kindRow, check, checkText, resource, noReturnParameter,
                                  returnParameterLibrary, returnParameterShortName);
    });
}
