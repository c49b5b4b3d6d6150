// Compiler symbols: descriptor fields, names, type sizes and value checks.
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

// Checks symbols one at a time, mostly on stack objects whose code word, name or value text is set
// and then queried. The code word packs object kind, storage, type, access, attribute, use and
// retain into 32 bits, so many checks set one part and look for damage to the rest. Cases that
// need types or an owner table take them from the fixture's tables and layout. Table-driven tests
// run one loop over rows of inputs and expected answers.
struct SymbolTest : CoreFixture {};

TEST_F(SymbolTest, SettersReplaceOneFieldAndCompareTestsOneField) {
    cls_gclb0vle v;
    v.SetCode(T_TYPVA | OBJ_V | STO_L | ACC_F | ATT_INTERN | DC_DATA | MASK_RETAIN);
    const uint32_t before = v.GetCode();
    v.SetType(T_REAL);
    EXPECT_EQ(v.GetType(), T_REAL);
    // Masking the type out of both words shows that the storage, access, attribute and retain bits
    // set above survive SetType.
    EXPECT_EQ(v.GetCode() & ~MASK_TYPE, before & ~MASK_TYPE);

    v.SetCode(OBJ_V | T_DINT);
    EXPECT_EQ(v.Compare(OBJ_V), 0);
    // Compare answers 0 for a match and 1 for a difference, and the argument selects the field
    // tested: T_DINT matches here although the word also carries OBJ_V.
    EXPECT_EQ(v.Compare(T_BOOL), 1);
    EXPECT_EQ(v.Compare(T_DINT), 0);
    EXPECT_EQ(v.Compare(USED_NOT), 1);
    v.SetUsed(USED_NOT);
    EXPECT_EQ(v.Compare(USED_NOT), 0);
    // Keyword codes compare the whole word.
    cls_gclb0kwd k;
    k.SetCode(0x1A86A0);
    EXPECT_EQ(k.Compare(0x1A86A0), 0);
    // One additional storage field makes the keyword differ, since no single field is picked out
    // of the argument.
    EXPECT_EQ(k.Compare(0x1A86A0 | STO_G), 1);
}

TEST_F(SymbolTest, EachSetterChangesOnlyItsOwnField) {
    // Each row pairs a setter and getter with the bits they own; everything outside the mask must
    // keep its starting value.
    struct Case {
        void (cls_gclb0smb::*set)(uint32_t);
        uint32_t (cls_gclb0smb::*get)() const;
        uint32_t mask;
        uint32_t value;
    };
    const Case cases[] = {
        {&cls_gclb0smb::SetObject, &cls_gclb0smb::GetObject, MASK_OBJECT, OBJ_S},
        {&cls_gclb0smb::SetStorage, &cls_gclb0smb::GetStorage, MASK_STORAGE, STO_L},
        {&cls_gclb0smb::SetType, &cls_gclb0smb::GetType, MASK_TYPE, T_LREAL},
        {&cls_gclb0smb::SetPrimitive, &cls_gclb0smb::GetPrimitive, MASK_ACCESS, ACC_W},
        {&cls_gclb0smb::SetAttribute, &cls_gclb0smb::GetAttribute, MASK_ATTRIBUTE, ATT_OUTPUT},
        {&cls_gclb0smb::SetUsed, &cls_gclb0smb::GetUsed, MASK_USED, USED_OPT_MARK},
        {&cls_gclb0smb::SetRetain, &cls_gclb0smb::GetRetain, MASK_RETAIN, MASK_RETAIN},
    };
    // Starting from 0 alone would let a setter pass that only ORs its value in. From all ones such
    // a setter leaves old bits in the field, and the mixed pattern shows neighbours being cleared
    // or set.
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
        for (const Case& c : cases) {
            cls_gclb0vle v;
            v.SetCode(start);
            (v.*c.set)(c.value);
            EXPECT_EQ((v.*c.get)(), c.value);
            EXPECT_EQ(v.GetCode() & ~c.mask, start & ~c.mask) << std::hex << c.mask;
        }
    }
}

TEST_F(SymbolTest, NamesAboveTheLimitAreRefusedAndTheOldNameKept) {
    cls_gclb0vle v;
    // 257 characters is the longest name accepted. The refused call returns false and must not
    // truncate or clear what is stored.
    EXPECT_TRUE(v.put_text(std::string(257, 'a')));
    EXPECT_FALSE(v.put_text(std::string(258, 'b')));
    EXPECT_EQ(v.GetName(), std::string(257, 'a'));
    // Without a second name the alias query falls back to the name; once one is set, it takes
    // precedence.
    EXPECT_EQ(v.GetAliasOrName(), v.GetName());
    v.SetSecondName("Shown");
    EXPECT_EQ(v.GetAliasOrName(), "Shown");
}

