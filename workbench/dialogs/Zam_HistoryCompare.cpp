// The Diff button of the history dialog: the files of two versions of the
// element are prepared in the working folder (the element's present state
// as "Current", or a revision fetched from the repository), protected
// content is unscrambled once the user has typed its password, and a
// difference view opens on them; the view owns the files from then on.
#include "workbench/dialogs/Zam_CDlgVersionControl.h"

#include <QApplication>
#include <QWindow>

#include <filesystem>
#include <system_error>

#include "controls/Zoph/Zoph.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "shared/protect/QzCCryptFile.h"
#include "workbench/dialogs/Zam_CDlgViewDifferences.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/dialogs/Zam_VersionTrees.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_CWBTree.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCheckingSecurity = "Checking file security.";

// Difference views opened by this process: the files of the next one carry
// the suffixes "$" + (2k + 1) and "$" + (2k + 2).
int g_comparisons = 0;

// Gives the kind number that the version tree and the difference view take; within this code 1
// selects the I/O configuration steps and 6 the source text steps. An unknown word gives -1, which
// takes neither.
int KindOfWord(const std::string& word) {
    if (word == "Project") return 0;
    if (word == "Configuration") return 1;
    if (word == "Resource") return 2;
    if (word == "POU") return 6;
    return -1;
}

// Reports failure instead of throwing. Callers rely on this for files that may not exist: a
// missing source simply gives false, and the side's name stays empty.
bool Rename(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

// Takes the name by reference so that it is emptied together with the file; an empty name then
// means "no such file" to the later steps. Errors while deleting are ignored.
void Remove(std::string& path) {
    std::error_code error;
    if (!path.empty()) fs::remove(path, error);
    path.clear();
}

// A source text that opens as protected is unscrambled with the default key;
// when that fails it is deleted and its name dropped.
void UnscrambleWithDefaultKey(std::string& stf) {
    if (stf.empty() || !Zam_IsProtectedFile(stf)) return;
    if (!QzC_DecryptFile(stf, "")) Remove(stf);
}

}  // namespace

// Prepares two sides, fetches and checks them, and opens the view only if both steps succeed. One
// selected row is compared with the element's present state, two rows with each other.
void Zam_CDlgViewHistory::OnDiff() {
    if (!Zam_CiroIsEnabled(m_binFolder)) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || rows.size() > 2) return;
    std::error_code error;
    const fs::path repositoryFolder = fs::path(m_repositoryPath).parent_path();
    if (g_comparisons == 0 && !fs::equivalent(repositoryFolder, m_workingFolder, error))
        for (const auto& entry : fs::directory_iterator(m_workingFolder, error))
            if (entry.is_regular_file(error)) fs::remove(repositoryFolder / entry.path().filename(), error);
    structCompareSide sides[2];
    // The first comparison uses "$1" and "$2", the third (g_comparisons is 2) "$5" and "$6". Views
    // opened earlier still own their files, so a suffix must not be used twice while they are
    // open.
    const std::string suffixes[2] = {"$" + std::to_string(2 * g_comparisons + 1),
                                     "$" + std::to_string(2 * g_comparisons + 2)};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    // With one row the present state becomes the first side and the revision the second; with two
    // rows the sides follow the order of SelectedRows().
    if (rows.size() == 1) {
        ok = CompareWithCurrent(m_revisions[static_cast<size_t>(rows[0])].revision, suffixes, sides);
    } else {
        ok = CompareRevisions(m_revisions[static_cast<size_t>(rows[0])].revision,
                              m_revisions[static_cast<size_t>(rows[1])].revision, suffixes, sides);
    }
    QApplication::restoreOverrideCursor();
    // No view takes the files over in this case, for example after a cancelled password prompt, so
    // whatever was already prepared for either side is deleted here.
    if (!ok) {
        for (structCompareSide& side : sides)
            for (std::string* file : {&side.xml, &side.io, &side.stf}) Remove(*file);
        return;
    }
    auto* view = new Zam_CDlgViewDifferences(m_fileStem, sides[0].xml, sides[1].xml, sides[0].io, sides[1].io,
                                             sides[0].stf, sides[1].stf,
                                             sides[0].label, sides[1].label, KindOfWord(m_kindWord), m_binFolder,
                                             nullptr);
    // The view is created without a parent, so nothing else would free it; it deletes itself when
    // closed.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Showing has to come first: it creates the native window, and windowHandle() is null for a
    // widget that has none.
    view->show();
    // A window of its own, not one over the history dialog (which the
    // dialog's modality would block): it stays usable beside the dialog
    // and after it.
    if (QWindow* window = view->windowHandle()) window->setTransientParent(nullptr);
    // Counted only once a view is open. A failed attempt leaves the number alone, and the next one
    // uses the same suffixes again.
    ++g_comparisons;
}

