#pragma once
// Checks of the IEC 61499 step on the data connections of a build: the
// constants wired to instance inputs, and consumers fed by two producers.
#include <cstdint>
#include <string>
#include <vector>

class DST_CError;
class DST_CVariable;

// Elementary type references of the project database.
enum : int32_t {
    DST_TYPE_BOOL = 1,
    DST_TYPE_SINT = 2,
    DST_TYPE_DINT = 3,
    DST_TYPE_REAL = 4,
    DST_TYPE_TIME = 5,
    DST_TYPE_STRING = 6,
};

// True when `text` is a literal of the type (by its reference, else by its
// name). Integer literals must lie in the range of their type; a type that is
// not elementary accepts anything.
bool DST_IsLiteralOfType(const std::string& text, int32_t typeReference, const std::string& typeName);

// A data connection between instances on different resources.
class DST_CConnection {
public:
    DST_CVariable* m_pProducer = nullptr;
    DST_CVariable* m_pConsumer = nullptr;
    int32_t m_lRefNet = 0;
    int32_t m_lRefResourceLink = 0;
};

// Reports error 14 once for every consumer symbol that connections from two
// producer symbols feed; returns the number of errors reported.
int32_t DST_CheckProducers(const std::vector<DST_CConnection>& connections, DST_CError& reporter);
