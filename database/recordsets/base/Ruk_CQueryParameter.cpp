/*
 * Counts the parameter names in use: "Group", "Resources" and "" give 2.
 */
#include "database/recordsets/base/Ruk_CQueryParameter.h"

int Ruk_CQueryParameter::GetParameterNb() const {
    return (m_strParamName1.empty() ? 0 : 1) + (m_strParamName2.empty() ? 0 : 1) +
           (m_strParamName3.empty() ? 0 : 1);
}
