/*
 * Decides which password guards a project element, whether the password the user entered satisfies
 * it, and exchanges the entered state with the Qesh services module. Questions about the password
 * go through ElementInForce, which climbs from an element that uses its parent's password to the
 * one that owns it; the lock, read-only and accessibility answers build on the result. Setting a
 * password changes the own field and then either makes it the original one or marks the element as
 * changed and counts the password as entered. ReflectAttributesToQesh publishes the entered state,
 * RetrieveAttributesFromQesh reads it back without publishing again. The table of module entries
 * is shared by the whole process and can be replaced under a mutex.
 */
#include "projectmodel/Zam_CProtectedElement.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/crypto/PasswordHash.h"
#include "platform/modules/Module.h"

// ---------------------------------------------------------------------------
// Stored form

namespace {

// Every program digests with the same salt and count, so equal texts give
// equal stored forms everywhere.
constexpr char kPasswordSalt[] = "Zamdata element password v1";
// The count is part of the stored form, as are the salt and the digest size: with another value,
// forms already kept in a database would no longer compare equal.
constexpr uint32_t kPasswordIterations = 4096;
// 24 bytes give 48 hexadecimal digits; with "Z1" in front and the terminating null that makes 51
// characters, which fits the 52 of kQeshTextBuffer. A digest of 25 bytes would already need 53.
constexpr size_t kPasswordDigestBytes = 24;
// Size of the buffers in which the services module hands entered passwords back.
constexpr int32_t kQeshTextBuffer = 52;

}  // namespace

std::string Zam_PasswordStoredForm(const std::string& clear) {
    // An empty text is not digested, so that "no password" can be recognised everywhere by an
    // empty stored form.
    if (clear.empty()) return std::string();
    // The subtracted 1 leaves out the terminating null of the literal, which is not part of the
    // salt.
    const std::vector<uint8_t> salt(kPasswordSalt, kPasswordSalt + sizeof kPasswordSalt - 1);
    const std::vector<uint8_t> key = plat::crypto::Pbkdf2Sha256(clear, salt, kPasswordIterations, kPasswordDigestBytes);
    return "Z1" + plat::crypto::ToHex(key.data(), key.size());
}

// ---------------------------------------------------------------------------
// Services module entries

namespace {

// Guards g_qeshOverridden and g_qeshOverride, which have to change together.
std::mutex g_qeshMutex;
// A flag of its own is needed because an installed table may hold nothing but null entries, which
// still has to win over the module's.
bool g_qeshOverridden = false;
Zam_QeshEnteredAttributes g_qeshOverride;

// Loads the module and looks up its entries on the first call; later calls get the same table.
// When the module cannot be loaded the entries stay null, and that outcome is kept: the load is
// not tried again.
const Zam_QeshEnteredAttributes& ModuleEntries() {
    static Zam_QeshEnteredAttributes entries;
    // Static like the entries, so that the module is held for as long as the pointers taken from
    // it can be called.
    static std::unique_ptr<plat::modules::Module> module;
    static std::once_flag once;
    std::call_once(once, [] {
        module = plat::modules::Module::Load("Qesh");
        if (!module) return;
        using E = Zam_QeshEnteredAttributes;
        entries.setProject = module->Entry<decltype(E::setProject)>("QeshSetProjectEnteredAttributes");
        entries.getProject = module->Entry<decltype(E::getProject)>("QeshGetProjectEnteredAttributes");
        entries.freeProject = module->Entry<decltype(E::freeProject)>("QeshFreeProjectEnteredAttributes");
        entries.setResource = module->Entry<decltype(E::setResource)>("QeshSetResourceEnteredAttributes");
        entries.getResource = module->Entry<decltype(E::getResource)>("QeshGetResourceEnteredAttributes");
        entries.freeResource = module->Entry<decltype(E::freeResource)>("QeshFreeResourceEnteredAttributes");
        entries.setPOU = module->Entry<decltype(E::setPOU)>("QeshSetPOUEnteredAttributes");
        entries.getPOU = module->Entry<decltype(E::getPOU)>("QeshGetPOUEnteredAttributes");
        entries.freePOU = module->Entry<decltype(E::freePOU)>("QeshFreePOUEnteredAttributes");
        entries.setList = module->Entry<decltype(E::setList)>("QeshSetEnteredAttributesList");
    });
    return entries;
}

// Hands out a copy, so that a caller works with one consistent table even if another thread
// replaces the entries meanwhile. The lock ends before ModuleEntries is called, so a slow first
// load holds up nobody who waits for the mutex.
Zam_QeshEnteredAttributes Entries() {
    {
        std::lock_guard<std::mutex> lock(g_qeshMutex);
        if (g_qeshOverridden) return g_qeshOverride;
    }
    return ModuleEntries();
}

// Status sent to the services module for an accessibility status.
int32_t QeshStatusOf(int access) {
    // The module has its own numbering, which does not follow that of the model: unlocked by
    // password goes out as 5, locked by password as 4. A status without a case is passed on
    // unchanged.
    switch (access) {
        case ZAM_ACCESS_FREE: return 1;
        case ZAM_ACCESS_READ_ONLY: return 2;
        case ZAM_ACCESS_LOCKED_BY_USER: return 3;
        case ZAM_ACCESS_PASSWORD_UNLOCKED: return 5;
        case ZAM_ACCESS_LOCKED_BY_PASSWORD: return 4;
        default: return access;
    }
}

}  // namespace

