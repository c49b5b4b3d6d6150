// The binding compiler and the binding data file: group CRCs, the checks,
// and the files of a producer and of a heterogeneous consumer compared with
// bytes derived by hand from the record format and the table layout, then
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/config/Dbi_Messages.h"
#include "toolchain/config/tests/TypeFixture.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/tests/RecordBytes.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/checks/CRC_Accumulator.h"
#include "shared/messages/ERR_Error.h"

using namespace gclb;

namespace {

// The checksum as the binding tables define it, bit by bit.
uint32_t ReferenceCrc(const std::string& text) {
    // Starts from all ones and applies no final inversion, so an empty text gives 0xFFFFFFFF. The
    // unsigned char matters: a signed char of 0x80 or above would be sign-extended and flip the
    // upper 24 bits of the checksum as well.
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : text) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA000A001 : crc >> 1;
    }
    return crc;
}

// Record helpers: a value with its listing comment, pad bytes, a comment.
Bytes Cm(const std::string& text) { return R(23, Sz(text)); }
// Comment records take no room in the table, so the offsets in the expected files count only the
// value in front of them: 2 bytes for S16, 4 for L32, 1 for B8. The tag alone doesn't tell them
// apart, since the driver name "ETH" is also a record 23 and does take 4 bytes, its terminator
// included.
Bytes S16(uint32_t v, const std::string& c) { return Cat({R(53, Le16(v)), Cm(c)}); }
Bytes L32(uint32_t v, const std::string& c) { return Cat({R(54, Le32(v)), Cm(c)}); }
Bytes B8(uint8_t v, const std::string& c) { return Cat({R(20, {v}), Cm(c)}); }
// One record stands for one pad byte, so a gap of 12 bytes is 12 records. A pad that fills up the
// end of a block is followed by an empty comment, which the callers add themselves.
Bytes Pad(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b = Cat({b, R(21)});
    return b;
}

// A consumed variable entry of a target with 16-bit addresses and 32-bit
// fields on 4: 40 bytes, address 0..2, pad, position 4, type 8, default
// flag 9, pad, size 12, conversions 16, pad, byte position 20, consumer
// position 24, offsets 28, 32, 36.
Bytes ConsumedEntry(const Bytes& address, const std::string& what, uint32_t position, uint8_t type,
                    uint8_t useDefault, uint32_t size, uint32_t consumerPosition,
                    uint32_t defaultOffset) {
    // The producer position is written twice, at 4 and again at 20. The conversion count and the
    // conversion and OEM offsets are fixed at 0, so this helper suits only variables without them.
    // `address` comes in as finished records because its form varies: a plain variable is one
    // reference, while a leaf such as R + .Y has an offset record in front of the reference.
    return Cat(
        {address, Cm("  * Kernel variable address to consume : " + what), Pad(2),
         L32(position, "  * Variable position in common producer buffer"),
         B8(type, "  * Kernel variable type"), B8(useDefault, "  * Use default values flag"),
         Pad(2), L32(size, "  * Kernel variable size"),
         S16(0, "  * Number of conversion items for this variable"), Pad(2),
         L32(position, "  * Variable position, in bytes number, in the common producer buffer"),
         L32(consumerPosition, "  * Variable position in consumer buffer"),
         L32(0, "  * Offset -> conversion items of this variable"),
         L32(0, "  * Offset -> OEM parameters of this variable"),
         L32(defaultOffset, "  * Offset -> default value of this variable")});
}

// Finds the bytes anywhere in the file and says nothing about where they are. Callers therefore
// pass a run of neighbouring records, so that a match also proves what stands before and after the
// value of interest.
bool Contains(const Bytes& file, const Bytes& part) {
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}

