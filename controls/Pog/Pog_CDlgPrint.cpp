// The print dialog, the process's printer and the drawing of the listing
// with a painter.
#include "controls/Pog/Pog_CDlgPrint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <map>
#include <mutex>

#include "controls/Pog/Pog_Plugin.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

// Shows the print dialog over the collected items and sends the checked ones to a printer or a PDF
// file. The dialog sets up the one shared QPrinter and passes it to Pog_PrintItems, which opens a
// painter on it. Each POU whose language has a plug-in is drawn by that plug-in; the other items
// gather into runs that are laid out and drawn as text. Both ways share the painter, the header
// layout and a running page count, which decides when a new page must be started. A successful
// print saves the choices, tells the outcome and closes the dialog; a failed one leaves it open
// with the reason.
bool Pog_PrnShowDialogLogged();
// Tells the outcome sink, in Pog.cpp.
void Pog_TellOutcome(const std::string& text);

namespace {

// Guards g_pogObserver, which is set in Pog_SetDialogObserver and read in PrnShowDialog.
std::mutex g_pogObserverMutex;
std::function<void(QWidget*)> g_pogObserver;

constexpr const char* kPogHistory = "HISTORY";

// What the dialog says when nothing is marked, and how to mark.
constexpr const char* kPogNothingMarked =
    "Nothing is marked for printing. To mark what is printed, select the project, a configuration, "
    "a resource or a program in the Project Tree, or a box in the link or hardware view, then "
    "choose File > Print again.";
constexpr const char* kPogNothingChecked =
    "Nothing is marked for printing: check an item of the list.";

// Draws the listing's lines with a painter: the header in bold, a rule
// under it, the body below.
class PainterSurface : public Pog_IPageSurface {
public:
    // Keeps references to the printer and the painter, so both must outlive the surface.
    // headerRows must equal the number of header lines drawn, since the rule and every body line
    // are placed from it.
    PainterSurface(QPrinter& printer, QPainter& painter, const QFont& font, int headerRows)
        : m_printer(printer), m_painter(painter), m_font(font), m_bold(font), m_nHeaderRows(headerRows) {
        m_bold.setBold(true);
        // Measured against the printer, not the screen: the painter works in the printer's units,
        // and at its high resolution screen metrics would make the rows overlap.
        m_nLine = QFontMetrics(m_font, &m_printer).lineSpacing();
        m_nAscent = QFontMetrics(m_font, &m_printer).ascent();
    }
    bool NewPage() override { return m_printer.newPage(); }
    void DrawLine(int row, bool header, const std::string& text) override {
        const QRect area = m_painter.window();
        // The rule is drawn once per page, together with the first header line. It falls in the
        // empty row between header and body: with 4 header rows and a line height of 30 it lies at
        // 130, inside the gap from 120 to 150.
        if (header && row == 0) {
            const int rule = area.top() + m_nHeaderRows * m_nLine + m_nLine / 3;
            m_painter.drawLine(area.left(), rule, area.right(), rule);
        }
        // drawText takes the baseline, hence the added ascent. Body rows skip the header and the
        // gap row, so with 4 header rows and a line height of 30, body row 0 has its top at 150.
        const int y = area.top() + m_nAscent + (header ? row : m_nHeaderRows + 1 + row) * m_nLine;
        // The font is set again for each line, so a font that a plug-in left on the shared painter
        // does not carry over into the next text.
        m_painter.setFont(header ? m_bold : m_font);
        // A page's lines are the sources' and the database's 8-bit texts.
        m_painter.drawText(area.left(), y, plat::codepage::ToQString(text));
    }
    int LineHeight() const { return m_nLine; }

private:
    QPrinter& m_printer;
    QPainter& m_painter;
    QFont m_font;
    QFont m_bold;
    int m_nHeaderRows;
    int m_nLine = 1;
    int m_nAscent = 0;
};

// Builds a list row such as "Conf / Res / Main (SFC)". Without a configuration the resource is
// left out too, and without a language the parentheses.
QString ItemText(const Pog_SPrintItem& item) {
    QString text = plat::codepage::ToQString(item.pou);
    if (!item.language.empty()) text += " (" + plat::codepage::ToQString(item.language) + ")";
    if (!item.configuration.empty())
        text = plat::codepage::ToQString(item.configuration + " / " + item.resource + " / ") + text;
    return text;
}

}  // namespace