TEST_F(SymbolTest, ElementarySizesFollowTheTargetWidths) {
    layout.size8 = 1;
    layout.size16 = 2;
    layout.size32 = 4;
    // Pointers and 32-bit values are both 4 wide here, so the 4 expected for T_SELF and T_TYPVA
    // does not tell which width was used.
    layout.sizePointer = 4;
    cls_gclb0smb* v = symbols.NewSymbol(OBJ_V);
    EXPECT_EQ(v->ElementarySize(T_BOOL), 1);
    EXPECT_EQ(v->ElementarySize(T_UINT), 2);
    EXPECT_EQ(v->ElementarySize(T_SELF), 4);
    EXPECT_EQ(v->ElementarySize(T_LREAL), 8);
    EXPECT_EQ(v->ElementarySize(T_TYPVA), 4);
    // A code that is no elementary type comes back unchanged as the size, so callers cannot take
    // the result as proof of a known type.
    EXPECT_EQ(v->ElementarySize(0x1234), 0x1234);
    EXPECT_EQ(cls_gclb0smb::TypeName(T_CHILD), "DINT");
    EXPECT_EQ(cls_gclb0smb::TypeName(0x7C00), "NIL");
    bool user = false;
    EXPECT_EQ(cls_gclb0smb::GetAlignClass(T_INT, user), ALIGN_16);
    EXPECT_FALSE(user);
    // Type code 0 has no alignment class of its own: the result is 0 and the flag passed by
    // reference turns true, while T_INT left it false.
    EXPECT_EQ(cls_gclb0smb::GetAlignClass(0, user), 0);
    EXPECT_TRUE(user);
    // NewSymbol sets the owner table but does not store the symbol; that takes Add. The test
    // therefore has to delete it.
    delete v;
}

// Each integer type's own range: both ends fit, one past does not.
TEST_F(SymbolTest, IntegerLiteralsFitTheirTypesOwnSignedOrUnsignedRange) {
    // Bounds are kept as text because some rows, such as 18446744073709551616, lie outside every
    // 64-bit integer.
    struct Case {
        uint32_t type;
        const char* low;
        const char* belowLow;
        const char* high;
        const char* aboveHigh;
    };
    const Case cases[] = {
        {T_SINT, "-128", "-129", "127", "128"},
        {T_USINT, "0", "-1", "255", "256"},
        {T_INT, "-32768", "-32769", "32767", "32768"},
        {T_UINT, "0", "-1", "65535", "65536"},
        {T_DINT, "-2147483648", "-2147483649", "2147483647", "2147483648"},
        {T_UDINT, "0", "-1", "4294967295", "4294967296"},
        {T_LINT, "-9223372036854775808", "-9223372036854775809", "9223372036854775807", "9223372036854775808"},
        {T_ULINT, "0", "-1", "18446744073709551615", "18446744073709551616"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cls_gclb0smb::TypeName(c.type));
        cls_gclb0vle v;
        for (const char* fits : {c.low, c.high}) {
            v.put_valeur(fits);
            EXPECT_TRUE(v.FitsType(c.type)) << fits;
        }
        for (const char* refused : {c.belowLow, c.aboveHigh}) {
            v.put_valeur(refused);
            EXPECT_FALSE(v.FitsType(c.type)) << refused;
        }
    }
    cls_gclb0vle v;
    // 16#FF is 255, the top of the USINT range but above SINT's 127; based literals are judged by
    // value, not by bit pattern.
    v.put_valeur("16#FF");
    EXPECT_TRUE(v.FitsType(T_USINT));
    EXPECT_FALSE(v.FitsType(T_SINT));
    v.put_valeur("5");
    // FitsType refuses REAL even for a whole number.
    EXPECT_FALSE(v.FitsType(T_REAL));
    v.put_valeur("five");
    EXPECT_FALSE(v.FitsType(T_DINT));
}

TEST_F(SymbolTest, BitNumbersAreCheckedAgainstTheLastBitOfTheType) {
    // A valid bit gives 0, and a bit past the end gives an error number specific to the type, so
    // types of equal width such as INT and UINT still differ.
    struct Case {
        uint32_t type;
        const char* last;
        const char* past;
        int32_t error;
    };
    const Case cases[] = {{T_DINT, "31", "32", 104},  {T_SINT, "7", "8", 105},     {T_USINT, "7", "8", 136},
                          {T_INT, "15", "16", 137},   {T_UINT, "15", "16", 138},   {T_UDINT, "31", "32", 139},
                          {T_LINT, "63", "64", 140},  {T_ULINT, "63", "64", 141}};
    for (const Case& c : cases) {
        cls_gclb0vle v;
        v.SetType(c.type);
        EXPECT_EQ(v.CheckBitNumber(c.last), 0) << c.last;
        EXPECT_EQ(v.CheckBitNumber(c.past), c.error) << c.past;
    }
    cls_gclb0vle real;
    real.SetType(T_REAL);
    // Even bit 0 is refused on a REAL, with its own number.
    EXPECT_EQ(real.CheckBitNumber("0"), 163);
}