struct BindingTest : ::testing::Test {
    // The running test's name is part of the path, so tests that all ask for "Binding" don't read
    // or overwrite each other's files.
    std::string Path(const std::string& name) {
        return ::testing::TempDir() + "bind_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    }
};

TEST_F(BindingTest, GroupChecksumIsTheCrcOfTheLeafTypeNames) {
    EXPECT_EQ(ReferenceCrc("abc"), 0x1709BF76u);
    EXPECT_EQ(ReferenceCrc(""), 0xFFFFFFFFu);
    // The second call has to give the checksum of the empty text although "abc" went in before it:
    // the value AddString returns covers its own text only and doesn't carry on from the previous
    // one.
    CRC_CAccumulator crc;
    EXPECT_EQ(crc.AddString("abc"), 0x1709BF76u);
    EXPECT_EQ(crc.AddString(""), 0xFFFFFFFFu);

    ResourceTypes res;
    res.Variable("D1", "DINT");
    res.Variable("D2", "DINT");
    dbiCBindingCompiler compiler;
    dbiCBindingGroup* g = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    g->AddProducedVariable("D1", 0, "DINT", 1, "", 0, 0, {}, {});
    // The variable is declared as D2 and bound as d2; the compile must still find it, so names are
    // matched without regard to case.
    g->AddProducedVariable("d2", 0, "DINT", 1, "", 0, 0, {}, {});
    std::string text;
    ASSERT_EQ(compiler.Compile(Path("Binding"), res.types, res.vars, text), DBI_OK);
    // The type names are joined with no separator, and the names of the variables don't enter the
    // checksum. Renaming D1 would leave it as it is; changing its type would not.
    EXPECT_EQ(g->m_ulCrc, ReferenceCrc("DINTDINT"));
}

TEST_F(BindingTest, AVariableDeclaredWithDimensionsGetsAnArrayTypeOfItsOwn) {
    ResourceTypes res;
    res.Variable("FLAG", "BOOL");
    res.Variable("VALUES", "INT");
    dbiCBindingCompiler compiler;
    dbiCBindingGroup* g = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    g->AddProducedVariable("FLAG", 0, "BOOL", 1, "", 0, 0, {}, {});
    // The last two arguments are the lower and upper bounds, here one dimension 1..3. The symbol
    // itself is declared as a plain INT, so the array type has to come from the binding, and the
    // compile adds it to the resource's types under the name checked below.
    dbiCBindingVariable* v = g->AddProducedVariable("VALUES", 0, "INT", 1, "", 0, 0, {1}, {3});
    std::string text;
    ASSERT_EQ(compiler.Compile(Path("Binding"), res.types, res.vars, text), DBI_OK) << text;
    EXPECT_EQ(v->m_strTypeName, "__1VALUES");
    ASSERT_NE(res.types.FindByName("__1VALUES"), nullptr);
    // Three INTs of 2 bytes give 6. FLAG takes byte 0, VALUES is moved from 1 to 2 to be aligned,
    // and 2 + 6 makes a group of 8 bytes. In the checksum the array counts as its elements: BOOL,
    // then INT three times.
    EXPECT_EQ(v->m_lSize, 6);
    EXPECT_EQ(v->m_lPosition, 2);
    EXPECT_EQ(g->m_lDataSize, 8);
    EXPECT_EQ(g->m_ulCrc, ReferenceCrc("BOOLINTINTINT"));
}

TEST_F(BindingTest, AKernelVariableProducedAndConsumedIsListedOnceAsBoth) {
    ResourceTypes res;
    res.Variable("Y", "BOOL");
    res.Variable("X", "DINT");
    dbiCBindingCompiler compiler;
    dbiCBindingDriver* eth = compiler.AddDriver("ETH");
    // X is produced on ETH and consumed on CAN, two different drivers, so the single entry
    // expected for it has to be merged across drivers and not just within one group.
    eth->AddProducedGroup("", 0, 0, 0)->AddProducedVariable("X", 0, "DINT", 1, "", 0, 0, {}, {});
    dbiCBindingGroup* in = compiler.AddDriver("CAN")->AddConsumedGroup("", 0, 0, 7, 0);
    in->AddConsumedVariable("Y", 0, "BOOL", 1, "", 0, 1, 0, {}, {});
    in->AddConsumedVariable("X", 0, "DINT", 1, "", 0, 1, 0, {}, {});
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_OK) << text;
    dri_CObjectFileWithManyTAndL file;
    ASSERT_EQ(file.GetObjectFile(path), DRI_READ_OK);
    // ordered by the variables' numbers in the resource: Y (0), then X (1)
    const dri_CItemList& kernels = *file.GetLinkList();
    // Each kernel variable gives three items: the symbol reference, a letter for its use and a
    // producer number. Two variables make 6 items; listing X once for each direction would make 9.
    ASSERT_EQ(kernels.size(), 6u);
    EXPECT_EQ(kernels[0]->GetSymbol()->GetName(), "Y");
    EXPECT_EQ(kernels[1]->GetByte(), 'C');
    EXPECT_EQ(kernels[2]->GetLong(), 7u);
    EXPECT_EQ(kernels[3]->GetSymbol()->GetName(), "X");
    // 'B' marks a variable that is both produced and consumed. It keeps the producer number 7 of
    // the consumed group, whereas a variable that is only produced gets 'P' and 0xFFFFFFFF, as the
    // sample producer file shows.
    EXPECT_EQ(kernels[4]->GetByte(), 'B');
    EXPECT_EQ(kernels[5]->GetLong(), 7u);
}

// A large group produced on one network and consumed back on another: its
// kernel variables are listed in time that grows with their number.
TEST_F(BindingTest, ManyBoundVariablesAreCompiledInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Everything is built anew for each count, and every variable goes into both groups.
            // That way each one takes the path that merges its produced and consumed use, which is
            // the step whose cost could grow with the square of the count.
            ResourceTypes res;
            dbiCBindingCompiler compiler;
            dbiCBindingGroup* out = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
            dbiCBindingGroup* in = compiler.AddDriver("CAN")->AddConsumedGroup("", 0, 0, 7, 0);
            for (int i = 0; i < count; ++i) {
                const std::string name = "V" + std::to_string(i);
                res.Variable(name, "DINT");
                out->AddProducedVariable(name, 0, "DINT", 1, "", 0, 0, {}, {});
                in->AddConsumedVariable(name, 0, "DINT", 1, "", 0, 1, 0, {}, {});
            }
            std::string text;
            int result = -1;
            // Only the compile is timed; declaring the variables and filling the groups stay
            // outside. The result is kept and checked afterwards, so a compile that stops early
            // with an error can't pass as a fast one.
            const double seconds = plat::testsupport::SecondsOf(
                [&] { result = compiler.Compile(Path("Binding"), res.types, res.vars, text); });
            EXPECT_EQ(result, DBI_OK) << text;
            return seconds;
        },
        4000);
}

TEST_F(BindingTest, BoundSymbolsAreCheckedAgainstTheUniqueNames) {
    ResourceTypes res;
    cls_gclb0smb* x = res.Variable("X", "DINT");
    dbiCBindingCompiler compiler;
    dbiCBindingVariable* v = compiler.AddDriver("ETH")
                                 ->AddProducedGroup("", 0, 0, 0)
                                 ->AddProducedVariable("x", 0, "DINT", 0, "", 0, 0, {}, {});
    // The variable was added with attribute 0 and is expected to hold 1, the value the other tests
    // pass for variables of the resource. Attribute 2 goes with a POU name and marks a local one.
    EXPECT_EQ(v->m_lAttribute, 1);
    // The answer depends on the unique names and not on the symbol table: X is declared in
    // res.vars, yet the call gives false until AddUniqueName has been called.
    EXPECT_FALSE(compiler.CheckBoundSymbol(5, &res.vars, "X", &res.types));  // no unique names yet
    compiler.AddUniqueName("x");
    EXPECT_TRUE(compiler.IsUniqueName("X"));
    EXPECT_TRUE(compiler.CheckBoundSymbol(5, &res.vars, "X", &res.types));
    EXPECT_FALSE(compiler.CheckBoundSymbol(6, &res.vars, "Y", &res.types));
    // Calls with a symbol name only answer the question. Even the one that returned true must
    // leave the bound global unresolved.
    EXPECT_EQ(v->m_pSymbol, nullptr);
    // Number 0 with an empty name stands for the end of the resource. This call resolves the
    // globals: it returns false, yet afterwards the variable bound as "x" points at the very
    // symbol declared as X. The return value therefore doesn't tell whether anything was resolved.
    EXPECT_FALSE(compiler.CheckBoundSymbol(0, &res.vars, "", &res.types));
    EXPECT_EQ(v->m_pSymbol, x);
}

