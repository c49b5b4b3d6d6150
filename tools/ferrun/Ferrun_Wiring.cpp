/*
 * Swaps real variables and placeholder symbols on the channels of device instances, keeping all
 * state in the database. A symbol with RefVarInstance 4 is a placeholder, and "I/O Symbols" links
 * a symbol to its instance, with the channel as Order. WireDriverChannel checks, creates an
 * instance if needed and puts the variable in the placeholder's place; ReleaseDriverChannel goes
 * the other way and ends in RemoveInstanceIfUnused. CheckOutputDeviceOwner answers beforehand
 * whether an output may be wired and may switch an unused instance to another device. The
 * functions agree on the wiring text "%IU<index>.<channel>" or "%QU<index>.<channel>" and the
 * matching placeholder name, so a change to either pattern has to be made in all of them.
 */
#include "tools/ferrun/Ferrun_Wiring.h"

#include <vector>

#include "tools/ferrun/Ferrun_Project.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

// Highest channel number accepted, itself included; the table of taken channels therefore has 257
// entries.
constexpr int kMaxChannel = 256;

std::string Text(int64_t n) { return std::to_string(n); }

// The channel number after the last "." of a wiring text.
int64_t ChannelOf(const std::string& wiring) {
    // "%QU2.5" gives 5. A wiring without a point gives -1, which WireDriverChannel refuses, and a
    // point with no number after it gives 0.
    size_t dot = wiring.rfind('.');
    return dot == std::string::npos ? -1 : static_cast<int64_t>(LeadingNumber(wiring.substr(dot + 1)));
}

// The devices of the target of the configuration that holds `resource`.
int32_t TargetDevice(dao::Database& db, int32_t resource, const std::string& name) {
    Rows r(db,
           "SELECT d.\"RefDevice\" FROM \"I/O device\" d JOIN \"Configurations\" c ON c.\"RefTarget\" = d.\"RefTarget\" "
           "JOIN \"Resources\" r ON r.\"RefConfiguration\" = c.\"RefConfiguration\" "
           "WHERE r.\"RefResource\" = :r AND d.\"Name\" = :n",
           {{"r", resource}, {"n", name}});
    // 0 stands for "no such device", and the callers test for it before they write anything.
    return r.AtEnd() ? 0 : r["RefDevice"].AsLong();
}

}  // namespace

