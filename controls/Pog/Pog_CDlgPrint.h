#pragma once
// The print dialog: the items marked for printing (each can be left out),
// the output (a printer of the system, or a PDF file), the page setup, and
// a line that tells why a print failed.
#include <QDialog>
#include <string>
#include <vector>

#include "controls/Pog/Pog.h"

class QListWidget;
class QRadioButton;
class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;

class Pog_CDlgPrint : public QDialog {
public:
    // `historyFile` empty: no history (the last choices are neither read
    // nor kept).
    Pog_CDlgPrint(std::vector<Pog_SPrintItem> items, const std::string& defaultPdf, std::string historyFile,
                  QWidget* parent = nullptr);

    // Prints what is checked to the chosen output; true when it was
    // printed, else the reason is shown in the dialog.
    bool Print();
    int GetPrintedPages() const { return m_nPages; }
    QString GetError() const;

private:
    void SaveHistory() const;
    std::vector<Pog_SPrintItem> m_items;
    std::string m_strHistoryFile;
    QListWidget* m_pList = nullptr;
    QRadioButton* m_pToPrinter = nullptr;
    QRadioButton* m_pToPdf = nullptr;
    QComboBox* m_pPrinters = nullptr;
    QLineEdit* m_pPdfFile = nullptr;
    QLabel* m_pError = nullptr;
    int m_nPages = 0;
};
