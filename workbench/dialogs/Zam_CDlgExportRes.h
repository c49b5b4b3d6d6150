#pragma once
// Zam_CDlgExportRes: the file dialog of the export commands. It proposes a
// file name for the element (or one sub-document of a resource or of the
// project) and, once the user confirmed with Start, Export writes it through
// the import and export library "Jal", loaded by name, with the progress
// dialog showing the library's lines. Exchange files (*.pxf, the type
// proposed) hold XML documents; a resource can also be written as a
// resource file (*.rxf), the exchange text with its sources.
#include <QFileDialog>
#include <cstdint>
#include <string>

class Zam_CProjectElement;

class Zam_CDlgExportRes : public QFileDialog {
    Q_OBJECT
public:
    // Sub-documents (`subDataKind` with `subData` 1): 0 to 4 of a resource,
    // 5 the project's defined words.
    Zam_CDlgExportRes(Zam_CProjectElement* element, int subData, int subDataKind, QWidget* parent = nullptr);
    ~Zam_CDlgExportRes() override;

    // Writes the element to the chosen file (after OK).
    void Export();

    const std::string& GetFilePath() const { return m_filePath; }
    const std::string& GetTitle() const { return m_title; }
    int IsResourceFile() const { return m_resourceFile; }

private:
    void OnTypeChange(const QString& filter);
    // Writes through the library; false (and the progress dialog told why)
    // when nothing was written.
    bool RunExport(const std::string& path);

    Zam_CProjectElement* m_element;
    uint16_t m_elementKind = 0;
    int32_t m_subData = 0;
    uint16_t m_subDataKind = 0;
    int32_t m_resourceFile = 0;
    std::string m_filePath;
    std::string m_title;
    std::string m_savedDirectory;
};