// The table is copied, so the caller's structure may go after the call; the functions it points to
// must stay callable.
void Zam_SetQeshEnteredAttributes(const Zam_QeshEnteredAttributes* entries) {
    std::lock_guard<std::mutex> lock(g_qeshMutex);
    g_qeshOverridden = entries != nullptr;
    g_qeshOverride = entries ? *entries : Zam_QeshEnteredAttributes{};
}

// A missing entry, an entry that answers 0 and a kept status of 0 all give 0. The two text buffers
// are there only because the entry fills them; nothing of them is used.
int32_t Zam_GetResourceEnteredStatus(int32_t reference) {
    const Zam_QeshEnteredAttributes qesh = Entries();
    if (!qesh.getResource) return 0;
    char text[kQeshTextBuffer] = {};
    char second[kQeshTextBuffer] = {};
    int32_t status = 0;
    if (!qesh.getResource(0, reference, text, kQeshTextBuffer, second, kQeshTextBuffer, &status)) return 0;
    return status;
}

// ---------------------------------------------------------------------------
// Construction

Zam_CProtectedElement::Zam_CProtectedElement(Zam_CNode* parent, int32_t reference, const std::string& name,
                                             const std::string& singleLineComment,
                                             const std::string& description, uint16_t type,
                                             const std::string& storedPassword, int useParentPassword,
                                             int readOnly)
    : Zam_CProjectElement(parent, reference, name, singleLineComment, description, type),
      m_strPassword(storedPassword),
      m_bUseParentPassword(useParentPassword ? 1 : 0),
      m_bReadOnly(readOnly ? 1 : 0) {
    m_strOriginalPassword = GetPassword();
}

// ---------------------------------------------------------------------------
// The password in force

Zam_CProtectedElement* Zam_CProtectedElement::ElementInForce() {
    // Example: a program and its resource both use the parent's password and the project does not.
    // The loop climbs twice and returns the project, even when the project's own password is
    // empty.
    Zam_CProtectedElement* element = this;
    while (element->m_bUseParentPassword) {
        Zam_CProtectedElement* parent = element->GetProtectedParent();
        // The element relies on a parent that is not there, so the password in force is unknown.
        // The functions below count this as protected with no valid password, which keeps the
        // element locked instead of open.
        if (!parent) return nullptr;
        element = parent;
    }
    return element;
}

// An empty answer has two meanings: no password is set, or the chain of parents ends without an
// owner. IsPasswordProtected tells them apart, with 0 for the first and 1 for the second.
std::string Zam_CProtectedElement::GetPassword() {
    Zam_CProtectedElement* element = ElementInForce();
    return element ? element->m_strPassword : std::string();
}

int Zam_CProtectedElement::IsPasswordProtected() {
    Zam_CProtectedElement* element = ElementInForce();
    return (!element || !element->m_strPassword.empty()) ? 1 : 0;
}

