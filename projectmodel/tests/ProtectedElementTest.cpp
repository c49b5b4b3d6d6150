#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_IDocument.h"
#include "projectmodel/tests/TreeRoots.h"

namespace {

class Root : public zam_test::DocumentRoot {
public:
    int IsProcessReadOnly(int) override { return readOnly; }
    int readOnly = 0;
};

class Protected : public Zam_CProtectedElement {
public:
    Protected(Zam_CNode* parent, uint16_t type, int32_t reference, const std::string& stored, int useParent,
              int readOnly = 0)
        : Zam_CProtectedElement(parent, reference, "E" + std::to_string(reference), "", "", type, stored,
                                useParent, readOnly) {
        parent->AddChildren(this);
    }
    using Zam_CProtectedElement::_ClearAttributesInQesh;
};

// A services module standing in for Qesh: entered attributes by key.
struct FakeQesh {
    struct Entry {
        std::string password;
        int32_t status;
    };
    static std::map<std::string, Entry> entries;
    static std::vector<std::string> log;
    static std::string Key(const char* kind, int32_t ref) { return std::string(kind) + std::to_string(ref); }
    static int32_t Get(const std::string& key, char* out, int32_t size) {
        auto it = entries.find(key);
        if (it == entries.end()) return 0;
        std::snprintf(out, static_cast<size_t>(size), "%s", it->second.password.c_str());
        return 1;
    }
    static Zam_QeshEnteredAttributes Table() {
        Zam_QeshEnteredAttributes t;
        t.setProject = [](const char* p, int32_t s) -> int32_t {
            entries[Key("P", 0)] = {p, s};
            return 1;
        };
        t.getProject = [](char* p, int32_t n, int32_t*) { return Get(Key("P", 0), p, n); };
        t.freeProject = []() -> int32_t {
            log.push_back("freeP");
            return entries.erase(Key("P", 0)) ? 1 : 0;
        };
        t.setResource = [](int32_t, int32_t r, const char* p, const char*, int32_t s) -> int32_t {
            entries[Key("R", r)] = {p, s};
            return 1;
        };
        t.getResource = [](int32_t, int32_t r, char* p, int32_t n, char*, int32_t, int32_t*) {
            return Get(Key("R", r), p, n);
        };
        t.freeResource = [](int32_t, int32_t r) -> int32_t {
            log.push_back("freeR" + std::to_string(r));
            return entries.erase(Key("R", r)) ? 1 : 0;
        };
        t.setPOU = [](int32_t, int32_t r, const char* p, int32_t s) -> int32_t {
            entries[Key("U", r)] = {p, s};
            return 1;
        };
        t.getPOU = [](int32_t, int32_t r, char* p, int32_t n, int32_t*) { return Get(Key("U", r), p, n); };
        t.freePOU = [](int32_t, int32_t r) -> int32_t {
            log.push_back("freeU" + std::to_string(r));
            return entries.erase(Key("U", r)) ? 1 : 0;
        };
        return t;
    }
};
std::map<std::string, FakeQesh::Entry> FakeQesh::entries;
std::vector<std::string> FakeQesh::log;

class ProtectedElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeQesh::entries.clear();
        FakeQesh::log.clear();
        const Zam_QeshEnteredAttributes table = FakeQesh::Table();
        Zam_SetQeshEnteredAttributes(&table);
    }
    void TearDown() override { Zam_SetQeshEnteredAttributes(nullptr); }

    // project -> resource -> program, with the passwords given.
    void Build(const std::string& projectPw, const std::string& resourcePw, int resourceUsesParent,
               int programUsesParent, int resourceReadOnly = 0) {
        project = new Protected(&root, ZAM_TYPE_PROJECT, 1, Zam_PasswordStoredForm(projectPw), 0);
        resource = new Protected(project, ZAM_TYPE_RESOURCE, 2, Zam_PasswordStoredForm(resourcePw),
                                 resourceUsesParent, resourceReadOnly);
        program = new Protected(resource, ZAM_TYPE_PROGRAM, 3, "", programUsesParent);
    }

    plat::testsupport::TestEnv env;
    Root root;
    Protected* project = nullptr;
    Protected* resource = nullptr;
    Protected* program = nullptr;
};

TEST(PasswordStoredForm, DeterministicOneWayAndFitsTheServiceBuffer) {
    EXPECT_EQ(Zam_PasswordStoredForm(""), "");
    const std::string a = Zam_PasswordStoredForm("secret");
    EXPECT_EQ(a, Zam_PasswordStoredForm("secret"));
    EXPECT_NE(a, Zam_PasswordStoredForm("Secret"));
    EXPECT_EQ(a.find("secret"), std::string::npos);
    EXPECT_EQ(a.size(), 50u);  // 52-byte buffers hold it with room to spare
}

