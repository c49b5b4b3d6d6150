// The I/O compiler: devices, channels, their check, the layout of the I/O
// tables and the I/O configuration data file, written by hand from the
// layout rules below.
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_IoLoading.h"
#include "toolchain/config/DIO_Messages.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace ddc_test;
using namespace gclb;

namespace {

// Stands for the records whose tag is the whole message: the payload is empty, so the file holds
// four bytes, the tag and a length of 0.
Rec Tag(uint16_t tag) { return {tag, {}}; }
// A reference to a symbol by its number, stored low byte first. The numbers follow the order in
// which the symbols are declared in the file, so in the sample resource Ref(4) is SPEED, the fifth
// symbol record.
Rec Ref(uint16_t number) { return {50, {uint8_t(number), uint8_t(number >> 8)}}; }
// Real gains are written as 32-bit value records, so the expected record needs the float's bit
// pattern, not its rounded value: Bits(1.0f) is 0x3F800000, while a cast would give 1. Copying the
// bytes avoids reading a float through an integer pointer, which the language leaves undefined.
uint32_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Takes a braced list, so one table of the expected file can be written in a single call and the
// calls follow the order of the tables in the file.
void Append(std::vector<Rec>& to, std::initializer_list<Rec> records) { to.insert(to.end(), records); }

// A target of 16-bit addresses: S8 1, S16 2, S32 4, SA 2, alignments the
// sizes (A64 4), AN 4, Q 1; not strict, so the entries align on A16, the
// channel entries on A32.
struct IoTest : DataFileTest {
    // The target and the model are filled before they are handed to the compiler. A test that
    // changes one of them later hands it over again, as the test with 32-bit addresses does, so
    // that the layout follows the new numbers.
    IoTest() {
        target.s8 = 1, target.s16 = 2, target.s32 = 4, target.s64 = 8, target.sa = 2;
        target.a8 = 1, target.a16 = 2, target.a32 = 4, target.a64 = 4, target.aa = 2;
        target.quantum = 1, target.alignNumber = 4;
        io.SetContext(&ctx);
        io.SetTargetParameters(target);
        io.SetMemoryModel(model);
    }

    // Declares a global variable in the resource's symbol table. The value is set just when one is
    // given: SW1 is then expected with value length 0 and no value text, SW2 with length 4 and
    // "TRUE".
    cls_gclb0smb* Variable(const std::string& name, uint32_t type, int32_t size, const std::string& value = "") {
        cls_gclb0smb* s = Make(symbols, OBJ_V, name, STO_G | type | ACC_F);
        s->SetSize(size);
        if (!value.empty()) s->put_valeur(value);
        return s;
    }
    // The bounds are inclusive pairs, one per dimension, and the element type is DINT. The size is
    // that of the whole array, so {{0, 3}} has four elements and goes with 16.
    cls_gclb0smb* Array(const std::string& name, std::vector<std::pair<int32_t, int32_t>> bounds, int32_t size) {
        cls_gclb0smb* s = Make(symbols, OBJ_A, name, STO_G | T_DINT | ACC_F);
        s->SetCount(static_cast<int32_t>(bounds.size()));
        for (size_t i = 0; i < bounds.size(); ++i) {
            s->SetLowBound(static_cast<int>(i), bounds[i].first);
            s->SetHighBound(static_cast<int>(i), bounds[i].second);
        }
        s->SetSize(size);
        return s;
    }
    // The channel's place is in the address: the part after the last dot is the channel number in
    // the device. The real gains are not set here; SPEED, which sets none either, is expected with
    // multiplier 1.0, divisor 1.0 and offset 0. Row kind 1 marks a channel in use, in contrast to
    // the kind 4 used in the check of covered channels.
    static dioCChannelRow Row(const std::string& variable, const std::string& address, int32_t type,
                              int32_t multiplier = 1, int32_t divisor = 1, int32_t offset = 0) {
        dioCChannelRow r;
        r.variableName = variable;
        r.address = address;
        r.variableType = type;
        r.multiplier = multiplier;
        r.divisor = divisor;
        r.offset = offset;
        r.rowKind = 1;
        return r;
    }
    // The number must differ between the parameters of one device: a second parameter with the
    // same number is refused by AddOemParameter.
    static DopCOemDefinition Oem(const std::string& name, int32_t number, int32_t format) {
        DopCOemDefinition d;
        d.m_strName = name;
        d.m_lNumber = number;
        d.m_lFormat = format;
        return d;
    }
    // Returns the compiler's result code and drops the separate check error, so the tests judge a
    // parameter by the result alone.
    int32_t AddOem(dioCDevice& device, const std::string& name, int32_t number, int32_t format,
                   const std::string& value) {
        int32_t checkError = 0;
        return io.AddOemParameter(device, Oem(name, number, format), value, checkError);
    }
    // The steps between adding devices and writing them, in the order they need. Level-2 devices
    // that came before their board are attached first, because the twin search, the count and the
    // types then see them in their place. The function returns void because ASSERT_EQ returns from
    // the function it stands in; a failure there ends Number but not its caller.
    void Number() {
        std::string key;
        ASSERT_EQ(io.AttachPendingLevel2(key), DIO_OK);
        io.FindTwins();
        io.CountDevices();
        io.BuildDeviceTypes();
    }

