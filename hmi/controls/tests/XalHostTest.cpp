// A host of ours: loads a control module by its file, creates the control
// through the module's factory and drives it through the host interfaces.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QScreen>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <unistd.h>

#include "hmi/controls/common/XalHostInterfaces.h"
#include "hmi/controls/common/tests/XalTestImages.h"
#include "platform/registry/Registry.h"
#include "platform/usermsg/UserMessages.h"

using namespace xal;

namespace {

// Owns the library handle. The code of the controls lives in the library, so each control has to
// be released before its Module goes out of scope and closes it. When the file can't be opened or
// has no factory, create stays null; the tests assert on it and print dlerror().
struct Module {
    void* handle = nullptr;
    XalCreateControlFn create = nullptr;
    explicit Module(const char* path) {
        // RTLD_NOW makes an unresolved function fail the load here instead of at some later call.
        // RTLD_LOCAL keeps the symbols of the two modules apart: both export functions of the same
        // names, which are therefore looked up through the handle.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle) create = reinterpret_cast<XalCreateControlFn>(dlsym(handle, kXalCreateControl));
    }
    ~Module() {
        if (handle) dlclose(handle);
    }
};

// The properties the controls draw with, as a description file lists them.
const std::string kDrawnProperties =
    "P48=Line colour;COL;64,64,64\nP49=Second line colour;COL;192,192,192\nP50=Fill;COL;64,64,64\n"
    "P51=Second fill;COL;192,192,192\nP52=Border;COL;\nP53=Second border;COL;\nP56=Shadow;COL;64,64,54\n"
    "P100=Shadow place;ENU;None;None:Bottom right:Top left\nP101=Width;INT;1\n"
    "P104=Style;ENU;Solid;Solid:Dashed:Dotted\nP105=Head;ENU;None;None:Open:Filled:Notched\n"
    "P106=Head place;ENU;First;First:Last:Both\n";

// A registry store of the test's own that names a description folder with
// both description files.
struct Descriptions {
    // The process id in the name keeps test processes that run at the same time apart. Within one
    // process the name is the same each time, so two Descriptions must not be alive together: the
    // first to go would remove the folder of the other.
    std::filesystem::path root;
    Descriptions(const std::string& poly, const std::string& arrow)
        : root(std::filesystem::temp_directory_path() / ("xal-host-" + std::to_string(::getpid()))) {
        // Creates the root along with the ini folder. It has to come before the files are written,
        // as std::ofstream creates no folders.
        std::filesystem::create_directories(root / "ini");
        ::setenv("VELMORA_REGISTRY_ROOT", (root / "store").c_str(), 1);
        // Comes after the environment variable is set, so that the value lands in the test's own
        // store.
        plat::registry::WriteString(plat::registry::Hive::LocalMachine, "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2",
                                    "VelscopeIniPath", (root / "ini").string());
        // The stream is a temporary: the file is flushed and closed at the end of the statement,
        // before a control can read it.
        std::ofstream(root / "ini" / "XalPoly.INI") << poly;
        std::ofstream(root / "ini" / "XalArrow.INI") << arrow;
    }
    // Gives each object type the same full set of properties, each under its own section, so tests
    // of any of the three types can set colours, width, style and heads by the same numbers.
    Descriptions()
        : Descriptions("[XalPolygon]\n" + kDrawnProperties + "[XalPolyline]\n" + kDrawnProperties,
                       "[XalLineArrow]\n" + kDrawnProperties) {}
    ~Descriptions() {
        ::unsetenv("VELMORA_REGISTRY_ROOT");
        // Takes the store and the description files together, as both lie under the root.
        std::filesystem::remove_all(root);
    }
};

// A control of a module, of an object type, released at the end.
struct HostedControl {
    // The order matters at the end: the destructor's body releases the control first, and only
    // then is this member destroyed and the library closed.
    Module module;
    IXalControl* control = nullptr;
    HostedControl(const char* path, const char* progId, const char* objectType) : module(path) {
        if (module.create) control = module.create(progId);
        if (control) control->SetObjectType(objectType);
    }
    ~HostedControl() {
        if (control) control->Release();
    }
};

// Copies the text the control hands over and frees it with std::free, since the caller owns it. A
// null text reads as an empty string, so a comparison with "" holds for both.
std::string Points(IXalControl& control) {
    char* text = nullptr;
    control.GetPoints(&text);
    std::string points = text ? text : "";
    std::free(text);
    return points;
}

}  // namespace

TEST(XalHost, ThePolygonControlRoundTripsItsPointsAndDraws) {
    Descriptions descriptions;
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    // The factory answers null for the program id of the line arrow, which the other module
    // serves.
    EXPECT_EQ(module.create("XalCOMLine.XalCOMLine.1"), nullptr);
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    ASSERT_NE(control, nullptr);

    // Before the object type nothing is kept.
    Rect position;
    control->SetPoints("1,1;2,2", &position);
    EXPECT_EQ(Points(*control), "");

    // The upper-case name stands for the same type as XalPolygon: type names are matched without
    // regard to case. From here on points are kept.
    control->SetObjectType("XALPOLYGON");
    control->SetPoints("10,20;30,40;50,20", &position);
    EXPECT_EQ(position, (Rect{10, 20, 50, 40}));
    EXPECT_EQ(Points(*control), "10,20;30,40;50,20");

    control->SetProperty(50, "0,128,255");
    control->SetProperty(52, "255,0,0");
    control->SetProperty(101, "2");
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The index chooses what is drawn: 1 gives the handles, -1 the shape itself. The handles
        // go first here, and the shape drawn afterwards leaves their outer parts alone, so the box
        // at y 17 can still be checked below.
        control->Draw(painter, {position.left, position.top, position.right, position.bottom}, 1);
        EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::white));  // the handles only, at the edges
        control->Draw(painter, {position.left, position.top, position.right, position.bottom}, -1);
    }
    xal_test::SaveArtifact(image, "XalPolyControl.png");
    // The triangle is (10, 20), (50, 20), (30, 40). At y 25 it spans x 15 to 45, so (30, 25) is
    // well inside, while the border of width 2 takes rows 20 and 21 of the top edge.
    EXPECT_EQ(image.pixelColor(30, 25), QColor(0, 128, 255));  // inside
    EXPECT_EQ(image.pixelColor(30, 21), QColor(255, 0, 0));    // the border, inside the edge
    EXPECT_EQ(image.pixelColor(20, 19), QColor(Qt::white));    // nothing outside it
    EXPECT_EQ(image.pixelColor(30, 17), QColor(Qt::black));    // the top handle's box, inverted
    control->Release();
}

