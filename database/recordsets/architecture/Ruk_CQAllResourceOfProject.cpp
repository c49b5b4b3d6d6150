#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"

Ruk_CQAllResourceOfProject::Ruk_CQAllResourceOfProject(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CQAllResourceOfProject::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefConfiguration]", m_RefConfiguration);
    fx.Text("[Resources.Name]", m_ResourcesName);
    fx.Text("[Address]", m_Address);
    fx.Long("[ResourceNb]", m_ResourceNb);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Comment]", m_Comment);
    fx.Text("[Configurations.Name]", m_ConfigurationsName);
    fx.Long("[LastModifDate]", m_LastModifDate);
    fx.Long("[RefTarget]", m_RefTarget);
    BindParameters(fx, 1);
}

void Ruk_CQAllResourceOfProject::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (IsFieldNull("[LastModifDate]")) m_LastModifDate = 0;
    if (IsFieldNull("[RefTarget]")) m_RefTarget = 0;
    auto row = std::make_unique<Ruk_CQAllResourceOfProject>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