    // Kept as members, so that a test can change a few numbers of the 16-bit target instead of
    // describing a whole one.
    dioCTargetParameters target;
    DDM_CMemoryModel model;
    dioCIOCompiler io;
};

// The sample resource: driver PKG/DRV with the simple input device DIN at
// level-1 position 0 (2 channels, OEM parameter Mode) and the complex board
// BRD at position 1 (OEM parameter Rate) holding the output device AOUT at
// level-2 position 0 (1 channel). SW1 and SW2 are BOOL, SPEED is REAL.
struct SampleResourceTest : IoTest {
    // The checks here are EXPECT and not ASSERT, because the ASSERT macros return a value-like
    // expression, which a constructor does not allow. A failed step is therefore recorded and the
    // setup goes on.
    SampleResourceTest() {
        Variable("SW1", T_BOOL, 1);
        Variable("SW2", T_BOOL, 1, "TRUE");
        Variable("SPEED", T_REAL, 4);
        dioCDriver* driver = io.FindOrAddDriver("PKG", "DRV");
        // The 10 is the number under which AddChannel finds this device later; AOUT has 21. It is
        // independent of the level-1 position, which is 0 here. The 1 after it makes the device an
        // input, where AOUT has 2 for output.
        dioCSimpleDevice* din = io.AddSimpleDevice(driver, "DIN", 0, 0, 10, 1, "BOOL", 2);
        EXPECT_EQ(AddOem(*din, "Mode", 1, DOP_FORMAT_SHORT, "3"), DIO_OK);
        dioCComplexDevice* board = io.AddComplexDevice(driver, "BRD", 1, 0, 20);
        EXPECT_EQ(AddOem(*board, "Rate", 1, DOP_FORMAT_LONG, "1000"), DIO_OK);
        dioCSimpleDevice* aout = nullptr;
        // The board is found by its joined name, package, driver and board without separators,
        // together with its level-1 position 1. Boards of the same name at other positions are
        // thus kept apart.
        EXPECT_EQ(io.AddLevel2Device("PKGDRVBRD", "AOUT", 1, 0, 0, 21, 2, "REAL", 1, aout), DIO_OK);
        Number();
        EXPECT_EQ(io.AddChannel(10, Row("SW1", "%IX0.0", DIO_TYPE_BOOL)), DIO_CHANNEL_ADDED);
        // The lower-case name is deliberate in its effect: the file is expected to refer to SW2,
        // so names are matched without regard to case. The multiplier 2 makes this the one channel
        // of the sample with a conversion code other than 0.
        dioCChannelRow sw2 = Row("sw2", "%IX0.1", DIO_TYPE_BOOL, 2);
        sw2.order = 1;
        EXPECT_EQ(io.AddChannel(10, sw2), DIO_CHANNEL_ADDED);
        dioCChannelRow speed = Row("SPEED", "%QD1.0.0", DIO_TYPE_REAL);
        speed.mappingKind = 2;
        EXPECT_EQ(io.AddChannel(21, speed), DIO_CHANNEL_ADDED);
        // Comes after the variables and channels exist, since it binds the variable names in the
        // rows to the symbols of the table.
        io.ResolveChannels(symbols);
    }
};

TEST_F(SampleResourceTest, TheIoFileHoldsTheDevicesAndChannelsLaidOutForTheTarget) {
    // A result of 0 means the file was written. Other tests show the failures: 1 when the file or
    // a value cannot be written, and the check's own code when the channels are refused.
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    EXPECT_TRUE(sink.lines.empty());

    // Layout. __DEFIO: four addresses (16) and four counts (8): 24.
    // __DEFIO_DRV at 24: head 4, one entry of 3x2+2x1 = 8 -> 12; name
    // "PKGDRV" 12..19; P-NAMES 1; level-1 list at 20, two entries of 4 ->
    // 28. __DEFIO_CPXDVC at 24+28 = 52: head 4, one entry of 12 -> 16; name
    // "PKGDRVBRD" 16..26; OEM pad 2, Rate at 28 -> 32. __DEFIO_SPLDVC at
    // 52+32 = 84: head 4, two entries of 16 -> 36; names at 36 and 46 (14
    // bytes) -> 60; Mode at 60 -> 62. __DEFIO_CHAN at 84+64 = 148: head 8,
    // three entries of 32: end 148+8+96 = 252.
    std::vector<Rec> expected = {Name("IO"), Tag(14),
                                 Global(1, 1, 0, 6, "SW1"), Global(1, 1, 1, 6, "__PHY_SW1"),
                                 Global(1, 1, 2, 6, "SW2", "TRUE"), Global(1, 1, 3, 6, "__PHY_SW2"),
                                 Global(4, 4, 4, 7, "SPEED"), Global(4, 4, 5, 7, "__PHY_SPEED"),
                                 Tag(16), BeginSymb()};
    // Channel links: the slot counter, then per channel the variable, the
    // device number, the sub-type index, the channel number and the used
    // flag; then the same for the physical twins.
    Append(expected, {V16(0), Ref(0), V32(1), V32(0), V32(0), B(1), Ref(2), V32(1), V32(0), V32(1), B(1),
                      V16(1), Ref(4), V32(2), V32(1), V32(0), B(1)});
    // The physical twin of a variable is declared right after it, so its number is one higher: 0,
    // 2, 4 become 1, 3, 5. The slot counter is written once per device, 0 before the two channels
    // of DIN and 1 before that of AOUT. The used flag is 0 for the twins, and tag 13 closes the
    // links.
    Append(expected, {V16(0), Ref(1), V32(1), V32(0), V32(0), B(0), Ref(3), V32(1), V32(0), V32(1), B(0),
                      V16(1), Ref(5), V32(2), V32(1), V32(0), B(0), Tag(13)});
    // The four addresses are sums of the table sizes. The simple device table ends at 62, so at 84
    // + 62 = 146, and the next table moves up to 148 to stand on a multiple of 4. This gap between
    // tables has no pad records in the file; the gaps inside a table do. Addresses take 32 bits
    // here even though the target's own addresses take 2 units.
    Append(expected, {Txt("****** __DEFIO ******"),
                      V32(24), Txt("  * Address of __DEFIO_DRV"),
                      V32(52), Txt("  * Address of __DEFIO_CPXDVC"),
                      V32(84), Txt("  * Address of __DEFIO_SPLDVC"),
                      V32(148), Txt("  * Address of __DEFIO_CHAN"),
                      V16(0), Txt("  * Number of virtual drivers"),
                      V16(2), Txt("  * Number of level 1 device"),
                      V16(1), Txt("  * Number of simple devices in input"),
                      V16(1), Txt("  * Number of simple devices in output")});
    // Offsets inside a table count from that table's start, not from the start of __DEFIO.
    // "PKGDRV" with its closing zero takes 7 units, 12 to 19, and one pad record leads to the
    // level-1 list at 20. The list names both objects of level 1, and its flag tells the board (1)
    // from the simple device (0).
    Append(expected, {Txt("****** __DEFIO_DRV ******"),
                      V16(1), Txt("  * Number of IO drivers"),
                      V16(4), Txt("  * Offset -> drivers definition list"),
                      V16(12), Txt("  * Offset -> the driver name"),
                      V16(20), Txt("  * Offset -> list of level 1 index related to"),
                      V16(2), Txt("  * Number of level 1 objects related to"),
                      B(0), Txt("  * Virtual flag"),
                      B(0), Txt("  * Reserved"),
                      Txt("PKGDRV"), Txt("  * Driver name : PKGDRV"),
                      Pad(), Txt(" "),
                      V16(0), Txt("  * Level 1 index of the device"),
                      B(0), Txt("  * Simple / complex device flag"),
                      B(0), Txt("  * Reserved"),
                      V16(1), Txt("  * Level 1 index of the device"),
                      B(1), Txt("  * Simple / complex device flag"),
                      B(0), Txt("  * Reserved")});
    // The entry's fields take 2 + 2 + 2 + 2 + 1 + 1 = 10 units, and the 16-bit reserved value at
    // the end brings them to 12, a multiple of 4. The name with its zero ends at 26; Rate is a
    // LONG and must stand on 4, so two pad records come first and its offset is 28.
    Append(expected, {Txt("****** __DEFIO_CPXDVC ******"),
                      V16(1), Txt("  * Number of complex devices"),
                      V16(4), Txt("  * Offset -> complex devices description"),
                      V16(16), Txt("  * Offset -> complex device name"),
                      V16(28), Txt("  * Offset -> complex device OEM parameters"),
                      V16(1), Txt("  * Level 1 index where the complex device is plugged in"),
                      V16(1), Txt("  * Number of level 2 objects in the device"),
                      B(0), Txt("  * Virtual flag"),
                      B(0), Txt("  * Reserved"),
                      V16(0), Txt("  * Reserved"),
                      Txt("PKGDRVBRD"), Txt("  * Board name : PKGDRVBRD"),
                      Pad(), Pad(), Txt(" "),
                      V32(1000), Txt(" * OEM parameter : Rate ; Value : 1000")});
    // An entry is two offsets, the address of the first channel's variable, three 16-bit numbers
    // and four flags: 4 + 2 + 6 + 4 = 16. AOUT has no OEM parameter and gets offset 0. No pad
    // records follow the names, because they end at 60 and Mode, a SHORT, needs just an even
    // offset.
    Append(expected, {Txt("****** __DEFIO_SPLDVC ******"),
                      V16(2), Txt("  * Number of simple devices"),
                      V16(4), Txt("  * Offset -> simple devices description"),
                      V16(36), Txt("  * Offset -> simple device name"),
                      V16(60), Txt("  * Offset -> simple device OEM parameters"),
                      Ref(0), Txt("  * First channel variable VA"),
                      V16(0), Txt("  * Level 2 index"),
                      V16(0), Txt("  * Level 1 index"),
                      V16(2), Txt("  * Number of channels"),
                      B(0), Txt("  * Virtual flag"),
                      B(0), Txt("  * Simple device within a complex device flag"),
                      B(0), Txt("  * Direction flag"),
                      B(0), Txt("  * Reserved"),
                      V16(46), Txt("  * Offset -> simple device name"),
                      V16(0), Txt("  * Offset -> simple device OEM parameters"),
                      Ref(4), Txt("  * First channel variable VA"),
                      V16(0), Txt("  * Level 2 index"),
                      V16(1), Txt("  * Level 1 index"),
                      V16(1), Txt("  * Number of channels"),
                      B(0), Txt("  * Virtual flag"),
                      B(1), Txt("  * Simple device within a complex device flag"),
                      B(1), Txt("  * Direction flag"),
                      B(0), Txt("  * Reserved"),
                      Txt("PKGDRVDIN"), Txt("  * Board name : PKGDRVDIN"),
                      Txt("PKGDRVBRDAOUT"), Txt("  * Board name : PKGDRVBRDAOUT"),
                      V16(3), Txt(" * OEM parameter : Mode ; Value : 3")});
    // The head is 2 + 2 + 4 = 8. An entry is two variable addresses (4), the size (4), three
    // 16-bit numbers (6), two flags (2), three gains (12) and two 16-bit numbers (4), together 32
    // without gaps.
    Append(expected, {Txt("****** __DEFIO_CHAN ******"),
                      V16(3), Txt("  * Number of IO variables"),
                      V16(8), Txt("  * Offset -> variables description"),
                      V32(0), Txt("  * Offset -> OEM parameters offset table")});
    // What differs between the channels; the other fields are the same in the loop below. The
    // variable is the symbol number, from which the twin's follows by adding 1, and the gains are
    // already the 32 bits to be written, whatever their type.
    struct Channel {
        uint16_t variable;
        std::string name;
        uint32_t size;
        uint16_t level1, number;
        uint8_t output, code;
        std::vector<uint32_t> gains;
        uint16_t order;
    };
    // Code 0 goes with gains that change nothing, as for SW1 and SPEED. SW2 is a BOOL with
    // multiplier 2 and gets code 1. The size of SPEED is 4, that of the BOOL variables 1.
    const Channel channels[] = {{0, "SW1", 1, 0, 0, 0, 0, {1, 1, 0}, 0},
                                {2, "SW2", 1, 0, 1, 0, 1, {2, 1, 0}, 1},
                                {4, "SPEED", 4, 1, 0, 1, 0, {Bits(1.0f), Bits(1.0f), 0}, 0}};
    for (const Channel& c : channels) {
        // Chooses the wording of the three gain comments. The records have the same tag and width
        // for both kinds, so apart from the comments a reader depends on the type to tell the bits
        // of a real from an integer.
        const bool real = c.name == "SPEED";
        Append(expected, {Ref(c.variable), Txt("  * Kernel resource VA of : " + c.name),
                          Ref(uint16_t(c.variable + 1)), Txt("  * Kernel resource VA of : __PHY_" + c.name),
                          V32(c.size), Txt("  * Kernel variable sizeof"),
                          V16(0), Txt("  * Level 2 index"),
                          V16(c.level1), Txt("  * Level 1 index"),
                          V16(c.number), Txt("  * Channel number"),
                          B(c.output), Txt("  * Direction flag"),
                          B(c.code), Txt("  * Variable type gain/Offset"),
                          V32(c.gains[0]), Txt(real ? "  * Real multiplier gain if any" : "  * Multiplier gain if any"),
                          V32(c.gains[1]), Txt(real ? "  * Real divisor gain if any" : "  * Divisor gain if any"),
                          V32(c.gains[2]), Txt(real ? "  * Real conversion offset if any" : "  * Conversion offset if any"),
                          V16(0), Txt("  * Conversion function number if any"),
                          V16(c.order), Txt("  * Channel order")});
    }
    // The S numbers run on through the types, so AOUT is S1 although it is the first device of its
    // board. D2 ends with the number of level-2 devices in the board, and a level-2 device adds
    // its position after the direction: ",O,0" against ",I" for DIN.
    Append(expected, {Txt("[DEVTYP]"), V32(2),
                      Txt("D1=PKG,DRV"), Txt("S0=DIN,"), Txt("BOOL"), Txt(",I"),
                      Txt("D2=PKG,DRV,BRD,1"), Txt("S1=AOUT,"), Txt("REAL"), Txt(",O,0")});
    // The second number of a D line is the type's number counted from 1, so "D1=0,1" is level-1
    // position 0 with type D1. Each S line refers to the first channel's variable and its twin,
    // then gives the channel count. The last value is the end of the tables, 148 + 8 + 3 x 32 =
    // 252.
    Append(expected, {Txt("[DEVICE]"), V32(2),
                      Txt("D1=0,1"), Txt("S0="), Ref(0), Ref(1), Txt(",2,"),
                      Txt("D2=1,2,1"), Txt("S1="), Ref(4), Ref(5), Txt(",1,"),
                      V32(252), End()});
    EXPECT_EQ(ReadRecords(Path("IO.dat")), expected);
}

// With the listing on, an explanation comes just before the text it explains, as a text record of
// its own. The type names BOOL and REAL have none.
TEST_F(SampleResourceTest, TheListingLinesExplainTheDeviceTexts) {
    io.SetListing(true);
    ASSERT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    std::vector<std::string> texts;
    bool inTexts = false;
    for (const Rec& r : ReadRecords(Path("IO.dat"))) {
        // The references and counts between the texts have other tags and are skipped. This is why
        // "S0=" is followed directly by its next explanation in the expected list.
        if (r.tag != 23) continue;
        const std::string t(r.payload.begin(), r.payload.end() - 1);
        // Stays true once [DEVTYP] is met, so the comments of the tables before it are left out
        // and the texts to the end of the file are kept.
        inTexts = inTexts || t == "[DEVTYP]";
        if (inTexts) texts.push_back(t);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "[DEVTYP]", ";D1=package name=PKG,driver name=DRV", "D1=PKG,DRV",
                         ";S0=device name=DIN,", "S0=DIN,", "BOOL", ",direction=I", ",I",
                         ";D2=package name=PKG,driver name=DRV,complex device name=BRD,level 2 device number=1",
                         "D2=PKG,DRV,BRD,1", ";S1=device name=AOUT,", "S1=AOUT,", "REAL",
                         ",direction=O,level 2 position=0", ",O,0", "[DEVICE]",
                         ";D1=position level1=0,idx_devtyp=1", "D1=0,1", "S0=", ",channel number=2,length=",
                         ",2,", ";D2=position level1=1,idx_devtyp=2,device number=1", "D2=1,2,1", "S1=",
                         ",channel number=1,length=", ",1,"}));
}

