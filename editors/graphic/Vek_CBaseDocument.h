#pragma once
// The editor's base document: access checks and password dialogs that give
// the key of a protected POU source, the read-only state and its title
// mark, Build Program, save-before-build and save-if-modified, and the rule
// that no document closes while a build runs. Also the document templates
// that open a document with its child frame and view.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"

class Vek_CChildFrame;
class QWidget;

// Raised to give an open or a save up (a cancelled or refused password, a
// refused access); the message, when one is due, was shown already.
struct Vek_CUserException {};

class Vek_CBaseDocument : public CBaseDocument {
public:
    Vek_CBaseDocument();
    ~Vek_CBaseDocument() override;

    // ---- title and modified state ----
    virtual void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_strShownTitle; }
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified);
    void DeleteContents() override;
    // No frame closes while a build runs (the user may stop it).
    virtual bool CanCloseFrame();

    // ---- access ----
    // The key of the POU source, none for an unprotected POU; throws
    // Vek_CUserException when the user cancels or access is refused.
    std::optional<std::string> GetPOUPassword() override;
    virtual bool IsTestMode() const;
    virtual void RefreshTitle();
    // Every view of the document but `sender` takes the display settings,
    // read-only state and margin again (the text views use no hint).
    virtual void UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object);
    virtual bool IsReadOnlyNow();
    // Saves before a build (asking after `ask` and the confirm-save
    // option); 0 stops the build.
    virtual int SaveBeforeBuild(int ask) { (void)ask; return 1; }
    // The title of the save question of a build: the editor's name and the
    // POU's, so that the user knows which POU is asked about.
    std::string SaveQuestionCaption() const;
    virtual void EditDescription() {}
    // After a breakpoint was set: in a POU built without debug information
    // (offered for ST, IL and LD) the breakpoint stays disabled on the
    // target; the first one set in the document says so and offers to
    // have the workbench turn the option on.
    void OfferDebugInformation();
    // Target/Code Settings (775): the workbench shows the POU's settings;
    // when it cannot, the user is told where they are.
    void ShowCodeSettings();
    // Asks the services module to open the block POU for the instance.
    int EditFB(int32_t info, const std::string& path, const std::string& instance) override;
    // Dictionary (Ctrl+D): the workbench opens its dictionary on the
    // variables of this document's POU; on its resource's global variables
    // when it does not know the POU by name. The workbench's answer.
    int EditDictionary() override;

    // Saves when modified; `ask` asks first when the confirm-save option is
    // set.
    static void SaveIfModified(Vek_CBaseDocument* document, bool ask);
    // Build Program (861, Alt+F3).
    void BuildCurrentPOU();
    bool CanBuild();
    // The class library's save path: OnSaveDocument with the document's
    // path; false when it failed.
    virtual bool DoFileSave();
    virtual bool OnSaveDocument(const std::string& path) { (void)path; return false; }
    virtual int32_t GetLanguage() const { return 0; }
    virtual int32_t GetPOUKind() const { return 0; }
    virtual const std::string& GetSourcePath() const { return m_strPathName; }

    // The views that show the document, in their order.
    std::vector<QWidget*> GetViews() const;
    void SetFrame(Vek_CChildFrame* frame) { m_pFrame = frame; }
    Vek_CChildFrame* GetFrame() const { return m_pFrame; }

    // Process-wide build flags.
    static int s_nPreparingBuild;
    static int s_nNotifyBeforeBuild;

    int m_nKeyConfirmed = 0;
    std::string m_strConfirmedKey;
    std::string m_strTitle;
    std::string m_strInstance;
    int m_nReadOnlyState = 1;
    bool m_bDebugInfoOffered = false;

protected:
    std::string m_strShownTitle;
    Vek_CChildFrame* m_pFrame = nullptr;
};

// A document template: the language it opens and how its title strings
// read. Open creates the document, its child frame and its view.
class Vek_CDocTemplate {
public:
    Vek_CDocTemplate(int resourceId, int32_t language, std::string strings)
        : m_nResourceId(resourceId), m_lLanguage(language), m_strStrings(std::move(strings)) {}
    int GetResourceId() const { return m_nResourceId; }
    int32_t GetLanguage() const { return m_lLanguage; }
    const std::string& GetStrings() const { return m_strStrings; }
    // The open document of this template with that path (no regard to
    // case), or nullptr.
    Vek_CBaseDocument* MatchDocument(const std::string& path) const;
    // Opens the file in a new document; nullptr when the document refused.
    Vek_CBaseDocument* OpenDocumentFile(const std::string& path);
    // How FBD POUs open (document, view and frame); the FBD editor library
    // installs it. Without it an FBD open is refused.
    using Opener = Vek_CBaseDocument* (*)(const std::string& path);
    static void SetFbdOpener(Opener opener) { s_fbdOpener = opener; }
    // How LD POUs open (document, view with the LD control, frame); the LD
    // view library installs it. Without it an LD open is refused.
    static void SetLdOpener(Opener opener) { s_ldOpener = opener; }

private:
    static inline Opener s_fbdOpener = nullptr;
    static inline Opener s_ldOpener = nullptr;
    int m_nResourceId;
    int32_t m_lLanguage;
    std::string m_strStrings;
};