int Zam_CProtectedElement::IsStoredPasswordValid(const std::string& stored) {
    Zam_CProtectedElement* element = ElementInForce();
    if (!element) return 0;
    // Without a password only the empty form matches; some other text is refused although nothing
    // is protected. IsEnteredPasswordValid therefore asks IsPasswordProtected first.
    if (element->m_strPassword.empty()) return stored.empty() ? 1 : 0;
    return stored == element->m_strPassword ? 1 : 0;
}

int Zam_CProtectedElement::IsPasswordValid(const std::string& clear) {
    // Each call digests the clear text with the full iteration count, so a caller that already has
    // a stored form does better to compare that.
    return IsStoredPasswordValid(Zam_PasswordStoredForm(clear));
}

// ---------------------------------------------------------------------------
// Setting passwords

void Zam_CProtectedElement::SetPassword(const std::string& clear, int keepAsOriginal) {
    _TakeStoredPassword(Zam_PasswordStoredForm(clear), keepAsOriginal);
}

void Zam_CProtectedElement::UsesPasswordOf(Zam_CProtectedElement* other, int keepAsOriginal) {
    if (!other) return;
    // The other element's password is taken over in its stored form: the
    // same result as setting its clear text, without ever needing it.
    _TakeStoredPassword(other->GetPassword(), keepAsOriginal);
}

void Zam_CProtectedElement::_TakeStoredPassword(const std::string& stored, int keepAsOriginal) {
    if (stored == m_strPassword) return;
    m_strPassword = stored;
    // From here on GetPassword answers with the new own password. The flag must be cleared before
    // the branches below, because both the new original and the comparison in DeclareDirty are
    // taken from the password in force.
    m_bUseParentPassword = 0;
    if (keepAsOriginal) {
        ResetOriginalPassword();
    } else {
        // With 0, DeclareDirty compares the password with the original: an unmodified element that
        // gets its original password back is not marked by this call.
        DeclareDirty(0);
        _ReflectPasswordToEnteredPassword();
    }
    SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
}

void Zam_CProtectedElement::UsesPasswordOfParent(int keepAsOriginal) {
    if (m_bUseParentPassword) return;
    if (GetProtectedParent()) {
        m_bUseParentPassword = 1;
        // While the flag is set ElementInForce passes over the own field, so no old password is
        // left behind in it.
        m_strPassword.clear();
    } else {
        m_bUseParentPassword = 0;
    }
    // Comes after the change of the flag, so that the original is the parent's password and not
    // the former own one.
    if (keepAsOriginal) ResetOriginalPassword();
    // DeclareDirty takes the flag back when the parent has no password. Under such a parent the
    // element therefore ends with flag 0 and an empty own password, unprotected like the parent.
    DeclareDirty(1);
    _ReflectPasswordToEnteredPassword();
}

// Switches the flag alone: unlike UsesPasswordOfParent it leaves the own, the original and the
// entered password as they are. The flag is stored as given and compared exactly, so pass 0 or 1.
void Zam_CProtectedElement::SetIsUsingParentPassword(int flag, int reflect) {
    if (flag == m_bUseParentPassword) return;
    m_bUseParentPassword = flag;
    if (reflect) ReflectAttributesToQesh();
    DeclareDirty(1);
}

void Zam_CProtectedElement::SetIsReadOnly(int flag, int reflect) {
    if (flag == m_bReadOnly) return;
    m_bReadOnly = flag;
    if (reflect) ReflectAttributesToQesh();
    DeclareDirty(1);
    SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
}

void Zam_CProtectedElement::_ReflectPasswordToEnteredPassword() {
    // Whoever just set the password stays able to work on the element.
    SetEnteredStored(IsPasswordProtected() ? GetPassword() : std::string(), 1);
}

void Zam_CProtectedElement::ResetOriginalPassword() { m_strOriginalPassword = GetPassword(); }

void Zam_CProtectedElement::SetOriginalPassword(const std::string& clear) {
    m_strOriginalPassword = Zam_PasswordStoredForm(clear);
}

void Zam_CProtectedElement::KeepOriginalPasswordAsOwn() {
    if (!m_bUseParentPassword) return;
    m_bUseParentPassword = 0;
    // GetPassword could not supply this value: without a parent the chain ends in nullptr and
    // gives an empty text, which as an own password would mean no protection.
    m_strPassword = m_strOriginalPassword;
}

