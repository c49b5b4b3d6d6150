#pragma once
// The "Add/Remove dependencies" dialog: the libraries the open project
// depends on, with Add, Remove and Browse (point a library at another
// folder). The project's dependency list changes at once; Cancel restores
// the libraries found when the dialog opened.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class Zam_CProShowDep;
class Zam_CProjectStructure;

class Zam_CShowDep : public QDialog {
    Q_OBJECT
public:
    // Chooses a library database ("" when the user cancels); the open-file
    // dialog unless a test sets its own.
    using FileChooser = std::function<std::string(const std::string& startFolder)>;

    explicit Zam_CShowDep(Zam_CProjectStructure& structure, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    // The text shown for the selected library: its comment or its problem.
    std::string InfoText() const;
    Zam_CProShowDep* GetSheet() const { return m_sheet; }

    // folder + "/PrjLibrary.mdb".
    static std::string LibraryDatabasePath(const std::string& folder);
    // The path up to its last separator.
    static std::string StripFileName(const std::string& path);

    void reject() override;
    void accept() override;

private:
    void AddLibraryToList(const std::string& path, bool alreadyDependency);
    void ShowLibraryInfo();
    void OnAdd();
    void OnRemove();
    void OnBrowse();
    void SetStatus(int row, int status);

    Zam_CProjectStructure& m_structure;
    std::vector<std::string> m_initial;
    FileChooser m_choose;
    QListWidget* m_list;
    Zam_CProShowDep* m_sheet;
    QPushButton* m_remove;
    QPushButton* m_browse;
};