// The polygon's colours read as colour texts are: three numbers, each
// taken modulo 256; any other count of commas is the default colour; a
// border without colour takes the fill's, even when the fill has none.
TEST(XalHost, ThePolygonReadsItsColourTextsAsTheDescriptionMeansThem) {
    Descriptions descriptions;
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    const struct {
        const char* fill;
        const char* border;
        QColor inside, edge;
    } cases[] = {
        {"1,2", "255,0,0", QColor(64, 64, 64), QColor(255, 0, 0)},
        {"1,2,3,4", "255,0,0", QColor(64, 64, 64), QColor(255, 0, 0)},
        {"300,0,0", "", QColor(44, 0, 0), QColor(44, 0, 0)},
        {"-1,-1,-1", "", QColor(Qt::white), QColor(64, 64, 64)},
        {"0,255,0", "-1,-1,-1", QColor(0, 255, 0), QColor(0, 255, 0)},
    };
    for (const auto& c : cases) {
        // A new control for each case, so that no colour carries over from the one before. In the
        // third case 300 modulo 256 is 44, and the empty border text makes the edge 44, 0, 0 as
        // well.
        IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
        ASSERT_NE(control, nullptr);
        control->SetObjectType("XalPolygon");
        Rect position;
        control->SetPoints("10,10;50,10;50,50;10,50", &position);
        control->SetProperty(50, c.fill);
        control->SetProperty(52, c.border);
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            control->Draw(painter, {position.left, position.top, position.right, position.bottom}, -1);
        }
        // The shape is a square from 10 to 50: (30, 30) is its centre and (10, 30) lies on its
        // left edge.
        EXPECT_EQ(image.pixelColor(30, 30), c.inside) << c.fill << " / " << c.border;
        EXPECT_EQ(image.pixelColor(10, 30), c.edge) << c.fill << " / " << c.border;
        control->Release();
    }
}

TEST(XalHost, ThePolygonControlIsDrawnWithTheMouseAndResizedInProportion) {
    Descriptions descriptions;
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    ASSERT_NE(control, nullptr);
    control->SetObjectType("XalPolygon");
    // A press reports the left button as held, its release reports nothing held. Both carry the
    // same position, so the pair counts as a click and not as a drag.
    auto click = [&](int x, int y) {
        control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(x, y));
        control->WindowMessage(kXalLeftUp, 0, XalMousePosition(x, y));
    };
    click(10, 20);
    EXPECT_TRUE(control->WindowMessage(kXalMouseMove, 0, XalMousePosition(30, 40)));
    click(30, 40);
    click(50, 20);
    // The third click was the first press of this double click and has already added (50, 20). The
    // double click itself only finishes the shape, which therefore has three points and not four.
    EXPECT_TRUE(control->WindowMessage(kXalLeftDoubleClick, kXalLeftHeld, XalMousePosition(50, 20)));
    EXPECT_EQ(Points(*control), "10,20;30,40;50,20");

    // Handle 5 (bottom right) dragged with Shift: 40 x 20 becomes 80 x 40.
    EXPECT_TRUE(control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(50, 40)));
    // The mouse moves 40 right but only 5 down. The larger movement leads: the width goes from 40
    // to 80, and the height follows in proportion from 20 to 40, so the bottom edge ends at 60 and
    // not at 45.
    control->WindowMessage(kXalMouseMove, kXalLeftHeld | kXalShiftHeld, XalMousePosition(90, 45));
    control->WindowMessage(kXalLeftUp, 0, XalMousePosition(90, 45));
    control->SetProperty(50, "0,128,255");
    QImage image(100, 70, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        control->Draw(painter, {10, 20, 90, 60}, -1);
    }
    xal_test::SaveArtifact(image, "XalPolyControlEdited.png");
    // The stretched triangle is (10, 20), (90, 20), (50, 60). At y 55 it spans x 45 to 55; at y 50
    // its left edge is at x 40, so x 20 lies outside. Without the stretch both rows would be below
    // the shape.
    EXPECT_EQ(image.pixelColor(50, 55), QColor(0, 128, 255));  // inside the stretched triangle
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::white));    // beside its left edge
    control->Release();
}