// What the on-line change manager is given.
struct Feed : dioCOnLineChangeFeed {
    // Each call becomes one line, its letter telling the method, so a single comparison covers
    // both the arguments and the order of the calls. The unnamed string is not recorded.
    void AddComplexDevice(int32_t level1, int32_t isVirtual, const std::string& name, const std::string&,
                          const std::string& package, const std::string& driver, int32_t driverIndex) override {
        lines.push_back("C " + std::to_string(level1) + " " + std::to_string(isVirtual) + " " + name + " " +
                        package + " " + driver + " " + std::to_string(driverIndex));
    }
    // The three unnamed strings are left out of the line. An index of -1 stands for none, as for a
    // simple device that is in no board.
    void AddSimpleDevice(int32_t level1, int32_t level2Index, int32_t isVirtual, const std::string& name,
                         const std::string&, const std::string&, const std::string&, int32_t driverIndex,
                         int32_t complexIndex) override {
        lines.push_back("S " + std::to_string(level1) + " " + std::to_string(level2Index) + " " +
                        std::to_string(isVirtual) + " " + name + " " + std::to_string(driverIndex) + " " +
                        std::to_string(complexIndex));
    }
    // Comes before the channels it counts, and ties them to their driver, board and simple device
    // by index.
    void AddChannelCount(int32_t channels, int32_t driverIndex, int32_t complexIndex, int32_t simpleIndex) override {
        lines.push_back("N " + std::to_string(channels) + " " + std::to_string(driverIndex) + " " +
                        std::to_string(complexIndex) + " " + std::to_string(simpleIndex));
    }
    // The gains arrive as one text, multiplier and divisor with a backslash between them, and the
    // offset as another; both are recorded as they come.
    void AddChannel(const std::string& gains, const std::string& offset, int32_t converted, int32_t function,
                    int32_t order, const std::string& variable) override {
        lines.push_back("V " + gains + " " + offset + " " + std::to_string(converted) + " " +
                        std::to_string(function) + " " + std::to_string(order) + " " + variable);
    }
    std::vector<std::string> lines;
};