TEST_F(BindingTest, ALocalBoundVariableKeepsTheSymbolOfItsOwnPouAfterItsScopeCloses) {
    // Two programs each hold a bound local N; each is looked up while its
    // own program's scope is open, and what was found outlives the scope.
    auto first = std::make_unique<ResourceTypes>();
    // The resources are held by pointer so that the first one can be destroyed in the middle of
    // the test, while the compiler and its variables live on.
    auto second = std::make_unique<ResourceTypes>();
    // Moving the number up by 10 sets P1's N apart from a freshly declared N, which would get 0.
    // The check after the scope has closed can then tell that the number belongs to this symbol
    // and isn't a default.
    const int32_t number1 = first->Variable("N", "DINT")->GetNumber() + 10;
    first->vars.FindByName("N")->SetNumber(number1);
    dbiCBindingCompiler compiler;
    dbiCBindingGroup* group = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    dbiCBindingVariable* v1 = group->AddProducedVariable("N", 0, "DINT", 2, "P1", 0, 0, {}, {});
    dbiCBindingVariable* v2 = group->AddProducedVariable("N", 0, "DINT", 2, "P2", 0, 0, {}, {});
    compiler.AddUniqueName("P1");
    compiler.AddUniqueName("P2");
    // The name of a POU makes the call resolve the locals bound in that POU. It returns false here
    // as well, so success shows only in m_pSymbol. Only P1's variable may be filled in; v2 has the
    // same name N and has to wait for its own program. The spelling "p1" for "P1" checks that case
    // is ignored.
    EXPECT_FALSE(compiler.CheckBoundSymbol(1, &first->vars, "p1", &first->types));
    ASSERT_NE(v1->m_pSymbol, nullptr);
    EXPECT_EQ(v2->m_pSymbol, nullptr);
    // This destroys the symbol table that N was found in. The reads that follow are valid only if
    // the compiler keeps a symbol of its own for a local, so storing the pointer from the table
    // would break here. A global, in contrast, is expected to point straight at the resource's
    // symbol.
    first.reset();  // P1's scope is gone
    EXPECT_EQ(v1->m_pSymbol->GetName(), "N");
    EXPECT_EQ(v1->m_pSymbol->GetNumber(), number1);
    EXPECT_EQ(v1->m_pSymbol->GetType(), gclb::T_DINT);
    second->Variable("N", "DINT");
    EXPECT_FALSE(compiler.CheckBoundSymbol(1, &second->vars, "P2", &second->types));
    ASSERT_NE(v2->m_pSymbol, nullptr);
    // Both locals are called N and have type DINT, so a symbol kept by name alone would be shared
    // between the programs. Each bound variable needs its own.
    EXPECT_NE(v2->m_pSymbol, v1->m_pSymbol);
    // The end of the resource leaves locals alone.
    const cls_gclb0smb* kept = v2->m_pSymbol;
    // The closing call resolves globals by name, and N is declared in the table it is given. A
    // local must not be looked up again there, so the pointer has to be the same as before.
    EXPECT_FALSE(compiler.CheckBoundSymbol(0, &second->vars, "", &second->types));
    EXPECT_EQ(v2->m_pSymbol, kept);
}

// Many programs, each holding a bound local: the names and each program's
// look-up take time that grows with the programs.
TEST_F(BindingTest, TheBoundLocalsOfManyProgramsAreResolvedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // One small symbol table serves all the programs. Looking N up in it costs the same
            // each time, so growth in the measured time comes from finding the unique names and
            // the bound variables of a program.
            ResourceTypes locals;
            locals.Variable("N", "DINT");
            dbiCBindingCompiler compiler;
            dbiCBindingGroup* group = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
            std::vector<dbiCBindingVariable*> bound;
            for (int i = 0; i < count; ++i)
                bound.push_back(group->AddProducedVariable("N", 0, "DINT", 2, "P" + std::to_string(i), 0, 0, {}, {}));
            // The names are added as "p0", "p1" and so on but bound and checked as "P0", "P1",
            // which puts the matching without regard to case inside the timed part. A scan over
            // all bound variables in each call would make the time grow with the square of the
            // count.
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) compiler.AddUniqueName("p" + std::to_string(i));
                for (int i = 0; i < count; ++i)
                    compiler.CheckBoundSymbol(1, &locals.vars, "P" + std::to_string(i), &locals.types);
            });
            // Checked after the timing, so that the scan isn't measured. Without it a compiler
            // that resolved nothing would pass as linear.
            EXPECT_TRUE(std::all_of(bound.begin(), bound.end(), [](const dbiCBindingVariable* v) {
                return v->m_pSymbol != nullptr;
            }));
            return seconds;
        },
        1500);
}

// The producer and its consumer lay data out differently: the producer's
// longest alignment is 2, the consumer's 4, and the consumer has 16-bit
// addresses followed by 32-bit fields aligned on 4.
struct SampleBinding : BindingTest {
    // The address size is given in bits: 32 here means references of 4 bytes, and 16 in the
    // consumer's model means 2. The tests mirror this by writing references with Le32 or Le16.
    static DDM_CMemoryModel ProducerModel() {
        DDM_CMemoryModel m;
        m.m_lMaxAlign = 2;
        m.SetAddressSize(32);
        return m;
    }
    static DDM_CMemoryModel ConsumerModel() {
        DDM_CMemoryModel m;
        m.m_lMaxAlign = 4;
        m.SetAddressSize(16);
        return m;
    }

