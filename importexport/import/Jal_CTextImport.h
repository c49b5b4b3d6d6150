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
    virtual ~Jal_IImportQuestions() = default;
    virtual Overwrite ConfirmOverwrite(const std::string& question) = 0;
    // True for OK.
    virtual bool AskOkCancel(const std::string& question) = 0;
    // A type from a library that is not attached: true to ignore the element,
    // false to cancel the import.
    virtual bool IgnoreMissingLibrary(const std::string& question) = 0;
    virtual void ShowError(const std::string& text) = 0;
};

// The questions as message boxes (Yes, No, Cancel for an overwrite).
class Jal_CMessageBoxQuestions : public Jal_IImportQuestions {
public:
    Overwrite ConfirmOverwrite(const std::string& question) override;
    bool AskOkCancel(const std::string& question) override;
    bool IgnoreMissingLibrary(const std::string& question) override;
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
    // 1 ignore, 0 cancel.
    int ResolveMissingLibrary(const std::string& message, const std::string& library);
    bool IsCancelled() const { return m_bCancelled; }
    bool ErrorShown() const { return m_bErrorShown; }

private:
    Jal_IImportQuestions& m_Questions;
    bool m_bErrorShown = false;
    bool m_bCancelled = false;
    bool m_bUpdateAll = false;
    std::set<int> m_YesToAll;
    std::set<std::string> m_IgnoredLibraries;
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
// texts and apostrophe-quoted STRING literals are one token each.
std::vector<std::string> Jal_ScanExchangeText(const std::string& text);
