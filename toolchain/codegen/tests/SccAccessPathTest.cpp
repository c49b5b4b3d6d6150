// Access paths of the C source generator: array elements, structure
// members, step fields, strings as address arithmetic and instance members.
#include <functional>

#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/codegen/tests/SccFixture.h"

using namespace gclb;

namespace {

// Holds the symbols from which the tests build paths. A path starts with PathBase, takes
// separators, indexes and members, and ends up as C text inside the statement that is open at the
// time. AssignFrom supplies that statement for most tests, with x as the target.
struct SccAccessPathTest : SccFixture {
    SccAccessPathTest() {
        // The separators below go into the same table that serves as the keyword table.
        ctx.SetKeywordTable(&symbols);
        open = Make(symbols, OBJ_I, "[", 0);
        close = Make(symbols, OBJ_I, "]", 0);
        dot = Make(symbols, OBJ_I, ".", 0);
        x = Global("x", T_DINT);
        // A temporary is written with the name of the POU in front, _SCC_pump___TMP1, while the
        // global x is plain _SCC_x.
        index = Sym(OBJ_V, "__TMP1", STO_T | T_DINT);
    }

    // A global of a user type.
    cls_gclb0smb* Typed(uint32_t kind, const std::string& name, cls_gclb0smb* type,
                        uint32_t extra = 0) {
        cls_gclb0smb* s = Sym(kind, name, STO_G | extra);
        // The type symbol supplies the C type of the cast: an array type tDint gives _SCC_tbtDint,
        // a structure tRec gives _SCC_strtRec.
        s->SetTypeSymbol(type);
        return s;
    }

    // x := <the path the step builds>;
    std::string AssignFrom(const std::function<void()>& path) {
        // The target has to be opened first and the path built between " = " and EndStatement,
        // because the rendered path is added to the expression pending at that moment.
        gen->AssignStat(*x, nullptr, nullptr);
        gen->PushExpression(" = ");
        path();
        gen->EndStatement();
        return Written();
    }