// The order here matters: every check that can return false comes before the first INSERT or
// UPDATE, which is what keeps a refusal free of changes. A new check belongs above the insertion
// of the instance.
bool WireDriverChannel(dao::Database& db, int32_t refSymbols, int32_t channel, int32_t deviceId,
                       const std::string& deviceName, int32_t fieldEquipment, int32_t driver, int32_t resource) {
    // Just the first dimension by Order is read. The row also serves as the pattern for new
    // placeholders, which take over the variable's type, direction and attribute.
    Rows v(db,
           "SELECT s.*, t.\"Name\" AS \"TypeName\", (SELECT \"Start\" FROM \"Dimension\" WHERE \"RefSymbols\" = s.\"RefSymbols\" "
           "ORDER BY \"Order\" LIMIT 1) AS \"DimStart\", (SELECT \"End\" FROM \"Dimension\" WHERE \"RefSymbols\" = "
           "s.\"RefSymbols\" ORDER BY \"Order\" LIMIT 1) AS \"DimEnd\" FROM \"Symbols\" s LEFT JOIN \"Definition type\" t "
           "ON t.\"RefDefType\" = s.\"RefDefType\" WHERE s.\"RefSymbols\" = :k",
           {{"k", refSymbols}});
    if (v.AtEnd() || channel < 0 || channel > kMaxChannel) return false;
    // Both bounds count: an array 1..8 needs 8 channels. Reversed bounds would give zero or less
    // and are raised to 1 below.
    int64_t elements = v["HasDimension"].AsBool() ? v["DimEnd"].AsInt64() - v["DimStart"].AsInt64() + 1 : 1;
    if (elements < 1) elements = 1;
    Rows points(db, "SELECT count(*) AS n FROM \"SarnelIO\" WHERE \"RefDevice\" = :d", {{"d", deviceId}});
    const int64_t n = points["n"].AsInt64();
    // Channels run from 0 to n - 1. With 16 points and channel 12, four are left, so an array of 5
    // is refused.
    if (n - channel < elements) return false;
    const std::string type = Upper(v["TypeName"].AsText());
    std::string family = type == "FLDIODINT" ? "DINT" : type == "FLDIOBOOL" ? "BOOL" : type == "FLDIOREAL" ? "REAL" : "";
    if (family.empty()) return false;
    const int32_t direction = v["RefDirection"].AsLong();
    // The name is put together from type and direction codes: FLDIOBOOL with direction 1 gives
    // "SplBOOLi", FLDIOREAL with direction 2 and attribute 3 "SplREALio", and other combinations
    // end in "o".
    const std::string spl = "Spl" + family +
                            (direction == 1 ? "i" : (direction == 2 && v["RefAttribute"].AsLong() == 3) ? "io" : "o");

    // The device's present use in the resource: which channels are taken,
    // and an instance of the Spl device when there is one.
    int32_t instance = 0, index = 0, device = 0;
    {
        // Gives one row per linked symbol, over all instances of this Sarnel device in the
        // resource and not just those of the variable's own type. A channel held by a DINT
        // variable is thus closed to a BOOL one as well.
        Rows use(db,
                 "SELECT m.\"Refinstance\", m.\"Index\", m.\"RefDevice\", d.\"Name\" AS \"DeviceName\", s.\"Wiring\", "
                 "s.\"RefVarInstance\", s.\"HasDimension\", (SELECT \"End\" - \"Start\" FROM \"Dimension\" WHERE "
                 "\"RefSymbols\" = s.\"RefSymbols\" ORDER BY \"Order\" LIMIT 1) AS \"Span\" "
                 "FROM \"MatchDevices\" m JOIN \"I/O Symbols\" io ON io.\"RefInstance\" = m.\"Refinstance\" "
                 "JOIN \"Symbols\" s ON s.\"RefSymbols\" = io.\"RefSymbols\" "
                 "LEFT JOIN \"I/O device\" d ON d.\"RefDevice\" = m.\"RefDevice\" "
                 "WHERE m.\"RefResource\" = :r AND m.\"deviceid\" = :dev "
                 "ORDER BY m.\"RefDevice\", m.\"deviceid\", io.\"Order\", s.\"Wiring\", s.\"Name\"",
                 {{"r", resource}, {"dev", deviceId}});
        std::vector<bool> taken(kMaxChannel + 1, false);
        for (; !use.AtEnd(); use.Next()) {
            std::string wiring = NullToText(use["Wiring"], "");
            // Placeholders and unwired variables do not occupy a channel.
            if (use["RefVarInstance"].AsLong() != 4 && !wiring.empty()) {
                int64_t c = ChannelOf(wiring);
                // Span is End minus Start, so `last` is the last channel in use: an array 1..4 on
                // "%IU2.5" takes 5 to 8.
                int64_t last = c + (use["HasDimension"].AsBool() ? use["Span"].AsInt64() : 0);
                // A channel outside the table is a damaged configuration:
                // the variable is not wired rather than wired over it.
                if (c < 0 || last > kMaxChannel || last < c) return false;
                // The range check above keeps k inside the table; without it a bad wiring text
                // would write past its end.
                for (int64_t k = c; k <= last; ++k) taken[k] = true;
            }
            // The first matching instance is kept, but the loop runs on because later rows still
            // mark their channels.
            if (!instance && Upper(NullToText(use["DeviceName"], "")) == Upper(spl)) {
                instance = use["Refinstance"].AsLong();
                index = use["Index"].AsLong();
                device = use["RefDevice"].AsLong();
            }
        }
        // The limit is tested before the table is read: channel 250 with 8 elements reaches 257,
        // which has no entry.
        for (int64_t k = channel; k < channel + elements; ++k)
            if (k > kMaxChannel || taken[k]) return false;
    }

    const bool input = direction == 1;
    if (!instance) {
        // The first variable of the device in the resource: a new instance
        // with a placeholder on every channel.
        device = TargetDevice(db, resource, spl);
        if (!device) return false;
        // Looks up a parameter's key on the Spl device. All three are needed for the instance, so
        // they are fetched before anything is inserted.
        auto parameter = [&](const char* name) {
            Rows p(db, "SELECT \"RefOemParameter\" FROM \"OEM parameter\" WHERE \"RefDevice\" = :d AND \"Name\" = :n",
                   {{"d", device}, {"n", std::string(name)}});
            return p.AtEnd() ? 0 : p["RefOemParameter"].AsLong();
        };
        int32_t pDriver = parameter("DriverId"), pField = parameter("FieldEquipmentId"), pName = parameter("DeviceName");
        if (!pDriver || !pField || !pName) return false;
        Rows maxIndex(db, "SELECT max(\"Index\") AS m, count(*) AS n FROM \"Instance of device\" WHERE \"RefResource\" = :r",
                      {{"r", resource}});
        // max() over no rows is null, so the count decides: the first instance gets index 0, while
        // indexes 0, 1 and 4 lead to 5. Gaps are not filled.
        index = maxIndex["n"].AsLong() ? maxIndex["m"].AsLong() + 1 : 0;
        db.Execute("INSERT INTO \"Instance of device\" (\"RefDevice\", \"RefResource\", \"Index\", \"NbOfChannels\", "
                   "\"Virtual\") VALUES (:d, :r, :i, :n, 0)",
                   {{"d", device}, {"r", resource}, {"i", index}, {"n", n}});
        // The key has to be taken now, since the symbol inserts below replace the last inserted
        // key.
        instance = static_cast<int32_t>(db.LastInsertedKey());
        // One placeholder per I/O point of the device. Index 2 and channel 5 of an input give the
        // name "_IO_IU2_5" and the wiring "%IU2.5", the pair by which the placeholder is looked up
        // further down.
        for (int64_t c = 0; c < n; ++c) {
            std::string at = Text(index) + "." + Text(c);
            db.Execute("INSERT INTO \"Symbols\" (\"Name\", \"Wiring\", \"RefVarInstance\", \"RefDefType\", \"RefDirection\", "
                       "\"SingleTextLine\", \"Alias\", \"StringSize\", \"RefAttribute\", \"UserAddress\", \"Order\", "
                       "\"RefResourcePOU\", \"RefScope\", \"RefGroup\", \"IsRetain\", \"InitialValue\") "
                       "VALUES (:n, :w, 4, :t, :d, :c, :a, :ss, :at, :ua, :o, :r, 1, 0, 0, '')",
                       {{"n", std::string(input ? "_IO_IU" : "_IO_QU") + Text(index) + "_" + Text(c)},
                        {"w", std::string(input ? "%IU" : "%QU") + at}, {"t", v["RefDefType"]}, {"d", v["RefDirection"]},
                        {"c", NullToText(v["SingleTextLine"], "")}, {"a", NullToText(v["Alias"], "")},
                        {"ss", v["StringSize"]}, {"at", v["RefAttribute"]}, {"ua", NullToText(v["UserAddress"], "")},
                        {"o", c}, {"r", resource}});
            // LastInsertedKey is evaluated before this INSERT runs and so still names the symbol
            // just added.
            db.Execute("INSERT INTO \"I/O Symbols\" (\"RefSymbols\", \"RefInstance\", \"RefDevice\", \"Order\") "
                       "VALUES (:s, :i, :d, :o)",
                       {{"s", db.LastInsertedKey()}, {"i", instance}, {"d", device}, {"o", c}});
        }
        db.Execute("INSERT INTO \"Instance of Oem parameters\" (\"RefInstance\", \"RefOemParameter\", \"Value\") VALUES "
                   "(:i, :p1, :v1), (:i, :p2, :v2), (:i, :p3, :v3)",
                   {{"i", instance}, {"p1", pDriver}, {"v1", Text(driver)}, {"p2", pField}, {"v2", Text(fieldEquipment)},
                    {"p3", pName}, {"v3", deviceName}});
    }
    // The variable takes the place of the channel's placeholder.
    const std::string at = Text(index) + "." + Text(channel);
    const std::string wiring = std::string(input ? "%IU" : "%QU") + at;
    const std::string placeholderName = std::string(input ? "_IO_IU" : "_IO_QU") + Text(index) + "_" + Text(channel);
    // For a moment the variable and the placeholder share one wiring text. The query that follows
    // tells them apart by the placeholder's name and RefVarInstance 4.
    db.Execute("UPDATE \"Symbols\" SET \"Wiring\" = :w WHERE \"RefSymbols\" = :k", {{"w", wiring}, {"k", refSymbols}});
    Rows ph(db, "SELECT \"RefSymbols\" FROM \"Symbols\" WHERE \"Wiring\" = :w AND \"Name\" = :n AND \"RefVarInstance\" = 4 "
                "AND \"RefResourcePOU\" = :r",
            {{"w", wiring}, {"n", placeholderName}, {"r", resource}});
    // One placeholder gives way, that of the first channel, even for an array. The array's further
    // channels are guarded by the span test on the next wiring.
    if (!ph.AtEnd()) {
        int32_t placeholder = ph["RefSymbols"].AsLong();
        db.Execute("DELETE FROM \"Symbols\" WHERE \"RefSymbols\" = :p", {{"p", placeholder}});
        Rows io(db, "SELECT \"RefInstance\" FROM \"I/O Symbols\" WHERE \"RefSymbols\" = :p", {{"p", placeholder}});
        // The placeholder's own link decides which instance the variable joins.
        if (!io.AtEnd()) instance = io["RefInstance"].AsLong();
        db.Execute("DELETE FROM \"I/O Symbols\" WHERE \"RefSymbols\" = :p", {{"p", placeholder}});
    }
    // A variable may already have a link row; counting first avoids adding a second one.
    Rows own(db, "SELECT count(*) AS n FROM \"I/O Symbols\" WHERE \"RefSymbols\" = :k", {{"k", refSymbols}});
    if (own["n"].AsLong())
        db.Execute("UPDATE \"I/O Symbols\" SET \"Order\" = :o WHERE \"RefSymbols\" = :k", {{"o", channel}, {"k", refSymbols}});
    else
        db.Execute("INSERT INTO \"I/O Symbols\" (\"RefSymbols\", \"RefInstance\", \"RefDevice\", \"Order\") "
                   "VALUES (:k, :i, :d, :o)",
                   {{"k", refSymbols}, {"i", instance}, {"d", device}, {"o", channel}});
    return true;
}

