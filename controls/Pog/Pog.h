#pragma once
// Pog, the print module: what the editors and the workbench mark for
// printing (POUs, resources, configurations, networks, a resource's I/O
// wiring), its print dialog, and the output: a text listing of each marked
// POU's source, page by page, with a header naming the project, the
// configuration, the resource, the POU, its language and the page (a
// resource's I/O wiring lists its wired channels, the networks their
// names), on a printer or into a PDF file.
//
// The callers build one Pog_CPrnInterface on the project folder, mark what
// is to be printed, and call PrnShowDialog, which runs the dialog and
// prints; the object is then destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QPrinter;

// What a caller marked.
enum class Pog_EMarkKind { POU, Resource, Configuration, Networks, IOWiring };
struct Pog_SMark {
    Pog_EMarkKind kind = Pog_EMarkKind::POU;
    int32_t project = 0;
    int32_t configuration = 0;
    int32_t resource = 0;  // the resource number for IOWiring
    int32_t pou = 0;
};

// One printed item: the names its header shows and its listing. `note`
// lines are the print module's own (a source that could not be read, the
// naming of an LD diagram); they are printed before the source lines.
struct Pog_SPrintItem {
    std::string project;
    std::string configuration;
    std::string resource;
    std::string pou;
    std::string language;
    std::vector<std::string> notes;
    std::vector<std::string> lines;
    // The POU's source file (empty for what is no POU).
    std::string sourcePath;
    // An LD POU's naming of contacts and coils, as the editor shows it (1
    // name, 2 alias, 3 name and alias; 0 for the other languages).
    int ldNaming = 0;
    // The key the source was read with when it is protected (empty when
    // not), for the print plug-ins that read it again.
    std::string sourceKey;
    // Where the POU lies in the project's database (0 for what is no POU),
    // and the project's folder, for the plug-ins that read it.
    std::string projectFolder;
    int32_t resourceRef = 0;
    int32_t pouRef = 0;
};

class Pog_CPrnInterface {
public:
    explicit Pog_CPrnInterface(const std::string& projectFolder);
    ~Pog_CPrnInterface();
    Pog_CPrnInterface(const Pog_CPrnInterface&) = delete;
    Pog_CPrnInterface& operator=(const Pog_CPrnInterface&) = delete;

    // Only what lies in that configuration and resource (names, case
    // ignored) is printed.
    void SetSingleMode(const std::string& configuration, const std::string& resource);
    // `check` 1 marks the POU, 0 takes its mark back.
    void CheckPOU(int check, int32_t configuration, int32_t resource, int32_t pou);
    // Every POU of the resource, or of each resource of the configuration.
    void CheckResource(int32_t project, int32_t configuration, int32_t resource);
    void CheckConfig(int32_t project, int32_t configuration);
    // The project's networks.
    void CheckNetworks(int32_t project);
    // The I/O wiring of the resource with that number: each channel address
    // a variable of it is wired to.
    void CheckIOWiring(int32_t project, int32_t configuration, int32_t resourceNumber);
    // The dialog starts from the choices of the last print (kept in
    // "Pog.INI" of the project folder) and keeps the new ones there.
    void ActivateHistory();
    // Shows the print dialog; 1 when something was printed, 0 when the
    // user cancelled or nothing could be printed.
    int PrnShowDialog(QWidget* parent = nullptr);

    const std::string& GetProjectFolder() const { return m_strProjectFolder; }
    const std::vector<Pog_SMark>& GetMarks() const { return m_marks; }
    bool IsSingleMode() const { return m_bSingleMode; }
    bool IsHistoryActive() const { return m_bHistory; }
    // The marks resolved through the project database: one item per POU
    // (in the order marked, each once), its source read from the project
    // folder; single mode applied. A project that cannot be opened gives
    // one item saying so.
    std::vector<Pog_SPrintItem> CollectItems() const;

private:
    std::string m_strProjectFolder;
    std::vector<Pog_SMark> m_marks;
    bool m_bSingleMode = false;
    std::string m_strSingleConfiguration;
    std::string m_strSingleResource;
    bool m_bHistory = false;
};

// The print command of one POU as the editors give it, once the print hook
// let it go on: the interface on the project folder; in single-resource
// mode SetSingleMode with the names; CheckPOU(1, references); unless the
// workbench runs in Fennrick mode, ActivateHistory; `beforeDialog` (may be
// empty); PrnShowDialog. Its answer.
struct Pog_SPouPrint {
    std::string projectFolder;
    bool singleResource = false;
    std::string configurationName;
    std::string resourceName;
    int32_t configuration = 0;
    int32_t resource = 0;
    int32_t pou = 0;
    std::function<bool()> isFennrickMode;
    std::function<void()> beforeDialog;
    QWidget* parent = nullptr;
};
int Pog_PrintPOU(const Pog_SPouPrint& request);

