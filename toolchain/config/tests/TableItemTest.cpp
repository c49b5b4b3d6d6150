// Table items: each kind answers its own accessor and the defaults of the
// others; symbol references resolve in their table or the fallback table.
#include <gtest/gtest.h>

#include <functional>

#include "toolchain/config/Dri_TableItem.h"
#include "toolchain/core/Gclb_Table.h"

using namespace gclb;

namespace {

// The member order is that of Read's braced list, and the expected rows below are written in the
// same order, so a new accessor must be added at the same place in both.
struct Values {
    uint32_t code;
    uint16_t shortValue;
    uint32_t longValue;
    uint64_t longLong;
    std::string text;
    uint8_t byte;
    uint8_t flag;
};

Values Read(const dri_CItem& i) {
    return {i.GetCode(), i.GetShort(), i.GetLong(), i.GetLongLong(),
            i.GetText(), i.GetByte(),  i.GetFlag()};
}

TEST(TableItemTest, EachKindAnswersItsValueAndZeroForTheOthers) {
    struct Case {
        std::function<std::unique_ptr<dri_CItem>()> make;
        uint16_t tag, size;
        Values expected;
    };
    // The text, code and flag rows pass no tag to their constructors, so the expected 23, 24 and
    // 56 come from the kind itself. The long long row passes its low half first: 0x55667788, then
    // 0x11223344, reads back as 0x1122334455667788.
    const Case cases[] = {
        {[] { return std::make_unique<dri_CItemByte>(20, 1, 0); }, 20, 1, {0, 0, 0, 0, "", 0, 0}},
        {[] { return std::make_unique<dri_CItemByte>(20, 2, 0xAB); },
         20,
         2,
         {0, 0, 0, 0, "", 0xAB, 0}},
        {[] { return std::make_unique<dri_CItemShort>(53, 2, 0xBEEF); },
         53,
         2,
         {0, 0xBEEF, 0, 0, "", 0, 0}},
        {[] { return std::make_unique<dri_CItemLong>(54, 4, 0xDEADBEEF); },
         54,
         4,
         {0, 0, 0xDEADBEEF, 0, "", 0, 0}},
        {[] { return std::make_unique<dri_CItemLongLong>(57, 8, 0x55667788, 0x11223344); },
         57,
         8,
         {0, 0, 0, 0x1122334455667788ull, "", 0, 0}},
        {[] { return std::make_unique<dri_CItemText>(4, "abc", 1); },
         23,
         4,
         {0, 0, 0, 0, "abc", 0, 0}},
        {[] { return std::make_unique<dri_CItemCode>(244, 2); }, 24, 2, {244, 0, 0, 0, "", 0, 0}},
        {[] { return std::make_unique<dri_CItemFlag>(1, 7); }, 56, 1, {0, 0, 0, 0, "", 0, 7}},
    };
    for (const Case& c : cases) {
        // The factory gives back a base pointer, so all the checks below go through the accessors
        // of dri_CItem.
        const auto item = c.make();
        EXPECT_EQ(item->GetTag(), c.tag);
        EXPECT_EQ(item->GetSize(), c.size);
        const Values v = Read(*item);
        EXPECT_EQ(v.code, c.expected.code);
        EXPECT_EQ(v.shortValue, c.expected.shortValue);
        EXPECT_EQ(v.longValue, c.expected.longValue);
        EXPECT_EQ(v.longLong, c.expected.longLong);
        EXPECT_EQ(v.text, c.expected.text);
        EXPECT_EQ(item->TextRef(), c.expected.text);  // read in place, as the copy reads
        EXPECT_EQ(v.byte, c.expected.byte);
        EXPECT_EQ(v.flag, c.expected.flag);
        EXPECT_EQ(item->GetSymbol(), nullptr);
        EXPECT_EQ(item->GetValue(), 0u);
    }
}

TEST(TableItemTest, ReferencesResolveInTheirTableThenTheFallback) {
    TargetLayout layout;
    cls_gclb0tsy own(&layout), globals(&layout);
    // The number is given by the caller and does not follow the place in the table: "G" gets 5
    // although it is the first symbol of its table.
    auto add = [](cls_gclb0tsy& t, const char* name, int32_t n) {
        cls_gclb0smb* s = t.NewSymbol(OBJ_V);
        s->SetCode(OBJ_V);
        s->put_text(name);
        s->SetNumber(n);
        t.Add(s);
        return s;
    };
    cls_gclb0smb* local = add(own, "L", 1);
    cls_gclb0smb* global = add(globals, "G", 5);
    int missing = 0;
    // Number 1 is in the own table. Number 5 is not, so it is found through the fallback, and
    // neither lookup touches the counter.
    auto a = dri_CObject::PutObjectCode(&own, 50, 2, 1, missing, &globals);
    auto b = dri_CObject::PutObjectCode(&own, 50, 4, 5, missing, &globals);
    EXPECT_EQ(a->GetSymbol(), local);
    EXPECT_EQ(b->GetSymbol(), global);
    EXPECT_EQ(missing, 0);
    // The same number 5 without a fallback stays unresolved: the symbol is null, the number is
    // kept for a later lookup or message, and the counter goes from 0 to 1.
    auto c = dri_CObject::PutObjectCode(&own, 50, 2, 5, missing);
    EXPECT_EQ(c->GetSymbol(), nullptr);
    EXPECT_EQ(c->GetNumber(), 5u);
    EXPECT_EQ(missing, 1);
    // A value can be stored even in a reference that has no symbol.
    c->SetValue(0x1234);
    EXPECT_EQ(c->GetValue(), 0x1234u);
}

}  // namespace
