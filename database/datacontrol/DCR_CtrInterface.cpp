// The data-control object that callers hold; the checks are done by its
// cell checker.
#include "database/datacontrol/DCR_CtrInterface.h"

DCR_CCtrInterface::DCR_CCtrInterface(const std::string& text)
    : m_strText(text), m_pCellChecker(std::make_unique<DCR_CCellChecker>()) {}

DCR_CCtrInterface::~DCR_CCtrInterface() = default;

int DCR_CCtrInterface::SetDataServer(Ruk_IDataServerServices* server) {
    m_pCellChecker->SetDataServer(server);
    return 1;
}

int DCR_CCtrInterface::ControlCell(std::string& value, const std::string& typeName, int code, std::string& message) {
    return m_pCellChecker->ControlCell(value, typeName, code, message);
}

int DCR_CCtrInterface::ControlFormat(int format, std::string& value) {
    return m_pCellChecker->ControlFormat(format, value);
}

int DCR_CCtrInterface::ControlValue(int32_t typeReference, std::string& value) {
    return m_pCellChecker->ControlValue(typeReference, value);
}

int DCR_CCtrInterface::ControlLine(const Ruk_CRowInfo* row, std::string& value, const Ruk_CNodeTree* selectNode,
                                   int mode, std::string& name) {
    return m_pCellChecker->ControlLine(row, value, selectNode, mode, name);
}

int32_t DCR_CCtrInterface::GetResourceNumber(const Ruk_CNodeTree* node) {
    return m_pCellChecker->GetResourceNumber(node);
}