// The result tells only whether the main XML file has arrived. The source text of a POU and the
// I/O file of a configuration are extras: if one cannot be fetched or renamed, its name stays
// empty and the result is still true.
bool Zam_CDlgViewHistory::FetchRevision(const std::string& revision, const std::string& suffix,
                                        structCompareSide& side) {
    const std::string base = m_workingFolder + "/" + m_fileStem;
    side.label = revision;
    // The module delivers under the document's own name, so the file is renamed at once; the same
    // document fetched for the other side would otherwise land on the same name. With the stem
    // "Main" and the suffix "$2" it becomes "Main$2.xml".
    if (!Zam_CiroGetVersion(m_repositoryPath, m_documentName, revision, m_workingFolder) ||
        !Rename(m_workingFolder + "/" + m_documentName, base + suffix + ".xml"))
        return false;
    side.xml = base + suffix + ".xml";
    if (m_kindWord == "POU") {
        // Cuts the last four characters, so the document name must end in a dot and three letters:
        // "Main.xml" gives "Main.stf".
        const std::string stf = m_documentName.substr(0, m_documentName.size() - 4) + ".stf";
        if (Zam_CiroGetVersion(m_repositoryPath, stf, revision, m_workingFolder) &&
            Rename(m_workingFolder + "/" + stf, base + suffix + ".stf"))
            side.stf = base + suffix + ".stf";
    } else if (m_kindWord == "Configuration") {
        // Here the suffix goes after "_IOConfig", as in "Main_IOConfig$2.xml".
        const std::string io = m_fileStem + "_IOConfig.xml";
        if (Zam_CiroGetVersion(m_repositoryPath, io, revision, m_workingFolder) &&
            Rename(m_workingFolder + "/" + io, base + "_IOConfig" + suffix + ".xml"))
            side.io = base + "_IOConfig" + suffix + ".xml";
    }
    return true;
}

// Returns false only when the password is not confirmed, which ends the whole comparison. A source
// text that cannot be unscrambled does not: with `dropBadSource` it is removed from the side,
// otherwise it stays as it is.
bool Zam_CDlgViewHistory::CheckRevisionSecurity(const std::string& revision, structCompareSide& side,
                                                bool dropBadSource) {
    // A readable XML file does not settle the matter for a POU, whose source text may be scrambled
    // on its own.
    if (!Zam_IsProtectedFile(side.xml)) {
        if (m_kindWord != "POU" || side.stf.empty() || !Zam_IsProtectedFile(side.stf)) return true;
        if (QzC_DecryptFile(side.stf, "")) return true;
        // Scrambled with the password of its resource or project, which the
        // revision's log records.
        const std::string field = RevisionPassword(m_documentName, revision);
        // Without a recorded password there is nothing to check the user's input against, so the
        // source text is dropped and the XML files are compared without it.
        if (field.empty() || field == " ") {
            Remove(side.stf);
            return true;
        }
        std::string password;
        if (!ConfirmPassword(m_fileStem + " Version: " + revision, field, password)) return false;
        if (!QzC_DecryptFile(side.stf, password.c_str()) && dropBadSource) Remove(side.stf);
        return true;
    }
    const std::string field = RevisionPassword(m_documentName, revision);
    if (field == " ") return true;
    std::string password;
    if (!ConfirmPassword(m_fileStem + " Version: " + revision, field, password)) return false;
    QzC_DecryptFile(side.xml, password.c_str());
    // The source text is tried with the password just confirmed for the XML file, so the user is
    // asked once for both. The order of the conditions matters: decryption runs only on a
    // protected file, and removal only after it has failed.
    if (m_kindWord == "POU" && !side.stf.empty() && Zam_IsProtectedFile(side.stf) &&
        !QzC_DecryptFile(side.stf, password.c_str()) && dropBadSource)
        Remove(side.stf);
    return true;
}

