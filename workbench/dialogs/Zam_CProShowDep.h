#pragma once
// The small sheet inside the dependency dialog: "Information" shows the
// comment of the selected library (or its problem), "Status" the library
// report of the build library for the project, made again each time the
// tab is shown. A picture beside the tabs follows the active one.
#include <QWidget>
#include <functional>
#include <string>

#include "toolchain/controller/Tov_BuildObserver.h"

class QLabel;
class QListWidget;
class QTabWidget;
class QTextEdit;

class Zam_CPageStatusDep : public QWidget, public Tov_IBuildObserver {
    Q_OBJECT
public:
    explicit Zam_CPageStatusDep(QWidget* parent = nullptr);
    // A report line (its one final line end dropped), added and selected.
    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t, uint32_t) override {}
    void Clear();
    QListWidget* GetList() const { return m_list; }
    int GetGreatestWidth() const { return m_greatestWidth; }

private:
    QListWidget* m_list;
    int m_greatestWidth = 0;
};

class Zam_CProShowDep : public QWidget {
    Q_OBJECT
public:
    // Runs the library report of a project folder into the observer; by
    // default the build library's.
    using Report = std::function<void(Tov_IBuildObserver&, const std::string& projectFolder)>;

    Zam_CProShowDep(std::string projectFolder, QWidget* parent);

    // After every change of the dialog's selection or list: the Information
    // tab takes the text, the Status tab runs the report again.
    void ShowLibraryInfo(const std::string& text);
    void RunLibraryReport();
    void SetReport(Report report) { m_report = std::move(report); }

    std::string InfoText() const;
    int GetActiveIndex() const;
    void SetActiveIndex(int index);
    Zam_CPageStatusDep* GetStatusPage() const { return m_status; }
    // 0 while the Information tab shows, 1 for Status.
    int GetPictureIndex() const { return m_pictureIndex; }

private:
    void OnTabChanged(int index);

    std::string m_projectFolder;
    Report m_report;
    QTabWidget* m_tabs;
    QTextEdit* m_info;
    Zam_CPageStatusDep* m_status;
    QLabel* m_picture;
    int m_pictureIndex = 0;
};
