#pragma once
// The document of an FBD POU: the diagram's element list (links included,
// in drawing order), the element number counter of the source text, the
// undo and redo history, and the display formats of live values. It reads
// and writes the POU source through the protected file stream (from and to
// the IEC 61499 copy under the project's "DATA_IEC61499" folder when that
// exists), builds the diagram text from which the build library computes
// the execution order, and posts lines to the output window.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/Bosk/BoskEditor.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CElt.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_SourceText.h"

class EDFB_CUndoRedo;
class EDFB_CViewMonitor;

class EDFB_CDoc : public Vek_CDocIL {
public:
    EDFB_CDoc();
    ~EDFB_CDoc() override;

    // ---- files ----
    // The POU's rows, title and key, then the diagram, read from the IEC
    // 61499 copy when it exists; false when any of it fails.
    bool OnOpenDocument(const std::string& path) override;
    // Hooks, the source, the resource and version-control notices. False
    // when the source could not be written: the document then stays
    // modified and keeps its history.
    bool OnSaveDocument(const std::string& path) override;
    // Reads the diagram of the source at `path`; false (with string 257)
    // when the stream does not open.
    bool LoadSourceFile(const std::string& path);
    // Writes the whole source through a temporary file that replaces
    // `path` once complete. On failure the reason is shown and kept
    // (GetSaveFailure) and false comes back.
    bool WriteSourceFile(const std::string& path);
    const std::string& GetSaveFailure() const { return m_strSaveFailure; }
    // The path the source is read from and written to: the IEC 61499 copy
    // when there is one, else the document's path.
    std::string GetSourceFilePath() const;
    const std::string& GetIec61499DataPath() const { return m_strIec61499Path; }

    // ---- the text format ----
    // The whole source text of the diagram (LF line ends); numbers the
    // elements and updates the counter as a save does.
    std::string GetSourceText();
    // The execution-order text (no header, no information blocks, no IEC
    // 61499 blocks); empty for a diagram of links only.
    std::string GetDiagramText();
    // The element records of `elements` (links whose both ends are among
    // them), without renumbering: the clipboard's text.
    std::string WriteElements(const EDFB_CEltList& elements);
    // Builds elements from text lines and appends them to `list`.
    void ReadElements(const std::vector<std::string>& lines, EDFB_CEltList& list);
    static EDFB_CElt* FindElementByNumber(int32_t number, const EDFB_CEltList& list);
    // The position of a connection point in a list, the list's length when
    // it is not in it.
    static int32_t GetConnectionIndex(const EDFB_CElt* point, const Lyrsf_CNode::NodeList& list);

    // ---- execution order ----
    // Clears every element's order and sets it from the build library's
    // computation: 1.. in execution order, -1 for the elements it reports.
    // Answers how many elements got an order.
    int32_t ComputeExecutionOrder();

    // ---- diagram and history ----
    EDFB_CEltList& GetElements() { return m_elements; }
    int32_t GetNumberCounter() const { return m_nNumberCounter; }
    EDFB_CUndoRedo& GetUndoRedo() { return *m_pUndoRedo; }
    bool CanUndo() const { return m_bCanUndo; }
    bool CanRedo() const { return m_bCanRedo; }
    void SetCanUndo(bool can) { m_bCanUndo = can; }
    void SetCanRedo(bool can) { m_bCanRedo = can; }
    // Undo (57643) and Redo (57644) of the last diagram action.
    void OnEditUndo();
    void OnEditRedo();
    // The document's own commands: Undo, Redo and Save (57603); true when
    // `id` is one of them.
    bool OnCommand(int id);
    // Enabled while the document may be edited and, for Undo and Redo,
    // while there is a step to take.
    bool IsCommandEnabled(int id);
    // The drawing context of the first view, which moves and link updates
    // use; none without a view.
    EDFBCtx* GetContext() const { return m_pContext; }
    void SetContext(EDFBCtx* context) { m_pContext = context; }
    // The variables the POU sees, read when the document opens.
    Bosk_CListVar& GetListVar() { return m_listVar; }
    // Names that are a function block type, a local or global variable or a
    // parameter of the POU.
    bool IsNameDeclared(const std::string& name);

