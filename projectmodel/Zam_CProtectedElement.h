#pragma once
// Elements that a password can protect: the project, resources and
// programs. An element has its own password or uses the one of its protected
// parent (a program its resource's, a resource the project's).
//
// Passwords are held, compared and exchanged only in their stored form, a
// deterministic one-way digest of the clear text (Zam_PasswordStoredForm);
// the same clear text gives the same stored form in every program, so the
// forms in the database, in the services module and in memory compare
// directly. No clear password is kept: what the user entered is digested at
// once, and passwords never reach a trace.
#include <cstdint>
#include <string>
#include <vector>

#include "projectmodel/Zam_CProjectElement.h"

// Stored form of a clear password: "" for an empty text, otherwise "Z1"
// and 48 hexadecimal digits (it fits the services module's 52-byte buffers).
std::string Zam_PasswordStoredForm(const std::string& clear);

// The entered-attribute entries of the services module the elements use.
// By default they are looked up in the module "Qesh" (loaded by name on
// first use); a missing module or entry is skipped.
// One entry of the services module's list setter (its layout).
struct Zam_QeshEnteredAttribute {
    int32_t kind;  // 0 project, 1 resource, 2 POU
    int32_t library;
    int32_t reference;
    const char* password;
    const char* second;
    int32_t status;
};
struct Zam_QeshEnteredAttributes {
    int32_t (*setProject)(const char* password, int32_t status) = nullptr;
    int32_t (*getProject)(char* password, int32_t size, int32_t* status) = nullptr;
    int32_t (*freeProject)() = nullptr;
    int32_t (*setResource)(int32_t library, int32_t resource, const char* password, const char* second,
                           int32_t status) = nullptr;
    int32_t (*getResource)(int32_t library, int32_t resource, char* password, int32_t size, char* second,
                           int32_t secondSize, int32_t* status) = nullptr;
    int32_t (*freeResource)(int32_t library, int32_t resource) = nullptr;
    int32_t (*setPOU)(int32_t library, int32_t pou, const char* password, int32_t status) = nullptr;
    int32_t (*getPOU)(int32_t library, int32_t pou, char* password, int32_t size, int32_t* status) = nullptr;
    int32_t (*freePOU)(int32_t library, int32_t pou) = nullptr;
    // All the entries of a subtree at once; without it each is set alone.
    int32_t (*setList)(const Zam_QeshEnteredAttribute* entries, int32_t count) = nullptr;
};
// Replaces the entries (tests, tools); nullptr goes back to the module.
void Zam_SetQeshEnteredAttributes(const Zam_QeshEnteredAttributes* entries);
// The entered-attributes status the services module keeps for the resource
// of that database reference (library 0); 0 when it knows none.
int32_t Zam_GetResourceEnteredStatus(int32_t reference);

class Zam_CProtectedElement : public Zam_CProjectElement {
public:
    const char* GetRuntimeClassName() const override { return "Zam_CProtectedProjectElement"; }

    // Node questions answered with the password state.
    int IsLockedByPassword() override;
    int IsReadOnly(int inherit) override;
    void DeclareDirty(int flag) override;
    void ReflectAttributesToQesh() override;
    // This element's entry for the services module, if it has one.
    void AddEnteredAttributes(std::vector<Zam_QeshEnteredAttribute>& entries);
    void RetrieveAttributesFromQesh() override;
    Zam_CProtectedElement* GetProtectedElement() override { return this; }
    int GetAccessibilityStatus(int process) override;
    void RemoveElement(Zam_CProject* project, bool a, bool b) override;

    int IsPasswordProtected();
    int IsPasswordValid(const std::string& clear);
    // The password in force, stored form.
    std::string GetPassword();
    void SetPassword(const std::string& clear, int keepAsOriginal);
    int IsUsingParentPassword() const { return m_bUseParentPassword; }
    void SetIsUsingParentPassword(int flag, int reflect);
    void UsesPasswordOfParent(int keepAsOriginal);
    void UsesPasswordOf(Zam_CProtectedElement* other, int keepAsOriginal);

    // Records what the user entered (digested at once); the answer of
    // IsEnteredPasswordValid(0).
    int SetEnteredPassword(const std::string& clear, int reflect);
    // The same with a password already in stored form (carried over from
    // an earlier load of the project, never from a clear text).
    int SetEnteredStoredPassword(const std::string& stored, int reflect);
    int IsEnteredPasswordValid(int withDescendants);

    int GetReadOnlyFlag() const { return m_bReadOnly; }
    void SetIsReadOnly(int flag, int reflect);

    void ResetOriginalPassword();
    const std::string& GetOriginalPassword() const { return m_strOriginalPassword; }
    void SetOriginalPassword(const std::string& clear);
    int IsPasswordChanged();

    // The element's own password field (stored form), as kept in its row.
    const std::string& GetOwnPassword() const { return m_strPassword; }
    // For an element that no longer has a parent to ask (a copy whose place
    // in the tree went): the password in force when it was last kept becomes
    // its own, so that it stays protected as it was.
    void KeepOriginalPasswordAsOwn();

protected:
    Zam_CProtectedElement(Zam_CNode* parent, int32_t reference, const std::string& name,
                          const std::string& singleLineComment, const std::string& description, uint16_t type,
                          const std::string& storedPassword, int useParentPassword, int readOnly);

    void _ClearAttributesInQesh();
    void _ReflectPasswordToEnteredPassword();

private:
    // The element whose password is in force; nullptr when the chain of
    // parents' passwords ends without a protected parent.
    Zam_CProtectedElement* ElementInForce();
    int IsStoredPasswordValid(const std::string& stored);
    void SetEnteredStored(const std::string& stored, int reflect);
    // Makes `stored` the element's own password (no longer the parent's);
    // kept as the original one or marked as a change to save.
    void _TakeStoredPassword(const std::string& stored, int keepAsOriginal);

    // What the user entered, in stored form (never the clear text).
    std::string m_strEnteredPassword;
    std::string m_strSecondAttribute;
    std::string m_strPassword;
    std::string m_strOriginalPassword;
    int m_bUseParentPassword = 0;
    int m_bReadOnly = 0;
};

// The name the rest of the model uses.
using Zam_CProtectedProjectElement = Zam_CProtectedElement;