// Each control reads the variable records of its object type from its
// description file in the folder the registry store names.
TEST(XalHost, TheControlsServeTheVariableRecordsOfTheirDescriptionFileAndRegisterThemselves) {
    Descriptions descriptions(
        "[XalPolygon]\nV1=Fill;Analog\nV4=Blink;Digital\n[ObjectsRegistry]\nObjectsTexts=Polygon;Polyline\nObjectsEdits=\n",
        "[Arrow]\nV2=Colour;Digital\n");
    struct Case {
        const char* module;
        const char* progId;
        const char* type;
        std::vector<std::string> texts;
    };
    // The polygon's records are numbered 1 and 4, so a record's place in the list and its id are
    // different things. The lower-case type still finds the section [XalPolygon].
    for (const Case& c : {Case{XALPOLY_MODULE, "XalPolyCtrl.XalPolyCtrl.1", "xalpolygon", {"Fill;Analog", "Blink;Digital"}},
                          Case{XALLINEARROW_MODULE, "XalCOMLine.XalCOMLine.1", "Arrow", {"Colour;Digital"}}}) {
        Module module(c.module);
        ASSERT_NE(module.create, nullptr) << dlerror();
        IXalControl* control = module.create(c.progId);
        control->SetObjectType(c.type);
        long count = -1;
        control->GetVariableCount(&count);
        ASSERT_EQ(count, long(c.texts.size())) << c.progId;
        // Positions count from 1 up to and including the count; the id to use with
        // SetVariableValue comes back from GetVariableInfo.
        for (long position = 1; position <= count; ++position) {
            char* text = nullptr;
            long id = 0, value = -1;
            control->GetVariableInfo(position, &text, &id, &value);
            EXPECT_EQ(std::string(text ? text : ""), c.texts[size_t(position - 1)]);
            EXPECT_EQ(value, 0);
            std::free(text);
            // The first record gets 41 and the second, where there is one, 42. So 41 is in use in
            // both modules and 99 in neither, which the checks after the loop rely on.
            control->SetVariableValue(id, 40 + position);
        }
        long used = -1;
        control->IsValueUsed(41, &used);
        EXPECT_EQ(used, 1);
        control->IsValueUsed(99, &used);
        EXPECT_EQ(used, 0);
        control->Release();
    }

    // Self-registration: the class key names the module; the description's
    // object lists are copied under it, an empty one left out.
    Module poly(XALPOLY_MODULE);
    // Looked up through this module's handle, because the other module exports a function of the
    // same name. It returns 0 on success.
    auto reg = reinterpret_cast<long (*)()>(dlsym(poly.handle, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg(), 0);
    using plat::registry::Hive;
    const std::string cls = "SOFTWARE\\Classes\\CLSID\\{AB875EA9-FC5E-438a-AE32-A1B41C6EB987}";
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\InprocServer32", ""), std::string(XALPOLY_MODULE));
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\ObjectsTexts", ""), "Polygon;Polyline");
    EXPECT_FALSE(plat::registry::KeyExists(Hive::LocalMachine, cls + "\\ObjectsEdits"));
    // The program id without a version leads to the one with its version through CurVer.
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, "SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl\\CurVer", ""),
              "XalPolyCtrl.XalPolyCtrl.1");

    // Registering twice gives the same store; unregistering leaves none of
    // the class's keys, and the other class's keys stay.
    auto storeText = [] {
        // Reads the raw bytes of the hive's file, so the comparison below covers the whole store,
        // its order and layout included, and not just the values a test would think of asking for.
        std::ifstream in(plat::registry::HiveFile(Hive::LocalMachine), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string once = storeText();
    EXPECT_EQ(reg(), 0);
    EXPECT_EQ(storeText(), once);
    // The class key is written anew each time: an object list the
    // description no longer holds goes with it.
    std::ofstream(descriptions.root / "ini" / "XalPoly.INI") << "[XalPolygon]\n[ObjectsRegistry]\nObjectsEdits=Edit\n";
    // The module is still loaded from before, so this shows that the description file is read at
    // each registration. ObjectsTexts was written by the earlier calls and has to go;
    // ObjectsEdits, left out while it was empty, now appears.
    EXPECT_EQ(reg(), 0);
    EXPECT_FALSE(plat::registry::KeyExists(Hive::LocalMachine, cls + "\\ObjectsTexts"));
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\ObjectsEdits", ""), "Edit");
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\InprocServer32", ""), std::string(XALPOLY_MODULE));
    Module arrow(XALLINEARROW_MODULE);
    auto arrowReg = reinterpret_cast<long (*)()>(dlsym(arrow.handle, "DllRegisterServer"));
    auto unreg = reinterpret_cast<long (*)()>(dlsym(poly.handle, "DllUnregisterServer"));
    ASSERT_NE(arrowReg, nullptr);
    ASSERT_NE(unreg, nullptr);
    // The line arrow is registered before the polygon is unregistered, so that there are keys of
    // another class for the removal to leave alone.
    EXPECT_EQ(arrowReg(), 0);
    EXPECT_EQ(unreg(), 0);
    // Parent and child keys are both listed: the class key, the subkeys under it and the two
    // program ids have to go.
    for (const std::string& gone : {cls, cls + "\\ObjectsTexts", cls + "\\Implemented Categories",
                                    std::string("SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl"),
                                    std::string("SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl.1\\CLSID")})
        EXPECT_FALSE(plat::registry::KeyExists(Hive::LocalMachine, gone)) << gone;
    EXPECT_TRUE(plat::registry::KeyExists(
        Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID\\{4DAFB523-7832-47e7-9F0D-6DBC18C6AC8B}\\InprocServer32"));
    EXPECT_EQ(unreg(), 0) << "again, with nothing left to remove";
}

// Each module may be unloaded only while none of its controls is alive;
// the other module's controls do not hold it.
TEST(XalHost, AModuleMayBeUnloadedOnlyWithoutLiveControls) {
    Descriptions descriptions("[XalPolygon]\n", "[Arrow]\n");
    Module poly(XALPOLY_MODULE), arrow(XALLINEARROW_MODULE);
    using CanUnload = long (*)();
    // DllCanUnloadNow returns 0 (S_OK) when the module may be unloaded and 1 (S_FALSE) while it
    // may not.
    auto polyCanUnload = reinterpret_cast<CanUnload>(dlsym(poly.handle, "DllCanUnloadNow"));
    auto arrowCanUnload = reinterpret_cast<CanUnload>(dlsym(arrow.handle, "DllCanUnloadNow"));
    ASSERT_NE(polyCanUnload, nullptr);
    ASSERT_NE(arrowCanUnload, nullptr);
    EXPECT_EQ(polyCanUnload(), 0);
    IXalControl* first = poly.create("XalPolyCtrl.XalPolyCtrl.1");
    IXalControl* second = poly.create("XalPolyCtrl.XalPolyCtrl.1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Creating the controls is enough to hold the module; no object type has been set. With two
    // alive, releasing the first still gives 1, and only the second release brings the answer back
    // to 0.
    EXPECT_EQ(polyCanUnload(), 1);
    EXPECT_EQ(arrowCanUnload(), 0);
    first->Release();
    EXPECT_EQ(polyCanUnload(), 1);
    second->Release();
    EXPECT_EQ(polyCanUnload(), 0);
    IXalControl* line = arrow.create("XalCOMLine.XalCOMLine.1");
    ASSERT_NE(line, nullptr);
    // The same check the other way round: a live line arrow holds its own module and leaves the
    // polygon's free.
    EXPECT_EQ(arrowCanUnload(), 1);
    EXPECT_EQ(polyCanUnload(), 0);
    line->Release();
    EXPECT_EQ(arrowCanUnload(), 0);
}

TEST(XalHost, TheLineArrowControlDrawsItsLineWithAFilledHead) {
    Descriptions descriptions;
    Module module(XALLINEARROW_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    EXPECT_EQ(module.create("XalPolyCtrl.XalPolyCtrl.1"), nullptr);
    IXalControl* control = module.create("XalCOMLine.XalCOMLine.1");
    ASSERT_NE(control, nullptr);
    Rect position;
    // Unlike the polygon control, which drops points until it knows its type, the line arrow keeps
    // them at once.
    control->SetPoints("10,30;80,30", &position);  // works before the object type
    EXPECT_EQ(Points(*control), "10,30;80,30");
    EXPECT_EQ(position, (Rect{10, 30, 80, 32}));  // a flat line gets 2 pixels of height
    control->SetObjectType("XalLineArrow");
    control->SetProperty(48, "0,0,0");
    control->SetProperty(101, "2");
    // An enumerated property is set by its index in the description's list, counted from 0: in
    // None:Open:Filled:Notched, 2 is Filled, and in First:Last:Both below, 1 is Last.
    control->SetProperty(105, "2");  // filled
    control->SetProperty(106, "1");  // at the last end
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        control->Draw(painter, position, -1);
    }
    xal_test::SaveArtifact(image, "XalLineArrowControl.png");
    EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::black));  // the line
    EXPECT_EQ(image.pixelColor(80, 30), QColor(Qt::black));  // the tip
    // The tip is at x 80 and this pixel lies 9 back from it and 4 above the line. A line of width
    // 2 along y 30 doesn't reach row 26, so only the head can have painted it.
    EXPECT_EQ(image.pixelColor(71, 26), QColor(Qt::black));  // the head's base, wider than the line
    // Five pixels beyond the tip: nothing may be drawn past the end point.
    EXPECT_EQ(image.pixelColor(85, 30), QColor(Qt::white));
    control->Release();
}

// The line arrow draws its dotted style with its own dots: half a pixel
// further up and left than the polyline's, the last one the truncated box
// of the end point.
TEST(XalHost, TheLineArrowControlDrawsItsOwnDots) {
    Descriptions descriptions;
    HostedControl hosted(XALLINEARROW_MODULE, "XalCOMLine.XalCOMLine.1", "XalLineArrow");
    ASSERT_NE(hosted.control, nullptr) << dlerror();
    IXalControl* control = hosted.control;
    Rect position;
    control->SetPoints("5,10;45,10", &position);
    control->SetProperty(48, "0,0,0");
    control->SetProperty(101, "3");
    control->SetProperty(104, "2");  // dotted
    control->SetProperty(105, "0");  // no heads
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        control->Draw(painter, position, -1);
    }
    xal_test::SaveArtifact(image, "XalLineArrowDotted.png");
    // The first dot covers x 4..7 and y 8..11, the last two x 40..45.
    auto painted = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
    // The painted pixels lie at the first dot's left and top edges, and x 3 and x 8 are the
    // columns just outside it. Together they pin its place, so a shift of one pixel to either side
    // fails.
    EXPECT_TRUE(painted(4, 10));
    EXPECT_TRUE(painted(6, 8));
    EXPECT_FALSE(painted(3, 10));
    EXPECT_FALSE(painted(8, 10));
    EXPECT_TRUE(painted(45, 9));  // the middle row of the end dot, 8..10
    EXPECT_FALSE(painted(46, 9));
}

TEST(XalHost, ThePropertyRecordsOfTheDescriptionReachTheHost) {
    // The default of the enumerated property is given as a name here; the host gets its index
    // instead. Dash is the second of Solid:Dash:Dot, so its value reads "1". The file for the
    // other module stays empty.
    Descriptions descriptions("[XalPolygon]\nP101=Width;INT;2\nP104=Style;ENU;Dash;Solid:Dash:Dot\n", "");
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    long count = -1;
    control->GetPropertyCount(&count);
    // The records belong to an object type, so before SetObjectType there is nothing to count.
    EXPECT_EQ(count, 0) << "no object yet";
    control->SetObjectType("XalPolygon");
    control->GetPropertyCount(&count);
    ASSERT_EQ(count, 2);

    struct Info {
        int32_t id, isDefault;
        std::string name, type, value, enumeration;
    };
    // Fetches one record by its position, counted from 1, and copies the four texts before freeing
    // them, as they belong to the caller. A null text becomes "?", so the check below that the
    // width has an empty enumeration also shows that it is not null.
    auto info = [&](long position) {
        XalPropertyInfo raw;
        control->GetPropertyInfo(position, &raw);
        Info got{raw.id, raw.isDefault, raw.name ? raw.name : "?", raw.type ? raw.type : "?",
                 raw.value ? raw.value : "?", raw.enumeration ? raw.enumeration : "?"};
        for (char* text : {raw.name, raw.type, raw.value, raw.enumeration}) std::free(text);
        return got;
    };
    Info style = info(2);
    EXPECT_EQ(style.id, 104);
    EXPECT_EQ(style.isDefault, 1);
    EXPECT_EQ(style.name, "Style");
    EXPECT_EQ(style.type, "ENU");
    EXPECT_EQ(style.value, "1");
    // The colons of the description file become line feeds in the text handed to the host.
    EXPECT_EQ(style.enumeration, "Solid\nDash\nDot");
    EXPECT_EQ(info(1).enumeration, "");

    control->SetProperty(104, "2");
    EXPECT_EQ(info(2).value, "2");
    EXPECT_EQ(info(2).isDefault, 0);
    // The width set after the shape is limited to half its smaller side.
    Rect position;
    control->SetPoints("0,0;20,0;20,10", &position);
    // The rectangle is 20 x 10, so the limit is 10 / 2 = 5. The points have to be set first, since
    // the limit comes from the shape, and the value stored is the limited one.
    control->SetProperty(101, "50");
    EXPECT_EQ(info(1).value, "5");
    EXPECT_EQ(info(1).isDefault, 0);
    // The description has no property 7, so setting it changes nothing and adds no record.
    control->SetProperty(7, "ignored");
    control->GetPropertyCount(&count);
    EXPECT_EQ(count, 2);
    XalPropertyInfo untouched;
    // Position 3 lies past the two records; the structure has to stay as it was constructed, with
    // a null name.
    control->GetPropertyInfo(3, &untouched);
    EXPECT_EQ(untouched.name, nullptr);
    control->Release();
}

TEST(XalHost, AMissingProductKeyIsShownAndTheControlStillWorks) {
    // No Descriptions here: the store is pointed at a folder to which nothing has been written, so
    // the product key can't be found.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("xal-nokey-" + std::to_string(::getpid()));
    ::setenv("VELMORA_REGISTRY_ROOT", root.c_str(), 1);
    for (const char* path : {XALPOLY_MODULE, XALLINEARROW_MODULE}) {
        Module module(path);
        ASSERT_NE(module.create, nullptr) << dlerror();
        // Each module keeps its own receiver of messages, so it is set through the handle of the
        // module under test.
        auto setMessages =
            reinterpret_cast<void (*)(plat::usermsg::IUserMessages*)>(dlsym(module.handle, "XalSetUserMessages"));
        ASSERT_NE(setMessages, nullptr);
        plat::usermsg::CollectingMessages messages;
        setMessages(&messages);
        IXalControl* control = module.create(path == std::string(XALPOLY_MODULE) ? "XalPolyCtrl.XalPolyCtrl.1"
                                                                                  : "XalCOMLine.XalCOMLine.1");
        control->SetObjectType("XalPolygon");
        // Exactly one message for setting the type: a missing key must not be reported again for
        // each thing the control wanted to read.
        ASSERT_EQ(messages.Entries().size(), 1u) << path;
        EXPECT_EQ(messages.Entries()[0].text, "RegOpenKeyEx returned error");
        EXPECT_EQ(messages.Entries()[0].caption, "error");
        EXPECT_EQ(messages.Entries()[0].flags, plat::usermsg::MB_OK);
        long count = -1;
        control->GetPropertyCount(&count);
        EXPECT_EQ(count, 0);
        Rect position;
        control->SetPoints("10,10;40,10;40,30", &position);
        // Only the first point is compared, because the same three points go to both kinds of
        // control and one of them draws a line between two ends.
        EXPECT_EQ(Points(*control).substr(0, 5), "10,10");
        control->Release();

        // The key without the folder's value: no message.
        messages.Clear();
        // Writing some other value creates the key, so opening it now succeeds and only the value
        // that names the folder is missing.
        ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                                "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "Other", "x"));
        control = module.create(path == std::string(XALPOLY_MODULE) ? "XalPolyCtrl.XalPolyCtrl.1"
                                                                     : "XalCOMLine.XalCOMLine.1");
        control->SetObjectType("XalPolygon");
        EXPECT_TRUE(messages.Entries().empty());
        control->Release();
        // The module holds a pointer to the local messages object, so the pointer is taken back
        // before that object goes out of scope at the end of the pass.
        setMessages(nullptr);
        // Removes the key written above. Without this the second module would find it and its
        // first half would see no message.
        std::filesystem::remove_all(root);
    }
    ::unsetenv("VELMORA_REGISTRY_ROOT");
}

namespace {

// For the steps whose answer a test doesn't check. The flags default to no button and no key held,
// as for a plain mouse move or a release.
void Send(IXalControl& c, unsigned message, int x, int y, unsigned long flags = 0) {
    c.WindowMessage(message, flags, XalMousePosition(x, y));
}

// The cursor is chosen while the message is handled, so the message goes first and Cursor() is
// read afterwards. The expectation also demands that the control took the message.
int CursorAt(IXalControl& c, int x, int y) {
    EXPECT_TRUE(c.WindowMessage(kXalSetCursor, 0, XalMousePosition(x, y)));
    return c.Cursor();
}

// A polygon or polyline control of the module loaded from its file, with
// the descriptions in place.
struct HostedPoly {
    // Members are built in this order and destroyed in reverse: the description files exist before
    // the module is loaded and outlive it. The control goes before both, released in the
    // destructor's body.
    Descriptions descriptions;
    Module module{XALPOLY_MODULE};
    IXalControl* control = nullptr;
    explicit HostedPoly(const char* type) {
        if (module.create) control = module.create("XalPolyCtrl.XalPolyCtrl.1");
        if (control) control->SetObjectType(type);
    }
    ~HostedPoly() {
        if (control) control->Release();
    }
};

// The application the windows of in-place editing need.
QGuiApplication& GuiApp() {
    // QGuiApplication keeps references to argc and argv, so both must last as long as it does; as
    // locals they would be gone after this function returns.
    static int argc = 1;
    static char name[] = "xal-host-tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so it is created at the first call and shared
    // by the later tests. It is not deleted and lives until the process ends.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    return *static_cast<QGuiApplication*>(QGuiApplication::instance());
}

// A host window of a grey background.
class GreyWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(0, 0, width(), height()), QColor(192, 192, 192)); }
};