// ---- the listing, without a printer ---------------------------------------

// One page: its header lines and its body lines.
struct Pog_SPage {
    std::vector<std::string> header;
    std::vector<std::string> body;
    size_t item = 0;  // the index of the item whose page it is
};

// Lays the items out on pages of `linesPerPage` body lines (at least 1),
// each item from a new page. Source lines are numbered, tabs expanded to
// stops of 4, and lines longer than `columns` characters continue on the
// next line. The header's last line is "Page n of m" within the page's item.
// A POU of a language with a folio source (below) takes its pages from it.
std::vector<Pog_SPage> Pog_LayoutListing(const std::vector<Pog_SPrintItem>& items, int linesPerPage,
                                         int columns);

// Where pages are drawn: a printer, a PDF file, or a test's recorder.
class Pog_IPageSurface {
public:
    virtual ~Pog_IPageSurface() = default;
    // Starts the page after the first; false when the device refuses.
    virtual bool NewPage() = 0;
    // Draws one line at `row` (0 the top) of the header or of the body.
    virtual void DrawLine(int row, bool header, const std::string& text) = 0;
};
// Draws the pages one after the other; false (with `error`) when a page
// could not be started.
bool Pog_RenderPages(const std::vector<Pog_SPage>& pages, Pog_IPageSurface& surface, std::string& error);

// Prints the items on `printer` (a device or a PDF file), laid out for its
// page and font; the number of pages printed, or -1 with `error` set.
int Pog_PrintItems(const std::vector<Pog_SPrintItem>& items, QPrinter& printer, std::string& error);

// The process's printer settings: the page setup (Print Setup) and the
// print dialog share them.
QPrinter& Pog_GetPrinter();
// Print Setup: the page setup dialog on the process's printer; true on OK.
bool Pog_PageSetup(QWidget* parent);

// The naming of an LD diagram's contacts and coils that the editor keeps
// for the print module: "LDModeInfo" of "OPTIONS" in "Pog.INI" of the
// project folder, 3 (name and alias) when missing; 1 name, 2 alias.
int Pog_ReadLDModeInfo(const std::string& projectFolder);

// ---- a language's own printing ---------------------------------------------

// A language whose POUs print as more than their source text (a chart, a
// diagram) hands its pages to the print module through one of these; the
// POUs of other languages print as text listings. A folio source is made
// for one POU and asked, in this order: Load, then the number of folios,
// then each folio's lines any number of times.
class Pog_IFolioSource {
public:
    virtual ~Pog_IFolioSource() = default;
    virtual bool Load(const Pog_SPrintItem& item, const std::string& sourcePath) = 0;
    virtual int GetNbFolio() = 0;
    virtual Pog_SPage DrawFolio(int folio) = 0;
};
using Pog_FolioSourceFactory = std::function<std::unique_ptr<Pog_IFolioSource>()>;
// Registers (or, with an empty factory, removes) the folio source of a
// language name ("SFC", "LD" ...).
void Pog_RegisterFolioSource(const std::string& language, Pog_FolioSourceFactory factory);

// What a print did, told once it is done: "5 pages printed into the PDF file
// <path>" or "... on the printer <name>". The workbench shows it in its
// output bar, an editor in its status bar; nothing is told without a sink.
// The sink is the process's (set it from the user-interface thread).
void Pog_SetOutcomeSink(std::function<void(const std::string&)> sink);
// The text told for `pages` pages into `pdfFile` (empty: on `printer`).
std::string Pog_OutcomeText(int pages, const std::string& pdfFile, const std::string& printer);

// ---- for the tests of the callers ------------------------------------------

// While a log is set, every call of the interface appends one line to it
// ("Pog_CPrnInterface|<folder>", "SetSingleMode|<c>|<r>", "CheckPOU|1|<c>|<r>|<p>",
// "CheckResource|..", "CheckConfig|..", "CheckNetworks|..", "CheckIOWiring|..",
// "ActivateHistory", "PrnShowDialog"), and PrnShowDialog shows nothing and
// answers 0.
void Pog_SetCallLog(std::vector<std::string>* log);
// Called with the dialog just before it runs (a test queues its keys and
// clicks from there).
void Pog_SetDialogObserver(std::function<void(QWidget*)> observer);