// The boards come first, then the simple devices, then for each simple device its channel count
// and its channels. The indexes count from 0: DIN is "S 0 -1 0 DIN 0 -1" because it is in no
// board, and AOUT ends in "0 0" for driver 0 and board 0. In "V 2\1 0 1 0 1 SW2" the values after
// the gains are offset 0, converted 1, function 0 and order 1.
TEST_F(SampleResourceTest, TheOnLineChangeManagerGetsTheDevicesAndChannelsNumbered) {
    Feed feed;
    io.SetOnLineChange(&feed);
    io.FeedOnLineChange();
    EXPECT_EQ(feed.lines, (std::vector<std::string>{"C 1 0 BRD PKG DRV 0", "S 0 -1 0 DIN 0 -1", "S 1 0 0 AOUT 0 0",
                                                    "N 2 0 -1 0", "V 1\\1 0 0 0 0 SW1", "V 2\\1 0 1 0 1 SW2",
                                                    "N 1 0 0 1", "V 1\\1 0 0 0 0 SPEED"}));
}

// The program's variable is local and lives in a table of its own, while the resource's table
// stays empty. The row must name the program, or nothing would lead from the channel to that
// table.
TEST_F(IoTest, AProgramVariableIsDeclaredInItsProgramsTableAndReferencedThroughIt) {
    cls_gclb0tsy program{&layout, &ctx};
    Make(program, OBJ_V, "LOC", STO_L | T_BOOL | ACC_F)->SetSize(1);
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    io.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "BOOL", 1);
    Number();
    dioCChannelRow row = Row("loc", "%IX0.0", DIO_TYPE_BOOL);
    row.tableName = "Prog1";
    ASSERT_EQ(io.AddChannel(5, row), DIO_CHANNEL_ADDED);
    // Tells the compiler which program the next table belongs to, since ResolveProgramChannels is
    // given just the table. The row says "Prog1", this call "prog1" and the file "PROG1": the case
    // of the name does not matter, and the file has it in capitals.
    io.SetProgramName("prog1");
    io.ResolveProgramChannels(program);
    ASSERT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    std::vector<Rec> records = ReadRecords(Path("IO.dat"));
    // Tag 13 closes the channel links. What follows are the device tables, which this test leaves
    // to others, so the records after it are dropped.
    auto code = std::find(records.begin(), records.end(), Tag(13));
    // Must stop the test: with no such record, code + 1 would go past the end of the vector.
    ASSERT_NE(code, records.end());
    records.erase(code + 1, records.end());
    // An empty table of the resource, then the program's table with its
    // name; each reference names the table first.
    const Rec table{17, {1, 0}};
    // Symbols of a program carry tag 32, globals 31. The link and its twin are otherwise built as
    // for a global, with the twin numbered 1 and its used flag 0.
    EXPECT_EQ(records, (std::vector<Rec>{Name("IO"), Tag(14), Tag(16), Tag(15), Txt("PROG1"),
                                         SymbolRecord(32, 1, 1, 0, 6, "LOC"), SymbolRecord(32, 1, 1, 1, 6, "__PHY_LOC"),
                                         Tag(16), BeginSymb(),
                                         V16(0), table, Ref(0), V32(1), V32(0), V32(0), B(1),
                                         V16(0), table, Ref(1), V32(1), V32(0), V32(0), B(0), Tag(13)}));
}

