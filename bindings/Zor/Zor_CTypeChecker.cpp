/*
 * Decides whether a producer variable of another project can be bound to a consumer variable of
 * the current one. The constructor fills the type and dimension lists from the data server, and
 * the lookups only search these lists, so later changes in the database are not seen.
 * CheckCompatibility compares the types and hands on to CheckStringAndDimensions, which resolves
 * each variable in its own project: the producer through m_pProducer, the consumer through the
 * lists here.
 */
#include "bindings/Zor/Zor_CTypeChecker.h"

#include "bindings/Zor/Zor_CExternalProject.h"
#include "bindings/Zor/Zor_Strings.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

Zor_CTypeChecker::Zor_CTypeChecker(Ruk_CDataServer* server, Zor_CExternalProject* producer)
    : m_pProducer(producer) {
    if (!server || !producer) return;
    // The flag belongs to the caller's server, so its old value is put back before the outcome of
    // the read is looked at.
    const int addLibraries = server->DsGetAddLibrariesObjectsInListsFlag();
    server->DsSetAddLibrariesObjectsInListsFlag(1);
    const int types = server->DsGetTypes(m_types, nullptr);
    server->DsSetAddLibrariesObjectsInListsFlag(addLibraries);
    // The dimensions are read only when the types arrived; either read failing leaves the checker
    // unusable.
    m_bLoaded = types == 1 && server->DsGetDimensionForSymbols(m_dimensions) == 1 ? 1 : 0;
}

std::string Zor_CTypeChecker::GetTypeName(int32_t type, int32_t library) const {
    return Zor_TypeNameIn(m_types, type, library);
}

int32_t Zor_CTypeChecker::GetTypeCrc(const std::string& typeName) const {
    return Zor_TypeCrcIn(m_types, typeName);
}

void Zor_CTypeChecker::GetDimensions(int32_t symbol, std::vector<uint32_t>& lower,
                                     std::vector<uint32_t>& upper) const {
    Zor_DimensionsIn(m_dimensions, symbol, lower, upper);
}

bool Zor_CTypeChecker::CheckCompatibility(const Ruk_SymbolMembers& producer,
                                          const Ruk_SymbolMembers& consumer,
                                          std::string& message) const {
    message.clear();
    // An unloaded checker refuses with an empty message, unlike a real mismatch.
    if (!m_bLoaded) return false;
    const std::string consumerType = GetTypeName(consumer.m_RefDefType, consumer.m_RefLibrary);
    const std::string producerType =
        m_pProducer->GetTypeName(producer.m_RefDefType, producer.m_RefLibrary);
    // An empty producer name means the type was not found; without this test two unknown types
    // would match as equal names.
    if (!producerType.empty() && plat::text::EqualsNoCase(producerType, consumerType) &&
        m_pProducer->GetTypeCrc(producerType) == GetTypeCrc(producerType))
        return CheckStringAndDimensions(producer, consumer, producerType, message);
    message = Zor_Text(ZOR_STR_INCOMPATIBLE_TYPES);
    return false;
}

bool Zor_CTypeChecker::CheckStringAndDimensions(const Ruk_SymbolMembers& producer,
                                                const Ruk_SymbolMembers& consumer,
                                                const std::string& typeName,
                                                std::string& message) const {
    message.clear();
    std::vector<uint32_t> producerLower, producerUpper, consumerLower, consumerUpper;
    if (producer.m_HasDimension)
        m_pProducer->GetDimensions(producerLower, producerUpper, producer.m_RefSymbols);
    if (consumer.m_HasDimension) GetDimensions(consumer.m_RefSymbols, consumerLower, consumerUpper);
    if (typeName == "STRING" && producer.m_StringSize != consumer.m_StringSize) {
        message = Zor_Text(ZOR_STR_STRING_LENGTH);
        return false;
    }
    // Bounds are compared, not sizes: 1..10 against 0..9 fails although both hold ten elements.
    const bool same = (producer.m_HasDimension != 0) == (consumer.m_HasDimension != 0) &&
                      producerLower == consumerLower && producerUpper == consumerUpper;
    if (!same) {
        message = Zor_Text(ZOR_STR_DIMENSION);
        return false;
    }
    return true;
}
