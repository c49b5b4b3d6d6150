#pragma once
// Zor_CTypeChecker: whether a producing variable of another (producer)
// project may be bound to a consuming variable of the current project: the
// same type (name without regard to case, and the same CRC in both
// projects), for STRING the same length, and the same bounds of every
// dimension. The current project's types (with those of its libraries) and
// dimensions are read once when the checker is made.
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CDataServer;
class Zor_CExternalProject;
struct Ruk_SymbolMembers;

class Zor_CTypeChecker {
public:
    Zor_CTypeChecker(Ruk_CDataServer* server, Zor_CExternalProject* producer);
    virtual ~Zor_CTypeChecker() = default;

    // 0 when there is no producer project to check against (the checker is
    // then not to be used) or the current project could not be read.
    int IsUsable() const { return m_bLoaded; }
    std::string GetTypeName(int32_t type, int32_t library) const;
    int32_t GetTypeCrc(const std::string& typeName) const;
    void GetDimensions(int32_t symbol, std::vector<uint32_t>& lower,
                       std::vector<uint32_t>& upper) const;

    // `message` gets text 3363, 3364 or 3365 when the check fails.
    bool CheckCompatibility(const Ruk_SymbolMembers& producer, const Ruk_SymbolMembers& consumer,
                            std::string& message) const;
    bool CheckStringAndDimensions(const Ruk_SymbolMembers& producer,
                                  const Ruk_SymbolMembers& consumer, const std::string& typeName,
                                  std::string& message) const;

private:
    Zor_CExternalProject* m_pProducer;
    Ruk_CObList m_types;
    Ruk_CObList m_dimensions;
    int m_bLoaded = 0;
};