// The text "x" is no number, so AddOem reports it, but the parameter stays with the device.
// Writing then fails with 1, and the file that was there must be untouched, not emptied or half
// written.
TEST_F(IoTest, AnOemValueThatCannotBeWrittenKeepsThePreviousFile) {
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    dioCSimpleDevice* d = io.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "BOOL", 1);
    ASSERT_EQ(AddOem(*d, "Mode", 1, DOP_FORMAT_SHORT, "x"), DIO_OEM_VALUE_REFUSED);
    Number();
    { std::ofstream(Path("IO.dat")) << "previous"; }
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 1);
    EXPECT_EQ(ReadText(Path("IO.dat")), "previous");
}

// The seconds that numbering, laying out and writing the file take for
// `count` boards of one driver, each given its parts by `fill` (the board
// and its number).
double SecondsToWriteBoards(int count, const std::function<void(IoTest&, dioCSimpleDevice&, int)>& fill) {
    // The class gtest derives for a test cannot be created by hand, and Test itself is abstract,
    // so an empty TestBody makes a fixture that can be built inside a measurement. Each call
    // starts with a fresh compiler. The temporary folder is named after the running test, so runs
    // share the name and must follow one another, not overlap.
    struct Run : IoTest {
        void TestBody() override {}
    } run;
    // The devices are added before the clock starts, so the time measured is that of the later
    // steps. Board i has level-1 position i and number 10 + i, the number a fill function needs
    // for AddChannel.
    dioCDriver* driver = run.io.FindOrAddDriver("PKG", "DRV");
    for (int i = 0; i < count; ++i)
        fill(run, *run.io.AddSimpleDevice(driver, "D" + std::to_string(i), i, 0, 10 + i, 1, "BOOL", 1), i);
    // Starts at -1 so that the check for 0 below cannot pass unless FileGeneration has run and
    // returned it.
    int32_t written = -1;
    const double seconds = plat::testsupport::SecondsOf([&] {
        // FileGeneration is called directly here, not through DIO_GenerateIoFile, so the numbering
        // and the layout have to be done first: the file contains the offsets they produce.
        run.Number();
        run.io.ComputeLayout();
        written = run.io.FileGeneration(run.Path("IO"));
    });
    EXPECT_EQ(written, 0);
    return seconds;
}

// Many boards of one driver, each of its own name and parameter value: the
// twins, types, layout and file take time that grows with the boards.
TEST(IoGrowthTest, ManyDevicesAreNumberedLaidOutAndWrittenInLinearTime) {
    // Names and values differ from board to board, so the search for twins finds none. This is the
    // costly case for it: comparing each of 1500 boards with those before it would take 1500 x
    // 1499 / 2 = 1,124,250 comparisons.
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            return SecondsToWriteBoards(count, [](IoTest& run, dioCSimpleDevice& d, int i) {
                EXPECT_EQ(run.AddOem(d, "Mode", 1, DOP_FORMAT_LONG, std::to_string(i)), DIO_OK);
            });
        },
        1500);
}

// Many programs, each with a local variable on a board of its own: the
// program's symbol table is found by its name, for the declarations and for
// every reference, in time that grows with the programs.
TEST(IoGrowthTest, ManyProgramTablesAreFoundInLinearTime) {
    // The variable has the same name in each program, so the table name alone tells the symbols
    // apart. With one table per board, a search through the list of tables for each reference
    // would grow with the square of the count.
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            return SecondsToWriteBoards(count, [](IoTest& run, dioCSimpleDevice&, int i) {
                dioCChannelRow row = IoTest::Row("LOC", "%IX" + std::to_string(i) + ".0", DIO_TYPE_BOOL);
                row.tableName = "PROG" + std::to_string(i);
                EXPECT_EQ(run.io.AddChannel(10 + i, row), DIO_CHANNEL_ADDED);
            });
        },
        1500);
}

// Many drivers, one board each: the drivers are found by their names and
// their positions in time that grows with them.
TEST(IoGrowthTest, ManyDriversAreFoundInLinearTime) {
    // Unlike the helper above, this test also times the adding, because the search for a driver by
    // its name happens in FindOrAddDriver.
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            struct Run : IoTest {
                void TestBody() override {}
            } run;
            int32_t written = -1;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) {
                    dioCDriver* driver = run.io.FindOrAddDriver("PKG", "DRV" + std::to_string(i));
                    run.io.AddSimpleDevice(driver, "D", i, 0, 10 + i, 1, "BOOL", 1);
                }
                run.Number();
                run.io.ComputeLayout();
                written = run.io.FileGeneration(run.Path("IO"));
            });
            EXPECT_EQ(written, 0);
            // For a name that exists, FindOrAddDriver returns the driver already there, so the
            // pointers are equal when the search by position and the search by name reach the same
            // one.
            EXPECT_EQ(run.io.FindDriverByPosition(count - 1), run.io.FindOrAddDriver("PKG", "DRV" + std::to_string(count - 1)));
            return seconds;
        },
        1500);
}

// No level-2 devices wait and there is nothing to compare, so the count and the types are enough
// before the file is written.
TEST_F(IoTest, AResourceWithoutDevicesHasEmptyTables) {
    io.CountDevices();
    io.BuildDeviceTypes();
    // Header 24 -> __DEFIO_DRV at 24; table heads of 4 aligned on 4: the
    // other tables at 28, 32 and 36; the channel head (2 + 2 + 4 = 8) ends
    // the tables at 44.
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    // Without variables there is no symbol table at all: the records go from the name straight to
    // the links, which are empty.
    std::vector<Rec> expected = {Name("IO"), BeginSymb(), Tag(13), Txt("****** __DEFIO ******"),
                                 V32(24), Txt("  * Address of __DEFIO_DRV"),
                                 V32(28), Txt("  * Address of __DEFIO_CPXDVC"),
                                 V32(32), Txt("  * Address of __DEFIO_SPLDVC"),
                                 V32(36), Txt("  * Address of __DEFIO_CHAN")};
    for (const char* count : {"  * Number of virtual drivers", "  * Number of level 1 device",
                              "  * Number of simple devices in input", "  * Number of simple devices in output"})
        Append(expected, {V16(0), Txt(count)});
    // A table without entries has offset 0 for its list, not 4, the place where the first entry
    // would stand. The channel head keeps its full 8 units, so 36 + 8 = 44 ends the tables.
    Append(expected, {Txt("****** __DEFIO_DRV ******"), V16(0), Txt("  * Number of IO drivers"),
                      V16(0), Txt("  * Offset -> drivers definition list"),
                      Txt("****** __DEFIO_CPXDVC ******"), V16(0), Txt("  * Number of complex devices"),
                      V16(0), Txt("  * Offset -> complex devices description"),
                      Txt("****** __DEFIO_SPLDVC ******"), V16(0), Txt("  * Number of simple devices"),
                      V16(0), Txt("  * Offset -> simple devices description"),
                      Txt("****** __DEFIO_CHAN ******"), V16(0), Txt("  * Number of IO variables"),
                      V16(0), Txt("  * Offset -> variables description"),
                      V32(0), Txt("  * Offset -> OEM parameters offset table"),
                      Txt("[DEVTYP]"), V32(0), Txt("[DEVICE]"), V32(0), V32(44), End()});
    EXPECT_EQ(ReadRecords(Path("IO.dat")), expected);
}