// The host's view: a window scrolled by `scroll`, in which a control active
// in place opens its own window.
struct HostView : IXalInPlaceSite {
    QGuiApplication& app = GuiApp();  // before the window
    GreyWindow window;
    Point scroll{0, 0};
    HostView() {
        window.resize(200, 150);
        window.show();
    }
    QWindow* GetHostWindow() override { return &window; }
    Point GetScrollPosition() override { return scroll; }
    // What the view shows now, its child windows drawn over it.
    QImage Grab() {
        // Lets pending show, move and paint events run first; otherwise the picture could show the
        // windows as they were before the last change.
        QCoreApplication::processEvents();
        const auto grab = [](QWindow& w) {
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        QImage image = grab(window);
        QPainter painter(&image);
        // Each visible child is grabbed separately and painted at its position, which is relative
        // to the parent. Pixel positions in the result are thus positions in the view.
        for (QWindow* child : window.findChildren<QWindow*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) painter.drawImage(child->position(), grab(*child));
        return image;
    }
};

// Has the same default size and format as Drawn, so comparing the two images tells whether a
// control painted anything at all.
QImage Blank(int width = 100, int height = 70) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Draws into the control's current rectangle, so pixel positions in the image are the host's
// positions. As with Draw, index -1 stands for the shape and 1 for its handles.
QImage Drawn(IXalControl& c, int lindex, int width = 100, int height = 70) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    c.Draw(painter, c.PositionRect(), lindex);
    return image;
}

}  // namespace