    SampleBinding() {
        // The same declaration gives two layouts. On the producer X is at 0 and Y at 2, 6 bytes in
        // all; on the consumer Y is aligned on 4, which gives 8 bytes. This is why R can't be
        // copied as one block and needs an entry for each leaf.
        for (ResourceTypes* r : {&producer, &consumer})
            r->Structure("REC", {{"X", T_BOOL}, {"Y", T_DINT}});
        // The error variables are declared last, yet both files give them number 0. The numbers in
        // a file follow the order in which the group names its symbols, error variable first, and
        // not the order of declaration in the resource.
        for (const char* name : {"A", "B", "R", "S", "PERR"}) producer.Variable(name, Type(name));
        for (const char* name : {"A", "R", "S", "CERR"}) consumer.Variable(name, Type(name));

        produce.SetSettings(dbiCBindingSettings::FromModel(producer.model, true));
        dbiCBindingGroup* p = produce.AddDriver("ETH")->AddProducedGroup("PERR", 0, 0, 0);
        for (const char* name : {"A", "B", "R", "S"})
            p->AddProducedVariable(name, 0, Type(name), 1, "", 0, 0, {}, {});

        consume.SetSettings(dbiCBindingSettings::FromModel(consumer.model, true));
        dbiCBindingGroupC* c = consume.AddDriver("ETH")->AddConsumedGroup("CERR", 0, 0, 3, 0);
        // The consumer has to know the producer's model, because each consumed entry holds two
        // positions: one in the buffer as the producer lays it out and one in the consumer's own.
        c->SetProducerModel(producer.model);
        // B is listed with a consume flag of 0 and isn't declared in the consumer's resource. It
        // must still be in the list: its BOOL is part of the checksum that both sides compute, and
        // its byte at 4 moves R to 6 in the producer's buffer. Leaving it out would change both.
        for (const char* name : {"A", "B", "R", "S"})
            c->AddConsumedVariable(name, 0, Type(name), 1, "", 0, std::string(name) != "B", 0, {},
                                   {});
        // Index 3 is S, because B keeps its place in the list even though it isn't consumed. The
        // list holds the base type, so the cast is needed to reach the default value.
        EXPECT_EQ(
            static_cast<dbiCBindingVariableC*>(c->m_variables[3].get())->SetDefaultValue(0, "7"),
            DBI_OK);
    }
    static std::string Type(const std::string& name) {
        if (name == "B") return "BOOL";
        if (name == "R") return "REC";
        if (name == "S") return "INT";
        // Covers A and both error variables, PERR and CERR.
        return "DINT";
    }

    ResourceTypes producer{ProducerModel()};
    ResourceTypes consumer{ConsumerModel()};
    // Declared after the resources and so destroyed before them. A bound global points at a symbol
    // of its resource, and this order keeps those pointers valid for as long as a compiler exists.
    dbiCBindingCompiler produce, consume;
};

TEST_F(SampleBinding, ProducerFileHasTheLayoutDerivedByHand) {
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(produce.Compile(path, producer.types, producer.vars, text), DBI_OK) << text;
    // A gives DINT, B gives BOOL, R gives its leaves BOOL and DINT, and S gives INT. The
    // structure's own name REC doesn't appear.
    const uint32_t crc = ReferenceCrc("DINTBOOLBOOLDINTINT");
    // Producer: 32-bit addresses (4 bytes, aligned on 2), every 32-bit field
    // aligned on 2, table alignment 2. A at 0, B at 4, R (X at 0, Y at 2,
    // size 6) at 6, S at 12: 14 bytes.
    auto variable = [](uint32_t ref, const std::string& name, uint32_t position, uint8_t type,
                       uint32_t size) {
        // An entry takes 4 + 4 + 1 + 1 + 4 + 4 = 18 bytes and needs no pad, since the size field
        // lands on 10 and 32-bit fields are aligned on 2 here.
        return Cat({R(50, Le32(ref)), Cm("  * Kernel variable address to produce : " + name),
                    L32(position, "  * Variable position in common production group"),
                    B8(type, "  * Kernel variable type"), B8(0, "  * Reserved"),
                    L32(size, "  * Kernel variable size"),
                    L32(0, "  * Offset -> OEM parameters of this variable")});
    };
    auto kernel = [](uint32_t ref) {
        return Cat({R(50, Le32(ref)), R(20, {'P'}), R(54, Le32(0xFFFFFFFF))});
    };
    // The offsets can be added up by hand. In the production table, the header of 20 and the group
    // entry of 24 put the variables at 44, and four entries of 18 end at 116. The table itself
    // starts at 20, so the consumption table starts at 136. Offsets inside a table count from that
    // table's start, those in __KVB from the start of __KVB.
    const Bytes expected = Cat(
        {R(10, Sz("BINDING")), R(14), VarRecord(31, 2, 4, 0, 0, "PERR"),
         VarRecord(31, 2, 4, 1, 0, "A"), VarRecord(31, 1, 1, 2, 0, "B"),
         VarRecord(31, 16, 6, 3, 0, "R"), VarRecord(31, 9, 2, 4, 0, "S"), R(16), R(12), kernel(1),
         kernel(2), kernel(3), kernel(4), R(13),
         // __KVB: header 0..4, driver entry 4..16, name 16..20
         Cm("****** __KVB ******"), S16(1, "  * Number of drivers"),
         S16(4, "  * Offset -> drivers definition list"), L32(16, "  * Offset -> driver name"),
         L32(20, "  * Offset -> driver production binding table"),
         L32(136, "  * Offset -> driver consumption binding table"), R(23, Sz("ETH")),
         Cm("  * Driver name : ETH"),
         // production table at 20: header 20 bytes, group entry 24, variables 18 each
         Cm("****** __ETHKVB_P ****** "), S16(1, "  * Number of exported groups"),
         S16(20, "  * Offset -> exported groups list"), L32(44, "  * Offset -> produced variables"),
         L32(0, "  * Offset -> general OEM parameters"),
         L32(4, "  * Total number of common produced variables for this resource and network"),
         L32(14, "  * Total size of common produced data for this resource and network"),
         R(50, Le32(0)), Cm("  * Produced group error variable : PERR"), L32(crc, "  * CRC"),
         L32(4, "  * Number of produced variable for this group"),
         L32(14, "  * Size of produced data for this group"),
         L32(44, "  * Offset -> produced variables for this group"),
         L32(0, "  * Offset -> OEM parameters of this group"), variable(1, "A", 0, 3, 4),
         variable(2, "B", 4, 1, 1), variable(3, "R", 6, 0, 6), variable(4, "S", 12, 9, 2),
         // consumption table at 136, empty
         Cm("****** __ETHKVB_C ****** "), S16(0, "  * Number of bound producers"),
         S16(0, "  * Offset -> bound resource producer list"),
         L32(0, "  * Offset -> consumed variables"),
         L32(0, "  * Total number of consumed variables for this resource and network"),
         L32(0, "  * Total size of consumed data for this resource and network"), R(11)});
    EXPECT_EQ(ReadFile(path), expected);

    dri_CObjectFileWithManyTAndL file;
    ASSERT_EQ(file.GetObjectFile(path), DRI_READ_OK);
    const char* names[] = {"PERR", "A", "B", "R", "S"};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(file.GetSymbol(i), nullptr);
        EXPECT_EQ(file.GetSymbol(i)->GetName(), names[i]);
        // Sizes come from the producer's own layout, so R has to come back with 6 bytes and not
        // the 8 it has on the consumer.
        EXPECT_EQ(file.GetSymbol(i)->GetSize(), producer.vars.FindByName(names[i])->GetSize());
    }
    const dri_CItemList& kernels = *file.GetLinkList();
    // Four variables with three items each. PERR is in the symbol list but not among the kernel
    // variables, because the group only reports errors through it. Item 3 therefore starts the
    // second variable, B, which has number 2 in the file.
    ASSERT_EQ(kernels.size(), 12u);
    EXPECT_EQ(kernels[3]->GetSymbol(), file.GetSymbol(2));
    EXPECT_EQ(kernels[4]->GetByte(), 'P');
    EXPECT_EQ(kernels[5]->GetLong(), 0xFFFFFFFFu);
}

