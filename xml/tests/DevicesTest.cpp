/*
 * These tests move device instances, channels, OEM values and variable wiring between a project
 * database and its XML documents, and check what arrives on the other side. The fixture holds a
 * connected source server; MakeTarget adds a second project, so a test can export from source_,
 * import into server_ and compare the two. The comparison goes through rows that carry names
 * instead of keys, because the same device gets a different key in each database. The I/O
 * configuration tests stay within one project and check the database after a document is
 * constructed or saved. Messages gather in lines_ across documents, so a test clears them just
 * before the import whose messages it compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "xml/Quenxml_CDevicesTree.h"
#include "xml/Quenxml_CIOConfigTree.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/tests/DatabaseDump.h"

namespace devices_test {

namespace fs = std::filesystem;

// Stands in for the user interface that a document reports to: it records error lines and answers
// questions with a fixed value, so a test can check both what was said and how often it was asked.
struct Lines : Quenxml_IOutput {
    std::vector<std::string> errors;
    int questions = 0;
    // The answer is no unless a test sets it before the import. Questions are counted either way,
    // so a question that should not come up can still be noticed.
    int answer = QUENXML_ANSWER_NO;
    void OutputLine(const std::string& line, int kind) override {
        // Lines of other kinds are dropped, so comparing errors with an empty list tolerates
        // progress output. Warnings arrive as this kind too, which is why the expected texts below
        // begin with "xml:Warning".
        if (kind == kErrorLine) errors.push_back(line);
    }
    int AskYesNo(const std::string&) override {
        ++questions;
        return answer;
    }
};

using quenxml_test::Rows;

// The device instances of a resource with their channels, OEM values and
// complex parts, every reference replaced by what it names.
std::vector<std::string> DeviceRows(dao::Database& db, int32_t resource) {
    // The resource is a parameter because an imported resource may have another key than the one
    // it was exported from.
    const std::string r = std::to_string(resource);
    std::vector<std::string> all;
    // Each query puts a literal tag in its first column, so rows of the four kinds can share one
    // list: the rack at index 3 gives rows that begin "part|Rack|3|". The ORDER BY clauses sort by
    // names, indexes and channel orders, not by keys, or equal contents could come out in
    // different orders.
    const std::string queries[] = {
        "SELECT 'instance', d.Name, i.[Index], i.NbOfChannels, i.Virtual, i.[Order] FROM [Instance of device] i "
        "JOIN [I/O device] d ON d.RefDevice = i.RefDevice WHERE i.RefResource = " + r +
            " ORDER BY d.Name, i.[Index]",
        "SELECT 'part', c.Name, ci.[Index], p.Name, l.[Order], pi.NbOfChannels FROM ComplexInstanceList l "
        "JOIN [Instance of device] ci ON ci.RefInstance = l.RefCpxInstance JOIN [I/O device] c ON c.RefDevice = "
        "ci.RefDevice JOIN [Instance of device] pi ON pi.RefInstance = l.RefSpleInstance JOIN [I/O device] p ON "
        "p.RefDevice = pi.RefDevice WHERE ci.RefResource = " + r + " ORDER BY c.Name, l.[Order]",
        "SELECT 'channel', d.Name, io.[Order], io.PhysicalOrder, io.Gaina, io.Gainb, io.Offset, io.Gainaf, "
        "io.Gainbf, io.Offsetf, s.Name, s.RefVarInstance, s.Wiring FROM [I/O Symbols] io JOIN [Instance of device] "
        "i ON i.RefInstance = io.RefInstance JOIN [I/O device] d ON d.RefDevice = io.RefDevice JOIN Symbols s ON "
        "s.RefSymbols = io.RefSymbols WHERE i.RefResource = " + r + " ORDER BY d.Name, i.[Index], io.[Order]",
        "SELECT 'oem', d.Name, p.Name, v.Value FROM [Instance of Oem parameters] v JOIN [Instance of device] i ON "
        "i.RefInstance = v.RefInstance JOIN [I/O device] d ON d.RefDevice = i.RefDevice JOIN [OEM parameter] p ON "
        "p.RefOemParameter = v.RefOemParameter WHERE i.RefResource = " + r + " ORDER BY d.Name, p.Name",
    };
    // Rows are appended query by query: instances, parts, channels, then OEM values. Two lists are
    // therefore equal only when each kind agrees in content and in order.
    for (const std::string& query : queries)
        for (const std::string& row : Rows(db, query)) all.push_back(row);
    return all;
}

// Fixture for all tests here. The source project is ready after SetUp; the target exists only
// after a test has called MakeTarget, and until then server_ is null and target_ is empty.
class DevicesTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        source_ = ConnectedServer();
        // The reset is called on the class and not on a document, so the counters outlive any one
        // document. Starting them over keeps a test independent of those that ran before it in the
        // same process.
        Quenxml_CWBTree::ResetAutoNameCounters();
        exchange_ = env_.Path("exchange");
        fs::create_directories(exchange_);
    }
    // Runs the statement directly on the database, past the server's own operations. Used to set
    // up states and definitions; rows that the server builds together, such as an instance and its
    // channels, go through AddInstance instead.
    static void Sql(Ruk_CDataServer& server, const std::string& sql) { server.GetDatabase()->Execute(sql); }
    // Gives the single number a query selects, or -1 when it finds no row. The query should select
    // one column whose text starts with a number, since std::stoll throws on anything else.
    static int64_t Scalar(Ruk_CDataServer& server, const std::string& sql) {
        const auto rows = Rows(*server.GetDatabase(), sql);
        return rows.empty() ? -1 : std::stoll(rows.front());
    }
    // The devices of the target of configuration 1: a simple 4 to 16
    // channel input with an OEM parameter, and a rack of two 2-channel parts.
    static void DefineDevices(Ruk_CDataServer& server) {
        // The target key is read from the project instead of being assumed, so the same
        // definitions can be put into the source and the target project.
        const std::string target =
            std::to_string(Scalar(server, "SELECT RefTarget FROM Configurations WHERE RefConfiguration = 1"));
        // The keys 60 to 63 are fixed, and both projects get the same ones, so AddInstance can
        // name a device by number on either server. Rack is the only one with IsSimple 0: it has
        // no direction or channels of interest itself and is made of the parts listed next.
        Sql(server, "INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefDirection, NbMinChannel, NbMaxChannel, "
                    "IsSimple, ComplexOption, RefTarget, DriverName, PackageName) VALUES "
                    "(60, 'Dio', 1, 1, 4, 16, 1, 1, " + target + ", 'drv', 'pkg'), "
                    "(61, 'Din2', 1, 1, 2, 2, 1, 1, " + target + ", 'drv', 'pkg'), "
                    "(62, 'Dout2', 1, 2, 2, 2, 1, 1, " + target + ", 'drv', 'pkg'), "
                    "(63, 'Rack', 1, 1, 1, 1, 0, 1, " + target + ", 'drv', 'pkg')");
        Sql(server, "INSERT INTO BoardList (RefCpxDevice, RefSpeDevice, [Order]) VALUES (63, 61, 0), (63, 62, 1)");
        Sql(server, "INSERT INTO [OEM parameter] (RefOemParameter, Name, RefDevice) VALUES (70, 'Baud', 60), "
                    "(71, 'Parity', 60)");
    }
    // Adds an instance through the server, which also creates its channels and, for the rack, its
    // parts; the tests look these up afterwards without inserting them. The index is the first
    // number of a wiring text, so an instance with index 2 is reached as "%IX2.n".
    static int32_t AddInstance(Ruk_CDataServer& server, int32_t device, int32_t index, int32_t channels,
                               int32_t order, int32_t resource = 1) {
        Ruk_CTInstanceOfDevice row;
        row.m_RefDevice = device;
        row.m_RefResource = resource;
        row.m_Index = index;
        row.m_NbOfChannels = channels;
        row.m_Order = order;
        // EXPECT_EQ and not ASSERT_EQ, because the fatal form does not compile in a function that
        // returns a value. The server fills in m_RefInstance, which is returned as the key.
        EXPECT_EQ(server.DsAddOrPutDevice(row, 0), 1);
        return row.m_RefInstance;
    }
    // Gives the key of the symbol that holds a channel now, or -1 if there is no such channel.
    // Before wiring that is the channel's own symbol, afterwards it is the variable, so a key read
    // earlier must not be reused once the channel has been wired.
    static int32_t Channel(Ruk_CDataServer& server, int32_t instance, int32_t order) {
        return static_cast<int32_t>(Scalar(server, "SELECT RefSymbols FROM [I/O Symbols] WHERE RefInstance = " +
                                                       std::to_string(instance) + " AND [Order] = " +
                                                       std::to_string(order)));
    }
    // Adds an unwired variable of the user. With scope 1 the owner is a resource; with scope 2 it
    // is the key of a POU, as for "Pump" with owner 900.
    static int32_t AddVariable(Ruk_CDataServer& server, const std::string& name, int32_t owner = 1, int scope = 1) {
        Sql(server, "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefDirection, "
                    "InitialValue, SingleTextLine) VALUES ('" + name + "', 1, " + std::to_string(owner) + ", " +
                    std::to_string(scope) + ", 1, 0, '', '')");
        // The new key is taken to be the highest one in the table, so this has to run straight
        // after the insert.
        return static_cast<int32_t>(Scalar(server, "SELECT MAX(RefSymbols) FROM Symbols"));
    }
    // A second project whose own resource is out of the way, connected.
    void MakeTarget() {
        target_ = install_.MakeProject("Projects/P2");
        // The configuration and resource folders are made before the connection to the project is
        // opened.
        fs::create_directories(target_ + "/Config1/Resource1");
        server_ = Server(0);
        ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
        // Only definitions are added. The target starts without device instances, so whatever a
        // test finds there later was added by the test itself or by an import.
        DefineDevices(*server_);
    }

    // Connected to the project in project_ by SetUp; server_ is the counterpart for the project in
    // target_.
    std::unique_ptr<Ruk_CDataServer> source_;
    std::unique_ptr<Ruk_CDataServer> server_;
    std::string target_, exchange_;
    // Shared by the documents of a test, so it must outlive them and keeps the messages of earlier
    // ones until it is cleared.
    Lines lines_;
};

}  // namespace devices_test

using devices_test::DevicesTest;
namespace fs = std::filesystem;

// Full round trip of a resource: export from the source, import into the target as a new resource,
// compare the rows, then export the result again and compare the two documents.
TEST_F(DevicesTest, ResourceDevicesTravelWithTheirChannelsValuesPartsAndWiring) {
    DefineDevices(*source_);
    const int32_t dio = AddInstance(*source_, 60, 2, 8, 1);
    const int32_t rack = AddInstance(*source_, 63, 3, 1, 2);
    ASSERT_NE(rack, 0);
    Ruk_CTInstanceOfOemParameters value;
    value.m_RefInstance = dio;
    value.m_RefOemParameter = 70;
    value.m_Value = "9600";
    ASSERT_EQ(source_->DsAddOrPutInstanceOfOemParameters(value), 1);
    // A global variable on channel 5 of the simple device, whose settings
    // were changed, and one on channel 1 of the rack's second part.
    const int32_t lamp = AddVariable(*source_, "Lamp");
    // The channel's current symbol is looked up first and then replaced by the variable; from here
    // on the row of channel 5 carries the key of Lamp.
    ASSERT_EQ(source_->DsWireVariable(lamp, Channel(*source_, dio, 5)), 1);
    // This must follow the wiring, because only then does a channel row carry Lamp's key; earlier
    // the WHERE would match nothing. Every setting gets its own value, and PhysicalOrder 9 differs
    // from order 5, so two swapped fields would show. The fractions 0.5, 1.25 and -2.5 are exact
    // in binary and compare reliably as text.
    Sql(*source_, "UPDATE [I/O Symbols] SET Gaina = 2, Gainb = 3, Offset = -4, Gainaf = 0.5, Gainbf = 1.25, "
                  "Offsetf = -2.5, PhysicalOrder = 9 WHERE RefSymbols = " + std::to_string(lamp));
    // A part of a rack is an instance of its own with its own channels, so its key works with
    // Channel just as that of a simple device does.
    const int32_t part = static_cast<int32_t>(Scalar(*source_, "SELECT RefSpleInstance FROM ComplexInstanceList "
                                                              "WHERE [Order] = 1 AND RefCpxInstance = " +
                                                                  std::to_string(rack)));
    const int32_t valve = AddVariable(*source_, "Valve");
    ASSERT_EQ(source_->DsWireVariable(valve, Channel(*source_, part, 1)), 1);
    // Wiring wrote this text into the symbol: index 2 of the instance, then channel 5.
    const std::string lampWiring = devices_test::Rows(*source_->GetDatabase(), "SELECT Wiring FROM Symbols WHERE Name = 'Lamp'")[0];
    EXPECT_EQ(lampWiring, "%IX2.5");

    {
        // The last constructor argument is 0 for a document built from the database and 1 for one
        // that is going to be written into it; the device and wiring documents below follow the
        // same pattern.
        Quenxml_CResourceTree doc(project_, exchange_, QUENXML_SCHEMA_DIR, &lines_, source_.get(), 1, nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
        ASSERT_EQ(doc.SaveToXML(exchange_ + "/Config1.Resource1.xml"), 1);
    }
    const std::string xml = plat::testsupport::TestEnv::ReadFile(exchange_ + "/Config1.Resource1.xml");
    // Two devices, the rack's parts inside it and nowhere else; only the
    // channels that carry a variable of the user.
    size_t devices = 0, symbols = 0;
    // The blank after the tag name matters: without it "<devices" would be counted as well.
    // Starting again at at + 1 steps past the match just found.
    for (size_t at = xml.find("<device "); at != std::string::npos; at = xml.find("<device ", at + 1)) ++devices;
    for (size_t at = xml.find("<ioSymbol "); at != std::string::npos; at = xml.find("<ioSymbol ", at + 1)) ++symbols;
    // Four elements are Dio, Rack and the rack's parts Din2 and Dout2. A part written a second
    // time at the top level would raise the count.
    EXPECT_EQ(devices, 4u) << xml;
    // The two are Lamp on Dio and Valve on the rack's second part; the remaining channels hold no
    // variable and are left out.
    EXPECT_EQ(symbols, 2u) << xml;
    EXPECT_NE(xml.find("simpleOfComplexOrder=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("symbolName=\"Lamp\""), std::string::npos);
    EXPECT_NE(xml.find("name=\"Baud\" value=\"9600\""), std::string::npos) << xml;

    MakeTarget();
    // The document brings a resource named Resource1, so the one the new project already has gives
    // up its name and number first.
    Sql(*server_, "UPDATE Resources SET Name = 'Other', ResourceNb = 5 WHERE RefResource = 1");
    Quenxml_CResourceTree doc(target_, exchange_, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(exchange_ + "/Config1.Resource1.xml"), 1);
    // The first argument 0 adds a resource, where the last test passes the key of one to replace.
    // The result is the key of the resource written, or 0 on failure.
    const int32_t written = doc.WriteToDatabase(0, 1, 1, nullptr, nullptr, 0);
    ASSERT_NE(written, 0) << testing::PrintToString(lines_.errors);
    EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    // Each side is asked for its own resource key. The lists can be equal all the same, because
    // the queries replace device, parameter and variable keys by names.
    const auto expected = devices_test::DeviceRows(*source_->GetDatabase(), 1);
    EXPECT_EQ(devices_test::DeviceRows(*server_->GetDatabase(), written), expected);
    // Hand-checked: the changed channel keeps its settings and its variable.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "channel|Dio|5|9|2|3|-4|0.5|1.25|-2.5|Lamp|1|%IX2.5"),
              expected.end())
        << testing::PrintToString(expected);
    // Exported again, the resource gives the same document.
    const std::string again = env_.Path("again");
    fs::create_directories(again);
    {
        Quenxml_CResourceTree second(target_, again, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 0);
        ASSERT_EQ(second.MakeFromDatabase(written, 1, 0), 1);
        ASSERT_EQ(second.SaveToXML(again + "/Config1.Resource1.xml"), 1);
    }
    // Cuts the creation time out of a document, as it differs between two exports. The 18 is the
    // length of the searched text including its opening quote, so the second search finds the
    // closing one, and the erased span includes it. A text without the attribute comes back
    // unchanged.
    const auto withoutDate = [](std::string text) {
        const size_t at = text.find("creationDateTime=\"");
        if (at != std::string::npos) text.erase(at, text.find('"', at + 18) + 1 - at);
        return text;
    };
    EXPECT_EQ(withoutDate(plat::testsupport::TestEnv::ReadFile(again + "/Config1.Resource1.xml")), withoutDate(xml));
}

// Checks how a wiring text is resolved to a channel: "%IX2.5" is index and channel, "%QX3.1.0" is
// index, part and channel. Each text is tried with a fresh variable, and one that cannot be
// resolved must wire nothing.
TEST_F(DevicesTest, WiringTextNamesInstancePartAndChannel) {
    DefineDevices(*source_);
    const int32_t dio = AddInstance(*source_, 60, 2, 8, 1);
    AddInstance(*source_, 60, 4, 8, 0);  // order 0: not addressed by its index
    const int32_t rack = AddInstance(*source_, 63, 3, 1, 2);
    const int32_t part1 = static_cast<int32_t>(Scalar(
        *source_, "SELECT RefSpleInstance FROM ComplexInstanceList WHERE [Order] = 1 AND RefCpxInstance = " +
                      std::to_string(rack)));
    // Occupies channel 6 so that "%IX2.6" below names an existing channel that is already taken.
    const int32_t busy = AddVariable(*source_, "Busy");
    ASSERT_EQ(source_->DsWireVariable(busy, Channel(*source_, dio, 6)), 1);
    Quenxml_CWBTree doc(project_, exchange_, "", QUENXML_DOC_RESOURCE_WIRING, &lines_, source_.get(), nullptr, 1);
    struct Case {
        const char* wiring;
        int32_t instance, channel;  // where the variable lands; 0: not wired
    };
    // The refused texts fail for different reasons: the rack has parts 0 and 1 but no 2; "%IX2"
    // names no channel; index 4 belongs to the instance with order 0; channel 6 is held by Busy;
    // channel 99 is beyond the 8 channels, 0 to 7; and the empty text names nothing.
    const Case cases[] = {
        {"%IX2.5", dio, 5},   {"%QX3.1.0", part1, 0}, {"%IX3.2.0", 0, 0}, {"%IX2", 0, 0},
        {"%IX4.1", 0, 0},     {"%IX2.6", 0, 0},       {"%IX2.99", 0, 0},  {"", 0, 0},
    };
    for (const Case& c : cases) {
        // The position in the array, from 0 to 7, makes the name unique. A new variable for each
        // case keeps one result from influencing the next.
        const int32_t variable = AddVariable(*source_, std::string("V") + std::to_string(&c - cases));
        Ruk_CObList devices, parts;
        // Both lists are read again for each case, so they reflect the database as the previous
        // case left it.
        source_->DsGetDevicesForResource(devices, 1);
        source_->DsGetComplexInstanceListForResource(parts, 1);
        EXPECT_EQ(doc.WriteWiringToDatabase(&devices, &parts, c.wiring, variable, ""), c.instance ? 1 : 0)
            << c.wiring;
        if (c.instance) {
            EXPECT_EQ(Channel(*source_, c.instance, c.channel), variable) << c.wiring;
        } else {
            // The return value alone would not show a half-done wiring, so the channel table is
            // searched for the variable as well.
            EXPECT_EQ(Scalar(*source_, "SELECT COUNT(*) FROM [I/O Symbols] WHERE RefSymbols = " +
                                           std::to_string(variable)),
                      0)
                << c.wiring;
        }
    }
    // The variable already on channel 6 stays there.
    EXPECT_EQ(Channel(*source_, dio, 6), busy);
    // Without a device list or a variable nothing is wired.
    EXPECT_EQ(doc.WriteWiringToDatabase(nullptr, nullptr, "%IX2.7", busy, ""), 0);
}

// Takes one exported device document through a series of imports: into a missing resource, with an
// unknown device, onto an occupied index, and with a part that does not exist. The steps build on
// each other, so their order matters.
TEST_F(DevicesTest, DeviceInstancesDocumentSkipsUnknownDevicesAndRestoresAFailedImport) {
    DefineDevices(*source_);
    AddInstance(*source_, 60, 2, 8, 1);
    AddInstance(*source_, 63, 3, 1, 2);
    const std::string file = exchange_ + "/devices.xml";
    {
        Quenxml_CDevicesTree doc(project_, exchange_, QUENXML_SCHEMA_DIR, &lines_, source_.get(), nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1), 1);
        ASSERT_EQ(doc.SaveToXML(file), 1);
    }
    std::string xml = plat::testsupport::TestEnv::ReadFile(file);
    EXPECT_NE(xml.find("deviceInstances xmlns:vmo=\"urn:resourceProperties\""), std::string::npos) << xml;

    // Writes the text over the file, loads it and imports it into the given resource. The lambda
    // captures by reference, so it may be defined before MakeTarget but must not be called before
    // it.
    const auto import = [&](const std::string& text, int32_t resource) {
        // The temporary stream closes at the end of this statement, so the text is completely on
        // disk when the document is loaded.
        std::ofstream(file, std::ios::binary) << text;
        Quenxml_CDevicesTree doc(target_, exchange_, QUENXML_SCHEMA_DIR, &lines_, server_.get(), nullptr, 1);
        EXPECT_EQ(doc.LoadFromXML(file), 1);
        // Cleared after loading, so that only messages of the database write are left to compare.
        lines_.errors.clear();
        return doc.WriteToDatabase(resource);
    };
    MakeTarget();
    const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    // Resource 77 does not exist: the import answers 0 and the database file keeps its content.
    // Dump reads through a connection of its own and so sees what has been committed.
    EXPECT_EQ(import(xml, 77), 0);
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);

    // The target's instance on index 2 belongs to another device; a device
    // the target lacks is skipped; the rack is written with its parts.
    AddInstance(*server_, 61, 2, 2, 1);
    std::string unknown = xml;
    // The 10 is the length of name="Dio" with its quotes. Only the first occurrence is renamed.
    unknown.replace(unknown.find("name=\"Dio\""), 10, "name=\"Gone\"");
    // A skipped device is a warning and not a failure, so the answer is 1, and the rack further on
    // in the document is still written.
    EXPECT_EQ(import(unknown, 1), 1);
    EXPECT_EQ(lines_.errors,
              std::vector<std::string>{"xml:Warning: Device 'Gone' was not found in project. Skipped device instance "
                                       "creation.;"});
    // This time Dio is known but meets the Din2 instance on index 2 and is skipped. The rack is
    // already there from the import before; meeting it again on index 3 gives no message.
    EXPECT_EQ(import(xml, 1), 1);
    EXPECT_EQ(lines_.errors,
              std::vector<std::string>{"xml:Warning: A Device Instance with the '2' index already exists in the "
                                       "'Resource1' Resource, skipping import of the 'Dio' device instance.;"});
    const auto rows = devices_test::DeviceRows(*server_->GetDatabase(), 1);
    // Still two parts after two imports that both contained the rack, so it was not doubled.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("part|Rack|3|", 0) == 0; }),
              2);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("instance|Dio|", 0) == 0; }),
              0);

    // A part the rack does not have fails the import: nothing it wrote stays.
    Sql(*server_, "DELETE FROM [Instance of device] WHERE RefDevice = 61 AND [Order] = 1");
    // Taken after the deletion, since this is the state the failed import has to return to.
    const std::string clean = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
    std::string broken = xml;
    const size_t order = broken.find("simpleOfComplexOrder=\"1\"");
    ASSERT_NE(order, std::string::npos);
    // The replacement covers 24 characters, the attribute with its quoted digit. The rack has
    // parts of order 0 and 1, so 5 matches none.
    broken.replace(order, 24, "simpleOfComplexOrder=\"5\"");
    EXPECT_EQ(import(broken, 1), 0);
    // Unlike an unknown device, a part that does not match makes the whole import fail: the
    // warning is followed by the restoring of the database. This comes last in the test because a
    // restore leaves the server disconnected.
    EXPECT_EQ(lines_.errors, (std::vector<std::string>{"xml:Warning: Could not add I/O Device 'Rack'.;",
                                                       "xml:Restoring original database;"}));
    EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), clean);
    // No backup file remains beside the database once the original content is back.
    EXPECT_FALSE(fs::exists(target_ + "/PrjLibrary.bak"));
}

namespace devices_test {
// A program "Prog" (key 900) of resource 1.
void AddProgram(Ruk_CDataServer& server) {
    // The key is fixed, so this may run only once per project. It is also the owner to pass to
    // AddVariable for a local variable.
    server.GetDatabase()->Execute("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLocalization, [Order]) "
                                  "VALUES (900, 'Prog', 1, 1, 4, 1)");
    server.GetDatabase()->Execute("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (900, 0, 0)");
}
// The user variables of resource 1 and its POUs that are wired, with the
// channel that holds each.
std::vector<std::string> WiredRows(dao::Database& db) {
    // The left join keeps a variable that has a wiring text but holds no channel and shows it with
    // -1, for example "Lamp|1|%IX2.5|-1". An inner join would hide that mismatch between text and
    // channel.
    return Rows(db, "SELECT s.Name, s.RefScope, s.Wiring, IFNULL(io.[Order], -1) FROM Symbols s LEFT JOIN "
                    "[I/O Symbols] io ON io.RefSymbols = s.RefSymbols WHERE s.RefVarInstance = 1 AND s.Wiring <> '' "
                    "ORDER BY s.Name");
}
}  // namespace devices_test

// Round trip of the wiring alone: the target already has the program and the device but not the
// variables, which the import has to create and wire. A second import then runs with the program
// renamed.
TEST_F(DevicesTest, WiringDocumentCarriesGlobalAndLocalWiredVariables) {
    DefineDevices(*source_);
    devices_test::AddProgram(*source_);
    const int32_t dio = AddInstance(*source_, 60, 2, 8, 1);
    const int32_t lamp = AddVariable(*source_, "Lamp");
    const int32_t pump = AddVariable(*source_, "Pump", 900, 2);
    // Has no wiring, so its name must not appear in the document.
    AddVariable(*source_, "Idle");
    ASSERT_EQ(source_->DsWireVariable(lamp, Channel(*source_, dio, 5)), 1);
    ASSERT_EQ(source_->DsWireVariable(pump, Channel(*source_, dio, 1)), 1);
    const std::string file = exchange_ + "/wiring.xml";
    {
        Quenxml_CWiringTree doc(project_, exchange_, "", &lines_, source_.get(), nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1), 1);
        ASSERT_EQ(doc.SaveToXML(file), 1);
    }
    const std::string xml = plat::testsupport::TestEnv::ReadFile(file);
    EXPECT_NE(xml.find("urn:resourceWiring"), std::string::npos);
    // A local variable is tied to its POU by name, not by key, so the import can find the POU in
    // another project.
    EXPECT_NE(xml.find("scope=\"Prog\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Idle"), std::string::npos);
    EXPECT_EQ(xml.find("_IO_"), std::string::npos) << xml;

    MakeTarget();
    devices_test::AddProgram(*server_);
    // Same index and channel count as in the source, so the wiring texts lead to a channel here as
    // well.
    AddInstance(*server_, 60, 2, 8, 1);
    const auto load = [&](Quenxml_CWiringTree& doc) { ASSERT_EQ(doc.LoadFromXML(file), 1); };
    {
        Quenxml_CWiringTree doc(target_, exchange_, "", &lines_, server_.get(), nullptr, 1);
        load(doc);
        const std::string before = quenxml_test::Dump(target_ + "/PrjLibrary.mdb");
        // A missing resource is refused without touching the database. The same loaded document is
        // then written to resource 1, so a refusal does not use it up.
        EXPECT_EQ(doc.WriteToDatabase(77), 0);
        EXPECT_EQ(quenxml_test::Dump(target_ + "/PrjLibrary.mdb"), before);
        lines_.errors.clear();
        EXPECT_EQ(doc.WriteToDatabase(1), 1);
        EXPECT_EQ(lines_.errors, std::vector<std::string>{});
    }
    // Name, scope, wiring text and channel order. The channel at the end agrees with the last
    // number of the text, which shows that text and channel table were both written.
    const std::vector<std::string> wired{"Lamp|1|%IX2.5|5", "Pump|2|%IX2.1|1"};
    EXPECT_EQ(devices_test::WiredRows(*source_->GetDatabase()), wired);
    EXPECT_EQ(devices_test::WiredRows(*server_->GetDatabase()), wired);
    {
        // Exported again, the target gives the same document.
        Quenxml_CWiringTree again(target_, exchange_, "", &lines_, server_.get(), nullptr, 0);
        ASSERT_EQ(again.MakeFromDatabase(1), 1);
        ASSERT_EQ(again.SaveToXML(file + ".again"), 1);
        // The two files are compared whole, with nothing cut out first as was needed for the
        // resource document, so nothing in this document may depend on the time of export.
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(file + ".again"), xml);
    }

    // Without its POU the local variable cannot be written: it is
    // reported and the answer is 0, while the global one is written anew
    // onto its channel and the former local one stays as it was.
    Sql(*server_, "UPDATE POUs SET Name = 'Gone' WHERE RefPOUs = 900");
    Quenxml_CWiringTree doc(target_, exchange_, "", &lines_, server_.get(), nullptr, 1);
    load(doc);
    lines_.errors.clear();
    EXPECT_EQ(doc.WriteToDatabase(1), 0);
    // Only the second message is fixed by the test; the first is merely counted.
    ASSERT_EQ(lines_.errors.size(), 2u) << testing::PrintToString(lines_.errors);
    EXPECT_EQ(lines_.errors[1], "xml:Warning: Unable to wire the 'Pump' variable. Symbol was not found in project.;");
    EXPECT_EQ(devices_test::WiredRows(*server_->GetDatabase()), wired);
}

// An array wired to a channel takes one channel per element from there on. One array finds room
// and pushes out the variable in its way; the other does not fit and is left unwired.
TEST_F(DevicesTest, ArrayTakesAChannelPerElementAndFreesTheOnesItNeeds) {
    DefineDevices(*source_);
    // The wiring is put in as plain text, since the source has no device instances to wire to. The
    // document is made from this text.
    Sql(*source_, "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefDirection, "
                  "InitialValue, SingleTextLine, HasDimension, Wiring) VALUES "
                  "('Arr', 1, 1, 1, 1, 0, '', '', 1, '%IX2.0'), ('Big', 1, 1, 1, 1, 0, '', '', 1, '%IX6.0')");
    // Bounds 0 to 3 give each array four elements.
    Sql(*source_, "INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) SELECT RefSymbols, 0, 3, 1 FROM Symbols "
                  "WHERE Name IN ('Arr', 'Big')");
    const std::string file = exchange_ + "/wiring.xml";
    {
        Quenxml_CWiringTree doc(project_, exchange_, "", &lines_, source_.get(), nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1), 1);
        ASSERT_EQ(doc.SaveToXML(file), 1);
    }
    MakeTarget();
    const int32_t dio = AddInstance(*server_, 60, 2, 8, 1);
    AddInstance(*server_, 61, 6, 2, 2);  // two channels: too few for four elements
    const int32_t other = AddVariable(*server_, "Other");
    // Channel 2 is where the third element, Arr[2], will fall, as the array covers channels 0 to 3
    // of this device.
    ASSERT_EQ(server_->DsWireVariable(other, Channel(*server_, dio, 2)), 1);
    Quenxml_CWiringTree doc(target_, exchange_, "", &lines_, server_.get(), nullptr, 1);
    ASSERT_EQ(doc.LoadFromXML(file), 1);
    lines_.errors.clear();
    // The answer is 1 although Big could not be wired: a lack of channels is only a warning,
    // unlike the missing POU in the test before, which gives 0.
    EXPECT_EQ(doc.WriteToDatabase(1), 1);
    EXPECT_EQ(lines_.errors,
              (std::vector<std::string>{
                  "xml:Warning: Unwiring the \"Other\" variable from the \"%IX2.2\" channel. Replaced with the "
                  "\"Arr[2]\" imported variable.;",
                  "xml:Warning: Unable to wire the \"Big\" imported variable to the \"%IX6.0\" channel.;"}));
    // Arr is listed once, at channel 0 where it starts. Other and Big are absent because their
    // wiring text is empty or was never set, so neither keeps a text without a channel.
    EXPECT_EQ(devices_test::WiredRows(*server_->GetDatabase()), std::vector<std::string>{"Arr|1|%IX2.0|0"});
}

namespace devices_test {
// Adds the two notifications an I/O configuration document sends: texts shown to the user, and the
// keys of resources whose database content a save has changed.
struct Messages : Lines {
    std::vector<std::string> shown;
    std::vector<int32_t> modified;
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    void ResourceModified(int32_t resource) override { modified.push_back(resource); }
};
// An I/O configuration file of resource 1 with the device "Dio" at index 2
// (channel 5's gain set) and the wired variables given.
std::string IOConfig(const std::string& wiredVars) {
    // The gain of 7 on channel 5 gives the tests a value to recognise in the database. The
    // argument is placed in the XML as it stands, so it has to be well-formed elements or empty.
    return "<?xml version=\"1.0\"?>\n<ioConfiguration configName=\"old\" path=\"old\"><ioTree/><resources>"
           "<resource name=\"Resource1\"><devices><device packageName=\"pkg\" driverName=\"drv\" name=\"Dio\" "
           "index=\"2\" nbChannels=\"8\" isVirtual=\"0\" order=\"1\"><ioSymbols><ioSymbol gainA=\"7\" gainB=\"0\" "
           "offset=\"0\" order=\"5\" gainAf=\"0\" gainBf=\"0\" offsetF=\"0\" physicalOrder=\"5\" convFunction=\"\" "
           "symbolName=\"Lamp\"/></ioSymbols></device></devices><wiredVars>" +
           wiredVars + "</wiredVars></resource></resources></ioConfiguration>\n";
}
}  // namespace devices_test

// Without a file name the document starts out new, filled from the configuration in the database.
// It is saved, read back, changed and saved again.
TEST_F(DevicesTest, IOConfigurationOfANewConfigurationHasEveryResourceAndSavesAsUTF16) {
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    {
        Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 0, nullptr);
        ASSERT_EQ(doc.SaveToXML(file, 1, 0, 0), 1);
        // Removing a resource that the document does not contain still answers 1.
        EXPECT_EQ(doc.RemoveResource("Nowhere"), 1);
    }
    const std::string bytes = plat::testsupport::TestEnv::ReadFile(file);
    // Fatal, because the next check reads the first two bytes.
    ASSERT_GE(bytes.size(), 2u);
    // UTF-16 with its byte order mark.
    EXPECT_TRUE((bytes[0] == '\xff' && bytes[1] == '\xfe') || (bytes[0] == '\xfe' && bytes[1] == '\xff'));
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 0, file.c_str());
    Quenxml_CElement* root = doc.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTag(), "ioConfiguration");
    EXPECT_EQ(root->GetAttribute(std::string("configName")), "Config1");
    EXPECT_EQ(root->GetAttribute(std::string("path")), project_ + "\\Config1");
    ASSERT_NE(root->GetElement(std::string("ioTree"), 0, nullptr, nullptr, 0, 0), nullptr);
    Quenxml_CElement* resource = root->GetElement(std::string("resource"), 1, "name", "Resource1", 0, 0);
    ASSERT_NE(resource, nullptr);
    EXPECT_NE(resource->GetElement(std::string("devices"), 0, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_NE(resource->GetElement(std::string("wiredVars"), 0, nullptr, nullptr, 0, 0), nullptr);
    // A resource added by the view gets its two lists; removed, it is gone.
    EXPECT_EQ(doc.AddResource("Extra"), 1);
    Quenxml_CElement* extra = root->GetElement(std::string("resource"), 1, "name", "Extra", 0, 0);
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(extra->GetElement(std::string("wiredVars"), 0, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(doc.VerifyResourceDevices(nullptr), 1);
    EXPECT_EQ(doc.RemoveResource("Extra"), 1);
    // Searched for again from the root; the pointer in extra is not used after the removal.
    EXPECT_EQ(root->GetElement(std::string("resource"), 1, "name", "Extra", 0, 0), nullptr);
    EXPECT_EQ(doc.SaveToXML(file, 0, 0, 0), 1);
    // (The file is UTF-16: each character is followed by a zero byte.)
    const std::string saved = plat::testsupport::TestEnv::ReadFile(file);
    // The length 17 is given because the text contains zero bytes, at which a plain conversion
    // would stop: eight characters of two bytes and the final "1". The literal is split before
    // that digit, since "\01" would be read as a single octal escape.
    EXPECT_NE(saved.find(std::string("R\0e\0s\0o\0u\0r\0c\0e\0" "1", 17)), std::string::npos);
    EXPECT_EQ(saved.find(std::string("E\0x\0t\0r\0a", 9)), std::string::npos);
}

TEST_F(DevicesTest, IOConfigurationAttributeSetAgainStaysOneAndTheFileReadsBack) {
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    // The file is written as single-byte text, while saving produces UTF-16, so the test also
    // reads both forms.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<ioConfiguration configName=\"Config1\" path=\"x\"><ioTree>"
           "<treeItem id=\"1\" expand=\"1\"/><treeItem id=\"2\"/></ioTree><resources/></ioConfiguration>\n";
    // Finds a tree item by its id. It is looked up afresh on each use, and the search from the
    // root reaches the items inside ioTree.
    const auto item = [](Quenxml_CIOConfigTree& doc, const char* id) {
        return doc.GetRoot()->GetElement(std::string("treeItem"), 1, "id", id, 0, 0);
    };
    {
        Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 0, file.c_str());
        ASSERT_NE(doc.GetRoot(), nullptr);
        ASSERT_NE(item(doc, "1"), nullptr);
        ASSERT_NE(item(doc, "2"), nullptr);
        // Collapsing an item read expanded; expanding and collapsing one read
        // without the attribute.
        EXPECT_EQ(doc.CreateAttribute(item(doc, "1"), "expand", "0"), 1);
        EXPECT_EQ(doc.CreateAttribute(item(doc, "2"), "expand", "1"), 1);
        EXPECT_EQ(doc.CreateAttribute(item(doc, "2"), "expand", "0"), 1);
        // Without an element nothing is set and the answer is 0.
        EXPECT_EQ(doc.CreateAttribute(nullptr, "expand", "0"), 0);
        for (const char* id : {"1", "2"}) {
            const auto& attributes = item(doc, id)->GetAttributeList();
            // XML forbids two attributes of the same name on one element, so a second "expand"
            // would leave a saved file that cannot be read back.
            EXPECT_EQ(std::count_if(attributes.begin(), attributes.end(),
                                    [](const Quenxml_CAttribute& attribute) { return attribute.m_strName == "expand"; }),
                      1)
                << id;
        }
        ASSERT_EQ(doc.SaveToXML(file, 0, 0, 0), 1);
    }
    // A file that does not read would give a new document without the items.
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 0, file.c_str());
    for (const char* id : {"1", "2"}) {
        // Fatal, as the next line uses the element; finding it also shows that the saved file was
        // really read.
        ASSERT_NE(item(doc, id), nullptr) << id;
        EXPECT_EQ(item(doc, id)->GetAttribute(std::string("expand")), "0") << id;
    }
}

// The path attribute is stored with a backslash before the configuration name, whereas the folder
// is given with forward slashes throughout, so it can be used on either kind of system.
TEST_F(DevicesTest, IOConfigurationFolderReadsWithEitherSeparator) {
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 0, nullptr);
    ASSERT_NE(doc.GetRoot(), nullptr);
    EXPECT_EQ(doc.GetRoot()->GetAttribute(std::string("path")), project_ + "\\Config1");
    EXPECT_EQ(doc.GetConfigFolder(), project_ + "/Config1");
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/p/Sample\\Config2", "/p/Sample/Config2"}, {"/p/Sample/Config2", "/p/Sample/Config2"},
                 {"C:\\p\\Sample\\Config2", "C:/p/Sample/Config2"}};
    for (const auto& c : cases) {
        // The same document is used for every case, so the folder has to follow the attribute's
        // current value and not one remembered from construction.
        doc.ReplaceAttribute(doc.GetRoot(), "path", c.path);
        EXPECT_EQ(doc.GetConfigFolder(), c.folder) << c.path;
    }
}

// With 1 before the file name, constructing the document already brings the database in step with
// the file. The checks therefore follow the constructor directly, with no separate write call.
TEST_F(DevicesTest, IOConfigurationKeepsTheDatabaseInStepWithItsDevicesAndWiring) {
    DefineDevices(*source_);
    devices_test::AddProgram(*source_);
    // Lamp is added before Idle. When both later claim "%IX2.5", it is Lamp that loses the channel
    // and Idle that keeps it.
    AddVariable(*source_, "Lamp");
    AddVariable(*source_, "Pump", 900, 2);
    AddVariable(*source_, "Idle");
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    const auto write = [&](const std::string& wiredVars) {
        std::ofstream(file, std::ios::binary) << devices_test::IOConfig(wiredVars);
    };
    // A local variable is written as name@POU. The lower-case "pump@prog" must still find Pump of
    // Prog, so letter case does not count.
    write("<variable name=\"Lamp\" wiring=\"%IX2.5\"/><variable name=\"pump@prog\" wiring=\"%IX2.1\"/>");
    devices_test::Messages messages;
    {
        Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 1, file.c_str(), &messages);
        EXPECT_EQ(devices_test::WiredRows(*source_->GetDatabase()),
                  (std::vector<std::string>{"Lamp|1|%IX2.5|5", "Pump|2|%IX2.1|1"}));
        // The device instance itself came from the file, as the test adds none; the gain of 7
        // shows that its channel settings came along.
        EXPECT_EQ(Scalar(*source_, "SELECT Gaina FROM [I/O Symbols] WHERE [Order] = 5"), 7);
        // Saved without a change since: the database is left alone.
        const std::string before = quenxml_test::Dump(project_ + "/PrjLibrary.mdb");
        EXPECT_EQ(doc.SaveToXML(file + ".saved", 1, 0, 0), 1);
        EXPECT_EQ(quenxml_test::Dump(project_ + "/PrjLibrary.mdb"), before);
        // Neither the write during construction nor the save without an edit reports the resource
        // as modified.
        EXPECT_TRUE(messages.modified.empty());
    }
    EXPECT_TRUE(messages.shown.empty());

    // Two variables on one channel: the first the database lists leaves it,
    // and the other takes it; a variable listed twice keeps its first.
    write("<variable name=\"Lamp\" wiring=\"%IX2.5\"/><variable name=\"Idle\" wiring=\"%IX2.5\"/>"
          "<variable name=\"Pump@Prog\" wiring=\"%IX2.3\"/><variable name=\"Pump@Prog\" wiring=\"%IX2.4\"/>");
    {
        // The document is needed only for what its construction does to the database and the
        // messages it shows.
        Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 1, file.c_str(), &messages);
    }
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{
                  "Warning: The IO Config XML file is not valid.\n\nThe '%IX2.5' I/O channel is wired to more than "
                  "one variable.",
                  "Warning: The IO Config XML file is not valid.\n\n The 'Pump' variable is wired to more than one "
                  "I/O channel."}));
    // Lamp has lost its wiring text along with the channel, or it would be listed with -1. Pump is
    // on channel 3, from the first of its two entries.
    EXPECT_EQ(devices_test::WiredRows(*source_->GetDatabase()),
              (std::vector<std::string>{"Idle|1|%IX2.5|5", "Pump|2|%IX2.3|3"}));
}

// A device that agrees with the file keeps its row, key and parts, while one that differs is
// removed and added anew. The keys taken beforehand tell the two apart.
TEST_F(DevicesTest, IOConfigurationRewritesChangedDevicesAndKeepsThePartsOfUnchangedOnes) {
    DefineDevices(*source_);
    const int32_t dio = AddInstance(*source_, 60, 2, 8, 1);
    const int32_t rack = AddInstance(*source_, 63, 3, 1, 2);
    // Returns the keys of the rack's parts; they stay equal only if the parts were not deleted and
    // created again.
    const auto parts = [&] {
        return devices_test::Rows(*source_->GetDatabase(),
                                  "SELECT RefSpleInstance FROM ComplexInstanceList WHERE RefCpxInstance = " +
                                      std::to_string(rack) + " ORDER BY [Order]");
    };
    const auto before = parts();
    ASSERT_EQ(before.size(), 2u);
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    // For the rack the file differs from the database just in letter case, "PKG" and "rack", which
    // must not count as a change. Dio has 10 channels instead of 8, which does.
    std::ofstream(file, std::ios::binary)
        << "<ioConfiguration><ioTree/><resources><resource name=\"Resource1\"><devices>"
           "<device packageName=\"PKG\" driverName=\"drv\" name=\"rack\" index=\"3\" nbChannels=\"1\" isVirtual=\"0\" "
           "order=\"2\"/><device packageName=\"pkg\" driverName=\"drv\" name=\"Dio\" index=\"2\" nbChannels=\"10\" "
           "isVirtual=\"0\" order=\"1\"/></devices><wiredVars/></resource></resources></ioConfiguration>\n";
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 1, file.c_str());
    EXPECT_EQ(parts(), before);
    EXPECT_EQ(Scalar(*source_, "SELECT COUNT(*) FROM [Instance of device] WHERE RefInstance = " + std::to_string(rack)), 1);
    // The old key is gone although the device is still there: it was written again as a new
    // instance.
    EXPECT_EQ(Scalar(*source_, "SELECT COUNT(*) FROM [Instance of device] WHERE RefInstance = " + std::to_string(dio)), 0);
    EXPECT_EQ(Scalar(*source_, "SELECT i.NbOfChannels FROM [Instance of device] i WHERE i.RefDevice = 60"), 10);
    // The new instance has one channel row for each of its ten channels.
    EXPECT_EQ(Scalar(*source_, "SELECT COUNT(*) FROM [I/O Symbols] io JOIN [Instance of device] i ON "
                               "i.RefInstance = io.RefInstance WHERE i.RefDevice = 60"),
              10);
}

// An edit changes only the document; the database follows when the document is saved, and the
// listener is told once per actual change.
TEST_F(DevicesTest, IOConfigurationEditedThroughItsDocumentWritesTheChangedDeviceOnSave) {
    DefineDevices(*source_);
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    std::ofstream(file, std::ios::binary) << devices_test::IOConfig("");
    devices_test::Messages messages;
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 1, file.c_str(), &messages);
    EXPECT_EQ(Scalar(*source_, "SELECT NbOfChannels FROM [Instance of device] WHERE RefDevice = 60"), 8);
    Quenxml_CElement* device = doc.GetRoot()->GetElement(std::string("device"), 1, "name", "Dio", 0, 0);
    ASSERT_NE(device, nullptr);
    // The view edits the document; the save brings the database in step
    // and tells that the resource changed.
    EXPECT_EQ(doc.ReplaceAttribute(device, "nbChannels", "10"), 1);
    EXPECT_EQ(doc.SaveToXML(file, 1, 0, 0), 1);
    EXPECT_EQ(Scalar(*source_, "SELECT NbOfChannels FROM [Instance of device] WHERE RefDevice = 60"), 10);
    // The entry is the key of the resource. Construction added none, so this one comes from the
    // save.
    EXPECT_EQ(messages.modified, std::vector<int32_t>{1});
    // Saved again without an edit: nothing is written, nobody is told.
    EXPECT_EQ(doc.SaveToXML(file, 1, 0, 0), 1);
    // A second notification would make the list {1, 1}.
    EXPECT_EQ(messages.modified, std::vector<int32_t>{1});
    EXPECT_NE(plat::testsupport::TestEnv::ReadFile(file).size(), 0u);
}

TEST_F(DevicesTest, IOConfigurationResourceThatNamesNoResourceWritesNothing) {
    DefineDevices(*source_);
    std::string text = devices_test::IOConfig("<variable name=\"Lamp\" wiring=\"%IX2.5\"/>");
    // The 16 is the length of the attribute with its quoted value.
    text.replace(text.find("name=\"Resource1\""), 16, "name=\"Ghost\"");
    const std::string file = exchange_ + "/Config1_IOConfig.xml";
    std::ofstream(file, std::ios::binary) << text;
    Quenxml_CIOConfigTree doc(project_, exchange_, "", source_.get(), 1, 1, file.c_str());
    // DefineDevices adds definitions but no instances, so any instance counted here would have
    // come from the file.
    EXPECT_EQ(Scalar(*source_, "SELECT COUNT(*) FROM [Instance of device]"), 0);
}

// A resource document whose configuration the project lacks replaces a
// resource: the replaced resource's configuration stands in, and since its
// target is not the simulator the user is asked whether to skip the devices.
TEST_F(DevicesTest, ReplacingIntoAStandInConfigurationAsksAboutTheDevices) {
    // Applied to both projects, so that source and target give their configuration's target the
    // same name.
    const char* const rename =
        "UPDATE Target SET Name = 'Ctrl3' WHERE RefTarget = (SELECT RefTarget FROM Configurations "
        "WHERE RefConfiguration = 1)";
    DefineDevices(*source_);
    AddInstance(*source_, 60, 2, 8, 1);
    Sql(*source_, rename);
    {
        Quenxml_CResourceTree doc(project_, exchange_, QUENXML_SCHEMA_DIR, &lines_, source_.get(), 1, nullptr, 0);
        ASSERT_EQ(doc.MakeFromDatabase(1, 1, 0), 1);
        ASSERT_EQ(doc.SaveToXML(exchange_ + "/Config1.Resource1.xml"), 1);
    }
    MakeTarget();
    Sql(*server_, rename);
    // The target has no device instances yet, so Dio from the document would show up at once if it
    // were imported.
    const auto before = devices_test::DeviceRows(*server_->GetDatabase(), 1);
    struct Case {
        const char* what;
        int answer;
        const char* report;
        bool imported;
    };
    for (const Case& c : {Case{"skip the devices", QUENXML_ANSWER_YES, "Device importation skipped by user.", true},
                          Case{"stop", QUENXML_ANSWER_NO, "Stopped by user.", false}}) {
        SCOPED_TRACE(c.what);
        // Resets messages, question count and answer together, so the answer has to be set after
        // this line.
        lines_ = devices_test::Lines();
        lines_.answer = c.answer;
        Quenxml_CResourceTree doc(target_, exchange_, QUENXML_SCHEMA_DIR, &lines_, server_.get(), 1, nullptr, 1);
        ASSERT_EQ(doc.LoadFromXML(exchange_ + "/Config1.Resource1.xml"), 1);
        // The first argument is the key of the resource to replace. "Elsewhere" is the
        // configuration name the project does not have.
        const int32_t written = doc.WriteToDatabase(1, 1, 1, nullptr, "Elsewhere", 0);
        EXPECT_EQ(lines_.questions, 1);
        // Fatal, because the first message is read by position next; the report on the user's
        // choice is then searched for wherever it stands.
        ASSERT_GE(lines_.errors.size(), 2u) << testing::PrintToString(lines_.errors);
        EXPECT_EQ(lines_.errors[0], "xml:Warning: Configuration 'Elsewhere' was not found in this project. Using "
                                    "Configuration 'Config1' instead.;");
        EXPECT_NE(std::find(lines_.errors.begin(), lines_.errors.end(), std::string("xml:") + c.report + ";"),
                  lines_.errors.end())
            << testing::PrintToString(lines_.errors);
        EXPECT_EQ(written != 0, c.imported) << testing::PrintToString(lines_.errors);
        // A restore leaves the server disconnected.
        if (!c.imported) ASSERT_EQ(server_->DsConnect(target_, 1, 0, nullptr, nullptr, 0), 1);
        // No device of the document arrives; a stopped import leaves the
        // resource as it was.
        EXPECT_EQ(devices_test::DeviceRows(*server_->GetDatabase(), 1), before);
        // Holds for both answers: a replaced resource keeps its key, name and configuration, just
        // as one left alone does.
        EXPECT_EQ(devices_test::Rows(*server_->GetDatabase(),
                                     "SELECT Name, RefConfiguration FROM Resources WHERE RefResource = 1"),
                  std::vector<std::string>{"Resource1|1"});
    }
}
