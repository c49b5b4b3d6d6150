// The look-ups a resource's link keeps for its next link: a kept value
// answers a symbol only while every field its look-up reads is the one
// kept, also after a slot took another symbol's look-up, with a name of the
// same or of another length.
#include <gtest/gtest.h>

#include <functional>

#include "toolchain/linker/Dlk_KeptLookUps.h"
#include "toolchain/linker/tests/LinkTestTables.h"

namespace kept_look_ups_test {

using namespace link_tables;

class KeptLookUpsTest : public ::testing::Test {
protected:
    // A local DINT of the name, with its number.
    cls_gclb0smb* Local(const std::string& name, int32_t number) {
        return Var(table, name, number, STO_L, TY_DINT, T_DINT);
    }
    // Whether the slot answers the symbol, and with which value (0: none).
    std::pair<bool, int64_t> Answer(size_t slot, const cls_gclb0smb& s,
                                    int16_t code = DLK_TYPE_DINT) const {
        int64_t value = 0;
        const bool found = kept.Matches(slot, s, code, value);
        return {found, value};
    }

    cls_gclb0tsy table;
    Dlk_PouLookUps kept;
};

TEST_F(KeptLookUpsTest, AKeptValueAnswersOnlyASymbolWithEveryFieldItsLookUpReads) {
    struct Case {
        const char* what;
        std::function<void(cls_gclb0smb&)> change;
        int16_t code = DLK_TYPE_DINT;  // the type code the link gives the symbol
        bool answered;
    };
    const Case cases[] = {
        {"the same fields in another symbol", [](cls_gclb0smb&) {}, DLK_TYPE_DINT, true},
        {"a name of the same length", [](cls_gclb0smb& s) { s.put_text("LEVEM"); }, DLK_TYPE_DINT,
         false},
        {"a longer name", [](cls_gclb0smb& s) { s.put_text("LEVEL2"); }, DLK_TYPE_DINT, false},
        {"another storage", [](cls_gclb0smb& s) { s.SetStorage(STO_T); }, DLK_TYPE_DINT, false},
        {"a user address", [](cls_gclb0smb& s) { s.SetUserAddress(0x40); }, DLK_TYPE_DINT, false},
        {"a local mark", [](cls_gclb0smb& s) { s.SetLocalMark(1); }, DLK_TYPE_DINT, false},
        {"an extra value", [](cls_gclb0smb& s) { s.SetExtra(7); }, DLK_TYPE_DINT, false},
        {"another type code", [](cls_gclb0smb&) {}, DLK_TYPE_BOOL, false},
    };
    kept.Resize(1);
    kept.Take(0, *Local("LEVEL", 1), DLK_TYPE_DINT, 0x100);
    int32_t number = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cls_gclb0smb* s = Local("LEVEL", number++);
        c.change(*s);
        EXPECT_EQ(Answer(0, *s, c.code),
                  std::make_pair(c.answered, c.answered ? int64_t{0x100} : int64_t{0}));
    }
}

TEST_F(KeptLookUpsTest, ASlotTakenAgainAnswersItsNewSymbolAndTheOthersKeepTheirs) {
    cls_gclb0smb* a = Local("A", 1);
    cls_gclb0smb* b = Local("B", 2);
    cls_gclb0smb* c = Local("C", 3);
    cls_gclb0smb* longer = Local("COUNTER", 4);
    kept.Resize(2);
    kept.Take(0, *a, DLK_TYPE_DINT, 0x200);
    kept.Take(1, *b, DLK_TYPE_DINT, 0x204);
    // The name of the same length is written over the old one, the longer
    // one after the others.
    kept.Take(0, *c, DLK_TYPE_DINT, 0x208);
    EXPECT_EQ(Answer(0, *c), std::make_pair(true, int64_t{0x208}));
    EXPECT_FALSE(Answer(0, *a).first);
    EXPECT_EQ(Answer(1, *b), std::make_pair(true, int64_t{0x204}));
    kept.Take(1, *longer, DLK_TYPE_DINT, 0x20C);
    EXPECT_EQ(Answer(1, *longer), std::make_pair(true, int64_t{0x20C}));
    EXPECT_FALSE(Answer(1, *b).first);
    EXPECT_EQ(Answer(0, *c), std::make_pair(true, int64_t{0x208}));
    // Slots added are empty, those kept stay; emptied, none answers.
    kept.Resize(3);
    EXPECT_FALSE(Answer(2, *a).first);
    EXPECT_EQ(Answer(1, *longer), std::make_pair(true, int64_t{0x20C}));
    kept.Clear();
    kept.Resize(2);
    EXPECT_FALSE(Answer(0, *c).first);
    EXPECT_FALSE(Answer(1, *longer).first);
}

}  // namespace kept_look_ups_test