TEST(XalHost, ThePolygonDesignerShowsItsPreviewHandlesAndCursors) {
    HostedPoly host("XalPolygon");
    ASSERT_NE(host.control, nullptr) << dlerror();
    IXalControl* control = host.control;
    Send(*control, kXalLeftDown, 10, 20, kXalLeftHeld);
    Send(*control, kXalLeftUp, 10, 20);
    Send(*control, kXalLeftDown, 60, 20, kXalLeftHeld);
    Send(*control, kXalLeftUp, 60, 20);
    Send(*control, kXalMouseMove, 40, 50);
    // Two points are set and the mouse has moved on without a press. The rectangle already takes
    // in the mouse: its bottom is 50, although both points lie at y 20.
    EXPECT_EQ(control->PositionRect(), (Rect{10, 20, 60, 50}));
    QImage preview = Drawn(*control, -1);
    xal_test::SaveArtifact(preview, "XalPolyPreview.png");
    EXPECT_EQ(preview.pixelColor(35, 20), QColor(255, 0, 0)) << "the points entered, joined in red";
    // The band runs from the last point (60, 20) to the mouse (40, 50), and (50, 35) is its
    // midpoint. The white pixel checked next lies inside the triangle being drawn: the preview is
    // not filled.
    EXPECT_EQ(preview.pixelColor(50, 35), QColor(0, 0, 0)) << "the rubber band to the mouse";
    EXPECT_EQ(preview.pixelColor(30, 35), QColor(Qt::white));

    Send(*control, kXalLeftDown, 40, 50, kXalLeftHeld);
    Send(*control, kXalLeftUp, 40, 50);
    EXPECT_TRUE(control->WindowMessage(kXalLeftDoubleClick, kXalLeftHeld, XalMousePosition(40, 50)));
    control->SetProperty(50, "0,128,255");
    // The handles are on the image first and the shape is painted over them, so what is checked of
    // the handles must lie outside the fill.
    QImage handles = Drawn(*control, 1);
    {
        QPainter painter(&handles);
        control->Draw(painter, control->PositionRect(), -1);
    }
    xal_test::SaveArtifact(handles, "XalPolySelected.png");
    // Handle 1 sits at (10, 20), and its box reaches 3 pixels up and left, to (7, 17).
    EXPECT_EQ(handles.pixelColor(7, 17), QColor(0, 0, 0)) << "handle 1, inverted";
    // The handles belong to the rectangle and not to the points: no vertex lies at (60, 50), as
    // the triangle's lowest one is at (40, 50).
    EXPECT_EQ(handles.pixelColor(60, 50), QColor(0, 0, 0)) << "handle 5 at the bottom right";
    EXPECT_EQ(handles.pixelColor(40, 30), QColor(0, 128, 255));

    const struct {
        int x, y;
        int cursor;
    } cursors[] = {
        {10, 20, Qt::SizeFDiagCursor}, {35, 21, Qt::SizeVerCursor}, {59, 20, Qt::SizeBDiagCursor},
        {60, 35, Qt::SizeHorCursor},   {40, 30, Qt::SizeAllCursor}, {15, 45, Qt::ArrowCursor},
    };
    // The first four positions lie on the corners and sides of the rectangle, up to one pixel off.
    // (40, 30) is inside the triangle and offers to move it. (15, 45) is in the rectangle but
    // beside the triangle, which spans x 35 to 43 at that row, so the arrow stays.
    for (const auto& c : cursors) EXPECT_EQ(CursorAt(*control, c.x, c.y), c.cursor) << c.x << "," << c.y;

    unsigned hit = 99;
    // The query fails when its first argument is 2 and answers when it is 1. The start value 99
    // shows that the successful call really writes the result.
    EXPECT_EQ(control->QueryHitPoint(2, control->PositionRect(), {40, 30}, 3, &hit), kXalFail);
    EXPECT_EQ(control->QueryHitPoint(1, control->PositionRect(), {40, 30}, 3, &hit), 0);
    EXPECT_EQ(hit, kXalHit);
    // The same point that gave the arrow cursor: the hit test goes by the shape and not by its
    // rectangle.
    control->QueryHitPoint(1, control->PositionRect(), {15, 45}, 3, &hit);
    EXPECT_EQ(hit, kXalOutside);
}

