// The process-wide caches of the document layer: the project's definition
// types, variables and resources as the data server lists them, each
// refilled when it is stale. Every document construction and every writer
// that changes what a cache holds marks it stale; a refill replaces the
// whole content, so rows of elements deleted since are never found.
// One import or export runs at a time in a process; nothing here is locked.
#pragma once

#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CDataServer;
class Ruk_CTDefinitionType;
class Ruk_CQSymbolsForProject;
class Ruk_CQAllResourceOfProject;

namespace quenxml_caches {

class CachesOfProcess {
public:
    std::vector<Ruk_CTDefinitionType*> Types(Ruk_CDataServer& server);
    std::vector<Ruk_CQSymbolsForProject*> Variables(Ruk_CDataServer& server);
    std::vector<Ruk_CQAllResourceOfProject*> Resources(Ruk_CDataServer& server);
    void SetStale() { typesStale_ = variablesStale_ = resourcesStale_ = true; }
    void SetTypesStale() { typesStale_ = true; }
    void SetVariablesStale() { variablesStale_ = true; }
    void Clear() {
        types_.RemoveAll();
        variables_.RemoveAll();
        resources_.RemoveAll();
        SetStale();
    }

private:
    Ruk_CObList types_, variables_, resources_;
    bool typesStale_ = true, variablesStale_ = true, resourcesStale_ = true;
};

CachesOfProcess& Caches();

}  // namespace quenxml_caches