TEST_F(SampleBinding, HeterogeneousConsumerFileHasThePadsAndLeavesDerivedByHand) {
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(consume.Compile(path, consumer.types, consumer.vars, text), DBI_OK) << text;
    const uint32_t crc = ReferenceCrc("DINTBOOLBOOLDINTINT");
    // Consumer: 16-bit addresses (2 bytes on 2), 32-bit fields on 4, table
    // alignment 4. A consumed entry is 40 bytes: address 0..2, pad, position
    // 4, type 8, default flag 9, pad, size 12, conversions 16, pad, byte
    // position 20, consumer position 24, offsets 28, 32, 36.
    auto kernel = [](uint32_t ref) {
        // The 3 is the producer number given to AddConsumedGroup. It takes the place of the
        // 0xFFFFFFFF written for variables that are only produced.
        return Cat({R(50, Le16(ref)), R(20, {'C'}), R(54, Le32(3))});
    };
    // The two totals of 14 are separate results that happen to agree. On the consumer A takes
    // 0..4, R 4..12 and S 12..14, with no room for B. On the producer B takes a byte at 4 and R
    // only 6 bytes from 6, which also ends at 14. R appears once among the kernel variables but
    // gives two entries, so the table counts 4 variables for 3 symbols.
    const Bytes expected = Cat(
        {R(10, Sz("BINDING")), R(14), VarRecord(31, 2, 4, 0, 0, "CERR"),
         VarRecord(31, 2, 4, 1, 0, "A"), VarRecord(31, 16, 8, 2, 0, "R"),
         VarRecord(31, 9, 2, 3, 0, "S"), R(16), R(12), kernel(1), kernel(2), kernel(3), R(13),
         Cm("****** __KVB ******"), S16(1, "  * Number of drivers"),
         S16(4, "  * Offset -> drivers definition list"), L32(16, "  * Offset -> driver name"),
         L32(20, "  * Offset -> driver production binding table"),
         L32(40, "  * Offset -> driver consumption binding table"), R(23, Sz("ETH")),
         Cm("  * Driver name : ETH"),
         // production table at 20, empty: 20 bytes
         Cm("****** __ETHKVB_P ****** "), S16(0, "  * Number of exported groups"),
         S16(0, "  * Offset -> exported groups list"), L32(0, "  * Offset -> produced variables"),
         L32(0, "  * Offset -> general OEM parameters"),
         L32(0, "  * Total number of common produced variables for this resource and network"),
         L32(0, "  * Total size of common produced data for this resource and network"),
         // consumption table at 40: header 16, group entry 28, four entries of 40 (R gives one per
         // leaf)
         Cm("****** __ETHKVB_C ****** "), S16(1, "  * Number of bound producers"),
         S16(16, "  * Offset -> bound resource producer list"),
         L32(44, "  * Offset -> consumed variables"),
         L32(4, "  * Total number of consumed variables for this resource and network"),
         L32(14, "  * Total size of consumed data for this resource and network"),
         S16(3, "  * Resource producer identifier ( slave number )"), R(50, Le16(0)),
         Cm("  * Consumption group error variable : CERR"), L32(crc, "  * CRC"),
         L32(4, "  * Number of consumed variable for this group"),
         L32(14, "  * Size of consumed data for this group"),
         L32(14, "  * Size of common producer buffer"),
         L32(44, "  * Offset -> consumed variables for this group"),
         L32(0, "  * Offset -> OEM parameters of this group"),
         // A: producer 0, consumer 0; R: producer 6 (X 6, Y 8), consumer 4 (X 4, Y 8); S: 12 and 12
         ConsumedEntry(R(50, Le16(1)), "A", 0, 3, 0, 4, 0, 0),
         ConsumedEntry(Cat({R(18, Le32(0)), R(50, Le16(2))}), "R + .X", 6, 1, 0, 1, 4, 0),
         ConsumedEntry(Cat({R(18, Le32(4)), R(50, Le16(2))}), "R + .Y", 8, 3, 0, 4, 8, 0),
         ConsumedEntry(R(50, Le16(3)), "S", 12, 9, 1, 2, 12, 204),
         // S's default value block at 244 (204 in the table): 2 bytes, filled to 4
         R(53, Le16(7)), Cm("  * Default value of : S = 7"), Pad(2), Cm(""), R(11)});
    // The default block starts at 44 + 4 * 40 = 204 in the consumption table. That is the offset
    // stored in the entry of S, the only one with its default flag set.
    EXPECT_EQ(ReadFile(path), expected);

    dri_CObjectFileWithManyTAndL file;
    ASSERT_EQ(file.GetObjectFile(path), DRI_READ_OK);
    EXPECT_EQ(file.GetSymbol(2)->GetName(), "R");
    EXPECT_EQ(file.GetSymbol(2)->GetSize(), 8);
    std::vector<std::string> referenced;
    std::vector<uint32_t> leafOffsets;
    for (const auto& item : file.GetObjectList()) {
        if (item->GetSymbol()) referenced.push_back(item->GetSymbol()->GetName());
        if (item->GetTag() == DRI_TAG_VA_OFFSET) leafOffsets.push_back(item->GetLong());
    }
    // CERR comes first, from the group entry, and R twice, once for each leaf. The leaf offsets 0
    // and 4 count from the start of R in the consumer's memory, not from the start of a buffer,
    // where X and Y sit at 4 and 8.
    EXPECT_EQ(referenced, (std::vector<std::string>{"CERR", "A", "R", "R", "S"}));
    EXPECT_EQ(leafOffsets, (std::vector<uint32_t>{0, 4}));
}