TEST_F(ProtectedElementTest, ProgramUsingResourcePasswordFollowsTheResource) {
    Build("", "res", 0, 1);
    EXPECT_EQ(program->IsPasswordProtected(), 1);
    EXPECT_EQ(program->GetPassword(), Zam_PasswordStoredForm("res"));
    EXPECT_EQ(program->IsLockedByPassword(), 1);
    // The program's own entered password is what is compared.
    EXPECT_EQ(program->SetEnteredPassword("res", 0), 1);
    EXPECT_EQ(program->IsEnteredPasswordValid(0), 1);
    EXPECT_EQ(resource->IsLockedByPassword(), 1);
    EXPECT_EQ(program->IsLockedByPassword(), 1);  // a locked resource locks what is below
    resource->SetEnteredPassword("res", 0);
    EXPECT_EQ(program->IsLockedByPassword(), 0);
    EXPECT_EQ(program->SetEnteredPassword("bad", 0), 0);

    // Without a resource password, neither is protected.
    resource->SetPassword("", 1);
    EXPECT_EQ(program->IsPasswordProtected(), 0);
    EXPECT_EQ(program->IsLockedByPassword(), 0);
}

TEST_F(ProtectedElementTest, PasswordValidityTable) {
    Build("", "res", 0, 0);
    struct Case {
        Protected* element;
        const char* text;
        int valid;
    } cases[] = {
        {project, "", 1}, {project, "x", 0}, {resource, "res", 1}, {resource, "RES", 0}, {resource, "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.element->IsPasswordValid(c.text), c.valid) << c.text;

    // A chain that ends without a protected parent protects and accepts nothing.
    Protected* orphan = new Protected(&root, ZAM_TYPE_PROGRAM, 9, "", 1);
    EXPECT_EQ(orphan->IsPasswordProtected(), 1);
    EXPECT_EQ(orphan->IsPasswordValid(""), 0);
    EXPECT_EQ(orphan->GetPassword(), "");
}

TEST_F(ProtectedElementTest, SetPasswordMarksModifiedAndKeepsTheUserIn) {
    Build("", "res", 0, 1);
    resource->SetModified(0);
    resource->SetPassword("res", 0);  // already in force
    EXPECT_EQ(resource->IsModified(), 0);
    EXPECT_EQ(resource->GetVSCStatus(), ZAM_VSC_NONE);

    resource->SetPassword("new", 0);
    EXPECT_EQ(resource->IsModified(), 1);
    EXPECT_EQ(resource->IsPasswordChanged(), 1);
    EXPECT_EQ(resource->IsLockedByPassword(), 0);  // entered password follows
    EXPECT_EQ(FakeQesh::entries.at("R2").password, Zam_PasswordStoredForm("new"));
    EXPECT_EQ(FakeQesh::entries.at("R2").status, 5);  // unlocked

    resource->ResetOriginalPassword();
    EXPECT_EQ(resource->IsPasswordChanged(), 0);
    resource->SetOriginalPassword("old");
    EXPECT_EQ(resource->GetOriginalPassword(), Zam_PasswordStoredForm("old"));
    EXPECT_EQ(resource->IsPasswordChanged(), 1);

    // Keeping as original: no change is pending and nothing is entered.
    program->SetPassword("prog", 1);
    EXPECT_EQ(program->IsUsingParentPassword(), 0);
    EXPECT_EQ(program->IsPasswordChanged(), 0);
    EXPECT_EQ(program->IsLockedByPassword(), 1);

    program->UsesPasswordOf(resource, 0);
    EXPECT_EQ(program->GetOwnPassword(), Zam_PasswordStoredForm("new"));
    EXPECT_EQ(program->IsLockedByPassword(), 0);
}

TEST_F(ProtectedElementTest, UsesPasswordOfParentAndDeclareDirtyTurnsItOffWithoutProjectPassword) {
    Build("", "res", 0, 0);
    resource->UsesPasswordOfParent(0);
    EXPECT_EQ(resource->GetOwnPassword(), "");
    EXPECT_EQ(resource->IsModified(), 1);
    // The project has no password: the flag is turned off again.
    EXPECT_EQ(resource->IsUsingParentPassword(), 0);

    project->SetPassword("prj", 0);
    resource->UsesPasswordOfParent(0);
    EXPECT_EQ(resource->IsUsingParentPassword(), 1);
    EXPECT_EQ(resource->GetPassword(), Zam_PasswordStoredForm("prj"));
    resource->SetModified(0);
    resource->DeclareDirty(0);
    EXPECT_EQ(resource->IsUsingParentPassword(), 1);
}

TEST_F(ProtectedElementTest, ReadOnlyAndAccessibility) {
    Build("", "res", 0, 1, 1);
    EXPECT_EQ(resource->IsReadOnly(0), 1);
    // Locked, but its read-only flag makes it readable.
    EXPECT_EQ(resource->GetAccessibilityStatus(0), ZAM_ACCESS_READ_ONLY);
    resource->SetEnteredPassword("res", 0);
    EXPECT_EQ(resource->GetAccessibilityStatus(0), ZAM_ACCESS_PASSWORD_UNLOCKED);
    root.readOnly = 1;
    EXPECT_EQ(resource->GetAccessibilityStatus(0), ZAM_ACCESS_READ_ONLY);
    root.readOnly = 0;

    resource->SetPassword("", 1);  // without password the flag does not apply
    EXPECT_EQ(resource->IsReadOnly(0), 0);
    resource->SetIsReadOnly(0, 0);
    EXPECT_EQ(resource->GetReadOnlyFlag(), 0);
}

TEST_F(ProtectedElementTest, EnteredPasswordsWithDescendants) {
    Build("prj", "res", 0, 1);
    project->SetEnteredPassword("prj", 0);
    EXPECT_EQ(project->IsEnteredPasswordValid(0), 1);
    EXPECT_EQ(project->IsEnteredPasswordValid(1), 0);
    resource->SetEnteredPassword("res", 0);
    EXPECT_EQ(project->IsEnteredPasswordValid(1), 0);  // the program's own entry is missing
    program->SetEnteredPassword("res", 0);
    EXPECT_EQ(project->IsEnteredPasswordValid(1), 1);
}

TEST_F(ProtectedElementTest, ServiceModuleRoundTripAndRemoval) {
    Build("prj", "res", 0, 1);
    project->SetEnteredPassword("prj", 1);
    program->SetEnteredPassword("res", 1);
    EXPECT_EQ(FakeQesh::entries.at("P0").password, Zam_PasswordStoredForm("prj"));
    EXPECT_EQ(FakeQesh::entries.at("U3").password, Zam_PasswordStoredForm("res"));

    // Another program's model reads the entries back without publishing.
    Root other;
    Protected* p2 = new Protected(&other, ZAM_TYPE_PROJECT, 1, Zam_PasswordStoredForm("prj"), 0);
    Protected* r2 = new Protected(p2, ZAM_TYPE_RESOURCE, 2, Zam_PasswordStoredForm("res"), 0);
    Protected* u2 = new Protected(r2, ZAM_TYPE_PROGRAM, 3, "", 1);
    FakeQesh::entries["R2"] = {"garbage that is far too long to be any stored form at all, cut", 4};
    p2->RetrieveAttributesFromQesh();
    EXPECT_EQ(p2->IsLockedByPassword(), 0);
    EXPECT_EQ(r2->IsLockedByPassword(), 1);
    EXPECT_EQ(u2->IsEnteredPasswordValid(0), 1);

    program->RemoveElement(nullptr, false, false);
    resource->RemoveElement(nullptr, false, false);
    project->RemoveElement(nullptr, false, false);
    EXPECT_EQ(FakeQesh::log, (std::vector<std::string>{"freeU3", "freeR2", "freeP"}));
    EXPECT_EQ(FakeQesh::entries.count("U3"), 0u);
}

// A module with the list setter: the entries of a subtree reach it in one
// call, and it ends up knowing what the setters one by one leave it.
TEST_F(ProtectedElementTest, ListSetterTakesASubtreeInOneCallWithTheSameEntries) {
    Build("prj", "res", 0, 1);
    project->SetEnteredPassword("prj", 0);
    resource->SetEnteredPassword("res", 0);
    FakeQesh::entries.clear();
    project->ReflectAttributesToQesh();
    const auto oneByOne = FakeQesh::entries;
    ASSERT_EQ(oneByOne.size(), 3u);
    EXPECT_EQ(oneByOne.at("P0").password, Zam_PasswordStoredForm("prj"));
    EXPECT_EQ(oneByOne.at("R2").password, Zam_PasswordStoredForm("res"));

    static int calls;
    calls = 0;
    Zam_QeshEnteredAttributes table = FakeQesh::Table();
    table.setList = [](const Zam_QeshEnteredAttribute* list, int32_t count) -> int32_t {
        ++calls;
        for (int32_t i = 0; i < count; ++i)
            FakeQesh::entries[FakeQesh::Key(list[i].kind == 0 ? "P" : list[i].kind == 1 ? "R" : "U",
                                            list[i].reference)] = {list[i].password, list[i].status};
        return count;
    };
    Zam_SetQeshEnteredAttributes(&table);
    FakeQesh::entries.clear();
    project->ReflectAttributesToQesh();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(FakeQesh::entries.size(), oneByOne.size());
    for (const auto& [key, entry] : oneByOne) {
        EXPECT_EQ(FakeQesh::entries.at(key).password, entry.password) << key;
        EXPECT_EQ(FakeQesh::entries.at(key).status, entry.status) << key;
    }

    // A resource sends itself and its programs, not the project.
    FakeQesh::entries.clear();
    resource->ReflectAttributesToQesh();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(FakeQesh::entries.count("P0"), 0u);
    EXPECT_EQ(FakeQesh::entries.count("R2") + FakeQesh::entries.count("U3"), 2u);
}

TEST_F(ProtectedElementTest, WithoutServiceModuleNothingBreaks) {
    Zam_CProtectedElement* found = nullptr;
    Build("prj", "", 0, 0);
    Zam_QeshEnteredAttributes none;
    Zam_SetQeshEnteredAttributes(&none);
    project->SetEnteredPassword("prj", 1);
    project->RetrieveAttributesFromQesh();  // no entry: the entry is cleared
    EXPECT_EQ(project->IsLockedByPassword(), 1);
    found = program->GetProtectedParent();
    EXPECT_EQ(found, resource);
    EXPECT_EQ(program->GetProtectedElement(), program);
}

}  // namespace