TEST(XalHost, VerticesAreMovedInsertedAndRemovedInPlace) {
    Descriptions descriptions;
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    // The verb needs a shape and then a site, and the answers differ: kXalFalse without a shape,
    // kXalFail with a shape but no site, 0 once both are there.
    EXPECT_EQ(control->DoVerb(kXalOpenVerb), kXalFalse) << "nothing to edit yet";
    control->SetObjectType("XalPolyline");
    Rect position;
    control->SetPoints("10,10;50,10;50,30;10,30", &position);
    EXPECT_EQ(control->DoVerb(kXalOpenVerb), kXalFail) << "no site to edit in";
    HostView view;
    // The control is given a pointer to the view, so the view has to stay alive until the editing
    // has ended, as it does here until after the release.
    control->SetInPlaceSite(&view);
    EXPECT_EQ(control->DoVerb(kXalOpenVerb), 0);

    // Positions relative to the control: the second vertex dragged right.
    EXPECT_TRUE(control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(41, 1)));
    // The control is at (10, 10), so its second vertex (50, 10) is at (40, 0) here; the press one
    // pixel off still takes it. The vertex goes to the mouse itself, 10 + 60 = 70, and the pixel
    // between press and vertex is not carried along.
    EXPECT_TRUE(control->WindowMessage(kXalMouseMove, kXalLeftHeld, XalMousePosition(60, 0)));
    EXPECT_TRUE(control->WindowMessage(kXalLeftUp, 0, XalMousePosition(60, 0)));
    EXPECT_EQ(Points(*control), "10,10;70,10;50,30;10,30");
    EXPECT_EQ(control->PositionRect(), (Rect{10, 10, 70, 30}));

    // Ctrl on the closing segment (last to first vertex) inserts before the first.
    EXPECT_FALSE(control->WindowMessage(kXalLeftDown, kXalLeftHeld | kXalCtrlHeld, XalMousePosition(0, 10)));
    // (0, 10) is (10, 20) in the host's view, halfway between the last vertex (10, 30) and the
    // first (10, 10). The new vertex becomes the first and the others move up by one.
    control->WindowMessage(kXalLeftUp, 0, XalMousePosition(0, 10));
    EXPECT_EQ(Points(*control), "10,20;10,10;70,10;50,30;10,30");

    // The own window shows the vertex boxes; the host's drawing does not.
    EXPECT_EQ(Drawn(*control, -1), Blank());
    QImage image = view.Grab();
    xal_test::SaveArtifact(image, "XalPolyVertexEditing.png");
    // The vertex lies on the left edge of the window, at (0, 10) within it, so the pixel checked
    // is taken a little to the right, at (1, 8), in the part of the box that falls inside the
    // window.
    EXPECT_EQ(image.pixelColor(11, 18), QColor(Qt::black)) << "the inserted vertex's box, in the window at (10, 10)";

    // Ctrl+Alt and the right button remove a vertex; a shape of three keeps them all.
    const unsigned long remove = kXalCtrlHeld | kXalAltHeld;
    EXPECT_TRUE(control->WindowMessage(kXalRightDown, remove, XalMousePosition(60, 0)));
    // The vertex (70, 10) was the rightmost one. Removing it moves the right edge back, but the
    // top-left corner stays at (10, 10), so the relative positions used below keep their meaning.
    EXPECT_EQ(Points(*control), "10,20;10,10;50,30;10,30");
    // With Ctrl alone the message still counts as handled, but the vertices stay as they are.
    EXPECT_TRUE(control->WindowMessage(kXalRightDown, kXalCtrlHeld, XalMousePosition(0, 10))) << "Alt missing";
    EXPECT_EQ(Points(*control), "10,20;10,10;50,30;10,30");
    control->WindowMessage(kXalRightDown, remove, XalMousePosition(0, 10));
    EXPECT_EQ(Points(*control), "10,10;50,30;10,30");
    // (0, 0) is the vertex (10, 10) and both keys are held, so only the limit of three vertices
    // keeps it.
    control->WindowMessage(kXalRightDown, remove, XalMousePosition(0, 0));
    EXPECT_EQ(Points(*control), "10,10;50,30;10,30") << "a triangle keeps its vertices";

    control->InPlaceDeactivate();
    EXPECT_TRUE(control->WindowMessage(kXalSetCursor, 0, XalMousePosition(10, 10)));
    control->Release();
}

