#pragma once
// The architecture document on the sample project of a test installation,
// in a main window of its own, and a view box whose tree selection the
// commands read.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <memory>
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/views/tests/DocTestSupport.h"

namespace zamtest {

// A box of a view with the tree selection the commands read.
class SelectionBox : public Zam_CGraphItem {
public:
    SelectionBox(Zam_CViewArchitecture* view, uint16_t kind, Zam_CProjectElement* element) : Zam_CGraphItem(view) {
        m_nItemKind = kind;
        m_pElement = element;
    }
    Zam_CProjectElement* GetSelectedElement() const override { return tree; }
    int SelectElement(Zam_CProjectElement* element) override {
        tree = element;
        return 1;
    }
    Zam_CProjectElement* tree = nullptr;
};

class SampleDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        window_.setCentralWidget(area_);
        window_.show();
        ASSERT_NE(template_.OpenNewDocument(true), nullptr);
    }

    Zam_CDocArchitecture& Doc() { return *template_.GetArchitectureDocument(); }
    Zam_CProject& Project() { return *structure_.GetProject(); }
    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(Project().FindElement(name, ZAM_TYPE_RESOURCE));
    }
    std::vector<std::string> Messages() const { return DocumentMessages(messages_); }

    // The application exists before the fixture's windows.
    bool application_ = (EnsureApplication(), true);
    Installation install_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    QMainWindow window_;
    QMdiArea* area_ = new QMdiArea(&window_);
    Zam_CMultiDocTemplate template_{
        Zam_CMultiDocTemplate::kHardwareResource, Zam_CMultiDocTemplate::kLinkResource,
        [this] { return std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna"); }, [this] { return area_; }};
};

}  // namespace zamtest