TEST_F(SampleBinding, WithoutLegacyBindingsHeadersAndGroupsCarryVersionAndId) {
    // Settings are read, changed and set again as a whole, so everything else taken from the
    // producer's model stays the same and only the two added fields can differ from the sample
    // file.
    dbiCBindingSettings settings = produce.GetSettings();
    settings.legacyBindings = false;
    produce.SetSettings(settings);
    produce.Drivers()[0]->m_produced[0]->m_lGroupId = 77;
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(produce.Compile(path, producer.types, producer.vars, text), DBI_OK) << text;
    // header 24 bytes, group entry 28: the variables start at 52
    const Bytes tail =
        Cat({L32(14, "  * Total size of common produced data for this resource and network"),
             L32(1, "  * Binding table version"), R(50, Le32(0))});
    // The group ID likewise closes the group entry, with the reference to A, the first variable,
    // directly behind it. The entry grows from 24 to 28 bytes, so the variables move from 44 to 24
    // + 28 = 52.
    const Bytes id = Cat({L32(52, "  * Offset -> produced variables for this group"),
                          L32(0, "  * Offset -> OEM parameters of this group"),
                          L32(77, "  * Group ID"), R(50, Le32(1))});
    const Bytes file = ReadFile(path);
    EXPECT_TRUE(Contains(file, tail));
    EXPECT_TRUE(Contains(file, id));
}

TEST_F(SampleBinding, HeterogeneousArraysGiveOneEntryPerElementAndStringsTheirDefault) {
    // PAIR is an array 0..1 of DINT and takes 8 bytes under both models. It is added to each
    // resource, so the type exists on both sides of the binding.
    for (ResourceTypes* r : {&producer, &consumer}) r->Array("PAIR", "DINT", 0, 1);
    consumer.Variable("ARR", "PAIR");
    consumer.Variable("TXT", "STRING", 5);
    dbiCBindingCompiler compiler;
    compiler.SetSettings(dbiCBindingSettings::FromModel(consumer.model, true));
    dbiCBindingGroupC* c = compiler.AddDriver("ETH")->AddConsumedGroup("", 0, 0, 3, 0);
    c->SetProducerModel(producer.model);
    c->AddConsumedVariable("ARR", 0, "PAIR", 1, "", 0, 1, 0, {}, {});
    // The size 8 given here is the room the string takes in the buffer, while 5 in the declaration
    // above is its longest text. The default is written with its quotes, which don't reach the
    // file.
    ASSERT_EQ(c->AddConsumedVariable("TXT", 0, "STRING", 1, "", 0, 1, 8, {}, {})
                  ->SetDefaultValue(0, "'abc'"),
              DBI_OK);
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(compiler.Compile(path, consumer.types, consumer.vars, text), DBI_OK) << text;
    // The array counts once for each element, the string by its type name alone, so its length
    // isn't part of the checksum.
    EXPECT_EQ(c->m_ulCrc, ReferenceCrc("DINTDINTSTRING"));
    // ARR on the producer at 0 (elements at 0 and 4), TXT at 8 with 8 bytes;
    // the default value block after the header (16), the group entry (28)
    // and three entries (120): at 164
    const Bytes file = ReadFile(path);
    // With no error variable in the group, the symbols are numbered from 0: ARR is 0 and TXT is 1.
    // Each element has its own entry whose leaf offset is its place inside ARR, 0 and 4. A string
    // isn't split and stays one entry with a plain reference.
    EXPECT_TRUE(Contains(
        file,
        Cat({ConsumedEntry(Cat({R(18, Le32(0)), R(50, Le16(0))}), "ARR + [0]", 0, 3, 0, 4, 0, 0),
             ConsumedEntry(Cat({R(18, Le32(4)), R(50, Le16(0))}), "ARR + [1]", 4, 3, 0, 4, 4, 0),
             ConsumedEntry(R(50, Le16(1)), "TXT", 8, 6, 1, 8, 8, 164)})));
    // The block fills the string's 8 bytes: one for the longest size, one for the current size,
    // four for "abc" with its terminator and two pads. As 8 is already a multiple of 4, the end
    // record follows at once without a fill.
    EXPECT_TRUE(Contains(
        file, Cat({B8(5, "  * Max size of : TXT"), B8(3, "  * Current size of : TXT"),
                   R(23, Sz("abc")), Pad(2), Cm("  * Default value of : TXT = 'abc'"), R(11)})));
}

TEST_F(BindingTest, AResourceWithoutBindingsGetsAnEmptyTable) {
    ResourceTypes res;
    dbiCBindingCompiler compiler;
    std::string text;
    const std::string path = Path("Binding");
    ASSERT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_OK);
    // The records 14 and 16 that enclose the symbols in the sample files are absent when there is
    // no symbol, while 12 and 13 are written even around an empty kernel list. A reader can't
    // count on the first pair.
    EXPECT_EQ(ReadFile(path), Cat({R(10, Sz("BINDING")), R(12), R(13), Cm("****** __KVB ******"),
                                   S16(0, "  * Number of drivers"),
                                   S16(0, "  * Offset -> drivers definition list"), R(11)}));
}

