#pragma once
// Ruk_CQSymbolsForProject: the variables of the whole project with the name
// of their POU (empty for global variables), from the stored queries "All
// global variables of project", "All local variables of project" and their
// "binded" forms.
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

class Ruk_CQSymbolsForProject : public Ruk_CGrid, public Ruk_SymbolMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQSymbolsForProject)
    explicit Ruk_CQSymbolsForProject(dao::Database* db = nullptr,
                                     Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    std::string m_POUName;
};