// The result is the reverse of WireDriverChannel's: true means refused. Go by the result and not
// by `message`, which some paths that return false leave untouched and the switch to the sibling
// device leaves filled. That switch also makes this more than a query, as it writes to the
// database.
bool CheckOutputDeviceOwner(dao::Database& db, int32_t deviceId, int32_t refSymbols, int32_t resource,
                            std::string& message) {
    Rows v(db,
           "SELECT d.\"Name\" AS \"Direction\", a.\"Name\" AS \"Attribute\" FROM \"Symbols\" s "
           "LEFT JOIN \"Direction\" d ON d.\"RefDirection\" = s.\"RefDirection\" "
           "LEFT JOIN \"Attributes\" a ON a.\"RefAttribute\" = s.\"RefAttribute\" WHERE s.\"RefSymbols\" = :k",
           {{"k", refSymbols}});
    if (v.AtEnd()) {
        message.clear();
        return false;
    }
    if (NullToText(v["Direction"], "") != "Output") return false;
    // The pattern takes names ending in "o", which covers both the "o" and the "io" devices and
    // leaves out inputs. The resource is no condition here, because the search has to find an
    // owner elsewhere; the instance with the lowest key decides.
    Rows out(db,
             "SELECT m.\"RefResource\", m.\"Refinstance\", d.\"Name\" FROM \"MatchDevices\" m JOIN \"I/O device\" d "
             "ON d.\"RefDevice\" = m.\"RefDevice\" WHERE m.\"deviceid\" = :dev AND d.\"Name\" LIKE 'spl%o' "
             "ORDER BY m.\"Refinstance\"",
             {{"dev", deviceId}});
    if (out.AtEnd()) return false;
    const int32_t owner = out["RefResource"].AsLong();
    if (owner != resource) {
        Rows name(db, "SELECT \"Name\" FROM \"Resources\" WHERE \"RefResource\" = :r", {{"r", owner}});
        std::string ownerName = name.AtEnd() ? std::string() : name["Name"].AsText();
        message = Msg(2900, {Shown(ownerName), "\r\n", Shown(ownerName)});
        return true;
    }
    const std::string device = out["Name"].AsText();
    const std::string attribute = NullToText(v["Attribute"], "");
    // Tells "SplDINTio" from "SplDINTo". The length test comes first because size() - 2 would wrap
    // around for a shorter name.
    const bool io = device.size() >= 2 && device.compare(device.size() - 2, 2, "io") == 0;
    if ((io && attribute == "Free") || (!io && attribute == "Write")) {
        message.clear();
        return false;
    }
    // Set ahead of the steps below, so that each of their refusals returns with its reason in
    // place.
    message = Msg(io ? 2901 : 2902, {"\r\n", "\r\n"});
    const int32_t instance = out["Refinstance"].AsLong();
    // A real variable on the instance rules out the switch, since it was wired under the present
    // attribute.
    Rows real(db,
              "SELECT count(*) AS n FROM \"I/O Symbols\" io JOIN \"Symbols\" s ON s.\"RefSymbols\" = io.\"RefSymbols\" "
              "WHERE io.\"RefInstance\" = :i AND s.\"RefVarInstance\" <> 4",
              {{"i", instance}});
    if (real["n"].AsLong()) return true;
    std::string sibling;
    // At this point the device does not fit the attribute, so the name is turned into its
    // counterpart: "SplBOOLio" becomes "SplBOOLo" for Write, and "SplREALo" becomes "SplREALio"
    // for Free. Other attributes stay refused.
    if (attribute == "Write") sibling = device.substr(0, device.rfind("io")) + "o";
    else if (attribute == "Free") sibling = device.substr(0, device.rfind('o')) + "io";
    else return true;
    int32_t siblingDevice = TargetDevice(db, resource, sibling);
    Rows inst(db, "SELECT count(*) AS n FROM \"Instance of device\" WHERE \"RefInstance\" = :i", {{"i", instance}});
    if (!siblingDevice || !inst["n"].AsLong()) return true;
    // The device is stored with the instance and again with each of its links, so both tables
    // change together. Index, channels and placeholders stay as they are.
    db.Execute("UPDATE \"Instance of device\" SET \"RefDevice\" = :d WHERE \"RefInstance\" = :i;"
               "UPDATE \"I/O Symbols\" SET \"RefDevice\" = :d WHERE \"RefInstance\" = :i",
               {{"d", siblingDevice}, {"i", instance}});
    return false;
}