// The device is virtual and has room for four channels, but none is added. That gives a channel
// table without entries and a simple device without a first variable.
TEST_F(IoTest, ThirtyTwoBitAddressesWidenTheChannelCountAndTheMissingFirstChannel) {
    target.sa = 4, target.aa = 4, target.quantum = 2;
    // The address size is held in two places, the target parameters and the memory model, and both
    // are changed and passed on so that they agree.
    io.SetTargetParameters(target);
    model.SetAddressSize(32);
    io.SetMemoryModel(model);
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    io.AddSimpleDevice(driver, "X", 0, 1, 5, 1, "BOOL", 4);
    Number();
    ASSERT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    const std::vector<Rec> records = ReadRecords(Path("IO.dat"));
    // A value is written just before the text that explains it, so the record in front of the
    // comment is the one wanted. The first match counts. The search starts at 1 to keep i - 1 in
    // range, and a comment that is not found gives tag 0, which equals none of the expected
    // values.
    auto after = [&](const std::string& comment) {
        for (size_t i = 1; i < records.size(); ++i)
            if (records[i] == Txt(comment)) return records[i - 1];
        return Rec{0, {}};
    };
    // With no channel there is no variable to refer to, so a plain zero as wide as an address is
    // written in place of the reference.
    EXPECT_EQ(after("  * First channel variable VA"), V32(0));
    EXPECT_EQ(after("  * Number of IO variables"), V32(0));
    EXPECT_EQ(after("  * Number of virtual drivers"), V16(1));
    // The driver name "PD" ends at 12 + 3 = 15: one unit of gap to the
    // level-1 list, written as two pad records with Q = 2.
    const Rec names = Txt("  * Driver name : PD");
    auto it = std::find(records.begin(), records.end(), names);
    ASSERT_NE(it, records.end());
    // The pad records count in quantum records, not units: a gap of 1 unit with Q = 2 gives two of
    // them, and the text of one blank closes the gap.
    EXPECT_EQ(std::vector<Rec>(it + 1, it + 4), (std::vector<Rec>{Pad(), Pad(), Txt(" ")}));
    // Level-1 list 16..20: __DEFIO_CPXDVC at 24 + 20 = 44, empty (head 4):
    // __DEFIO_SPLDVC at 48. Its entry, on A32 with 32-bit addresses, runs
    // from 4 to 22 (2+2, the address at 8..12, 3x2, 4x1): 2 units of gap,
    // four pad records; name "PDX" 24..28: __DEFIO_CHAN at 76, its head of
    // 12 ends the tables at 88.
    EXPECT_EQ(after("  * Address of __DEFIO_CPXDVC"), V32(44));
    EXPECT_EQ(after("  * Address of __DEFIO_SPLDVC"), V32(48));
    EXPECT_EQ(after("  * Address of __DEFIO_CHAN"), V32(76));
    EXPECT_EQ(after("  * Offset -> simple device name"), V16(24));
    // The record before the last is the end of the tables. The channel head grows from 8 to 12:
    // the count takes 4, the offset 2, then 2 units lead to the 32-bit offset at 8.
    EXPECT_EQ(records[records.size() - 2], V32(88));
    const Rec direction = Txt("  * Direction flag");
    it = std::find(records.begin(), records.end(), direction);
    ASSERT_NE(it, records.end());
    // Direction and Reserved are the last fields of the entry, which ends at 22. The names start
    // at 24, so 2 units x Q = 4 pad records and the closing blank follow.
    EXPECT_EQ(std::vector<Rec>(it + 1, it + 8),
              (std::vector<Rec>{B(0), Txt("  * Reserved"), Pad(), Pad(), Pad(), Pad(), Txt(" ")}));
}

// The target gives the type numbers for USINT and LREAL, here 20 and 21, so these two are set and
// passed on before the channels are added.
TEST_F(IoTest, ConversionCodesFollowTheTypeAndDropIdentityGains) {
    target.refUSINT = 20, target.refLREAL = 21;
    io.SetTargetParameters(target);
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    // Sixteen channels leave room for one per case, and the case number serves as the channel
    // number.
    dioCSimpleDevice* d = io.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "BOOL", 16);
    Number();
    // Carries both sets of gains, because the variable's type decides which set counts: the
    // integer ones for whole-number types, the real ones for REAL and LREAL.
    struct Case {
        int32_t type;
        int32_t multiplier, divisor, offset;
        float realMultiplier, realDivisor, realOffset;
        int32_t result;
        uint8_t code;
    };
    // An offset alone is a conversion: 1, 1, 5 on a DINT gives code 3. A ratio of one is dropped,
    // so 3 / 3 with offset 0 gives code 0. The first REAL case has integer divisor 0 and still
    // passes, because its real gains 1.0, 1.0 and 0.0 are the ones used. A STRING is not
    // converted, so its divisor 0 is no error either.
    const Case cases[] = {
        {DIO_TYPE_BOOL, 1, 1, 0, 0, 0, 0, DIO_CHANNEL_ADDED, 0},
        {DIO_TYPE_BOOL, 2, 1, 0, 0, 0, 0, DIO_CHANNEL_ADDED, 1},
        {DIO_TYPE_DINT, 1, 1, 5, 0, 0, 0, DIO_CHANNEL_ADDED, 3},
        {DIO_TYPE_DINT, 2, 0, 0, 0, 0, 0, DIO_CHANNEL_ZERO_DIVISOR, 3},
        {DIO_TYPE_TIME, 1, 0, 0, 0, 0, 0, DIO_CHANNEL_ZERO_DIVISOR, 4},
        {20, 3, 3, 0, 0, 0, 0, DIO_CHANNEL_ADDED, 0},
        {DIO_TYPE_REAL, 0, 0, 0, 1.0f, 1.0f, 0.0f, DIO_CHANNEL_ADDED, 0},
        {DIO_TYPE_REAL, 1, 1, 0, 2.0f, 0.0f, 0.0f, DIO_CHANNEL_ZERO_DIVISOR, 5},
        {21, 1, 1, 0, 2.0f, 1.0f, 0.0f, DIO_CHANNEL_ADDED, 13},
        {DIO_TYPE_STRING, 2, 0, 0, 0, 0, 0, DIO_CHANNEL_ADDED, 0},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        dioCChannelRow row = Row("V" + std::to_string(n), "%IX0." + std::to_string(n), c.type, c.multiplier,
                                 c.divisor, c.offset);
        row.realMultiplier = c.realMultiplier, row.realDivisor = c.realDivisor, row.realOffset = c.realOffset;
        EXPECT_EQ(io.AddChannel(5, row), c.result) << "case " << n;
        // A zero divisor is reported, but the channel stays in its device.
        ASSERT_TRUE(d->Channels().count(n)) << "case " << n;
        // The code is set even when the divisor is zero: DINT with 2 / 0 is reported and still has
        // code 3.
        EXPECT_EQ(d->Channels().at(n)->m_ucConversion, c.code) << "case " << n;
        ++n;
    }
    EXPECT_EQ(io.GetChannelCount(), n);
}

