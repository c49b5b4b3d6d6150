// A host of ours: loads a control module by its file, creates the control
// through the module's factory and drives it through the host interfaces.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "hmi/controls/common/XalHostInterfaces.h"
#include "hmi/controls/common/tests/XalTestImages.h"
#include "platform/registry/Registry.h"
#include "platform/usermsg/UserMessages.h"

using namespace xal;

namespace {

struct Module {
    void* handle = nullptr;
    XalCreateControlFn create = nullptr;
    explicit Module(const char* path) {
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
    std::filesystem::path root;
    Descriptions(const std::string& poly, const std::string& arrow)
        : root(std::filesystem::temp_directory_path() / ("xal-host-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "ini");
        ::setenv("VELMORA_REGISTRY_ROOT", (root / "store").c_str(), 1);
        plat::registry::WriteString(plat::registry::Hive::LocalMachine, "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2",
                                    "VelscopeIniPath", (root / "ini").string());
        std::ofstream(root / "ini" / "XalPoly.INI") << poly;
        std::ofstream(root / "ini" / "XalArrow.INI") << arrow;
    }
    Descriptions()
        : Descriptions("[XalPolygon]\n" + kDrawnProperties + "[XalPolyline]\n" + kDrawnProperties,
                       "[XalLineArrow]\n" + kDrawnProperties) {}
    ~Descriptions() {
        ::unsetenv("VELMORA_REGISTRY_ROOT");
        std::filesystem::remove_all(root);
    }
};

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
    EXPECT_EQ(module.create("XalCOMLine.XalCOMLine.1"), nullptr);
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    ASSERT_NE(control, nullptr);

    // Before the object type nothing is kept.
    Rect position;
    control->SetPoints("1,1;2,2", &position);
    EXPECT_EQ(Points(*control), "");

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
        control->Draw(painter, {position.left, position.top, position.right, position.bottom}, 1);
        EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::white));  // handles: not drawn here
        control->Draw(painter, {position.left, position.top, position.right, position.bottom}, -1);
    }
    xal_test::SaveArtifact(image, "XalPolyControl.png");
    EXPECT_EQ(image.pixelColor(30, 25), QColor(0, 128, 255));  // inside
    EXPECT_EQ(image.pixelColor(30, 21), QColor(255, 0, 0));    // the border, inside the edge
    EXPECT_EQ(image.pixelColor(30, 19), QColor(Qt::white));    // nothing outside it
    control->Release();
}