// ---- printer and output ---------------------------------------------------------

QPrinter& Pog_GetPrinter() {
    // Made on the first call, not at program start, because a QPrinter needs the Qt application
    // object to exist. Output format, file name and printer name set by one print stay on it until
    // the next one changes them.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool Pog_PageSetup(QWidget* parent) {
    QPageSetupDialog dialog(&Pog_GetPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

namespace usermsg = plat::usermsg;

namespace {

// The print plug-ins: the module that prints the POUs of a language as
// pictures of their own. Another language is printed the same way by a
// module of its own named here.
struct PogPluginOfLanguage {
    const char* language;
    const char* module;
};
constexpr PogPluginOfLanguage kPogPlugins[] = {
    {"SFC", "Safsfc"},
    {"LD", "Safld"},
    {"FC", "Saffc"},
    {"FBD", "Saffbd"},
};

// The plug-in of a language, loaded once per process; null when the
// language has none or its module cannot be loaded.
const Pog_CPrintPlugin* PluginOf(const std::string& language) {
    // The table's names are in capitals, so the language is raised to match: "sfc" finds the "SFC"
    // entry.
    const std::string upper = plat::text::ToUpperAscii(language);
    const PogPluginOfLanguage* entry = nullptr;
    for (const PogPluginOfLanguage& e : kPogPlugins)
        if (upper == e.language) entry = &e;
    if (!entry) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Pog_CPrintPlugin>> loaded;
    // Held during the load as well, so two threads asking for the same module cannot both load it.
    // Entries are never erased, so the returned pointer stays valid after the lock is released.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.find(entry->module);
    if (found == loaded.end()) {
        std::string error;
        // A null result is stored like a loaded plug-in, so a module that failed to load is not
        // tried again in this process and its POUs go on being listed as text.
        found = loaded.emplace(entry->module, Pog_CPrintPlugin::Load(entry->module, error)).first;
    }
    return found->second.get();
}

// Prints one POU through its plug-in, each folio under the POU's header;
// the folios printed, or -1 when the plug-in could not lay the POU out
// (with `note` saying why), so that its listing is printed instead.
int PrintThroughPlugin(const Pog_CPrintPlugin& plugin, const Pog_SPrintItem& item, QPainter& painter,
                       PainterSurface& surface, const QFont& font, int headerRows, bool newPageFirst,
                       std::string& note) {
    // The job carries everything the plug-in gets, so it is filled in before PrnLoad. Its painter
    // is the one the headers are drawn with, which puts chart and header on the same page.
    s_pog job;
    job.painter = &painter;
    const QRect area = painter.window();
    // The same height at which DrawLine puts body row 0, so a chart starts where a listing would,
    // below the header and the rule.
    const int top = area.top() + (headerRows + 1) * surface.LineHeight();
    job.firstArea = {area.left(), top, area.right(), area.bottom()};
    job.nextArea = job.firstArea;
    job.font = font;
    job.sourcePath = item.sourcePath;
    job.keyText = item.sourceKey;
    job.ldNaming = item.ldNaming;
    job.projectFolder = item.projectFolder;
    job.resourceId = item.resourceRef;
    job.pouId = item.pouRef;
    // A failed load returns without PrnRelease; from here on, each way out after a successful load
    // calls it once. No page has been started yet, so the fallback listing leaves no blank page
    // behind.
    if (!plugin.PrnLoad(job)) {
        note = job.error.empty() ? "The chart could not be read." : job.error;
        return -1;
    }
    const int folios = plugin.PrnGetNbFolio(job);
    if (folios < 0) {
        note = job.error;
        plugin.PrnRelease(job);
        return -1;
    }
    for (int folio = 0; folio < folios; ++folio) {
        // The first folio uses the page already open when nothing has been printed; otherwise it
        // needs a new one. With 3 folios and newPageFirst false, NewPage is called twice.
        if ((folio > 0 || newPageFirst) && !surface.NewPage()) break;
        // Four lines, matching kHeaderRows in Pog_PrintItems. Pages are counted within the POU, so
        // folio 0 of 3 reads "Page 1 of 3".
        const std::vector<std::string> header{
            "Project: " + item.project, "Configuration: " + item.configuration + "   Resource: " + item.resource,
            "POU: " + item.pou + "   Language: " + item.language,
            "Page " + std::to_string(folio + 1) + " of " + std::to_string(folios)};
        for (size_t row = 0; row < header.size(); ++row) surface.DrawLine(static_cast<int>(row), true, header[row]);
        job.folio = static_cast<uint32_t>(folio);
        plugin.PrnDrawFolio(job);
    }
    plugin.PrnRelease(job);
    return folios;
}

}  // namespace

int Pog_PrintItems(const std::vector<Pog_SPrintItem>& items, QPrinter& printer, std::string& error) {
    QPainter painter;
    // A successful begin also opens the first page, which is why NewPage is called later only once
    // something has been printed.
    if (!painter.begin(&printer)) {
        error = printer.outputFormat() == QPrinter::PdfFormat
                    ? "The PDF file " + printer.outputFileName().toStdString() + " could not be written."
                    : "The printer " + printer.printerName().toStdString() + " could not be started.";
        return -1;
    }
    // The fixed-width font lets the column count be worked out from the width of a single
    // character.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    constexpr int kHeaderRows = 4;
    PainterSurface surface(printer, painter, font, kHeaderRows);
    const QRect area = painter.window();
    // Leaves out the header rows and the gap row. A height of 3000 with a line height of 30 gives
    // 100 - 4 - 1 = 95 body lines, and the last of them, row 94, ends exactly at 3000.
    const int lines = area.height() / surface.LineHeight() - kHeaderRows - 1;
    // At least 1, because the area's width is divided by it to get the number of columns.
    const int advance = std::max(1, QFontMetrics(font, &printer).horizontalAdvance('M'));
    int printed = 0;
    bool drawn = true;
    // Runs of listed items between the items a plug-in prints.
    std::vector<Pog_SPrintItem> listed;
    // Lays out and draws the gathered run, then empties it. It must run before a plug-in draws, or
    // the listed items would come out after a chart they precede: for items listed, SFC, listed it
    // runs once before the SFC item and once after the loop.
    auto flush = [&]() {
        if (listed.empty() || !drawn) return;
        const std::vector<Pog_SPage> pages = Pog_LayoutListing(listed, lines, area.width() / advance);
        // Pog_RenderPages starts only the pages after its first, so the page for the first one is
        // started here, unless nothing is printed yet. An empty layout starts no page.
        if (printed > 0 && !pages.empty() && !surface.NewPage()) drawn = false;
        if (drawn) drawn = Pog_RenderPages(pages, surface, error);
        printed += static_cast<int>(pages.size());
        listed.clear();
    };
    for (const Pog_SPrintItem& item : items) {
        // An item without a source file is listed as text whatever its language, since a plug-in
        // reads the POU from its source.
        const Pog_CPrintPlugin* plugin = item.sourcePath.empty() ? nullptr : PluginOf(item.language);
        if (!plugin) {
            listed.push_back(item);
            continue;
        }
        flush();
        std::string note;
        // Once a page could not be drawn, plug-in items count as 0 folios and are passed over.
        // printed is read after the flush, so it already includes the pages of the run before.
        const int folios = drawn ? PrintThroughPlugin(*plugin, item, painter, surface, font, kHeaderRows, printed > 0, note)
                                 : 0;
        if (folios >= 0) {
            printed += folios;
            continue;
        }
        // The plug-in's reason becomes a note, printed before the source lines. The run was
        // flushed just before, so the item keeps its place in the order.
        Pog_SPrintItem fallback = item;
        fallback.notes.push_back(note);
        listed.push_back(std::move(fallback));
    }
    flush();
    // Ended before the checks below, because the output is finished only here and errors may not
    // show until then.
    painter.end();
    if (!drawn) return -1;
    if (printer.printerState() == QPrinter::Error) {
        error = "The printer reported an error; the print may be incomplete.";
        return -1;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !QFileInfo::exists(printer.outputFileName())) {
        error = "The PDF file " + printer.outputFileName().toStdString() + " could not be written.";
        return -1;
    }
    return printed;
}

// ---- the dialog ------------------------------------------------------------------

Pog_CDlgPrint::Pog_CDlgPrint(std::vector<Pog_SPrintItem> items, const std::string& defaultPdf,
                             std::string historyFile, QWidget* parent)
    : QDialog(parent), m_items(std::move(items)), m_strHistoryFile(std::move(historyFile)) {
    setWindowTitle("Print");
    setObjectName("PogPrintDialog");
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Marked for printing:", this));
    m_pList = new QListWidget(this);
    m_pList->setObjectName("PogItems");
    // Rows are added in the order of m_items, and Print uses the row number as the index into it,
    // so the list must not be sorted or have rows removed.
    for (const Pog_SPrintItem& item : m_items) {
        auto* row = new QListWidgetItem(ItemText(item), m_pList);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    layout->addWidget(m_pList);

    auto* output = new QGridLayout;
    m_pToPrinter = new QRadioButton("&Printer:", this);
    m_pToPrinter->setObjectName("PogToPrinter");
    m_pPrinters = new QComboBox(this);
    m_pPrinters->setObjectName("PogPrinters");
    m_pPrinters->addItems(QPrinterInfo::availablePrinterNames());
    m_pToPdf = new QRadioButton("P&DF file:", this);
    m_pToPdf->setObjectName("PogToPdf");
    m_pPdfFile = new QLineEdit(QString::fromStdString(defaultPdf), this);
    m_pPdfFile->setObjectName("PogPdfFile");
    auto* browse = new QPushButton("&Browse...", this);
    output->addWidget(m_pToPrinter, 0, 0);
    output->addWidget(m_pPrinters, 0, 1, 1, 2);
    output->addWidget(m_pToPdf, 1, 0);
    output->addWidget(m_pPdfFile, 1, 1);
    output->addWidget(browse, 1, 2);
    layout->addLayout(output);

    m_pError = new QLabel(this);
    m_pError->setObjectName("PogError");
    m_pError->setWordWrap(true);
    m_pError->setStyleSheet("color: #a00000");
    layout->addWidget(m_pError);
    if (m_items.empty()) m_pError->setText(kPogNothingMarked);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
    print->setObjectName("PogPrint");
    print->setDefault(true);
    QPushButton* setup = buttons->addButton("Page &Setup...", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    const bool havePrinters = m_pPrinters->count() > 0;
    m_pToPrinter->setEnabled(havePrinters);
    m_pPrinters->setEnabled(havePrinters);
    // Without a history file the choice is the printer if there is one, otherwise PDF. With one,
    // the saved choice counts, but a saved "Printer" falls back to PDF when no printer is
    // available now.
    std::string last = "PDF";
    if (!m_strHistoryFile.empty()) {
        last = plat::profile::GetString(m_strHistoryFile, kPogHistory, "Output", havePrinters ? "Printer" : "PDF");
        const std::string pdf = plat::profile::GetString(m_strHistoryFile, kPogHistory, "PdfFile");
        if (!pdf.empty()) m_pPdfFile->setText(QString::fromStdString(pdf));
        const int printer = m_pPrinters->findText(
            QString::fromStdString(plat::profile::GetString(m_strHistoryFile, kPogHistory, "Printer")));
        // findText gives -1 for a printer that is no longer installed, and the box then keeps its
        // current entry.
        if (printer >= 0) m_pPrinters->setCurrentIndex(printer);
    } else if (havePrinters) {
        last = "Printer";
    }
    (last == "Printer" && havePrinters ? m_pToPrinter : m_pToPdf)->setChecked(true);

    // Picking a file also switches the output to PDF; cancelling the file dialog changes neither
    // the name nor the choice.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, "PDF file", m_pPdfFile->text(), "PDF files (*.pdf)");
        if (!file.isEmpty()) {
            m_pPdfFile->setText(file);
            m_pToPdf->setChecked(true);
        }
    });
    connect(setup, &QPushButton::clicked, this, [this] { Pog_PageSetup(this); });
    // The dialog closes only when Print succeeds, so an Accepted result means that the print went
    // through. Otherwise it stays open with the message, and the user can correct the choice and
    // try again.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Print()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString Pog_CDlgPrint::GetError() const { return m_pError->text(); }

bool Pog_CDlgPrint::Print() {
    std::vector<Pog_SPrintItem> chosen;
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->checkState() == Qt::Checked) chosen.push_back(m_items[static_cast<size_t>(i)]);
    if (chosen.empty()) {
        m_pError->setText(m_items.empty() ? kPogNothingMarked : kPogNothingChecked);
        return false;
    }
    // The shared printer is changed only after the checks on the file name and the replace
    // question, so a refused print leaves its settings as they were.
    QPrinter& printer = Pog_GetPrinter();
    if (m_pToPdf->isChecked()) {
        const QString file = m_pPdfFile->text().trimmed();
        if (file.isEmpty()) {
            m_pError->setText("Give the PDF file to print to.");
            return false;
        }
        // A file that is there (the last printout, say) is replaced only when
        // the user says so.
        if (QFileInfo::exists(file) &&
            usermsg::MessageBox("The file " + file.toStdString() + " exists already.\nReplace it?", "Print",
                                usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDYES) {
            m_pError->setText("Choose another PDF file, or answer Yes to replace this one.");
            return false;
        }
        // Removed before printing because Pog_PrintItems takes the file's presence afterwards as
        // the sign that it was written; an old printout still there would hide a failure.
        QFile::remove(file);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        // The file name of an earlier PDF print is still set on the shared printer and has to be
        // cleared, or the output could go to that file instead of the device.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(m_pPrinters->currentText());
    }
    std::string error;
    m_nPages = Pog_PrintItems(chosen, printer, error);
    // The -1 of a failure is turned into 0, so m_nPages never holds a negative count.
    if (m_nPages < 0) {
        m_nPages = 0;
        m_pError->setText(QString::fromStdString(error));
        adjustSize();
        return false;
    }
    m_pError->clear();
    SaveHistory();
    // An empty file name makes the text name the printer instead.
    Pog_TellOutcome(Pog_OutcomeText(m_nPages, m_pToPdf->isChecked() ? printer.outputFileName().toStdString() : "",
                                    printer.printerName().toStdString()));
    return true;
}

void Pog_CDlgPrint::SaveHistory() const {
    // The path is empty when ActivateHistory was not called, and then nothing is kept.
    if (m_strHistoryFile.empty()) return;
    plat::profile::WriteString(m_strHistoryFile, kPogHistory, "Output", m_pToPdf->isChecked() ? "PDF" : "Printer");
    plat::profile::WriteString(m_strHistoryFile, kPogHistory, "PdfFile", m_pPdfFile->text().toStdString());
    // With no printers in the box the saved name is left alone, so it is found again once the
    // printer is back.
    if (m_pPrinters->count() > 0)
        plat::profile::WriteString(m_strHistoryFile, kPogHistory, "Printer", m_pPrinters->currentText().toStdString());
}

// ---- the interface's dialog ------------------------------------------------------

int Pog_CPrnInterface::PrnShowDialog(QWidget* parent) {
    if (Pog_PrnShowDialogLogged()) return 0;
    const std::string pog = plat::paths::Join(m_strProjectFolder, "Pog.INI");
    // The items are collected once, before the dialog appears, so it prints the sources as they
    // were read at that moment.
    Pog_CDlgPrint dialog(CollectItems(), plat::paths::Join(m_strProjectFolder, "Print.pdf"),
                         IsHistoryActive() ? pog : std::string(), parent);
    std::function<void(QWidget*)> observer;
    {
        std::lock_guard<std::mutex> lock(g_pogObserverMutex);
        observer = g_pogObserver;
    }
    // Called on a copy, after the lock is released, so the observer may itself call
    // Pog_SetDialogObserver without a deadlock. The dialog lives on this function's stack, so its
    // pointer must not be used after the function returns.
    if (observer) observer(&dialog);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

void Pog_SetDialogObserver(std::function<void(QWidget*)> observer) {
    std::lock_guard<std::mutex> lock(g_pogObserverMutex);
    g_pogObserver = std::move(observer);
}