    cls_gclb0smb *open, *close, *dot, *x, *index;
};

TEST_F(SccAccessPathTest, AnArrayElementIndexesTheTypedArray) {
    cls_gclb0smb* tab = Typed(OBJ_V, "tab", Sym(OBJ_A, "tDint", T_DINT));
    cls_gclb0smb* i = Global("i", T_DINT);
    EXPECT_EQ(AssignFrom([&] {
                  gen->PathBase(*tab);
                  gen->PathPush(*open);
                  // The lower bound 1 is taken off in a statement of its own, which lands ahead of
                  // the assignment still being built. The element access then needs nothing but
                  // the temporary, so i = 3 reads C element 2.
                  gen->GenIndexStart(*index, *i, "1");
                  gen->PathPush(*close);
              }),
              "KBF_DINT( _SCC_pump___TMP1 ) = KBF_DINT( _SCC_i ) - 1;\n"
              "KBF_DINT( _SCC_x ) = ( *( _SCC_tbtDint * )KVA_ADDRESS( _SCC_tab ) )[ KBF_DINT( "
              "_SCC_pump___TMP1 ) ];\n");
    // The closing bracket completes the path, and a leftover element would run into the next one.
    EXPECT_TRUE(gen->Path().IsEmpty());
}

TEST_F(SccAccessPathTest, AStructureMemberIsReachedThroughItsTypedPointer) {
    cls_gclb0smb* rec = Typed(OBJ_V, "rec", Sym(OBJ_S, "tRec", 0));
    // The member carries the whole name with its type in front; only the part after the dot
    // reaches the C text, as _SCC_mspeed.
    cls_gclb0smb* speed = Global("tRec.speed", T_DINT);
    // The offset is handed to PathMemberSelect but does not show in the expected text, because the
    // C structure finds the member by name.
    cls_gclb0smb* four = Constant("__CDINT00000004", T_DINT, "4");
    EXPECT_EQ(AssignFrom([&] {
                  gen->PathBase(*rec);
                  gen->PathPush(*dot);
                  gen->PathMemberSelect(*rec, *speed, *four);
              }),
              "KBF_DINT( _SCC_x ) = ( ( _SCC_strtRec * )KVA_ADDRESS( _SCC_rec ) )->_SCC_mspeed;\n");
    // Selecting a member marks the structure type as used, not just the variable.
    EXPECT_EQ(rec->GetTypeSymbol()->GetUsed(), USED_OPT_MARK);
}

// A member of a structured member follows it with " ." in the same typed
// pointer access.
TEST_F(SccAccessPathTest, AMemberOfAMemberFollowsItInTheSameAccess) {
    cls_gclb0smb* point = Sym(OBJ_S, "tPoint", 0);
    cls_gclb0smb* line = Typed(OBJ_V, "line", Sym(OBJ_S, "tLine", 0));
    cls_gclb0smb* start = Sym(OBJ_V, "tLine.start", STO_G);
    // With this type the member can itself be the owner in the second PathMemberSelect below.
    start->SetTypeSymbol(point);
    cls_gclb0smb* px = Global("tPoint.x", T_DINT);
    cls_gclb0smb* four = Constant("__CDINT00000004", T_DINT, "4");
    EXPECT_EQ(AssignFrom([&] {
                  gen->PathBase(*line);
                  gen->PathPush(*dot);
                  gen->PathMemberSelect(*line, *start, *four);
                  gen->PathPush(*dot);
                  gen->PathMemberSelect(*start, *px, *four);
              }),
              "KBF_DINT( _SCC_x ) = ( ( _SCC_strtLine * )KVA_ADDRESS( _SCC_line ) )->_SCC_mstart ._SCC_mx;\n");
    // The inner type is marked too, although no variable of that type is named in the path.
    EXPECT_EQ(point->GetUsed(), USED_OPT_MARK);
}

TEST_F(SccAccessPathTest, StepFieldsAreMembersOfTheStepRecord) {
    cls_gclb0smb* info = Sym(OBJ_S, "_STEP_TYPE", 0);
    cls_gclb0smb* step = Typed(OBJ_V, "S1", info, DC_STEP);
    for (const char* field : {"S1.T", "S1.X"}) {
        // Drops the text of the previous round, so that Written returns one statement.
        Restart();
        cls_gclb0smb* member = Global(field, T_DINT);
        AssignFrom([&] {
            gen->PathBase(*step);
            gen->PathPush(*dot);
            // A step field is pushed as a plain symbol, without the offset that PathMemberSelect
            // takes.
            gen->PathPush(*member);
        });
        // The character at index 3 is the field letter: "S1.T" picks luTimeInfo, "S1.X" picks
        // cuActive.
        EXPECT_EQ(Written(),
                  std::string("KBF_DINT( _SCC_x ) = ( ( strSteInfo * )KVA_ADDRESS( _SCC_S1 ) )->") +
                      (field[3] == 'T' ? "luTimeInfo" : "cuActive") + ";\n");
    }
}

// In a function block a step is a member of the block's own data, reached
// through the pointer to the instance.
TEST_F(SccAccessPathTest, StepFieldsOfAFunctionBlockAreMembersOfItsInstance) {
    // Block mode and the POU name must be set before the path is built, since they turn the step
    // from a record at its own address into a member of _SCC_strFB1. The field then follows with a
    // dot instead of an arrow, as the step record lies inside the instance data.
    gen->SetFbMode(1);
    gen->SetPouName("FB1");
    cls_gclb0smb* step = Typed(OBJ_V, "FB1.__S1", Sym(OBJ_S, "_STEP_TYPE", 0), DC_STEP);
    cls_gclb0smb* time = Global("__S1.T", T_TIME);
    AssignFrom([&] {
        gen->PathBase(*step);
        gen->PathPush(*dot);
        gen->PathPush(*time);
    });
    EXPECT_EQ(Written(), "KBF_DINT( _SCC_x ) = ( ( _SCC_strFB1 * )KVA_ADDRESS( _SCC_FB1___FB1 ) )"
                         "->_SCC_m__S1.luTimeInfo;\n");
    EXPECT_TRUE(gen->Path().IsEmpty());
}

TEST_F(SccAccessPathTest, AStringElementIsAnAddress) {
    cls_gclb0smb* s = Global("s", T_STRING);
    cls_gclb0smb* text = Sym(OBJ_I, "STRING", T_STRING);
    cls_gclb0smb* names = Typed(OBJ_V, "names", Sym(OBJ_A, "tNames", T_STRING));
    cls_gclb0smb* two = Constant("__CDINT00000002", T_DINT, "2");
    cls_gclb0smb* length = Constant("__CDINT0000000A", T_DINT, "10");
    // A string target opens a kerStrCpy call instead of an assignment. That is why no " = " is
    // pushed here and why the " )" further down has to close the call.
    ASSERT_EQ(gen->AssignStat(*s, nullptr, nullptr), GCSC_ASSIGN_STRING);
    gen->PathBase(*names);
    gen->PathPush(*open);
    gen->GenIndexStart(*index, *two, "1");
    // The element size comes after the index and before the closing bracket, to scale the index.
    // Element 2 has index 2 - 1 = 1 and so starts 1 * 10 characters after the beginning of names.
    gen->PathElementSize(*text, length);
    gen->PathPush(*close);
    gen->PushExpression(" )");
    gen->EndStatement();
    EXPECT_EQ(
        Written(),
        "KBF_DINT( _SCC_pump___TMP1 ) = 2 - 1;\n"
        "kerStrCpy( _SCC_s, _SCC_names + KBF_DINT( _SCC_pump___TMP1 ) * 10 * sizeof( char ) );\n");
}

// The fields of a type are known by their whole names; a member of one
// short name lies at its own offset in each of two types.
TEST_F(SccAccessPathTest, AMemberPointerTakesTheOffsetOfTheMemberInItsOwnType) {
    const auto type = [&](const std::string& name, std::initializer_list<const char*> fields) {
        cls_gclb0smb* t = Sym(OBJ_S, name, 0);
        int32_t i = 0;
        for (const char* field : fields) {
            cls_gclb0smb* f = Sym(OBJ_V, name + "." + field, T_DINT);
            f->SetSize(4);
            f->SetAlignment(4);
            t->AddField(i++, f);
        }
        t->SetFieldCount(i);
        t->SetAlignment(4);
        // The layout is computed last, from the sizes, alignments and field count set before. With
        // 4-byte fields TA puts k at 0 and v at 4; TB puts v at 0, n at 4 and k at 8.
        t->ComputeLayout();
        return t;
    };
    cls_gclb0smb* a = Typed(OBJ_V, "a", type("TA", {"k", "v"}));
    cls_gclb0smb* b = Typed(OBJ_V, "b", type("TB", {"v", "n", "k"}));
    cls_gclb0smb* pointer = Sym(OBJ_V, "__TMP2", STO_T | T_TYPVA);
    // The member is named after the variable, a.k, while the field belongs to the type as TA.k.
    // The offset therefore has to be found through the type of a, and likewise for b.
    gen->GenMemberPointer(*pointer, *a, *Global("a.k", T_DINT));
    gen->GenMemberPointer(*pointer, *b, *Global("b.k", T_DINT));
    const std::string text = Written();
    // Both members get the same C name _SCC_mk, so only the offsets 0 and 8 tell the two types
    // apart.
    EXPECT_NE(text.find("_SCC_mk = 0;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("_SCC_mk = 8;\n"), std::string::npos) << text;
    // Neither offset may come out as -1, and the whole text is searched for it.
    EXPECT_EQ(text.find("-1"), std::string::npos) << text;
}

TEST_F(SccAccessPathTest, AStringInputOfAnInstanceIsCopiedToItsMember) {
    cls_gclb0smb* block = Sym(OBJ_B, "FBT", ORG_PRJ);
    cls_gclb0smb* inst = Sym(OBJ_O, "inst", STO_G);
    inst->SetBlockType(block);
    cls_gclb0smb* parameter = Sym(OBJ_V, "FBT.text", STO_L | T_STRING | DC_PARAM);
    cls_gclb0smb* s = Global("s", T_STRING);
    cls_gclb0smb* eight = Constant("__CDINT00000008", T_DINT, "8");
    // Writes two complete statements: the offset 8 goes into a local variable, then the string is
    // copied to the instance address plus that variable.
    gen->GenFbInputCopy(*block, *inst, *parameter, *s, eight);
    EXPECT_EQ(Written(),
              "_SCC_mtext_1 = 8;\nkerStrCpy( ( typVa )( _SCC_inst + _SCC_mtext_1 ), _SCC_s );\n");
    // Nothing stays pending, so a caller can go straight on with the next statement.
    EXPECT_FALSE(gen->HasExpressions());
    // The local variable used for the offset must also be recorded in the file of local names, or
    // the C function would use a name it never declares.
    std::stringstream locals;
    locals << std::ifstream(folder + "/" + SCC_LOCAL_VAR_FILE).rdbuf();
    EXPECT_EQ(locals.str(), "_SCC_mtext_1\n");
}

TEST_F(SccAccessPathTest, APathOfOneElementRendersNothing) {
    // A single element has no separator and no member to resolve. The next PushExpression ends the
    // path, which counts as rendered but adds no text before "a".
    gen->PathPush(*x);
    gen->PushExpression("a");
    EXPECT_TRUE(gen->Path().IsEmpty());
    EXPECT_EQ(gen->GetHeadText(), "a");
    EXPECT_EQ(gen->Path().GetRenderedCount(), 1);
}

}  // namespace