TEST(XalHost, TheLineArrowIsDrawnWithTheMouseAndItsEndsDragged) {
    Descriptions descriptions;
    Module module(XALLINEARROW_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    // Makes a line arrow without points, ready to be drawn with the mouse. The caller releases it.
    auto fresh = [&] {
        IXalControl* c = module.create("XalCOMLine.XalCOMLine.1");
        c->SetObjectType("XalLineArrow");
        return c;
    };
    IXalControl* control = fresh();
    Rect position;
    control->SetPoints("10,10;10,50", &position);
    // A vertical line has no width of its own, so the rectangle gets 2 pixels, from 10 to 12. The
    // points themselves stay at x 10, as the text read back shows.
    EXPECT_EQ(position, (Rect{10, 10, 12, 50}));
    EXPECT_EQ(Points(*control), "10,10;10,50");
    control->Release();

    // Press, drag, release.
    control = fresh();
    // The press only sets the first end, so nothing has to be redrawn and the answer is false; the
    // move, which changes the line, answers true.
    EXPECT_FALSE(control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(20, 20)));
    EXPECT_TRUE(control->WindowMessage(kXalMouseMove, kXalLeftHeld, XalMousePosition(80, 50)));
    EXPECT_EQ(control->PositionRect(), (Rect{20, 20, 80, 50}));
    EXPECT_TRUE(control->WindowMessage(kXalLeftUp, 0, XalMousePosition(80, 50)));
    EXPECT_EQ(Points(*control), "20,20;80,50");
    control->Release();

    // Two clicks: after a release within 5 x 5 the second end follows the mouse.
    control = fresh();
    Send(*control, kXalLeftDown, 20, 20, kXalLeftHeld);
    Send(*control, kXalMouseMove, 22, 20, kXalLeftHeld);
    // The release is 2 pixels from the press, so it counts as a click: the line isn't finished and
    // the answer is false, unlike after the drag above.
    EXPECT_FALSE(control->WindowMessage(kXalLeftUp, 0, XalMousePosition(22, 20)));
    // No button is held here; the second end follows all the same, as the first click has started
    // the line.
    Send(*control, kXalMouseMove, 70, 24);
    EXPECT_TRUE(control->WindowMessage(kXalRightDown, 0, XalMousePosition(70, 24)));
    EXPECT_EQ(control->PositionRect(), (Rect{})) << "the right button keeps only the first end";
    Send(*control, kXalMouseMove, 70, 23, kXalShiftHeld);  // Shift: onto the horizontal
    // The move went 50 right and 3 down, so Shift put the end on the horizontal, at (70, 20). This
    // press carries no Shift and lies at y 23, yet the end stays where the move put it.
    Send(*control, kXalLeftDown, 70, 23, kXalLeftHeld);
    EXPECT_TRUE(control->WindowMessage(kXalLeftUp, 0, XalMousePosition(70, 23)));
    EXPECT_EQ(Points(*control), "20,20;70,20");
    control->Release();

    // A diagonal of width 5 without heads: its second end dragged with
    // Shift stays on the 45 degree line through the press ends.
    control = fresh();
    control->SetProperty(101, "5");
    // Without heads the rectangle's margin comes from the line's width alone, which the numbers
    // below depend on.
    control->SetProperty(105, "0");
    control->SetProperty(48, "0,0,0");
    control->SetPoints("0,0;40,40", &position);
    EXPECT_EQ(CursorAt(*control, 40, 40), Qt::SizeFDiagCursor);
    // (20, 21) is a pixel off the middle of the line but within its width of 5, so the whole line
    // can be moved; (35, 5) is in the rectangle but far from the line.
    EXPECT_EQ(CursorAt(*control, 20, 21), Qt::SizeAllCursor);
    EXPECT_EQ(CursorAt(*control, 35, 5), Qt::ArrowCursor);
    EXPECT_TRUE(control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(40, 40)));
    EXPECT_TRUE(control->WindowMessage(kXalMouseMove, kXalLeftHeld | kXalShiftHeld, XalMousePosition(50, 44)));
    // The mouse at (50, 44) is projected onto the diagonal: (50 + 44) / 2 = 47 for both x and y.
    EXPECT_EQ(Points(*control), "0,0;47,47");
    // Half the width is 2.5, which at 45 degrees reaches about 1.77 to each side and counts as 1
    // whole pixel: from 0 - 1 to 47 + 1.
    EXPECT_EQ(control->PositionRect(), (Rect{-1, -1, 48, 48})) << "the ends' box grown by half the width across";
    // Twice as wide: the right-hand end follows the right edge, less its margin.
    const Rect wide{-1, -1, 97, 48};
    EXPECT_EQ(control->SetObjectRects(&wide, &wide), 0);
    // A null second rectangle is refused with kXalPointer, and the line stays as the call before
    // left it: its end is at 97 - 1 = 96 across and still at 47 down.
    EXPECT_EQ(control->SetObjectRects(&wide, nullptr), kXalPointer);
    EXPECT_EQ(Points(*control), "0,0;96,47");

    // Drawn now but checked only further below, after the flat line has been tested; the image is
    // a copy and doesn't change with the control.
    QImage image = Drawn(*control, -1, 110, 60);
    {
        QPainter painter(&image);
        control->Draw(painter, control->PositionRect(), 1);
    }
    xal_test::SaveArtifact(image, "XalLineArrowEditing.png");

    // A flat line of width 1 without heads keeps a rectangle 2 pixels high.
    IXalControl* flat = fresh();
    flat->SetProperty(105, "0");
    flat->SetPoints("10,10;50,10", &position);
    // Takes the right-hand end. The rectangle must keep its 2 pixels of height while the end is
    // dragged along the line, and not only when points are set.
    flat->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(50, 10));
    flat->WindowMessage(kXalMouseMove, kXalLeftHeld, XalMousePosition(60, 10));
    EXPECT_EQ(flat->PositionRect(), (Rect{10, 10, 60, 12}));
    EXPECT_EQ(Points(*flat), "10,10;60,10");
    flat->Release();
    // The line runs from (0, 0) to (96, 47), so at x 48 it is at y 23.5, next to this pixel. The
    // hit test below uses the same point.
    EXPECT_EQ(image.pixelColor(48, 24), QColor(Qt::black)) << "on the stretched line";
    unsigned hit = 0;
    control->QueryHitPoint(1, control->PositionRect(), {48, 24}, 2, &hit);
    EXPECT_EQ(hit, kXalHit);
    control->Release();
}

