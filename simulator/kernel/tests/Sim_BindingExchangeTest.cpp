// Two resources of one target over the exchange, their memories made by
// hand: resource 1 produces a DINT at offset 16 (its group's error variable
// at 20), resource 2 consumes it into offset 32 (its error variable at 40,
// default value 7 while the producer is missing). The flags
// "__SYSVA_KVBPERR" and "__SYSVA_KVBCERR" sit at 8 and 9.
#include <gtest/gtest.h>

#include "simulator/kernel/Sim_BindingExchange.h"

namespace sim_binding_exchange_test {

constexpr uint32_t kProducedFlag = 8, kConsumedFlag = 9;

// Only the group's declared size follows `size`; the variable stays 4 bytes at position 0.
// Producer(8) therefore disagrees with the consumer's 4-byte buffer while its variable still fits.
Sim_CBindingTables Producer(uint32_t size = 4) {
    Sim_CBindingTables t;
    Sim_CBindingDriver d;
    d.name = "LOCALNET";
    Sim_CProducedGroup g;
    g.errorVa = 20;
    g.dataSize = size;
    g.variables.push_back({16, 0, 4});
    d.produced.push_back(g);
    t.drivers.push_back(d);
    return t;
}

// The defaults pair with Producer(): same driver name, 4 bytes, position 0. The group's producer
// number, 1, has to equal the resource number the tests give the producing bindings. The default
// value is stored most significant byte first, so {0, 0, 0, 7} reads back as 7 through Dint.
Sim_CBindingTables Consumer(uint32_t variableVa = 32, uint32_t position = 0) {
    Sim_CBindingTables t;
    Sim_CBindingDriver d;
    d.name = "LOCALNET";
    Sim_CConsumedGroup g;
    g.producer = 1;
    g.errorVa = 40;
    g.bufferSize = 4;
    g.variables.push_back({variableVa, position, 4, {0, 0, 0, 7}});
    d.consumed.push_back(g);
    t.drivers.push_back(d);
    return t;
}

// A VA is its own offset in the 64-byte memories, and a range that passes their end is refused: 60
// + 4 = 64 is accepted, 62 + 4 = 66 is not.
const Sim_CResourceBindings::Offset kOffset = [](uint32_t va, size_t size, size_t& offset) {
    if (va + size > 64) return false;
    offset = va;
    return true;
};

uint32_t Dint(const std::vector<uint8_t>& m, size_t at) {
    return uint32_t{m[at]} << 24 | uint32_t{m[at + 1]} << 16 | uint32_t{m[at + 2]} << 8 | m[at + 3];
}
// The inverse of Dint: i = 0 stores v >> 24 and i = 3 stores v >> 0. Neither helper checks that at
// + 3 lies inside the memory.
void SetDint(std::vector<uint8_t>& m, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

TEST(Sim_BindingExchangeTest, TheConsumerFollowsTheProducerAndReportsAMissingOne) {
    auto exchange = std::make_shared<Sim_CBindingExchange>();
    std::vector<uint8_t> produced(64), consumed(64);
    Sim_CResourceBindings consumer(exchange, 2, Consumer(), true, kProducedFlag, kConsumedFlag, kOffset);

    // No producer yet: the default value, the error variable and the flag.
    SetDint(consumed, 40, 99);
    // The 99 stored beforehand proves that Consume itself writes the error variable.
    consumer.Consume(consumed);
    EXPECT_EQ(Dint(consumed, 32), 7u);
    EXPECT_EQ(Dint(consumed, 40), uint32_t(sim_binding_error::NO_PRODUCER));
    EXPECT_EQ(consumed[kConsumedFlag], 1);

    {
        // The inner block sets the producer's lifetime: its destruction at the closing brace, with
        // the exchange still alive, is what the last Consume must notice.
        Sim_CResourceBindings producer(exchange, 1, Producer(), true, kProducedFlag, kConsumedFlag, kOffset);
        SetDint(produced, 20, 55);
        // The values differ from round to round, so a stale copy fails; the last one fills the
        // upper bytes too.
        for (uint32_t value : {123u, 124u, 0xFFFFFFFEu}) {
            SCOPED_TRACE(value);
            SetDint(produced, 16, value);
            producer.Produce(produced);
            consumer.Consume(consumed);
            EXPECT_EQ(Dint(consumed, 32), value);
            EXPECT_EQ(Dint(consumed, 40), uint32_t(sim_binding_error::OK));
            EXPECT_EQ(consumed[kConsumedFlag], 0);
            EXPECT_EQ(Dint(produced, 20), uint32_t(sim_binding_error::OK));
            EXPECT_EQ(produced[kProducedFlag], 0);
        }
    }
    // The producer's code is gone: missing again.
    consumer.Consume(consumed);
    EXPECT_EQ(Dint(consumed, 40), uint32_t(sim_binding_error::NO_PRODUCER));
    // The default replaces the last received value, 0xFFFFFFFE.
    EXPECT_EQ(Dint(consumed, 32), 7u);
}

TEST(Sim_BindingExchangeTest, AGroupThatCannotBeExchangedIsInError) {
    struct Case {
        const char* what;
        Sim_CBindingTables producer, consumer;
        int32_t error;
    };
    // In order: 8 bytes against 4; 62 + 4 = 66, beyond 64; position 2 + 4 = 6, beyond the 4-byte
    // buffer.
    const Case cases[] = {
        {"the producer's buffer has another size", Producer(8), Consumer(), sim_binding_error::OTHER_LAYOUT},
        {"the consumed variable leaves the memory", Producer(), Consumer(62), sim_binding_error::OUT_OF_MEMORY},
        {"the consumed variable leaves the buffer", Producer(), Consumer(32, 2), sim_binding_error::OUT_OF_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new exchange per case keeps one case's groups out of the next.
        auto exchange = std::make_shared<Sim_CBindingExchange>();
        std::vector<uint8_t> produced(64), consumed(64);
        Sim_CResourceBindings producer(exchange, 1, c.producer, true, kProducedFlag, kConsumedFlag, kOffset);
        Sim_CResourceBindings consumer(exchange, 2, c.consumer, true, kProducedFlag, kConsumedFlag, kOffset);
        SetDint(produced, 16, 5);
        producer.Produce(produced);
        consumer.Consume(consumed);
        EXPECT_EQ(Dint(consumed, 40), uint32_t(c.error));
        EXPECT_EQ(consumed[kConsumedFlag], 1);
        // Checks only that the produced 5 did not arrive; with the variable at 62, offset 32 is
        // not its target at all.
        EXPECT_NE(Dint(consumed, 32), 5u);
    }
}

}  // namespace sim_binding_exchange_test