bool Zam_CDlgViewHistory::CompareWithCurrent(const std::string& revision, const std::string suffixes[2],
                                             structCompareSide sides[2]) {
    const int kind = KindOfWord(m_kindWord);
    Zam_CProject* project = m_element ? m_element->GetProject() : nullptr;
    if (!project) return false;
    // The tree is built on the first comparison with the present state and then kept for later
    // ones. If filling it fails it is reset, so that the next attempt does not find a half-built
    // tree.
    if (!m_currentTree) {
        m_currentTree = Zam_MakeVersionTree(kind, m_element, m_projectFolder, m_workingFolder, m_binFolder, nullptr,
                                            project->GetDataServer());
        if (!m_currentTree || !Zam_MakeVersionTreeFromDatabase(*m_currentTree, kind, m_element)) {
            m_currentTree.reset();
            return false;
        }
    }
    const std::string base = m_workingFolder + "/" + m_fileStem;
    structCompareSide& current = sides[0];
    current.label = "Current";
    // The name is stored before saving, so that OnDiff also deletes a file that was only partly
    // written.
    current.xml = base + suffixes[0] + ".xml";
    if (!m_currentTree->SaveToXML(current.xml, 1, 1)) return false;
    if (kind == 6) {
        // The cast is unchecked and relies on Zam_MakeVersionTree giving a Quenxml_CPOUTree for
        // kind 6. The copied text is expected in the working folder under the plain stem and gets
        // its suffix here.
        if (static_cast<Quenxml_CPOUTree&>(*m_currentTree).CopySTF(m_fileStem) &&
            Rename(base + ".stf", base + suffixes[0] + ".stf"))
            current.stf = base + suffixes[0] + ".stf";
        auto* element = dynamic_cast<Zam_CProtectedElement*>(m_element);
        if (element && element->IsPasswordProtected()) {
            // A valid password entered earlier is enough, and the user is not asked again.
            if (!element->IsEnteredPasswordValid(0)) {
                ShowProgressText(kCheckingSecurity);
                Zoph_IElementPasswordPrompt* prompt = Zoph_GetElementPasswordPrompt();
                // Without a registered prompt the answer counts as a cancel, so protected content
                // is not shown unasked.
                const int answer =
                    prompt ? prompt->DoModal(reinterpret_cast<intptr_t>(this), m_fileStem + " Version: Current",
                                             element->GetClassNameA(),
                                             [element](const std::string& typed) {
                                                 // The typed text is stored in the element first,
                                                 // because the validity check reads it from there and
                                                 // takes no password itself.
                                                 element->SetEnteredPassword(typed, 1);
                                                 return element->IsEnteredPasswordValid(0) != 0;
                                             })
                           : plat::usermsg::IDCANCEL;
                if (answer != plat::usermsg::IDOK) return false;
                // Sent only after a prompt that was accepted, not when the password was valid from
                // the start.
                element->SendMessageA(1030, element->GetType(), element, 1);
            }
            if (!current.stf.empty()) QzC_DecryptFile(current.stf, element->GetPassword().c_str());
        } else {
            UnscrambleWithDefaultKey(current.stf);
        }
    } else if (kind == 1) {
        if (Rename(base + "_IOConfig.xml", base + "_IOConfig" + suffixes[0] + ".xml"))
            current.io = base + "_IOConfig" + suffixes[0] + ".xml";
    }
    // A revision the module cannot deliver shows as "not available".
    if (!FetchRevision(revision, suffixes[1], sides[1])) sides[1].xml.clear();
    sides[1].label = revision;
    ShowProgressText(kCheckingSecurity);
    // Without a fetched file there is nothing to unlock, so the check is skipped and the view can
    // open. A source text that resists the password is kept on this path, since the last argument
    // is false.
    return sides[1].xml.empty() || CheckRevisionSecurity(revision, sides[1], false);
}

bool Zam_CDlgViewHistory::CompareRevisions(const std::string& first, const std::string& second,
                                           const std::string suffixes[2], structCompareSide sides[2]) {
    // The first revision is fetched and renamed before the second is requested, and both must
    // arrive. Since no prompt appears before that, the user types no password for a comparison
    // that cannot take place.
    if (!FetchRevision(first, suffixes[0], sides[0]) || !FetchRevision(second, suffixes[1], sides[1])) return false;
    ShowProgressText(kCheckingSecurity);
    // If the first password is refused, the second is not asked for. Source texts that cannot be
    // unscrambled are dropped on both sides.
    return CheckRevisionSecurity(first, sides[0], true) && CheckRevisionSecurity(second, sides[1], true);
}
