// C names, constants and type texts of the C source generator, and the
// used mark it leaves on the symbols its text refers to.
#include "toolchain/codegen/tests/SccFixture.h"

using namespace gclb;

namespace {

using SccNamesTest = SccFixture;

TEST_F(SccNamesTest, OperandTextsOfVariablesAndConstants) {
    // The name is changed after the generator was made and still appears in the texts, so it is
    // read from the request when a C name is built.
    request.m_strPouName = "PUMP";
    struct Case {
        cls_gclb0smb* symbol;
        const char* text;
    };
    // Locals and the numbered REAL, LREAL and STRING constants carry the POU name, globals do not.
    // Strings are used without a KBF macro, and a DINT constant is written as its value.
    const Case cases[] = {
        {Local("count", T_DINT), "KBF_DINT( _SCC_PUMP_count )"},
        {Global("go", T_BOOL), "KBF_BOOL( _SCC_go )"},
        {Global("tm", T_TIME), "KBF_TIME( _SCC_tm )"},
        {Global("s", T_STRING), "_SCC_s"},
        {Constant("__CDINT00000005", T_DINT, "5"), "5"},
        {Constant("TRUE", T_BOOL, "1"), "TRUE"},
        {Constant("FALSE", T_BOOL, "0"), "FALSE"},
        {Constant("__REAL_NULL", T_REAL, "0"), "KBF_REAL( _SCC___REAL_NULL )"},
        // The null constants of the resource are globals, whatever the POU.
        {Constant("__LREAL_NULL", T_LREAL, "0"), "KBF_LREAL( _SCC___LREAL_NULL )"},
        {Constant("__STRING_NULL", T_STRING, ""), "_SCC___STRING_NULL"},
        {Constant("__CREAL1", T_REAL, "1.5"), "KBF_REAL( _SCC_PUMP___CREAL1 )"},
        {Constant("__CLREAL1", T_LREAL, "2.5"), "KBF_LREAL( _SCC_PUMP___CLREAL1 )"},
        {Constant("__CSTRING1", T_STRING, "ab"), "_SCC_PUMP___CSTRING1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gen->OperandText(*c.symbol), c.text) << c.symbol->GetName();

    // In this mode a constant is named instead of written as a literal, so 5 becomes
    // _SCC___CDINT00000005. The indices below depend on the order of the table above: 4 is the
    // DINT constant, 5 is TRUE and 6 is FALSE.
    gen->SetParamValueMode(1);
    EXPECT_EQ(gen->SymbolText(*cases[4].symbol), "_SCC___CDINT00000005");
    EXPECT_EQ(gen->SymbolText(*cases[6].symbol), "_SCC_FALSE");
    EXPECT_EQ(gen->SymbolText(*cases[5].symbol), "_SCC_TRUE");
}

TEST_F(SccNamesTest, TheUsedMarkKeepsTheCompilersOwnMark) {
    cls_gclb0smb* go = Global("go", T_BOOL);
    go->SetUsed(USED_NOT);
    // Building the text sets the mark as a side effect. It is a bit of its own beside USED_NOT, so
    // unmarking must clear that bit alone.
    gen->OperandText(*go);
    EXPECT_EQ(go->GetUsed(), USED_NOT | USED_OPT_MARK);
    gen->UnmarkReferenced(*go);
    EXPECT_EQ(go->GetUsed(), USED_NOT);

    // A pointer temporary made for another symbol is not marked itself.
    cls_gclb0smb* pointer = Local("__TMP1", T_TYPVA);
    pointer->SetTypeSymbol(Sym(OBJ_S, "T", 0));
    pointer->SetPointed(go);
    gen->MarkReferenced(*pointer);
    EXPECT_EQ(pointer->GetUsed(), 0u);
}

TEST_F(SccNamesTest, TypeTexts) {
    cls_gclb0smb* table = Sym(OBJ_A, "tab", STO_G | T_DINT);
    std::string text;
    // For an array the TIC type is that of its elements, while the type macro describes the whole
    // as a block. The array as a whole has no operand text.
    EXPECT_EQ(gen->TicTypeText(*table), "TIC_DINT");
    EXPECT_EQ(gen->TypeMacroText(*table), "VMO_TYPBLOCK");
    EXPECT_EQ(gen->OperandText(*table), "");

    cls_gclb0smb* s = Global("s", T_STRING);
    cls_gclb0smb* p = Global("p", T_TYPVA);
    gen->GetCTypeName(*s, text);
    EXPECT_EQ(text, "char");
    gen->GetCTypeName(*p, text);
    EXPECT_EQ(text, "char");
    EXPECT_EQ(gen->TypeMacroText(*s), "VMO_TYPSTRING");
    EXPECT_EQ(gen->TicTypeText(*p), "");

    gen->GetBitMaskLiteral(*Global("i", T_INT), text);
    EXPECT_EQ(text, "0x0001");
    // The cast is needed because a C hex literal with the value 1 has type int however many digits
    // it shows, too narrow for a 64-bit mask.
    gen->GetBitMaskLiteral(*Global("l", T_ULINT), text);
    EXPECT_EQ(text, "( ( uint64 ) 0x0000000000000001 )");
    EXPECT_EQ(gen->IoRefMacro(*Global("u", T_UDINT)), "UDINT_IOREF");
    EXPECT_EQ(gen->IoRefMacro(*Global("q", T_TYPVA)), "BLOCK_IOREF");

    std::string date;
    // The text leaves two brackets open, which the caller has to close after the operand.
    gen->GetKbfOpen(*Global("day", T_DATE), 0, date, 1);
    EXPECT_EQ(date, "DATE_DAY_ONLY( KBF_DATE( ");
}

TEST_F(SccNamesTest, MemberNames) {
    cls_gclb0smb* member = Local("a.b.c", T_DINT);
    std::string instance, rest, local, pointer, name;
    // The split is at the first dot: a.b.c gives the instance a and the rest b.c, and the local
    // name puts _SCC_m before that rest. GetMemberName instead takes what follows the last dot.
    gen->SplitMemberName(*member, instance, rest, local, pointer);
    EXPECT_EQ(instance, "a");
    EXPECT_EQ(rest, "b.c");
    EXPECT_EQ(local, "_SCC_mb.c");
    EXPECT_EQ(pointer, "_SCC_a___a");
    gen->GetMemberName(*member, name);
    EXPECT_EQ(name, "c");

    // Inside the code of block FB1 its members are reached through the
    // instance pointer.
    cls_gclb0smb* own = Local("FB1.speed", T_DINT);
    // FB1.speed counts as the block's own member once FB mode is on and the POU name equals the
    // part before the dot.
    EXPECT_FALSE(gen->IsOwnFbMember(*own, instance, local));
    gen->SetFbMode(1);
    gen->SetPouName("FB1");
    ASSERT_TRUE(gen->IsOwnFbMember(*own, instance, local));
    EXPECT_EQ(gen->OperandText(*own),
              "( ( _SCC_strFB1 * )KVA_ADDRESS( _SCC_FB1___FB1 ) )->_SCC_mspeed");

    // A standard function gets STD_ in its C name, unlike the project and C functions.
    cls_gclb0smb* fn = Sym(OBJ_F, "ABS", ORG_STD);
    gen->GetFunctionName(*fn, 0, name);
    EXPECT_EQ(name, "_SCC_STD_ABS");
}

}  // namespace