    // ---- debugging ----
    // The live values of the view: the monitor starts when the program
    // enters debug mode and stops when it leaves it.
    void SetMonitor(std::unique_ptr<EDFB_CViewMonitor> monitor);
    EDFB_CViewMonitor* GetMonitor() const { return m_pMonitor.get(); }
    void UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object) override;
    // The number formats of live values (DINT base 10 or 16, REAL 0 for the
    // exponent form or 1 to 5 decimals), from the program's at first; the
    // display-format commands (844 to 852) change them, and while
    // monitoring the shown values are read again.
    int32_t GetDintBase() const { return m_nDintBase; }
    int32_t GetRealFormat() const { return m_nRealFormat; }
    void SetDisplayFormats(int32_t dintBase, int32_t realFormat);
    // Going on line: the variables the POU sees and its symbol-monitoring
    // option are read again, since the workbench may have changed them
    // while the POU was open here.
    void RereadForMonitoring();
    // The POU's parameters as the project database gives them now; false
    // when it cannot be read.
    bool ReadParameters(std::vector<EDFB_SPouParameter>& parameters) const;
    // The state of the document's resource, as the program last heard it.
    int32_t GetResourceState() const { return m_nResourceState; }
    // A resource changed state: taken when it is the document's resource.
    void SetResourceState(int32_t state, int32_t resourceNumber);

    // ---- context ----
    bool IsIec61499() const;
    bool IsIec61499CompositeBlock() const;
    // "Vek:" and the text, to the output window.
    void PostOutputMessage(const std::string& text);
    // Whether the name (any case) is an operator of the installation's
    // operator table "PyxOperators.dat", read at the first question; a
    // table that cannot be read is said once and knows no operator.
    bool IsOperator(const std::string& name);
    // The standard-type code of a parameter type: references 1 to 6 as
    // they are, any other the elementary reference of the project's or
    // the library's type row; -1 when no type has that reference.
    int32_t MapParameterType(int32_t typeReference, int32_t libraryReference);
    // The programs that IEC 61499 blocks of the diagram added to resources
    // go into the workbench's resource tree, after a pause that lets the
    // project database settle; each block is told once.
    void AddPending1499Programs();

private:
    // The diagram as records, in element-list order; `owners` gives the
    // element of each record.
    // `misses`, when given, gets one text per IEC 61499 block whose type,
    // configuration or resource had to be written from the names the block
    // keeps because the project no longer has them.
    std::vector<EDFB_SRecord> ToRecords(const EDFB_CEltList& elements,
                                        std::vector<EDFB_CElt*>& owners,
                                        std::vector<std::string>* misses = nullptr);
    // The instance line of an IEC 61499 block as the project names it now:
    // the type of the instance of the block's name in the block's resource,
    // the names of the configuration and resource it refers to. False when
    // a part came from the block's own names.
    bool PlaceBlock1499(const EDFB_CEltFB1499& block, EDFB_SRecord& record);
    // The configuration and resource an IEC 61499 block read from the
    // source refers to: the document's for a composite block, for a block
    // named as its type and for an R without a backslash; else the ones of
    // those names (any case), -1 when the project has none.
    void FindPlaceOfBlock1499(const EDFB_SRecord& record, const std::string& type,
                              int32_t& configuration, int32_t& resource) const;
    // The record numbers written back to the elements; the pins that name
    // a block's instance or result take the block's number.
    void TakeNumbers(const std::vector<EDFB_SRecord>& records,
                     const std::vector<EDFB_CElt*>& owners);
    // The record of an element of the list; false for what has none.
    bool DescribeElement(EDFB_CElt& element, EDFB_SRecord& record) const;
    // The instance line and hidden parameters of a block; renames the
    // instance pins after the block's number.
    bool DescribeBlock(EDFB_CElt& block, EDFB_SRecord& record) const;
    bool DescribeContact(EDFB_CElt& contact, EDFB_SRecord& record) const;
    // The element of a record (links aside); none when it cannot be built.
    EDFB_CElt* BuildElement(const EDFB_SRecord& record);
    EDFB_CElt* BuildOtherElement(const EDFB_SRecord& record);
    // The parameters of the block a name calls (an instance, a function
    // block type or a function), with its category and POU name.
    EDFB_ParamRows ResolveBlock(const std::string& name, int32_t& category, std::string& pouName);

    EDFB_CEltList m_elements;
    int32_t m_nNumberCounter = 0;
    std::unique_ptr<EDFB_CUndoRedo> m_pUndoRedo;
    bool m_bCanUndo = false;
    bool m_bCanRedo = false;
    std::string m_strIec61499Path;
    std::string m_strSaveFailure;
    EDFBCtx* m_pContext = nullptr;
    Bosk_CListVar m_listVar;
    std::unique_ptr<EDFB_CViewMonitor> m_pMonitor;
    std::optional<std::vector<std::string>> m_operators;  // upper case, read once
    std::optional<std::map<std::pair<int32_t, int32_t>, int32_t>> m_typeCodes;  // (library, type)
    int32_t m_nDintBase = 10;
    int32_t m_nRealFormat = 3;
    int32_t m_nResourceState = 0;
    // The variable instances of the resources IEC 61499 blocks refer to,
    // read once for each write of the diagram.
    std::map<int32_t, Ruk_CObList> m_instancesOfResource;
};