TEST_F(BindingTest, AGroupWithoutVariablesStillPointsAtItsOemBlock) {
    ResourceTypes res;  // 16-bit addresses, 32-bit values on 4
    dbiCBindingCompiler compiler;
    dbiCBindingGroup* g = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    // The items are added as 2, 1, 3 and expected in the file as P1, P2, P3, so the item number
    // decides the order and not the order of the calls.
    EXPECT_EQ(g->AddOemItem(2, 1, "300", "P2"), 1);
    EXPECT_EQ(g->AddOemItem(1, 7, "abc", "P1"), 1);
    EXPECT_EQ(g->AddOemItem(3, 5, "true", "P3"), 1);
    // A return of 0 says that the text was shortened, not that the item was refused: 16 characters
    // don't fit into 16 bytes with a terminator. The item is in the list all the same, which is
    // why it has to be taken out again before the compile.
    EXPECT_EQ(g->AddOemItem(4, 7, "0123456789abcdef", "P4"), 0);  // cut to 15
    g->m_oemItems.pop_back();
    const std::string path = Path("Binding");
    std::string text;
    ASSERT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_OK) << text;
    // production table at 20: header 20 bytes, then the group's block at 20
    // in the table: the string's 16 bytes, the INT, the BOOL, one pad to 4
    const Bytes expected =
        Cat({R(10, Sz("BINDING")),
             R(12),
             R(13),
             Cm("****** __KVB ******"),
             S16(1, "  * Number of drivers"),
             S16(4, "  * Offset -> drivers definition list"),
             L32(16, "  * Offset -> driver name"),
             L32(20, "  * Offset -> driver production binding table"),
             L32(60, "  * Offset -> driver consumption binding table"),
             R(23, Sz("ETH")),
             Cm("  * Driver name : ETH"),
             Cm("****** __ETHKVB_P ****** "),
             S16(0, "  * Number of exported groups"),
             S16(0, "  * Offset -> exported groups list"),
             L32(0, "  * Offset -> produced variables"),
             L32(20, "  * Offset -> general OEM parameters"),
             L32(0, "  * Total number of common produced variables for this resource and network"),
             L32(0, "  * Total size of common produced data for this resource and network"),
             R(23, Sz("abc")),
             Pad(12),
             Cm("  * OEM parameter : P1 = abc"),
             R(53, Le16(300)),
             Cm("  * OEM parameter : P2 = 300"),
             R(20, {1}),
             Cm("  * OEM parameter : P3 = true"),
             Pad(1),
             Cm(""),
             Cm("****** __ETHKVB_C ****** "),
             S16(0, "  * Number of bound producers"),
             S16(0, "  * Offset -> bound resource producer list"),
             L32(0, "  * Offset -> consumed variables"),
             L32(0, "  * Total number of consumed variables for this resource and network"),
             L32(0, "  * Total size of consumed data for this resource and network"),
             R(11)});
    EXPECT_EQ(ReadFile(path), expected);
}

// OEM value records by the table of formats every configuration file uses:
// each item at the alignment of its storage class, 64-bit values on 4.
TEST_F(BindingTest, OemItemsOfEveryNumericFormatTakeTheirClassesRoom) {
    ResourceTypes res;
    dbiCBindingCompiler compiler;
    dbiCBindingGroup* g = compiler.AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    const struct {
        int32_t format;
        const char* value;
    } items[] = {{6, "x"},       {2, "1f"}, {3, "-2"}, {4, "DEADBEEF"},
                 {8, "1.5"},     {9, "-1"}, {10, "ff"}, {11, "2.5"}};
    int32_t number = 1;
    // The comma runs the increment after the whole call, so the number and the name built from it
    // belong together: item 1 is P1.
    for (const auto& item : items)
        g->AddOemItem(number, item.format, item.value, "P" + std::to_string(number)), ++number;
    const std::string path = Path("BindingOem");
    std::string text;
    ASSERT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_OK) << text;
    auto item = [](int n, const Bytes& record, const std::string& value) {
        return Cat({record, Cm("  * OEM parameter : P" + std::to_string(n) + " = " + value)});
    };
    auto l64 = [](uint64_t v) {
        // The value is written as two 32-bit halves, the low one first, behind a word of 0. For
        // 2.5 the halves are 0x00000000 and 0x40040000.
        return R(57, Cat({Le32(0), Le32(static_cast<uint32_t>(v)), Le32(static_cast<uint32_t>(v >> 32))}));
    };
    // char at 0, pad, short at 2, longs at 4, 8, 12, 64-bit values at 16,
    // 24, 32: the block takes 40 units
    const Bytes block = Cat({L32(20, "  * Offset -> general OEM parameters"),
                             L32(0, "  * Total number of common produced variables for this resource and network"),
                             L32(0, "  * Total size of common produced data for this resource and network"),
                             item(1, R(20, {'x'}), "x"), Pad(1), Cm(""),
                             item(2, R(53, Le16(0x1F)), "1f"),
                             item(3, R(54, Le32(0xFFFFFFFE)), "-2"),
                             item(4, R(54, Le32(0xDEADBEEF)), "DEADBEEF"),
                             item(5, R(54, Le32(0x3FC00000)), "1.5"),
                             item(6, l64(UINT64_MAX), "-1"),
                             item(7, l64(0xFF), "ff"),
                             item(8, l64(0x4004000000000000), "2.5"),
                             Cm("****** __ETHKVB_C ****** ")});
    EXPECT_TRUE(Contains(ReadFile(path), block));
    // the consumption table at 80: the production header, then the block
    EXPECT_TRUE(Contains(ReadFile(path), L32(80, "  * Offset -> driver consumption binding table")));
}

