#pragma once
// The reader of the resource exchange text: it cuts "Jal_RES.TXT" into
// tokens, recognises its sections line by line and stores what it read
// through the import database writer as soon as a line is recognised. The
// first error of an import is the only one shown; the caller works on a copy
// of the project database and drops it when the reading fails.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Jal_CImportDatabase;

// The answers a text import asks of the user.
class Jal_IImportQuestions {
public:
    enum Overwrite { kYes, kYesToAll, kUpdateAll, kCancel, kNo };
    enum Library { kIgnore, kIgnoreAll, kReplace, kLibraryCancel };
    virtual ~Jal_IImportQuestions() = default;
    virtual Overwrite ConfirmOverwrite(const std::string& question) = 0;
    // True for OK.
    virtual bool AskOkCancel(const std::string& question) = 0;
    // A type from a library that is not attached: ignore the element (now or
    // for every element of that library), take it from one of the attached
    // libraries offered (`chosen`), or cancel the import.
    virtual Library ChooseLibrary(const std::string& question, const std::vector<std::string>& libraries,
                                  std::string& chosen) = 0;
    virtual void ShowError(const std::string& text) = 0;
};

// The questions as message boxes (Yes, No, Cancel for an overwrite).
class Jal_CMessageBoxQuestions : public Jal_IImportQuestions {
public:
    Overwrite ConfirmOverwrite(const std::string& question) override;
    bool AskOkCancel(const std::string& question) override;
    // OK ignores the element, Cancel cancels.
    Library ChooseLibrary(const std::string& question, const std::vector<std::string>& libraries,
                          std::string& chosen) override;
    void ShowError(const std::string& text) override;
};

// The state of one text import: its error and its answers.
class Jal_CImportContext {
public:
    explicit Jal_CImportContext(Jal_IImportQuestions& questions) : m_Questions(questions) {}
    void ShowErrorOnce(const std::string& text);
    void ShowSyntaxError(const std::string& message, const std::string& rule, const std::string& token);
    bool AskOkCancel(const std::string& text);
    bool ConfirmOverwrite(const std::string& text, int kind);
    // A library that is not attached: 1 ignore the element, 2 take it from
    // `replacement`, 0 cancel. A replacement chosen once for a library holds
    // for the rest of the import unless `askAgain` (the chosen library did not
    // have the type) asks for another one.
    int ResolveMissingLibrary(const std::string& message, const std::string& library,
                              const std::vector<std::string>& candidates, std::string& replacement, bool askAgain);
    // Devices cannot be stored without the configuration's target: asked once
    // per import; true to go on without them (they are still read).
    bool ConfirmSkipDevices();
    bool AreDevicesSkipped() const { return m_bDevicesSkipped; }
    // A question whose OK holds for the rest of the import.
    bool ConfirmOnce(const std::string& text);
    bool IsCancelled() const { return m_bCancelled; }
    bool ErrorShown() const { return m_bErrorShown; }

private:
    Jal_IImportQuestions& m_Questions;
    bool m_bErrorShown = false;
    bool m_bCancelled = false;
    bool m_bUpdateAll = false;
    bool m_bDevicesSkipped = false;
    bool m_bConfirmed = false;
    std::set<int> m_YesToAll;
    std::set<std::string> m_IgnoredLibraries;
    std::map<std::string, std::string> m_Replacements;
};

class Jal_CTextImport {
public:
    explicit Jal_CTextImport(Jal_IImportQuestions* questions = nullptr);
    ~Jal_CTextImport();
    void SetImportDatabase(Jal_CImportDatabase* database) { m_pDatabase = database; }
    // 1 when the whole file was recognised and stored, else 0.
    int32_t ReadFile(const std::string& path, const std::string& workingFolder, std::string& resourceName,
                     std::string& replacedConfiguration, int32_t& resource, int32_t& replaced, int32_t& cancelled);
    // Reads a text already in memory (the same as ReadFile after opening).
    int32_t ReadText(const std::string& text);

private:
    Jal_CMessageBoxQuestions m_DefaultQuestions;
    Jal_IImportQuestions& m_Questions;
    std::unique_ptr<Jal_CImportContext> m_pContext;
    Jal_CImportDatabase* m_pDatabase = nullptr;
};

// The tokens of an exchange text, blanks dropped; comments, double-quoted
// texts and apostrophe-quoted STRING literals are one token each. With
// `lines`, the line (from 1) each token starts on, token by token.
std::vector<std::string> Jal_ScanExchangeText(const std::string& text, std::vector<int32_t>* lines = nullptr);