TEST_F(SymbolTest, ConstantsAreNamedByTypeAndValue) {
    // Integer names join the type to the value in hex, padded to at least eight digits: 42 becomes
    // 0000002A, -1 as a DINT becomes FFFFFFFF, and the LINT 4294967296 needs nine digits,
    // 100000000. An integer zero gets the _NULL form instead, and a REAL yields an empty name.
    struct Case {
        uint32_t type;
        const char* value;
        const char* name;
    };
    const Case cases[] = {
        {T_DINT, "42", "__CDINT0000002A"},     {T_DINT, "0", "__DINT_NULL"},
        {T_DINT, "-1", "__CDINTFFFFFFFF"},     {T_LINT, "4294967296", "__CLINT100000000"},
        {T_UDINT, "4294967295", "__CUDINTFFFFFFFF"}, {T_UDINT, "2147483648", "__CUDINT80000000"},
        {T_BOOL, "TRUE", "__CBOOL00000000"},   {T_TIME, "1500", "__CTIME000005DC"},
        {T_REAL, "1.5", ""},                   {T_ULINT, "0", "__ULINT_NULL"},
    };
    for (const Case& c : cases) {
        cls_gclb0cte k;
        k.SetCode(OBJ_C | c.type);
        k.put_valeur(c.value);
        EXPECT_EQ(k.GetConstantName(), c.name) << c.value;
    }
}

TEST_F(SymbolTest, VariableTypeRelations) {
    cls_gclb0vle dint;
    dint.SetCode(OBJ_V | T_DINT);
    cls_gclb0cte k;
    k.SetCode(OBJ_C | T_DINT);
    cls_gclb0cte r;
    r.SetCode(OBJ_C | T_REAL);
    EXPECT_EQ(dint.IsCompatible(&k, 0), 1);
    EXPECT_EQ(dint.IsCompatible(&r, 0), 0);
    // A null operand is answered with 0, like a type mismatch.
    EXPECT_EQ(dint.IsCompatible(nullptr, 0), 0);

    cls_gclb0smb* typva = Make(types, OBJ_V, "__TYPVA", T_TYPVA);
    cls_gclb0smb* boolType = Make(types, OBJ_V, "BOOL", T_BOOL);
    cls_gclb0smb* p1 = Make(symbols, OBJ_V, "P1", T_TYPVA);
    cls_gclb0smb* p2 = Make(symbols, OBJ_V, "P2", T_TYPVA);
    p1->SetTypeSymbol(typva);
    p2->SetTypeSymbol(typva);
    // Only P1 is given a pointed type; P2 has none, and the two still count as compatible and as
    // the same type.
    p1->SetPointed(boolType);
    EXPECT_EQ(p1->IsCompatible(p2, 0), 1);
    EXPECT_EQ(p1->IsSameType(p2), 1);

    cls_gclb0smb* a = Make(symbols, OBJ_V, "a", T_BOOL);
    // The names differ only in case, which does not stop the two from being equivalent.
    cls_gclb0smb* b = Make(symbols, OBJ_V, "A", T_BOOL);
    a->SetTypeSymbol(boolType);
    b->SetTypeSymbol(boolType);
    EXPECT_TRUE(a->IsEquivalent(b));
}

TEST_F(SymbolTest, StringVariablesCountTheirHeaderUnits) {
    cls_gclb0smb* stringType = Make(types, OBJ_V, "STRING", T_STRING);
    cls_gclb0smb* s = Make(symbols, OBJ_V, "S", T_STRING);
    s->SetTypeSymbol(stringType);
    s->SetLength(80);
    s->ComputeSize();
    EXPECT_EQ(s->GetSize(), 80);
    // A length of 80 gives size 80, while the storage adds three units: 80 + 3 = 83.
    EXPECT_EQ(s->GetStringStorage(), 83);
}

TEST_F(SymbolTest, BlockParametersAreFoundInputsFirst) {
    cls_gclb0smb* blk = Make(types, OBJ_B, "FB1", 0);
    cls_gclb0vle in, local, out;
    in.put_text("FB1.X");
    // Input and local share one name, so the lookup of X below shows which list is searched first.
    local.put_text("FB1.X");
    out.put_text("FB1.Q");
    blk->SetInput(0, &in);
    blk->SetLocal(0, &local);
    blk->SetOutput(0, &out);
    // With 1 as the second argument the short name X finds FB1.X. With 0 the full name is
    // required, so Q alone finds nothing.
    EXPECT_EQ(blk->FindParameter("X", 1), &in);
    EXPECT_EQ(blk->FindParameter("FB1.Q", 0), &out);
    EXPECT_EQ(blk->FindParameter("Q", 0), nullptr);
    EXPECT_FALSE(blk->HasIndex());
    cls_gclb0vle addressed;
    addressed.SetAddressHex("1A");
    EXPECT_EQ(addressed.GetAddress(), 26);
    blk->SetIndex(3);
    EXPECT_TRUE(blk->HasIndex());

    cls_gclb0fnc f;
    f.put_text("F");
    f.SetCount(3);
    for (int i = 0; i < 3; ++i) f.SetPar(i, &in);
    EXPECT_EQ(f.get_par(2), &in);
    // Three parameters occupy positions 0 to 2; asking one past the end gives null.
    EXPECT_EQ(f.get_par(3), nullptr);
    EXPECT_EQ(f.GetInputCount(), 3);
}

}  // namespace