// The device has the channels 0 to 3, and 3 is taken first, so each refused address can be told
// apart as outside or as used twice.
TEST_F(IoTest, ChannelNumbersOutsideTheDeviceOrTakenAreRefused) {
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    dioCSimpleDevice* d = io.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "BOOL", 4);
    Number();
    ASSERT_EQ(io.AddChannel(5, Row("A", "%IX0.3", DIO_TYPE_BOOL)), DIO_CHANNEL_ADDED);
    // 65539 is 65536 + 3: cut to 16 bits it would be channel 3 and come back as DIO_CHANNEL_TWICE,
    // so the range must be tested on the full number. A missing, empty or unreadable channel part
    // counts as outside, and "03" is read as 3.
    const std::pair<const char*, int32_t> cases[] = {
        {"%IX0.4", DIO_CHANNEL_OUTSIDE}, {"%IX0.65539", DIO_CHANNEL_OUTSIDE}, {"%IX0", DIO_CHANNEL_OUTSIDE},
        {"%IX0.", DIO_CHANNEL_OUTSIDE},  {"%IX0.x1", DIO_CHANNEL_OUTSIDE},    {"%IX0.3", DIO_CHANNEL_TWICE},
        {"%IX0.03", DIO_CHANNEL_TWICE},
    };
    for (const auto& [address, result] : cases) EXPECT_EQ(io.AddChannel(5, Row("B", address, DIO_TYPE_BOOL)), result) << address;
    EXPECT_EQ(io.AddChannel(99, Row("B", "%IX0.0", DIO_TYPE_BOOL)), DIO_CHANNEL_NO_DEVICE);
    // The earlier channel keeps its place.
    ASSERT_EQ(d->ChannelCount(), 1);
    // A refused row must not replace the variable already on the channel, nor be added to the
    // compiler's total.
    EXPECT_EQ(d->Channels().at(3)->m_strVariableName, "A");
    EXPECT_EQ(io.GetChannelCount(), 1);
}

// An array occupies one channel per element from the channel it is put on, though just the first
// has a row that names it.
TEST_F(IoTest, TheCheckRefusesArraysBeyondTheChannelsAndCoveredChannelsInUse) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> bounds;
        int32_t at;
        bool nextUsed;
        int32_t code;
        const char* variable;
    };
    // The device has channels 0 to 7. Four elements from 6 would reach 9, so they are too many;
    // two from 6 end at 7 and fit. Three from 2 cover 2 to 4, and channel 3 is in use. The array
    // of two dimensions would fit with its four elements from 0, so it is refused for its shape.
    const Case cases[] = {
        {"beyond", {{1, 4}}, 6, false, DIO_ARRAY_TOO_LONG, "ARR"},
        {"two dimensions", {{0, 1}, {0, 1}}, 0, false, DIO_LEVEL2_TAKEN, "ARR"},
        {"covered in use", {{0, 2}}, 2, true, DIO_CHANNEL_COVERED, "%IX0.3"},
        {"fits", {{0, 1}}, 6, false, DIO_OK, ""},
    };
    // Each case has its own compiler and symbol table, since a channel or an ARR left over from
    // the case before would change the result.
    for (const Case& c : cases) {
        dioCIOCompiler io2;
        io2.SetTargetParameters(target);
        io2.SetMemoryModel(model);
        cls_gclb0tsy table{&layout, &ctx};
        cls_gclb0smb* array = Make(table, OBJ_A, "ARR", STO_G | T_DINT | ACC_F);
        array->SetCount(static_cast<int32_t>(c.bounds.size()));
        for (size_t i = 0; i < c.bounds.size(); ++i) {
            array->SetLowBound(static_cast<int>(i), c.bounds[i].first);
            array->SetHighBound(static_cast<int>(i), c.bounds[i].second);
        }
        // Done after the bounds are set, from which the element count follows: {1, 4} gives 4
        // elements and a size of 16.
        array->SetSize(4 * array->GetElementCount());
        dioCDriver* driver = io2.FindOrAddDriver("P", "D");
        dioCSimpleDevice* d = io2.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "DINT", 8);
        std::string key;
        io2.AttachPendingLevel2(key);
        io2.CountDevices();
        io2.BuildDeviceTypes();
        EXPECT_EQ(io2.AddChannel(5, Row("ARR", "%IX0." + std::to_string(c.at), DIO_TYPE_DINT)), DIO_CHANNEL_ADDED);
        dioCChannelRow next = Row("_IO_IX0_" + std::to_string(c.at + 1), "%IX0." + std::to_string(c.at + 1),
                                  DIO_TYPE_DINT);
        // Kind 4 is a channel that has a row but is not in use, so an array may cover it; kind 1
        // is in use and stops the array.
        next.rowKind = c.nextUsed ? 1 : 4;
        EXPECT_EQ(io2.AddChannel(5, next), DIO_CHANNEL_ADDED);
        std::string device, variable;
        EXPECT_EQ(io2.CheckChannels(&table, device, variable), c.code) << c.name;
        // The size recorded is 4, that of one DINT, not the 8 of the whole array, and the covered
        // channel gets it as well as the first.
        if (c.code == DIO_OK) {
            // Both channels of the array take the element's size.
            EXPECT_EQ(d->Channels().at(c.at)->m_lSize, 4);
            EXPECT_EQ(d->Channels().at(c.at + 1)->m_lSize, 4);
            continue;
        }
        EXPECT_EQ(device, "PDX") << c.name;
        // A covered channel in use is reported by its address, "%IX0.3", not by its variable name
        // "_IO_IX0_3"; the other failures name the array.
        EXPECT_EQ(variable, c.variable) << c.name;
    }
}