void RemoveInstanceIfUnused(dao::Database& db, int32_t refInstance) {
    Rows held(db,
              "SELECT count(*) AS n, sum(s.\"RefVarInstance\" <> 4) AS real FROM \"I/O Symbols\" io JOIN \"Symbols\" s "
              "ON s.\"RefSymbols\" = io.\"RefSymbols\" WHERE io.\"RefInstance\" = :i",
              {{"i", refInstance}});
    // An instance with no linked symbols at all is left alone too, as is one with a real variable;
    // what goes on from here holds placeholders and nothing else.
    if (held["n"].AsLong() == 0 || held["real"].AsLong() > 0) return;
    // The symbols go first because their list is read from "I/O Symbols". With the links deleted
    // before them, the subquery would find nothing and the placeholders would stay behind.
    db.Execute("DELETE FROM \"Symbols\" WHERE \"RefVarInstance\" = 4 AND \"RefSymbols\" IN (SELECT \"RefSymbols\" FROM "
               "\"I/O Symbols\" WHERE \"RefInstance\" = :i);"
               "DELETE FROM \"I/O Symbols\" WHERE \"RefInstance\" = :i;"
               "DELETE FROM \"Instance of device\" WHERE \"RefInstance\" = :i;"
               "DELETE FROM \"Instance of Oem parameters\" WHERE \"RefInstance\" = :i",
               {{"i", refInstance}});
}

