#pragma once
// The copy buffer of the project: Copy and Cut fill it with detached
// duplicates of resources, variable groups and programs; Paste turns each
// of them into a new element of the project (a resource through the data
// server, which copies its whole content; programs and groups in the
// model, written by the next save) and records the undo commands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Ruk_CDataServer;
class Ruk_CTResource;
class Zam_CConfiguration;
class Zam_CNode;
class Zam_CProject;
class Zam_CProjectElement;
class Zam_CProjectStructure;
class Zam_CProgram;
class Zam_CResource;
struct Zam_SPoint;

class Zam_CCopyPaste {
public:
    static const char* const COPYOF;  // "CopyOf"
    static constexpr int COPYOF_LEN = 6;

    Zam_CCopyPaste();
    virtual ~Zam_CCopyPaste();
    Zam_CCopyPaste(const Zam_CCopyPaste&) = delete;
    Zam_CCopyPaste& operator=(const Zam_CCopyPaste&) = delete;

    // Deletes every buffered element.
    void RemoveAll();
    void Copy(const std::vector<Zam_CProjectElement*>& selection, Zam_CProjectStructure* structure);
    void Cut(const std::vector<Zam_CProjectElement*>& selection, Zam_CProjectStructure* structure);
    void CopyProgram(Zam_CProgram* program, Zam_CProjectStructure* structure);
    // A new program (not yet listed by `parent`) duplicating `source`;
    // null when its source file cannot be found or copied.
    Zam_CProgram* DuplicateProgram(Zam_CNode* parent, Zam_CProgram* source, Zam_CProjectStructure* structure,
                                   bool strip, bool unique, bool recursive);
    // The result of the last paste done (0 or 1); the point is not used.
    int Paste(const Zam_SPoint& point, Zam_CProject* project, Zam_CResource* resource, Zam_CProjectElement* target,
              Zam_CProjectStructure* structure);
    int PasteProgram(Zam_CProgram* source, Zam_CProject* project, Zam_CResource* resource,
                     Zam_CProjectElement* target, Zam_CProjectStructure* structure);
    int PasteResource(Zam_CResource* source, Zam_CProject* project, Zam_CProjectElement* target);
    void CancelCut();
    void SetElementInPlaceState(Zam_CProjectElement* element, int state);
    void SetElementInPlaceState(const std::vector<std::unique_ptr<Zam_CProjectElement>>& list, int state);

    int IsCutPending() const { return m_bCutPending; }
    bool IsEmpty() const { return m_Buffer.empty(); }
    const std::vector<std::unique_ptr<Zam_CProjectElement>>& GetBuffer() const { return m_Buffer; }

private:
    // Result of PasteResource's work: pasted, source resource gone, or the
    // paste failed (nothing changed).
    enum class PasteOutcome { Pasted, SourceGone, Failed };
    PasteOutcome DoPasteResource(Zam_CResource* source, Zam_CProject* project, Zam_CProjectElement* target);
    // The steps of DoPasteResource, in their order.
    // The user has been told when the source holds IEC 61499 programs.
    static void WarnOfIEC61499Programs(Ruk_CDataServer& server, int32_t source);
    // The row of the new resource: the buffered one's properties under a
    // free name in `configuration`, and its number (a copy takes the next
    // one of the project, which is counted; a cut keeps the source's).
    Ruk_CTResource MakePastedRow(Zam_CResource& buffered, const Zam_CResource& source,
                                 Zam_CConfiguration& configuration, Zam_CProject& project);
    // The row and a copy of the source's content are stored together; the
    // new resource's key, or 0 when nothing was kept.
    int32_t StorePastedResource(Ruk_CDataServer& server, Ruk_CTResource& row, Zam_CResource& buffered,
                                Zam_CProject& project, int32_t sourceReference);
    // The model of the stored resource, listed by `configuration` and marked
    // stored; null when it cannot be read.
    static Zam_CResource* LoadPastedResource(Ruk_CDataServer& server, Zam_CProject& project,
                                             Zam_CConfiguration* configuration, int32_t reference);
    // The pasted resource has its folder, holding the source's files.
    static void CopyResourceFolder(Zam_CProject& project, const Zam_CResource& source,
                                   const Zam_CResource& pasted);
    // The cut source is deleted and the paste is recorded for undo, around
    // the save of the project.
    void RecordPastedResource(Zam_CProject& project, Zam_CResource* source, Zam_CResource* pasted);
    void Buffer(std::unique_ptr<Zam_CProjectElement> element);

    std::vector<std::unique_ptr<Zam_CProjectElement>> m_Buffer;
    int32_t m_bCutPending = 0;
    // The project the buffer was filled from.
    Zam_CProject* m_pProject = nullptr;
};
