#include "selectors/testsupport/SelectorTestProject.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"

namespace seltest {

QApplication& App() {
    static int argc = 1;
    static char name[] = "selector-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void OnModal(std::function<void(QDialog*)> act, QWidget* besides) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, besides] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == besides || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        // A dialog the steps left open (a failed step) is closed, so that
        // the test ends instead of waiting.
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

bool SaveScreenshot(QWidget& window, const std::string& name) {
    const QImage image = window.grab().toImage();
    if (image.isNull()) return false;
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    return image.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

namespace {

// Stores POU `name` of `kind` through the server with the kind row it needs:
// on `target` when it is not 0 (a block of the target), else in `resource`.
int32_t StorePOU(Ruk_CDataServer& server, const std::string& name, int32_t kind, int32_t resource,
                 int32_t target, int32_t localization) {
    Ruk_CTPOU pou;
    pou.m_Name = name;
    pou.m_RefResource = resource;
    pou.m_RefPOUtype = kind;
    pou.m_RefLanguage = 2;
    pou.m_RefLocalization = localization;
    Ruk_CTFunctions function;
    function.m_RefDefType = kDINT;
    Ruk_CTFunctionBlocks block;
    Ruk_CObject* kindRow = kind == kFunction ? static_cast<Ruk_CObject*>(&function) : &block;
    if (target) {
        int replaced = 0;
        EXPECT_EQ(server.DsUpdateAPOU(target, target, pou, kindRow, replaced, ""), 1) << name;
    } else {
        int32_t check = 0, owner = 0;
        std::string text;
        EXPECT_EQ(server.DsAddPOUs(pou, kindRow, check, text, owner, 0, 0, ""), 1) << name;
        EXPECT_EQ(check, 0) << name;
    }
    return pou.m_RefPOUs;
}

}  // namespace

int32_t SelectorTest::AddTargetBlock(const std::string& name, int32_t kind, int32_t localization) {
    return StorePOU(*server_, name, kind, 0, 1, localization);
}

std::string SelectorTest::AttachLibrary(const std::string& relative, const std::string& block,
                                        const std::string& function) {
    const std::string folder = install_.MakeLibrary(relative);
    {
        auto library = Server(0);
        EXPECT_EQ(library->DsConnect(folder, 1, 0, nullptr, nullptr, 1), 1);
        StorePOU(*library, block, kFunctionBlock, 1, 0, 0);
        StorePOU(*library, function, kFunction, 1, 0, 0);
        library->DsDisconnect(0);
    }
    EXPECT_EQ(server_->DsAddLibrary(folder + "/PrjLibrary.mdb"), RUK_LIB_LINKED);
    return folder;
}

int32_t SelectorTest::AddResource(const std::string& name, int32_t number) {
    Ruk_CTResource row;
    row.m_RefConfiguration = 1;
    row.m_Name = name;
    row.m_ResourceNb = number;
    int32_t check = 0, configuration = 0;
    std::string text;
    EXPECT_EQ(server_->DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr), 1) << name;
    EXPECT_EQ(check, 0) << name;
    return row.m_RefResource;
}

void SelectorTest::MakeTargetGenerationThree() {
    Ruk_CObList rows;
    ASSERT_EQ(server_->DsGetATarget(rows, 1), 1);
    auto* target = rows.GetAt<Ruk_CTTarget>(0);
    ASSERT_NE(target, nullptr);
    target->m_IsVelmora3 = 1;
    ASSERT_EQ(server_->DsPutTarget(*target), 1);
}

}  // namespace seltest