// A context that collects the posted messages with their texts.
struct Reported : ::testing::Test {
    // The context is given pointers to members of this fixture, so they stay valid for the whole
    // test. Each posted message ends up in sink.lines with its module, number and text, and the
    // tests read it there.
    Reported() {
        errors.SetErrorFilePath(kMessageFile);
        ctx.SetErrorService(&errors);
        ctx.SetOutputSink(&sink);
        request.m_strPouName = "RES1";
        ctx.Init(&request);
    }
    std::string Path() {
        return ::testing::TempDir() + "bindfail_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
    cls_gctr0cmd request;
    ResourceTypes res;
};

TEST_F(Reported, FailedCompilesWriteNoFileAndPostTheirMessage) {
    struct Case {
        const char* what;
        int result;
        const char* item;
    };
    // Every result code doubles as the message number, and the last column is the item that both
    // the returned text and the posted message have to name.
    const Case cases[] = {
        {"shared error variable", DBI_ERROR_VARIABLE_SHARED, "E1"},
        {"error variable consumed", DBI_ERROR_VARIABLE_CONSUMED, "E1"},
        {"type without layout", DBI_TYPE_NOT_LAID_OUT, "NOSUCHTYPE"},
        {"variable not declared", DBI_SYMBOL_NOT_FOUND, "GHOST"},
        {"unknown OEM format", DBI_OEM_FORMAT_UNKNOWN, "P12"},
    };
    res.Variable("E1", "BOOL");
    res.Variable("V", "DINT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new compiler for each case keeps the faulty group of one case from failing the next.
        // The symbols in `res` are shared; they are declared once before the loop.
        dbiCBindingCompiler compiler;
        compiler.SetContext(&ctx);
        dbiCBindingDriver* d = compiler.AddDriver("ETH");
        const std::string kind = c.what;
        dbiCBindingGroup* p = d->AddProducedGroup("E1", 0, 0, 0);
        p->AddProducedVariable(kind == "variable not declared" ? "GHOST" : "V", 0, "DINT", 1, "", 0,
                               0, {}, {});
        dbiCBindingGroup* g =
            d->AddConsumedGroup(kind == "shared error variable" ? "e1" : "", 0, 0, 1, 0);
        if (kind == "error variable consumed")
            g->AddConsumedVariable("E1", 0, "BOOL", 1, "", 0, 0, 0, {}, {});
        if (kind == "unknown OEM format") p->m_variables[0]->AddOemItem(12, "1", "P12");
        if (kind == "type without layout")
            g->AddConsumedVariable("W", 0, "NOSUCHTYPE", 1, "", 0, 0, 0, {}, {});
        std::string text;
        // The result code makes the path differ for each case, so the check for a missing file
        // can't be upset by another case.
        const std::string path = Path() + std::to_string(c.result);
        // Cleared for each case, because exactly one message is expected from each compile.
        sink.lines.clear();
        EXPECT_EQ(compiler.Compile(path, res.types, res.vars, text), c.result);
        EXPECT_EQ(text, c.item);
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].module, dbi_msg::MODULE_BINDINGS);
        EXPECT_EQ(sink.lines[0].number, c.result);
        EXPECT_NE(sink.lines[0].text.find(c.item), std::string::npos) << sink.lines[0].text;
    }
}

TEST_F(Reported, AFileThatCannotBeCreatedIsAFailureNamingThePath) {
    dbiCBindingCompiler compiler;
    compiler.SetContext(&ctx);
    // The parent folder doesn't exist, so the file can't even be opened. This has its own result
    // code, apart from the one for a file that can't be completed.
    const std::string path = ::testing::TempDir() + "no_such_folder/Binding";
    std::string text;
    EXPECT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_FILE_NOT_CREATED);
    EXPECT_EQ(text, path);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].text.find(path), std::string::npos);
}

TEST_F(Reported, AFileThatCannotBeWrittenWholeLeavesNothingBehind) {
    dbiCBindingCompiler compiler;
    compiler.SetContext(&ctx);
    const std::string path = Path();  // a folder stands where the file goes
    // Creating the folder again does no harm when it is left from an earlier run, since
    // create_directories accepts an existing one. The parent folder exists here, which is why the
    // failure expected is "not written" and not "not created".
    std::filesystem::create_directories(path);
    std::string text;
    EXPECT_EQ(compiler.Compile(path, res.types, res.vars, text), DBI_FILE_NOT_WRITTEN);
    EXPECT_EQ(text, path);
    // Neither a partial file beside the target nor any change to the target itself may remain: the
    // folder that was in the way must still be there.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, DBI_FILE_NOT_WRITTEN);
    EXPECT_NE(sink.lines[0].text.find(path), std::string::npos);
}

TEST_F(Reported, EveryBindingMessageHasAText) {
    for (int32_t number : dbi_msg::BindingMessageNumbers()) {
        std::string text;
        EXPECT_TRUE(errors.GetModuleText(dbi_msg::MODULE_BINDINGS, number, text)) << number;
        // A text that holds the words "Could not" counts as missing here, so a real message in
        // this module can't use that wording without failing the test.
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

TEST(BindingDefaults, ValuesAreCheckedAgainstTheVariablesType) {
    struct Case {
        const char* type;
        const char* value;
        int32_t stringSize;
        int result;
    };
    // The values sit on the edges of their types. SINT takes -128 but not 128, UINT nothing below
    // 0, and a bare 12 isn't a TIME. With a string size of 6, four characters between the quotes
    // pass and five are too long.
    const Case cases[] = {
        {"BOOL", "yes", 0, DBI_DEFAULT_NOT_OF_TYPE},
        {"BOOL", "false", 0, DBI_OK},
        {"SINT", "128", 0, DBI_DEFAULT_NOT_OF_TYPE},
        {"SINT", "-128", 0, DBI_OK},
        {"UINT", "-1", 0, DBI_DEFAULT_NOT_OF_TYPE},
        {"INT", "32767", 0, DBI_OK},
        {"REAL", "1.5", 0, DBI_OK},
        {"TIME", "12", 0, DBI_DEFAULT_NOT_OF_TYPE},
        {"STRING", "'abcd'", 6, DBI_OK},
        {"STRING", "'abcde'", 6, DBI_DEFAULT_TOO_LONG},
    };
    for (const Case& c : cases) {
        // A group is enough here: the value is checked when it is set, without a compiler, a
        // symbol table or a layout.
        dbiCBindingGroupC g;
        dbiCBindingVariableC* v =
            g.AddConsumedVariable("V", 0, c.type, 1, "", 0, 1, c.stringSize, {}, {});
        EXPECT_EQ(v->SetDefaultValue(0, c.value), c.result) << c.type << " " << c.value;
    }
    dbiCBindingGroupC g;
    dbiCBindingVariableC* v = g.AddConsumedVariable("V", 0, "DINT", 1, "", 0, 1, 0, {}, {});
    v->SetDefaultValue(0, "5");
    // An empty value is accepted for a DINT and takes the default away instead of being checked as
    // a number. The list must be empty afterwards although the 5 was set with a first argument of
    // 0 and the empty value with 1.
    EXPECT_EQ(v->SetDefaultValue(1, ""), DBI_OK);
    EXPECT_TRUE(v->m_defaults.empty());
}

}  // namespace
