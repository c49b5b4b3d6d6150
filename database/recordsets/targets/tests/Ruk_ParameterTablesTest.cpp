// The parameter definition and value record sets: defaults, the three kinds
// of writer and the device-parameter comparison.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/targets/tests/Ruk_TargetsFixture.h"

namespace {

using ruk_test::TableCount;

// The defaults differ between the classes, so a new row can't be assumed to start at zero:
// m_RefFormat is 0 in a net definition but 1 in an OEM or resource definition, and
// m_DistributedNet starts at 1 while m_LocalNet starts at 0. A changed constructor shows up here
// before it changes what the writers store for fields a caller left alone.
TEST(ParameterTables, NewRowsHoldTheDefaults) {
    Ruk_CTNetParameters net;
    EXPECT_EQ(net.m_LocalNet, 0);
    EXPECT_EQ(net.m_DistributedNet, 1);
    EXPECT_EQ(net.m_RefFormat, 0);
    Ruk_CTVarNetParameters var;
    EXPECT_EQ(var.m_DistributedNet, 1);
    Ruk_CTOemParameters oem;
    EXPECT_EQ(oem.m_RefFormat, 1);
    EXPECT_EQ(oem.m_RefAccess, 1);
    Ruk_CTResParameters res;
    EXPECT_EQ(res.m_RefFormat, 1);
    EXPECT_EQ(res.m_RefAccess, 1);
    EXPECT_EQ(res.m_Default, "");
    Ruk_CTInstanceOfExportedVarNetPara exported;
    // The brackets belong to the result: the table name holds blanks, and SQL needs it delimited
    // to read it as one name.
    EXPECT_EQ(exported.GetDefaultSQL(), "[Instance of Exported VarNetPara]");
}

// A definition written with key 0 (or a key no record has) is added with a
// key of the database's; written again with that key it is updated.
TEST(ParameterTables, AddOrPutByGeneratedKey) {
    // The fixture starts with three ConnectPara records, so the first key the database gives out
    // is 4 and the table then counts 4 records.
    Ruk_TargetsFixtureDb t;
    Ruk_CTConnectPara rs(&t.Db());
    Ruk_CTConnectPara row;
    row.m_Name = "Speed";
    row.m_RefNet = 5;
    row.m_Default = "9600";
    // The writer stores the generated key back into the row. The second call depends on that: with
    // 4 in m_RefConnectPara it finds the record and updates it, whereas a row still holding 0
    // would be added again as a fifth record.
    ASSERT_EQ(rs.AddOrPutConnectPara(&t.Db(), row), 1);
    EXPECT_EQ(row.m_RefConnectPara, 4);
    row.m_Default = "19200";
    ASSERT_EQ(rs.AddOrPutConnectPara(&t.Db(), row), 1);
    EXPECT_EQ(row.m_RefConnectPara, 4);
    EXPECT_EQ(TableCount(t.Db(), "ConnectPara"), 4);
    EXPECT_EQ(TableCount(t.Db(), "ConnectPara", "[RefConnectPara] = 4 AND [Default] = '19200'"), 1);

    Ruk_CTResParameters resRs(&t.Db());
    Ruk_CTResParameters res;
    // No record has key 999, so the writer takes the adding path. The given key isn't kept: the
    // record gets 5, the row is changed from 999 to 5, and the count below shows that nothing was
    // stored under 999.
    res.m_RefPara = 999;
    res.m_Name = "Cycle";
    ASSERT_EQ(resRs.AddOrPutResPara(&t.Db(), res), 1);
    EXPECT_EQ(res.m_RefPara, 5);
    EXPECT_EQ(TableCount(t.Db(), "ResPara", "[RefPara] = 999"), 0);
}

// Every writer by generated key adds, then updates the same record.
TEST(ParameterTables, EveryGeneratedKeyWriterAddsThenUpdates) {
    Ruk_TargetsFixtureDb t;
    dao::Database& db = t.Db();
    // One writer in a common form. The key goes in as the row's key and comes back as whatever the
    // writer left in the row, so two calls with the same variable play an add followed by an
    // update. The return value is the writer's own result.
    struct Case {
        const char* table;
        std::function<int(int32_t& key, const std::string& name)> write;
    };
    Case cases[] = {
        {"Net parameters",
         [&](int32_t& key, const std::string& name) {
             // Two objects of one class with different parts: rs is bound to the database and does
             // the writing, while row is default-constructed and only carries the values. The
             // other cases follow the same pattern.
             Ruk_CTNetParameters rs(&db), row;
             row.m_RefNetParameters = key;
             row.m_Name = name;
             int r = rs.AddOrPutNetPara(&db, row);
             key = row.m_RefNetParameters;
             return r;
         }},
        {"ResNetPara",
         [&](int32_t& key, const std::string& name) {
             Ruk_CTResNetParameters rs(&db), row;
             row.m_RefResNetPara = key;
             row.m_Name = name;
             int r = rs.AddOrPutResNetPara(&db, row);
             key = row.m_RefResNetPara;
             return r;
         }},
        {"VarNetPara",
         [&](int32_t& key, const std::string& name) {
             Ruk_CTVarNetParameters rs(&db), row;
             row.m_RefVarNetPara = key;
             row.m_Name = name;
             int r = rs.AddOrPutVarNetPara(&db, row);
             key = row.m_RefVarNetPara;
             return r;
         }},
        {"OEM parameter",
         [&](int32_t& key, const std::string& name) {
             Ruk_CTOemParameters rs(&db), row;
             row.m_RefOemParameter = key;
             row.m_Name = name;
             int r = rs.AddOrPutOemParameter(&db, row);
             key = row.m_RefOemParameter;
             return r;
         }},
        {"Instance of Exported VarNetPara",
         [&](int32_t& key, const std::string& name) {
             Ruk_CTInstanceOfExportedVarNetPara rs(&db), row;
             row.m_RefInstance = key;
             // The text goes into m_Value in this case, where the other four fill m_Name.
             row.m_Value = name;
             int r = rs.AddOrPutInstanceOfExportedVarNetPara(&db, row);
             key = row.m_RefInstance;
             return r;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.table);
        const int32_t before = TableCount(db, c.table);
        // Zero asks for an add. The variable lives outside the lambda, so the key given by the
        // first write is still there for the second.
        int32_t key = 0;
        ASSERT_EQ(c.write(key, "first"), 1);
        // This proves two things: the key was written back, since it is no longer 0, and it is a
        // new one above 3 instead of the key of a low-numbered record.
        EXPECT_GT(key, 3);
        const int32_t added = key;
        // The same key with a different text must reach the same record. The key stays equal to
        // the added one, and the table has grown by one record, not two.
        ASSERT_EQ(c.write(key, "second"), 1);
        EXPECT_EQ(key, added);
        EXPECT_EQ(TableCount(db, c.table), before + 1);
    }
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// Writers by composite key keep one record per key; plain adds add.
TEST(ParameterTables, CompositeKeyAndPlainAdds) {
    Ruk_TargetsFixtureDb t;
    dao::Database& db = t.Db();

    Ruk_CTInstanceOfConnectPara conn(&db), c1;
    c1.m_RefConnection = 50;
    c1.m_RefConnectPara = 1;
    c1.m_Value = "a";
    c1.m_Order = 0;
    // c2 equals c1 except for m_Order, so the first two writes leave two records only if the order
    // is part of the composite key. Without it, the second write would replace the first and the
    // count for connection 50 would be 1.
    Ruk_CTInstanceOfConnectPara c2;
    c2.CopyMembersFrom(c1);
    c2.m_Order = 1;
    ASSERT_EQ(conn.AddOrPutInstanceOfConnectPara(&db, c1), 1);
    ASSERT_EQ(conn.AddOrPutInstanceOfConnectPara(&db, c2), 1);
    // Only the value changes, which is not part of the key: the record with order 0 is rewritten,
    // the one with order 1 stays, and the count remains 2.
    c1.m_Value = "changed";
    ASSERT_EQ(conn.AddOrPutInstanceOfConnectPara(&db, c1), 1);
    EXPECT_EQ(TableCount(db, "Instance of ConnectPara", "[RefConnection] = 50"), 2);
    EXPECT_EQ(TableCount(db, "Instance of ConnectPara",
                         "[RefConnection] = 50 AND [Order] = 0 AND [Value] = 'changed'"),
              1);
    // The plain add adds the same row once more.
    ASSERT_EQ(conn.AddInstanceOfConnectPara(&db, c1), 1);
    // The plain add looks for no existing key, so connection 50 now has two records with order 0
    // and one with order 1.
    EXPECT_EQ(TableCount(db, "Instance of ConnectPara", "[RefConnection] = 50"), 3);

    // A resource has one network through this writer.
    Ruk_CTResTGDNET tgd(&db), net;
    net.m_RefResource = 10;
    net.m_RefNet = 8;
    ASSERT_EQ(tgd.AddOrPutResTGDNet(&db, net), 1);
    // The first count goes by resource alone and the second by resource and network. Together they
    // show that the single record left for resource 10 is the one just written, with network 8.
    EXPECT_EQ(TableCount(db, "ResTGDNet", "[RefResource] = 10"), 1);
    EXPECT_EQ(TableCount(db, "ResTGDNet", "[RefResource] = 10 AND [RefNet] = 8"), 1);

    // The filter selects the records of one composite key and must match the key fields of the row
    // that the lambdas write. A writer given as nullptr becomes an empty std::function, which
    // tests false, so the loop skips that half.
    struct Case {
        const char* table;
        const char* filter;
        std::function<int()> addOrPut;
        std::function<int()> add;
    };
    // In each pair the first object writes and the second is the row. The value "z" marks what
    // this test has written, so that it can be told from the values the fixture put there. The
    // lambdas below capture these objects by reference, so they must outlive the loop.
    Ruk_CTInstanceOfNetParameters np(&db), npRow;
    npRow.m_RefZamNetwork = 7;
    npRow.m_RefNetParameters = 2;
    npRow.m_Value = "z";
    Ruk_CTInstanceOfResNetPara rn(&db), rnRow;
    rnRow.m_RefResource = 10;
    rnRow.m_RefResNetPara = 3;
    rnRow.m_Value = "z";
    Ruk_CTInstanceOfVarNetPara vn(&db), vnRow;
    vnRow.m_RefDataLink = 60;
    vnRow.m_RefVarNetPara = 2;
    vnRow.m_Value = "z";
    Ruk_CTInstanceOfResParameters rp(&db), rpRow;
    rpRow.m_RefResource = 10;
    rpRow.m_RefPara = 2;
    rpRow.m_Value = "z";
    Ruk_CTInstanceOfOemParameters op(&db), opRow;
    opRow.m_RefInstance = 30;
    opRow.m_RefOemParameter = 2;
    opRow.m_Value = "z";
    Ruk_CTInstanceOfConnectParaForResource cr(&db), crRow;
    crRow.m_RefResource = 10;
    crRow.m_RefConnectPara = 2;
    crRow.m_Value = "z";
    Case cases[] = {
        {"Instance of Net parameters", "[RefZamNetwork] = 7 AND [RefNetParameters] = 2",
         [&] { return np.AddOrPutInstanceOfNetParameter(&db, npRow); },
         [&] { return np.AddInstanceOfNetParameter(&db, npRow); }},
        {"Instance of ResNetPara", "[RefResource] = 10 AND [RefResNetPara] = 3",
         [&] { return rn.AddOrPutInstanceOfResNetPara(&db, rnRow); },
         [&] { return rn.AddInstanceOfResNetPara(&db, rnRow); }},
        {"Instance of VarNetPara", "[RefDataLink] = 60 AND [RefVarNetPara] = 2",
         [&] { return vn.AddOrPutInstanceOfVarNetPara(&db, vnRow); },
         [&] { return vn.AddInstanceOfVarNetPara(&db, vnRow); }},
        {"Instance of ResPara", "[RefResource] = 10 AND [RefPara] = 2",
         [&] { return rp.AddOrPutInstanceOfResPara(&db, rpRow); }, nullptr},
        {"Instance of Oem parameters", "[RefInstance] = 30 AND [RefOemParameter] = 2",
         [&] { return op.AddOrPutInstanceOfOemParameter(&db, opRow); },
         [&] { return op.AddInstanceOfOemParameter(&db, opRow); }},
        {"Instance of ConnectPara for a resource", "[RefResource] = 10 AND [RefConnectPara] = 2",
         nullptr, [&] { return cr.AddInstanceOfConnectParaForRes(&db, crRow); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (c.addOrPut) {
            ASSERT_EQ(c.addOrPut(), 1);  // replaces the fixture's value
            // The repeated call must find the record again. Both counts are needed: the one with
            // the value shows that "z" was stored, and the one without it shows that no second
            // record with the same key stands beside it.
            ASSERT_EQ(c.addOrPut(), 1);
            EXPECT_EQ(TableCount(db, c.table, std::string(c.filter) + " AND [Value] = 'z'"), 1);
            EXPECT_EQ(TableCount(db, c.table, c.filter), 1);
        }
        if (c.add) {
            // Counted after the AddOrPut half, so a table with both writers starts from 1 and ends
            // at 2. The add must give one more record even though the key is already taken.
            const int32_t before = TableCount(db, c.table, c.filter);
            ASSERT_EQ(c.add(), 1);
            EXPECT_EQ(TableCount(db, c.table, c.filter), before + 1);
        }
    }
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// Every writer reports a database failure directly and gives 0.
TEST(ParameterTables, WriteFailuresAreShownAndGiveZero) {
    Ruk_TargetsFixtureDb t;
    dao::Database& db = t.Db();
    // With its table gone, each writer meets an error raised by the database itself. The list has
    // to name the table of each record set used below, or that writer would succeed and give 1.
    for (const char* table :
         {"Net parameters", "ConnectPara", "ResNetPara", "VarNetPara", "OEM parameter", "ResPara",
          "Instance of Net parameters", "Instance of ConnectPara",
          "Instance of ConnectPara for a resource", "Instance of ResNetPara",
          "Instance of VarNetPara", "Instance of Exported VarNetPara", "Instance of ResPara",
          "Instance of Oem parameters", "ResTGDNet"})
        db.Execute(std::string("DROP TABLE [") + table + "]");
    Ruk_TestDataServer server;
    // The data server asks for silence, yet the messages are still expected at the end: these
    // writers show a failure without regard to this switch.
    server.allowErrorMessages = 0;

    Ruk_CTNetParameters a(&db, &server), ar;
    // A key other than 0 is needed to tell a row left untouched from one that was reset by the
    // failed write.
    ar.m_RefNetParameters = 2;
    Ruk_CTConnectPara b(&db, &server), br;
    Ruk_CTResNetParameters c(&db, &server), cr;
    Ruk_CTVarNetParameters d(&db, &server), dr;
    Ruk_CTOemParameters e(&db, &server), er;
    Ruk_CTResParameters f(&db, &server), fr;
    Ruk_CTInstanceOfNetParameters g(&db, &server), gr;
    Ruk_CTInstanceOfConnectPara h(&db, &server), hr;
    Ruk_CTInstanceOfConnectParaForResource i(&db, &server), ir;
    Ruk_CTInstanceOfResNetPara j(&db, &server), jr;
    Ruk_CTInstanceOfVarNetPara k(&db, &server), kr;
    Ruk_CTInstanceOfExportedVarNetPara l(&db, &server), lr;
    Ruk_CTInstanceOfResParameters m(&db, &server), mr;
    Ruk_CTInstanceOfOemParameters n(&db, &server), nr;
    Ruk_CTResTGDNET o(&db, &server), orow;
    // The elements of a braced list are evaluated in order, from left to right, so each writer
    // runs once and a failure doesn't keep the later ones from running.
    const int results[] = {a.AddOrPutNetPara(&db, ar),
                           b.AddOrPutConnectPara(&db, br),
                           c.AddOrPutResNetPara(&db, cr),
                           d.AddOrPutVarNetPara(&db, dr),
                           e.AddOrPutOemParameter(&db, er),
                           f.AddOrPutResPara(&db, fr),
                           g.AddInstanceOfNetParameter(&db, gr),
                           g.AddOrPutInstanceOfNetParameter(&db, gr),
                           h.AddInstanceOfConnectPara(&db, hr),
                           h.AddOrPutInstanceOfConnectPara(&db, hr),
                           i.AddInstanceOfConnectParaForRes(&db, ir),
                           j.AddInstanceOfResNetPara(&db, jr),
                           j.AddOrPutInstanceOfResNetPara(&db, jr),
                           k.AddInstanceOfVarNetPara(&db, kr),
                           k.AddOrPutInstanceOfVarNetPara(&db, kr),
                           l.AddOrPutInstanceOfExportedVarNetPara(&db, lr),
                           m.AddOrPutInstanceOfResPara(&db, mr),
                           n.AddInstanceOfOemParameter(&db, nr),
                           n.AddOrPutInstanceOfOemParameter(&db, nr),
                           o.AddOrPutResTGDNet(&db, orow)};
    for (int r : results) EXPECT_EQ(r, 0);
    EXPECT_EQ(ar.m_RefNetParameters, 2);  // the row's key is left as it was
    // One message for each call, 20 in all. Taking the size from the array keeps the expected
    // number in step when a writer is added to the list.
    EXPECT_EQ(t.Messages().Entries().size(), std::size(results));
}

// The comparison gives 1 when name, device, number, format, default and access all agree. The key
// and the comment line take no part, which the first case shows by changing both. Texts are
// compared with regard to case, so "abc" against "ABC" gives 0.
TEST(ParameterTables, ValidateWithDBParamDevice) {
    Ruk_CTOemParameters stored;
    stored.m_RefOemParameter = 4;
    stored.m_Name = "Baud";
    stored.m_RefDevice = 20;
    stored.m_Number = 3;
    stored.m_RefFormat = 2;
    stored.m_Default = "abc";
    stored.m_RefAccess = 1;
    stored.m_SingleTextLine = "comment";

    struct Case {
        std::function<void(Ruk_CTOemParameters&)> change;
        int expected;
    } cases[] = {
        {[](Ruk_CTOemParameters& r) { r.m_RefOemParameter = 9, r.m_SingleTextLine = "other"; }, 1},
        {[](Ruk_CTOemParameters& r) { r.m_Default = "ABC"; }, 0},
        {[](Ruk_CTOemParameters& r) { r.m_Name = "baud"; }, 0},
        {[](Ruk_CTOemParameters& r) { r.m_RefDevice = 21; }, 0},
        {[](Ruk_CTOemParameters& r) { r.m_Number = 4; }, 0},
        {[](Ruk_CTOemParameters& r) { r.m_RefFormat = 1; }, 0},
        {[](Ruk_CTOemParameters& r) { r.m_RefAccess = 3; }, 0},
    };
    for (auto& c : cases) {
        Ruk_CTOemParameters other;
        // A fresh copy for each case keeps the changes from adding up. Otherwise the cases after
        // the first mismatch would give 0 whatever field they changed.
        other.CopyMembersFrom(stored);
        c.change(other);
        EXPECT_EQ(stored.ValidateWithDBParamDevice(other), c.expected);
    }
}

}  // namespace