// Compares the password in force, so a new password on the parent also counts as a change for each
// element that uses it.
int Zam_CProtectedElement::IsPasswordChanged() { return GetPassword() != m_strOriginalPassword ? 1 : 0; }

// ---------------------------------------------------------------------------
// Entered passwords

int Zam_CProtectedElement::SetEnteredPassword(const std::string& clear, int reflect) {
    // The text is kept even when it is wrong; the returned value tells whether it opens the
    // element. An element without a password answers 1 whatever was entered.
    SetEnteredStored(Zam_PasswordStoredForm(clear), reflect);
    return IsEnteredPasswordValid(0);
}

int Zam_CProtectedElement::SetEnteredStoredPassword(const std::string& stored, int reflect) {
    SetEnteredStored(stored, reflect);
    return IsEnteredPasswordValid(0);
}

void Zam_CProtectedElement::SetEnteredStored(const std::string& stored, int reflect) {
    m_strEnteredPassword = stored;
    if (reflect) ReflectAttributesToQesh();
}

int Zam_CProtectedElement::IsEnteredPasswordValid(int withDescendants) {
    if (!IsPasswordProtected()) return 1;
    if (!IsStoredPasswordValid(m_strEnteredPassword)) return 0;
    if (withDescendants) {
        std::vector<Zam_CNode*> hierarchy;
        GetEqualizedHierarchy(&hierarchy);
        for (Zam_CNode* node : hierarchy) {
            Zam_CProtectedElement* protectedElement = node->GetProtectedElement();
            // Only a node that answers with itself is a protected element to be checked here; the
            // comparison also drops a null answer before it is used. This element was tested
            // above.
            if (protectedElement != node || protectedElement == this) continue;
            if (protectedElement->IsPasswordProtected() && !protectedElement->IsEnteredPasswordValid(0)) return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Locks and status

int Zam_CProtectedElement::IsLockedByPassword() {
    if (IsPasswordProtected() && !IsEnteredPasswordValid(0)) return 1;
    return Zam_CProjectElement::IsLockedByPassword();
}

int Zam_CProtectedElement::IsReadOnly(int inherit) {
    // The flag counts only while a password is in force; without one the base class decides alone.
    if (IsPasswordProtected() && m_bReadOnly) return 1;
    return Zam_CProjectElement::IsReadOnly(inherit);
}

int Zam_CProtectedElement::GetAccessibilityStatus(int process) {
    // A valid entered password settles the status here, and `process` then only chooses between
    // read-only and unlocked. Unprotected elements and those still locked get the base class's
    // status.
    if (IsPasswordProtected() && IsEnteredPasswordValid(0))
        return IsProcessReadOnly(process) ? ZAM_ACCESS_READ_ONLY : ZAM_ACCESS_PASSWORD_UNLOCKED;
    return Zam_CProjectElement::GetAccessibilityStatus(process);
}

void Zam_CProtectedElement::DeclareDirty(int flag) {
    // A nonzero flag marks the element in any case. With 0 it is marked only when the password in
    // force differs from the original, a comparison that is skipped once the element is marked.
    if (flag || (!m_bModified && IsPasswordChanged())) m_bModified = 1;
    // A parent without a password has none to lend, so the element stops using it and has to be
    // saved with the new flag.
    if (m_bUseParentPassword) {
        Zam_CProtectedElement* parent = GetProtectedParent();
        if (parent && !parent->IsPasswordProtected()) {
            m_bUseParentPassword = 0;
            m_bModified = 1;
        }
    }
    Zam_CProjectElement::DeclareDirty(flag);
}

// ---------------------------------------------------------------------------
// Services module

namespace {

// The entries of the protected elements of a subtree, in the order the
// elements would set them one by one (an element before its children).
void CollectEnteredAttributes(Zam_CNode* node, std::vector<Zam_QeshEnteredAttribute>& entries) {
    // A node of another kind adds no entry, but its children are still visited, since protected
    // elements may lie below it.
    if (auto* element = dynamic_cast<Zam_CProtectedElement*>(node)) element->AddEnteredAttributes(entries);
    for (Zam_CNode* child : node->GetChildren()) CollectEnteredAttributes(child, entries);
}

}  // namespace

void Zam_CProtectedElement::AddEnteredAttributes(std::vector<Zam_QeshEnteredAttribute>& entries) {
    const int32_t status = QeshStatusOf(GetAccessibilityStatus(0));
    switch (m_nType) {
        case ZAM_TYPE_PROJECT:
            // The entries point into the element's own strings. They hold only until a password is
            // set or the element is destroyed, so the list has to be handed over at once and not
            // kept.
            entries.push_back({0, 0, 0, m_strEnteredPassword.c_str(), nullptr, status});
            break;
        case ZAM_TYPE_RESOURCE:
            entries.push_back({1, 0, m_lReference, m_strEnteredPassword.c_str(), m_strSecondAttribute.c_str(), status});
            break;
        case ZAM_TYPE_PROGRAM:
            entries.push_back({2, 0, m_lReference, m_strEnteredPassword.c_str(), nullptr, status});
            break;
        default:
            break;
    }
}

void Zam_CProtectedElement::ReflectAttributesToQesh() {
    const Zam_QeshEnteredAttributes qesh = Entries();
    if (qesh.setList) {
        // One exchange with the services for the whole subtree.
        std::vector<Zam_QeshEnteredAttribute> entries;
        CollectEnteredAttributes(this, entries);
        if (!entries.empty()) qesh.setList(entries.data(), static_cast<int32_t>(entries.size()));
        // The children are in the list already; the base class's version is called only when the
        // entries are set one by one.
        return;
    }
    std::vector<Zam_QeshEnteredAttribute> own;
    AddEnteredAttributes(own);
    for (const Zam_QeshEnteredAttribute& e : own) {
        if (e.kind == 0 && qesh.setProject) qesh.setProject(e.password, e.status);
        if (e.kind == 1 && qesh.setResource) qesh.setResource(e.library, e.reference, e.password, e.second, e.status);
        if (e.kind == 2 && qesh.setPOU) qesh.setPOU(e.library, e.reference, e.password, e.status);
    }
    Zam_CProjectElement::ReflectAttributesToQesh();
}

void Zam_CProtectedElement::RetrieveAttributesFromQesh() {
    const Zam_QeshEnteredAttributes qesh = Entries();
    // Zeroed, so that a missing entry, or one that writes nothing, leaves an empty text.
    char text[kQeshTextBuffer] = {};
    char second[kQeshTextBuffer] = {};
    int32_t status = 0;
    bool read = false;
    switch (m_nType) {
        case ZAM_TYPE_PROJECT:
            if (qesh.getProject) qesh.getProject(text, kQeshTextBuffer, &status);
            // Set even when the entry is missing: the entered password is then emptied and does
            // not keep its former value.
            read = true;
            break;
        case ZAM_TYPE_RESOURCE:
            if (qesh.getResource)
                qesh.getResource(0, m_lReference, text, kQeshTextBuffer, second, kQeshTextBuffer, &status);
            read = true;
            break;
        case ZAM_TYPE_PROGRAM:
            if (qesh.getPOU) qesh.getPOU(0, m_lReference, text, kQeshTextBuffer, &status);
            read = true;
            break;
        default:
            break;
    }
    if (read) {
        text[kQeshTextBuffer - 1] = '\0';  // whatever came back, it ends here
        // The services module holds stored forms: taken as they are, not published back.
        SetEnteredStored(std::string(text, ::strnlen(text, kQeshTextBuffer)), 0);
    }
    Zam_CProjectElement::RetrieveAttributesFromQesh();
}

void Zam_CProtectedElement::_ClearAttributesInQesh() {
    const Zam_QeshEnteredAttributes qesh = Entries();
    switch (m_nType) {
        case ZAM_TYPE_PROJECT:
            if (qesh.freeProject) qesh.freeProject();
            break;
        case ZAM_TYPE_RESOURCE:
            if (qesh.freeResource) qesh.freeResource(0, m_lReference);
            break;
        case ZAM_TYPE_PROGRAM:
            if (qesh.freePOU) qesh.freePOU(0, m_lReference);
            break;
        default:
            break;
    }
}

void Zam_CProtectedElement::RemoveElement(Zam_CProject* project, bool a, bool b) {
    // The module's entry is found by type and reference, so it is freed before the base class
    // removes the element.
    _ClearAttributesInQesh();
    Zam_CProjectElement::RemoveElement(project, a, b);
}