TEST(XalHost, APolylineHasRoundJoinsAndItsHeads) {
    HostedPoly host("XalPolyline");
    ASSERT_NE(host.control, nullptr) << dlerror();
    IXalControl* control = host.control;
    control->SetProperty(48, "0,0,0");
    control->SetProperty(101, "4");
    control->SetProperty(105, "2");  // filled
    control->SetProperty(106, "1");  // at the last point
    Rect position;
    control->SetPoints("10,10;60,10;60,60", &position);
    QImage image = Drawn(*control, -1, 80, 80);
    xal_test::SaveArtifact(image, "XalPolylineHead.png");
    // The black run across the line, at a row: its length.
    auto across = [&](int y) {
        // Counts the black pixels from x 40 to 79 in one row. Below the corner only the downward
        // segment at x 60 crosses these columns, so the count is its width. Pixels of any other
        // shade are not counted.
        int n = 0;
        for (int x = 40; x < 80; ++x) n += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(across(30), 5) << "the line's own width (its outline included)";
    // Row 46 lies 14 pixels before the tip at y 60, where the filled head is already broader than
    // the line of width 4.
    EXPECT_GT(across(46), 10) << "the head's base, wider than the line";
    EXPECT_EQ(image.pixelColor(58, 10), QColor(Qt::black)) << "the round join fills the corner's outside";
}

// The extent starts at 5080 x 5080 HIMETRIC and is kept with the control: in
// a stream ("_cx" then "_cy", 32 bits each) and in a property bag by name.
TEST(XalHost, TheExtentIsKeptInTheControlsStreamAndPropertyBag) {
    Descriptions descriptions;
    for (const auto& [path, progId] : {std::pair{XALPOLY_MODULE, "XalPolyCtrl.XalPolyCtrl.1"},
                                       std::pair{XALLINEARROW_MODULE, "XalCOMLine.XalCOMLine.1"}}) {
        SCOPED_TRACE(progId);
        // Two controls, so that the extent can reach the second only through the saved bytes or
        // the bag.
        HostedControl first(path, progId, "XalPolyline"), second(path, progId, "XalPolyline");
        ASSERT_NE(first.control, nullptr);
        uint32_t cx = 0, cy = 0;
        first.control->GetExtent(&cx, &cy);
        EXPECT_EQ(cx, 5080u);
        EXPECT_EQ(cy, 5080u);
        // 0x12345 needs three bytes, so the stream shows the byte order: lowest first, 45 23 01
        // 00. 2540 is 0x09EC and becomes EC 09 00 00.
        first.control->SetExtent(0x12345, 2540);
        uint8_t stream[kXalStateSize] = {};
        // Four bytes would hold only half of the state, so the save is refused and not cut short.
        EXPECT_EQ(first.control->Save(stream, 4), kXalFail);
        ASSERT_EQ(first.control->Save(stream, kXalStateSize), 0);
        EXPECT_EQ(std::vector<uint8_t>(stream, stream + kXalStateSize),
                  (std::vector<uint8_t>{0x45, 0x23, 0x01, 0x00, 0xEC, 0x09, 0x00, 0x00}));
        ASSERT_EQ(second.control->Load(stream, kXalStateSize), 0);
        second.control->GetExtent(&cx, &cy);
        EXPECT_EQ(cx, 0x12345u);
        EXPECT_EQ(cy, 2540u);

        std::map<std::string, uint32_t> bag;
        // The interface takes a plain function and a pointer, so the lambda captures nothing and
        // reaches the map through its first argument.
        first.control->SaveToBag(
            [](void* b, const char* name, uint32_t value) { (*static_cast<std::map<std::string, uint32_t>*>(b))[name] = value; },
            &bag);
        EXPECT_EQ(bag, (std::map<std::string, uint32_t>{{"_cx", 0x12345}, {"_cy", 2540}}));
        bag = {{"_cy", 100}};
        second.control->LoadFromBag(
            [](void* b, const char* name, uint32_t* value) {
                auto& m = *static_cast<std::map<std::string, uint32_t>*>(b);
                // Asks with count() first, because m[name] would add a missing name. Returning 0
                // tells the control that the bag has no such value, and *value stays untouched.
                if (!m.count(name)) return 0;
                *value = m[name];
                return 1;
            },
            &bag);
        second.control->GetExtent(&cx, &cy);
        EXPECT_EQ(cx, 0x12345u) << "not in the bag: kept";
        EXPECT_EQ(cy, 100u);
    }
}

// The open verb puts a window of the control's own over its place in the
// host's view, shifted by the view's scroll position; the mouse on that
// window edits the vertices, and the window follows the shape and the
// host's moves; the host's own drawing shows nothing meanwhile.
TEST(XalHost, VertexEditingHasAWindowOfItsOwnInTheScrolledView) {
    Descriptions descriptions;
    HostedControl hosted(XALPOLY_MODULE, "XalPolyCtrl.XalPolyCtrl.1", "XalPolyline");
    IXalControl* control = hosted.control;
    ASSERT_NE(control, nullptr);
    Rect position;
    control->SetPoints("30,60;70,60;70,80;30,80", &position);
    HostView view;
    // Set before the verb, which places the window by it: (30, 60) in the view less the scroll
    // (10, 40) gives (20, 20).
    view.scroll = {10, 40};
    control->SetInPlaceSite(&view);
    ASSERT_EQ(control->DoVerb(kXalOpenVerb), 0);
    QWindow* own = control->InPlaceWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->parent(), &view.window);
    // The window is one pixel larger each way than the 40 x 20 rectangle, so that the vertices on
    // its right and bottom edges have a pixel in it.
    EXPECT_EQ(own->geometry(), QRect(20, 20, 41, 21));
    EXPECT_TRUE(own->isVisible());
    EXPECT_EQ(Drawn(*control, -1, 200, 150), Blank(200, 150));

    // The second vertex dragged 20 to the right with the mouse on the window.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        // Builds an event in the window's own coordinates and sends it directly. sendEvent returns
        // after the window has handled it, so the points can be checked straight away without
        // running the event loop.
        QMouseEvent e(type, at, own->mapToGlobal(at), Qt::LeftButton, held, {});
        QGuiApplication::sendEvent(own, &e);
    };
    mouse(QEvent::MouseButtonPress, {40, 0}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {60, 0}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {60, 0}, Qt::NoButton);
    // The second vertex is at (40, 0) in the window; dropped at (60, 0) it becomes 30 + 60 = 90 in
    // the view. The window widens with it, from 41 to 61.
    EXPECT_EQ(Points(*control), "30,60;90,60;70,80;30,80");
    EXPECT_EQ(own->geometry(), QRect(20, 20, 61, 21));
    const QImage shown = view.Grab();
    xal_test::SaveArtifact(shown, "XalPolyOwnWindow.png");
    EXPECT_EQ(shown.pixelColor(20 + 60, 20), QColor(Qt::black)) << "the moved vertex's box";

    // The host moves the control and scrolls back to the top.
    view.scroll = {0, 0};
    // The new rectangle has the size of the present shape, 60 x 20, so the control only moves.
    // With the scroll position back at zero the window lies at the rectangle's own corner.
    const Rect moved{50, 30, 110, 50};
    control->SetObjectRects(&moved, &moved);
    EXPECT_EQ(own->geometry(), QRect(50, 30, 61, 21));

    // The view was declared after the control's holder and is destroyed first. Deactivating here
    // takes the control's window away while the host window that is its parent still exists.
    control->InPlaceDeactivate();
    EXPECT_EQ(control->InPlaceWindow(), nullptr);
}
