/*
 * Decodes a resource's binding tables by following offsets from the driver list to each driver's
 * name, production table and consumption table. Sim_DecodeBindingTables runs one BindingReader
 * over the bytes; its Decode walks the drivers and hands the two table offsets to Production and
 * Consumption. Those read a header, then the group entries with one cursor and the groups'
 * variables with a second one. A failed read or check goes through Fail, which stores the text in
 * the caller's problem string, and the false result travels up unchanged until the caller's tables
 * are emptied.
 */
#include "simulator/image/Sim_BindingTables.h"

#include <algorithm>

namespace {

// The simulator target's largest alignment of a value, which is also the
// alignment of every entry.
constexpr size_t kBindingAlign = 4;
// The sizes of the two table headers without their version field.
constexpr uint32_t kProductionHeader = 20, kConsumptionHeader = 16;

// Serves one decoding: it keeps a reference to the caller's problem string, which must outlive it
// and doubles as the place where nested steps leave their message.
class BindingReader {
public:
    BindingReader(const std::vector<uint8_t>& bytes, size_t addressBytes, Sim_EByteOrder order,
                  std::string& problem)
        : m_in(bytes, order), m_address(addressBytes), m_problem(problem) {}

    bool Decode(Sim_CBindingTables& tables) {
        // Emptied before the size test, so that empty input cannot leave drivers of an earlier
        // decoding behind.
        tables = {};
        if (m_in.Size() == 0) return true;
        Sim_CFieldCursor header(m_in, 0);
        uint32_t count = 0, list = 0;
        if (!Field(header, 2, count) || !Field(header, 2, list)) return Fail("the header is cut");
        // The header is two 16-bit fields, so with one driver a list offset of 2 is refused and 4
        // is the smallest accepted. With no drivers the offset has no meaning and is not checked.
        if (count != 0 && list < header.Offset()) return Fail("the driver list overlaps the header");
        Sim_CFieldCursor entries(m_in, 0, list);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t name = 0, production = 0, consumption = 0;
            if (!Field(entries, 4, name) || !Field(entries, 4, production) ||
                !Field(entries, 4, consumption))
                return Fail("driver entry " + std::to_string(i) + " leaves the table");
            entries.Align(kBindingAlign);
            Sim_CBindingDriver driver;
            if (!m_in.Text(name, m_in.Size(), driver.name))
                return Fail("the name of driver " + std::to_string(i) + " leaves the table");
            // The tables are read in this order and the second is skipped when the first fails, so
            // m_problem holds the first failure. The concatenation makes a new string before Fail
            // assigns it, which is why m_problem can be part of its own replacement.
            if (!Production(production, driver.produced) || !Consumption(consumption, driver.consumed))
                return Fail(m_problem + " (driver " + driver.name + ")");
            tables.drivers.push_back(std::move(driver));
        }
        return true;
    }

private:
    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& what) {
        m_problem = what;
        return false;
    }
    // Reads one value aligned on its own width, at most on 4. After two single bytes at offsets 8
    // and 9, for instance, a four-byte value is taken from offset 12.
    static bool Field(Sim_CFieldCursor& cursor, size_t width, uint32_t& value) {
        return cursor.Field(width, std::min(width, kBindingAlign), value);
    }
    bool Address(Sim_CFieldCursor& cursor, uint32_t& value) const { return Field(cursor, m_address, value); }

    bool Production(uint32_t table, std::vector<Sim_CProducedGroup>& groups) {
        // The cursor's base stays 0 and the table is its starting offset, because alignment counts
        // from the start of the whole block while offsets stored in the table count from the
        // table. The same pattern serves every cursor below.
        Sim_CFieldCursor head(m_in, 0, table);
        uint32_t count = 0, list = 0, variables = 0, oem = 0, total = 0, size = 0;
        if (!Field(head, 2, count) || !Field(head, 2, list) || !Field(head, 4, variables) ||
            !Field(head, 4, oem) || !Field(head, 4, total) || !Field(head, 4, size))
            return Fail("the production header is cut");
        // A driver that produces nothing is valid; its remaining header fields are then ignored.
        if (count == 0) return true;
        if (list < kProductionHeader) return Fail("the produced groups overlap their header");
        // The place of the entries tells the two layouts apart: an offset of 20 means no version
        // field and no group IDs, 24 leaves room for the version and so brings a group ID in each
        // entry. The version's value is not read.
        const bool withId = list >= kProductionHeader + 4;
        Sim_CFieldCursor c(m_in, 0, size_t{table} + list);
        size_t next = size_t{table} + variables;  // where the next group's variables must start
        for (uint32_t i = 0; i < count; ++i) {
            Sim_CProducedGroup g;
            uint32_t number = 0, at = 0, groupOem = 0;
            if (!Address(c, g.errorVa) || !Field(c, 4, g.crc) || !Field(c, 4, number) ||
                !Field(c, 4, g.dataSize) || !Field(c, 4, at) || !Field(c, 4, groupOem) ||
                (withId && !Field(c, 4, g.groupId)))
                return Fail("produced group " + std::to_string(i) + " leaves the table");
            c.Align(kBindingAlign);
            // The groups' variables follow one another: a group pointing
            // elsewhere is refused rather than read twice.
            if (size_t{table} + at != next)
                return Fail("the variables of produced group " + std::to_string(i) + " are out of place");
            Sim_CFieldCursor v(m_in, 0, next);
            for (uint32_t k = 0; k < number; ++k) {
                Sim_CProducedVariable variable;
                uint32_t type = 0, reserved = 0, variableOem = 0;
                if (!Address(v, variable.va) || !Field(v, 4, variable.position) || !Field(v, 1, type) ||
                    !Field(v, 1, reserved) || !Field(v, 4, variable.size) || !Field(v, 4, variableOem))
                    return Fail("produced variable " + std::to_string(k) + " leaves the table");
                v.Align(kBindingAlign);
                // The position is tested first so that the subtraction cannot wrap. With a buffer
                // of 10 bytes, position 8 and size 4 fail because only 2 bytes remain; adding
                // position and size instead could overflow 32 bits and let a huge size pass.
                if (variable.position > g.dataSize || variable.size > g.dataSize - variable.position)
                    return Fail("produced variable " + std::to_string(k) + " leaves its group's buffer");
                g.variables.push_back(variable);
            }
            // The end of this group's variables is the start the next group must name. A produced
            // variable takes 20 bytes with its padding, so with the table at 100 and variables at
            // 60, two variables lead from 160 to 200 and the next group must carry the offset 100.
            next = v.Offset();
            groups.push_back(std::move(g));
        }
        return true;
    }

    // Follows the same course as Production, with a header four bytes shorter and entries that
    // begin with the producer's number.
    bool Consumption(uint32_t table, std::vector<Sim_CConsumedGroup>& groups) {
        Sim_CFieldCursor head(m_in, 0, table);
        uint32_t count = 0, list = 0, variables = 0, total = 0, size = 0;
        if (!Field(head, 2, count) || !Field(head, 2, list) || !Field(head, 4, variables) ||
            !Field(head, 4, total) || !Field(head, 4, size))
            return Fail("the consumption header is cut");
        if (count == 0) return true;
        if (list < kConsumptionHeader) return Fail("the consumed groups overlap their header");
        // Here 16 is the header without a version and 20 the one with it.
        const bool withId = list >= kConsumptionHeader + 4;
        Sim_CFieldCursor c(m_in, 0, size_t{table} + list);
        size_t next = size_t{table} + variables;
        for (uint32_t i = 0; i < count; ++i) {
            Sim_CConsumedGroup g;
            uint32_t producer = 0, number = 0, consumed = 0, at = 0, groupOem = 0;
            if (!Field(c, 2, producer) || !Address(c, g.errorVa) || !Field(c, 4, g.crc) ||
                !Field(c, 4, number) || !Field(c, 4, consumed) || !Field(c, 4, g.bufferSize) ||
                !Field(c, 4, at) || !Field(c, 4, groupOem) || (withId && !Field(c, 4, g.groupId)))
                return Fail("consumed group " + std::to_string(i) + " leaves the table");
            c.Align(kBindingAlign);
            g.producer = static_cast<uint16_t>(producer);
            if (size_t{table} + at != next)
                return Fail("the variables of consumed group " + std::to_string(i) + " are out of place");
            Sim_CFieldCursor v(m_in, 0, next);
            for (uint32_t k = 0; k < number; ++k) {
                Sim_CConsumedVariable variable;
                uint32_t unitPosition = 0, type = 0, useDefault = 0, conversions = 0, consumerPosition = 0,
                         conversionAt = 0, variableOem = 0, defaultAt = 0;
                // The order of the reads is the record's layout, 40 bytes with padding for both
                // address widths. Of the three positions, the one after the conversion count is
                // kept as the place in the producer's buffer; the other two are read to move the
                // cursor on.
                if (!Address(v, variable.va) || !Field(v, 4, unitPosition) || !Field(v, 1, type) ||
                    !Field(v, 1, useDefault) || !Field(v, 4, variable.size) || !Field(v, 2, conversions) ||
                    !Field(v, 4, variable.position) || !Field(v, 4, consumerPosition) ||
                    !Field(v, 4, conversionAt) || !Field(v, 4, variableOem) || !Field(v, 4, defaultAt))
                    return Fail("consumed variable " + std::to_string(k) + " leaves the table");
                v.Align(kBindingAlign);
                if (variable.position > g.bufferSize || variable.size > g.bufferSize - variable.position)
                    return Fail("consumed variable " + std::to_string(k) + " leaves its producer's buffer");
                // The default has the variable's own size and its offset counts from this table.
                // Without the flag the offset is ignored and the default stays empty.
                if (useDefault != 0 && !m_in.Bytes(size_t{table} + defaultAt, variable.size, variable.defaultValue))
                    return Fail("the default value of consumed variable " + std::to_string(k) +
                                " leaves the table");
                g.variables.push_back(std::move(variable));
            }
            next = v.Offset();
            groups.push_back(std::move(g));
        }
        return true;
    }

    Sim_CByteReader m_in;
    size_t m_address;
    std::string& m_problem;
};

}  // namespace

Sim_EImageStatus Sim_DecodeBindingTables(const std::vector<uint8_t>& bytes, size_t addressBytes,
                                         Sim_EByteOrder order, Sim_CBindingTables& tables,
                                         std::string& problem) {
    problem.clear();
    if (BindingReader(bytes, addressBytes, order, problem).Decode(tables)) return Sim_EImageStatus::Ok;
    // Drivers decoded before the failure are dropped, so a refused table never yields a partial
    // list.
    tables = {};
    problem = "binding table refused: " + problem;
    return Sim_EImageStatus::BadTable;
}
