#pragma once
// Ruk_CQAllResourceOfProject: the record set of stored query "Get all
// resources of project": every resource of the project with the name and
// the target of its configuration.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CQAllResourceOfProject : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQAllResourceOfProject)
    explicit Ruk_CQAllResourceOfProject(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record; a NULL "[LastModifDate]" or "[RefTarget]"
    // reads as 0.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Columns, in binding order.
    int32_t m_RefResource = 0;
    int32_t m_RefConfiguration = 0;
    std::string m_ResourcesName;  // "[Resources.Name]"
    std::string m_Address;
    int32_t m_ResourceNb = 0;
    std::string m_SingleTextLine;
    std::string m_Comment;
    std::string m_ConfigurationsName;  // "[Configurations.Name]"
    int32_t m_LastModifDate = 0;
    int32_t m_RefTarget = 0;
};