// Four elements from channel 6 would reach 9 in a device that ends at 7. The check runs inside
// DIO_GenerateIoFile, before the file is created, and its code is passed on as the result.
TEST_F(IoTest, ACheckFailureIsReportedAndNoFileIsWritten) {
    Array("ARR", {{0, 3}}, 16);
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    io.AddSimpleDevice(driver, "X", 0, 0, 5, 1, "DINT", 8);
    Number();
    io.AddChannel(5, Row("ARR", "%IX0.6", DIO_TYPE_DINT));
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), DIO_ARRAY_TOO_LONG);
    EXPECT_FALSE(std::filesystem::exists(Path("IO.dat")));
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{13, 3}}));
    EXPECT_TRUE(PostedNames("ARR"));
    EXPECT_TRUE(PostedNames("PDX"));
}

// The folder in the path does not exist, so the file cannot be opened. One message is expected,
// with the whole path in its text, and it counts as one error in the context.
TEST_F(SampleResourceTest, AFileThatCannotBeWrittenIsAFailureNamingIt) {
    const std::string path = MissingFolderPath("IO.dat");
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, path), 1);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{14, 901}}));
    EXPECT_TRUE(PostedNames(path));
    EXPECT_EQ(ctx.GetErrorCount(), 1);
}

TEST_F(SampleResourceTest, AFileThatCannotBeCreatedIsTracedInTheIoCompilersOwnWords) {
    // Created before the file is generated, so that the trace line written during the failure is
    // captured. The comparison is exact, down to the leading number and the line end of two
    // characters.
    image_test::TraceCapture trace("io_file_trace.txt");
    EXPECT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, MissingFolderPath("IO.dat")), 1);
    EXPECT_EQ(trace.Text(), "1 dioCIOCompiler::FileGeneration -> file openning error\r\n");
}

// Three boards of one name at the positions 0, 1 and 2. The first two have Rate 5 and the third 7,
// so names and parameters are shared separately.
TEST_F(IoTest, BoardsOfTheSameNameShareTheirNameAndEqualParameters) {
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    dioCComplexDevice* first = io.AddComplexDevice(driver, "B", 0, 0, 1);
    dioCSimpleDevice* firstChild = nullptr;
    dioCSimpleDevice* lateChild = nullptr;
    io.AddLevel2Device("PDB", "IN", 0, 0, 0, 11, 1, "BOOL", 1, firstChild);
    // The level-2 device of the second board comes before its board.
    EXPECT_EQ(io.AddLevel2Device("PDB", "IN", 1, 0, 0, 12, 1, "BOOL", 1, lateChild), DIO_OK);
    // AddLevel2Device accepts a device whose board is not there yet and keeps it waiting; Number
    // attaches it once the board exists.
    EXPECT_EQ(lateChild->m_pComplex, nullptr);
    dioCComplexDevice* second = io.AddComplexDevice(driver, "B", 1, 0, 2);
    dioCComplexDevice* third = io.AddComplexDevice(driver, "B", 2, 0, 3);
    for (dioCComplexDevice* b : {first, second, third})
        AddOem(*b, "Rate", 1, DOP_FORMAT_SHORT, b == third ? "7" : "5");
    Number();
    // A twin points to the first device with the same content, so the third board's name twin is
    // the first board, not the second. With 7 against 5 it has no parameter twin and writes its
    // own value.
    EXPECT_EQ(second->m_pNameTwin, first);
    EXPECT_EQ(second->m_pOemTwin, first);
    EXPECT_EQ(third->m_pNameTwin, first);
    EXPECT_EQ(third->m_pOemTwin, nullptr);
    ASSERT_EQ(lateChild->m_pComplex, second);
    EXPECT_EQ(lateChild->m_pNameTwin, firstChild);
    ASSERT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, Path("IO.dat")), 0);
    const std::vector<Rec> records = ReadRecords(Path("IO.dat"));
    EXPECT_EQ(std::count(records.begin(), records.end(), Txt("  * Board name : PDB")), 1);
    EXPECT_EQ(std::count(records.begin(), records.end(), Txt("  * Board name : PDBIN")), 1);
    // A device with a twin writes nothing of its own and takes over the twin's offset, which is
    // why the name text is counted once above.
    EXPECT_EQ(second->WrittenNameOffset(), first->WrittenNameOffset());
    EXPECT_EQ(second->WrittenOemOffset(), first->WrittenOemOffset());
    EXPECT_NE(third->WrittenOemOffset(), first->WrittenOemOffset());
    // One device type for the three boards.
    EXPECT_EQ(io.DeviceTypes().size(), 1u);
}

// The position decides, not the name: the second device differs in name, number and direction and
// is refused because position 3 of that board is taken.
TEST_F(IoTest, ALevel2PositionTakenTwiceOrAnOemNumberUsedTwiceIsRefused) {
    dioCDriver* driver = io.FindOrAddDriver("P", "D");
    dioCComplexDevice* board = io.AddComplexDevice(driver, "B", 0, 0, 1);
    dioCSimpleDevice* device = nullptr;
    EXPECT_EQ(io.AddLevel2Device("PDB", "IN", 0, 3, 0, 11, 1, "BOOL", 1, device), DIO_OK);
    EXPECT_EQ(io.AddLevel2Device("PDB", "OUT", 0, 3, 0, 12, 2, "BOOL", 1, device), DIO_LEVEL2_TAKEN);
    EXPECT_EQ(AddOem(*board, "A", 1, DOP_FORMAT_SHORT, "1"), DIO_OK);
    EXPECT_EQ(AddOem(*board, "B", 1, DOP_FORMAT_SHORT, "2"), DIO_OEM_NUMBER_TWICE);
    EXPECT_EQ(AddOem(*board, "C", 2, DOP_FORMAT_STRING, "a text longer than fifteen"), DIO_OEM_STRING_CUT);
    EXPECT_EQ(AddOem(*board, "D", 3, DOP_FORMAT_SHORT, "x"), DIO_OEM_VALUE_REFUSED);
    // Afterwards A, C and D remain. B is gone because its number 1 belongs to A, while the
    // shortened text C and the refused value D stay with the board.
    board->CompactOem();
    ASSERT_EQ(board->OemParameters().size(), 3u);
    EXPECT_EQ(board->OemParameters()[0]->m_strName, "A");
}

// Reads the real message file and looks up each number the I/O compiler lists for itself. The
// checks are EXPECT, so one run names all the numbers that lack a text.
TEST(IoMessages, EveryNumberPostedHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (auto [module, number] : dio_msg::IoMessageNumbers()) {
        std::string text;
        EXPECT_TRUE(errors.GetModuleText(module, number, text)) << module << ":" << number;
        EXPECT_FALSE(text.empty()) << module << ":" << number;
    }
}

}  // namespace