std::string ReleaseDriverChannel(dao::Database& db, int32_t refSymbols) {
    Rows v(db,
           "SELECT s.*, m.\"Index\" AS \"InstIndex\", io.\"RefInstance\" AS \"IoInstance\", io.\"Order\" AS \"IoOrder\", "
           "io.\"RefDevice\" AS \"IoDevice\" FROM \"Symbols\" s JOIN \"I/O Symbols\" io ON io.\"RefSymbols\" = s.\"RefSymbols\" "
           "JOIN \"MatchDevices\" m ON m.\"Refinstance\" = io.\"RefInstance\" WHERE s.\"RefSymbols\" = :k",
           {{"k", refSymbols}});
    // The joins give no row when the variable has no link or its instance is not among the matched
    // devices; nothing has been changed then.
    if (v.AtEnd()) return Str(2903);
    // Kept before the column is emptied, since the new placeholder takes over this text.
    const std::string wiring = NullToText(v["Wiring"], "");
    db.Execute("UPDATE \"Symbols\" SET \"Wiring\" = '' WHERE \"RefSymbols\" = :k", {{"k", refSymbols}});
    Rows order(db, "SELECT max(\"Order\") AS m FROM \"Symbols\" WHERE \"RefDefType\" = :t AND \"RefResourcePOU\" = :r",
               {{"t", v["RefDefType"]}, {"r", v["RefResourcePOU"]}});
    // Rebuilds the name WireDriverChannel searches for: "%QU3.7" on the instance with index 3
    // becomes "_IO_QU3_7". A wiring with another beginning leaves the name empty.
    const std::string prefix = wiring.rfind("%QU", 0) == 0 ? "_IO_QU" : wiring.rfind("%IU", 0) == 0 ? "_IO_IU" : "";
    const std::string name = prefix.empty() ? "" : prefix + Text(v["InstIndex"].AsLong()) + "_" + Text(ChannelOf(wiring));
    db.Execute("INSERT INTO \"Symbols\" (\"Name\", \"Wiring\", \"RefVarInstance\", \"Order\", \"RefDefType\", "
               "\"RefResourcePOU\", \"RefDirection\", \"RefAttribute\", \"RefScope\", \"SingleTextLine\", \"Alias\", "
               "\"StringSize\", \"UserAddress\", \"RefGroup\", \"IsRetain\", \"InitialValue\") VALUES (:n, :w, 4, :o, :t, "
               ":r, :d, :a, :s, :c, :al, :ss, :ua, :g, :ret, :iv)",
               {{"n", name}, {"w", wiring}, {"o", order["m"].AsLong() + 1}, {"t", v["RefDefType"]},
                {"r", v["RefResourcePOU"]}, {"d", v["RefDirection"]}, {"a", v["RefAttribute"]}, {"s", v["RefScope"]},
                {"c", NullToText(v["SingleTextLine"], "")}, {"al", NullToText(v["Alias"], "")}, {"ss", v["StringSize"]},
                {"ua", NullToText(v["UserAddress"], "")}, {"g", v["RefGroup"]}, {"ret", v["IsRetain"]},
                {"iv", NullToText(v["InitialValue"], "")}});
    // Read before the next statement, whose own INSERT would replace the last inserted key.
    const int64_t placeholder = db.LastInsertedKey();
    // The placeholder takes over the channel, device and instance of the variable's link, so the
    // channel does not stay without a holder.
    db.Execute("DELETE FROM \"I/O Symbols\" WHERE \"RefSymbols\" = :k;"
               "INSERT INTO \"I/O Symbols\" (\"RefSymbols\", \"Order\", \"RefDevice\", \"RefInstance\") VALUES (:p, :o, :d, :i)",
               {{"k", refSymbols}, {"p", placeholder}, {"o", v["IoOrder"]}, {"d", v["IoDevice"]}, {"i", v["IoInstance"]}});
    // Has to come last: a link still held by the variable would count as real use, and without the
    // new placeholder's link the instance would look empty and be left standing. If this was the
    // last real variable, the placeholder just added goes along with the instance.
    RemoveInstanceIfUnused(db, v["IoInstance"].AsLong());
    return std::string();
}

}  // namespace ferrun