TEST(XalHost, ThePolygonControlIsDrawnWithTheMouseAndResizedInProportion) {
    Descriptions descriptions;
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    ASSERT_NE(control, nullptr);
    control->SetObjectType("XalPolygon");
    auto click = [&](int x, int y) {
        control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(x, y));
        control->WindowMessage(kXalLeftUp, 0, XalMousePosition(x, y));
    };
    click(10, 20);
    EXPECT_TRUE(control->WindowMessage(kXalMouseMove, 0, XalMousePosition(30, 40)));
    click(30, 40);
    click(50, 20);
    EXPECT_TRUE(control->WindowMessage(kXalLeftDoubleClick, kXalLeftHeld, XalMousePosition(50, 20)));
    EXPECT_EQ(Points(*control), "10,20;30,40;50,20");

    // Handle 5 (bottom right) dragged with Shift: 40 x 20 becomes 80 x 40.
    EXPECT_TRUE(control->WindowMessage(kXalLeftDown, kXalLeftHeld, XalMousePosition(50, 40)));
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
    for (const Case& c : {Case{XALPOLY_MODULE, "XalPolyCtrl.XalPolyCtrl.1", "xalpolygon", {"Fill;Analog", "Blink;Digital"}},
                          Case{XALLINEARROW_MODULE, "XalCOMLine.XalCOMLine.1", "Arrow", {"Colour;Digital"}}}) {
        Module module(c.module);
        ASSERT_NE(module.create, nullptr) << dlerror();
        IXalControl* control = module.create(c.progId);
        control->SetObjectType(c.type);
        long count = -1;
        control->GetVariableCount(&count);
        ASSERT_EQ(count, long(c.texts.size())) << c.progId;
        for (long position = 1; position <= count; ++position) {
            char* text = nullptr;
            long id = 0, value = -1;
            control->GetVariableInfo(position, &text, &id, &value);
            EXPECT_EQ(std::string(text ? text : ""), c.texts[size_t(position - 1)]);
            EXPECT_EQ(value, 0);
            std::free(text);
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
    auto reg = reinterpret_cast<long (*)()>(dlsym(poly.handle, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg(), 0);
    using plat::registry::Hive;
    const std::string cls = "SOFTWARE\\Classes\\CLSID\\{AB875EA9-FC5E-438a-AE32-A1B41C6EB987}";
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\InprocServer32", ""), std::string(XALPOLY_MODULE));
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, cls + "\\ObjectsTexts", ""), "Polygon;Polyline");
    EXPECT_FALSE(plat::registry::KeyExists(Hive::LocalMachine, cls + "\\ObjectsEdits"));
    EXPECT_EQ(plat::registry::ReadString(Hive::LocalMachine, "SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl\\CurVer", ""),
              "XalPolyCtrl.XalPolyCtrl.1");

    // Registering twice gives the same store; unregistering leaves none of
    // the class's keys, and the other class's keys stay.
    auto storeText = [] {
        std::ifstream in(plat::registry::HiveFile(Hive::LocalMachine), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string once = storeText();
    EXPECT_EQ(reg(), 0);
    EXPECT_EQ(storeText(), once);
    Module arrow(XALLINEARROW_MODULE);
    auto arrowReg = reinterpret_cast<long (*)()>(dlsym(arrow.handle, "DllRegisterServer"));
    auto unreg = reinterpret_cast<long (*)()>(dlsym(poly.handle, "DllUnregisterServer"));
    ASSERT_NE(arrowReg, nullptr);
    ASSERT_NE(unreg, nullptr);
    EXPECT_EQ(arrowReg(), 0);
    EXPECT_EQ(unreg(), 0);
    for (const std::string& gone : {cls, cls + "\\ObjectsTexts", cls + "\\Implemented Categories",
                                    std::string("SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl"),
                                    std::string("SOFTWARE\\Classes\\XalPolyCtrl.XalPolyCtrl.1\\CLSID")})
        EXPECT_FALSE(plat::registry::KeyExists(Hive::LocalMachine, gone)) << gone;
    EXPECT_TRUE(plat::registry::KeyExists(
        Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID\\{4DAFB523-7832-47e7-9F0D-6DBC18C6AC8B}\\InprocServer32"));
    EXPECT_EQ(unreg(), 0) << "again, with nothing left to remove";
}

TEST(XalHost, TheLineArrowControlDrawsItsLineWithAFilledHead) {
    Descriptions descriptions;
    Module module(XALLINEARROW_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    EXPECT_EQ(module.create("XalPolyCtrl.XalPolyCtrl.1"), nullptr);
    IXalControl* control = module.create("XalCOMLine.XalCOMLine.1");
    ASSERT_NE(control, nullptr);
    Rect position;
    control->SetPoints("10,30;80,30", &position);  // works before the object type
    EXPECT_EQ(Points(*control), "10,30;80,30");
    EXPECT_EQ(position, (Rect{10, 30, 80, 30}));
    control->SetObjectType("XalLineArrow");
    control->SetProperty(48, "0,0,0");
    control->SetProperty(101, "2");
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
    EXPECT_EQ(image.pixelColor(71, 26), QColor(Qt::black));  // the head's base, wider than the line
    EXPECT_EQ(image.pixelColor(85, 30), QColor(Qt::white));
    control->Release();
}

TEST(XalHost, ThePropertyRecordsOfTheDescriptionReachTheHost) {
    Descriptions descriptions("[XalPolygon]\nP101=Width;INT;2\nP104=Style;ENU;Dash;Solid:Dash:Dot\n", "");
    Module module(XALPOLY_MODULE);
    ASSERT_NE(module.create, nullptr) << dlerror();
    IXalControl* control = module.create("XalPolyCtrl.XalPolyCtrl.1");
    long count = -1;
    control->GetPropertyCount(&count);
    EXPECT_EQ(count, 0) << "no object yet";
    control->SetObjectType("XalPolygon");
    control->GetPropertyCount(&count);
    ASSERT_EQ(count, 2);

    struct Info {
        int32_t id, isDefault;
        std::string name, type, value, enumeration;
    };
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
    EXPECT_EQ(style.enumeration, "Solid\nDash\nDot");
    EXPECT_EQ(info(1).enumeration, "");

    control->SetProperty(104, "2");
    EXPECT_EQ(info(2).value, "2");
    EXPECT_EQ(info(2).isDefault, 0);
    // The width set after the shape is limited to half its smaller side.
    Rect position;
    control->SetPoints("0,0;20,0;20,10", &position);
    control->SetProperty(101, "50");
    EXPECT_EQ(info(1).value, "5");
    EXPECT_EQ(info(1).isDefault, 0);
    control->SetProperty(7, "ignored");
    control->GetPropertyCount(&count);
    EXPECT_EQ(count, 2);
    XalPropertyInfo untouched;
    control->GetPropertyInfo(3, &untouched);
    EXPECT_EQ(untouched.name, nullptr);
    control->Release();
}

TEST(XalHost, AMissingProductKeyIsShownAndTheControlStillWorks) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("xal-nokey-" + std::to_string(::getpid()));
    ::setenv("VELMORA_REGISTRY_ROOT", root.c_str(), 1);
    for (const char* path : {XALPOLY_MODULE, XALLINEARROW_MODULE}) {
        Module module(path);
        ASSERT_NE(module.create, nullptr) << dlerror();
        auto setMessages =
            reinterpret_cast<void (*)(plat::usermsg::IUserMessages*)>(dlsym(module.handle, "XalSetUserMessages"));
        ASSERT_NE(setMessages, nullptr);
        plat::usermsg::CollectingMessages messages;
        setMessages(&messages);
        IXalControl* control = module.create(path == std::string(XALPOLY_MODULE) ? "XalPolyCtrl.XalPolyCtrl.1"
                                                                                  : "XalCOMLine.XalCOMLine.1");
        control->SetObjectType("XalPolygon");
        ASSERT_EQ(messages.Entries().size(), 1u) << path;
        EXPECT_EQ(messages.Entries()[0].text, "RegOpenKeyEx returned error");
        EXPECT_EQ(messages.Entries()[0].caption, "error");
        EXPECT_EQ(messages.Entries()[0].flags, plat::usermsg::MB_OK);
        long count = -1;
        control->GetPropertyCount(&count);
        EXPECT_EQ(count, 0);
        Rect position;
        control->SetPoints("10,10;40,10;40,30", &position);
        EXPECT_EQ(Points(*control).substr(0, 5), "10,10");
        control->Release();

        // The key without the folder's value: no message.
        messages.Clear();
        ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                                "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "Other", "x"));
        control = module.create(path == std::string(XALPOLY_MODULE) ? "XalPolyCtrl.XalPolyCtrl.1"
                                                                     : "XalCOMLine.XalCOMLine.1");
        control->SetObjectType("XalPolygon");
        EXPECT_TRUE(messages.Entries().empty());
        control->Release();
        setMessages(nullptr);
        std::filesystem::remove_all(root);
    }
    ::unsetenv("VELMORA_REGISTRY_ROOT");
}
