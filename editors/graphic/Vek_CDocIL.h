#pragma once
// The documents of IL, ST and LD POUs: opening (rows, title, the source's key),
// the source file format, saving through a temporary file, the questions
// before a build and on close, and the description command.
#include <memory>
#include <optional>
#include <string>

#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "editors/graphic/Vek_CBaseDocument.h"

// Writes `text` to `path` through the protected file stream (with `key`)
// into a temporary file beside it that replaces the file only once it is
// complete. Empty on success, else why not.
std::string Vek_WriteSourceFile(const std::string& path, const std::string& text,
                                const std::optional<std::string>& key);

class Vek_CViewIL;
class Ruk_CDataServer;
class QWidget;

// What the IL, ST and LD documents share: a POU source opened with the
// POU's rows, its name, kind and resource number, and the description
// command.
class Vek_CSourceDocument : public Vek_CBaseDocument {
public:
    // The rows, the source file (found whatever its case), the title and
    // the check that the source opens with the POU's key; false refuses
    // the open.
    bool OnOpenDocument(const std::string& path) override;
    // The POU row's description in the descriptor dialog, written back on
    // OK.
    void EditDescription() override;
    // The same with the given database server and dialog parent.
    void EditDescriptionWith(Ruk_CDataServer& server, QWidget* parent);

    int32_t GetPOUKind() const override { return m_nPOUKind; }
    const std::string& GetSourcePath() const override { return m_strSourcePath; }
    void SetPOUKind(int32_t kind) { m_nPOUKind = kind; }
    void SetSourcePath(const std::string& path) { m_strSourcePath = path; }
    const std::string& GetPOUName() const { return m_strPOUName; }
    // Print: the print module prints the POU as it is saved. With changes
    // not saved the user chooses first: Yes saves them through `save`
    // (DoFileSave when empty) and prints them, No prints the saved
    // version, Cancel prints nothing. Then PrintPOU.
    void PrintAsShown(QWidget* parent, const std::function<bool()>& isFennrickMode,
                      const std::function<void()>& beforeDialog = {},
                      const std::function<bool()>& save = {});
    using CBaseDocument::GetPOUName;
    int32_t GetResourceNumber() const { return m_nResourceNumber; }
    // The POU's configuration is of generation 3: its targets offer fewer
    // standard blocks (what the block lists and the variable selector are
    // told).
    bool IsGeneration3Configuration() const;
    // The features of the resource's target (the types the variable
    // selector offers), read once; nullptr when the resource has no target.
    Ruk_CTTargetFeatures* GetTargetFeatures();
    // The resource's target is of generation 3 (its row's flag, read with
    // the features).
    bool IsGeneration3Target();

protected:
    int32_t m_nPOUKind = 0;
    std::string m_strPOUName;
    std::string m_strSourcePath;
    int32_t m_nResourceNumber = 0;

private:
    std::unique_ptr<Ruk_CTTargetFeatures> m_pTargetFeatures;
    bool m_bTargetRead = false;
    bool m_bGeneration3Target = false;
    void ReadTarget();
};

class Vek_CDocIL : public Vek_CSourceDocument {
public:
    explicit Vek_CDocIL(int32_t language) : m_nLanguage(language) {}

    bool OnSaveDocument(const std::string& path) override;
    bool SaveModified() override;
    int SaveBeforeBuild(int ask) override;
    // Save (57603, Ctrl+S); false when it failed.
    bool OnFileSave();

    int32_t GetLanguage() const override { return m_nLanguage; }
    Vek_CViewIL* GetView() const;
    // The last save's failure, empty after a good one.
    const std::string& GetSaveError() const { return m_strSaveError; }

    // The file text of a body: header, "#info= IL" for IL, the body with
    // every CR dropped and one LF, "#end_info" for IL, the footer without
    // line end (LF here; the file stream writes CR LF).
    static std::string SourceText(int32_t kind, int32_t language, const std::string& name,
                                  const std::string& body);

private:
    int32_t m_nLanguage;
    std::string m_strSaveError;
};
