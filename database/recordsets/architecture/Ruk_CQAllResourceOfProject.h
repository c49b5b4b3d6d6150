#pragma once
// Ruk_CQAllResourceOfProject: the record set of stored query "Get all
// resources of project": every resource of the project with the name and
// the target of its configuration.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CQAllResourceOfProject : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQAllResourceOfProject)
    explicit Ruk_CQAllResourceOfProject(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // Appends a copy of the record; a NULL "[LastModifDate]" or "[RefTarget]"
    // reads as 0.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQALLRESOURCEOFPROJECT_COLUMNS(COLUMN)              \
    /* Columns, in binding order. */                            \
    COLUMN(Long, m_RefResource, "[RefResource]")                \
    COLUMN(Long, m_RefConfiguration, "[RefConfiguration]")      \
    COLUMN(Text, m_ResourcesName, "[Resources.Name]")           \
    COLUMN(Text, m_Address, "[Address]")                        \
    COLUMN(Long, m_ResourceNb, "[ResourceNb]")                  \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")          \
    COLUMN(Text, m_Comment, "[Comment]")                        \
    COLUMN(Text, m_ConfigurationsName, "[Configurations.Name]") \
    COLUMN(Long, m_LastModifDate, "[LastModifDate]")            \
    COLUMN(Long, m_RefTarget, "[RefTarget]")
    RUK_COLUMNS(RUK_CQALLRESOURCEOFPROJECT_COLUMNS, 1)
};
