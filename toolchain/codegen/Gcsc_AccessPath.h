#pragma once
// The access path of the C source generator (gcsc0scc_CAccessPath): the
// symbols of an array element, structure member, instance member or step
// field access, collected one by one while the front end compiles it and
// rendered into pieces of the generator's expression stack just before the
// next piece is pushed, a statement is flushed or ended, or an assignment
// is written.
//
// Takes: variables, arrays, instances, index temporaries, member symbols
// and the keyword symbols "[", "]" and "."; per element a start mark, a
// scale symbol, a size text and an offset text. Leaves: a typed-pointer C
// access (KVA_ADDRESS, indexing, "->" members) or, for strings and copies
// of complex values, address arithmetic; member offset lines written at
// once (mode 1) or deferred; member offset locals ("_SCC_m" + member + "_" +
// a number unique to the path) in the local variable file.
#include <cstdint>
#include <string>
#include <vector>

class cls_gclb0smb;
class gcsc0scc_CScc;

class gcsc0scc_CAccessPath {
public:
    explicit gcsc0scc_CAccessPath(gcsc0scc_CScc& generator) : m_rGen(generator) {}
    virtual ~gcsc0scc_CAccessPath() = default;

    void Push(cls_gclb0smb* symbol);
    // The element begins a nested access: the begin marker is pushed too.
    void PushMark(cls_gclb0smb* symbol);
    void PushIndexTemporary(cls_gclb0smb* symbol);
    void Pop();
    cls_gclb0smb* GetTop() const { return m_elements.empty() ? nullptr : m_elements.back().symbol; }
    size_t Size() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    // Removes elements from the end until the last one is "[".
    void DropToBracket();
    void SetLastOffsetText(const cls_gclb0smb& offset);
    void SetLastSize(const cls_gclb0smb* scale, const cls_gclb0smb& type);
    // Mode 1: offset lines written at once; another mode defers them.
    void Resolve(int32_t mode);
    void ResolveForCopy(int32_t mode);
    int32_t IsStringPath();
    int32_t IsTopMemberSelect() const;
    static int32_t HasDot(const cls_gclb0smb& symbol);
    int32_t GetRenderedCount() const { return m_lRendered; }

private:
    struct Element {
        cls_gclb0smb* symbol = nullptr;
        cls_gclb0smb* mark = nullptr;
        const cls_gclb0smb* scale = nullptr;
        std::string size;
        std::string offset;
    };
    enum Class {
        NONE = 0,
        ARRAY = 1,
        STRUCTURE = 2,
        STEP_FIELD = 3,
        INSTANCE = 4,
        FB_STEP = 5,
        CHILD_STEP = 6
    };

    // The index of the first element to render, -1 for none; sets the cursor.
    int FindStart();
    void DetermineStringFlag(int start);
    void RenderElements(int start);
    void RenderStringPath(int start);
    int Classify(int start) const;
    void RenderBase(int start, int cls);
    void RenderElement(const Element& element);
    void RenderAddressElement(const Element& element);
    void PopRendered();
    void Emit(const std::string& text);
    // The member offset line of L: at once in mode 1, else deferred.
    void OffsetLine(const std::string& local, const std::string& value);
    static std::string StepFieldWord(const cls_gclb0smb& field);
    static bool IsKeyword(const cls_gclb0smb& symbol);

    gcsc0scc_CScc& m_rGen;
    std::vector<Element> m_elements;
    int32_t m_lStringFlag = 0;
    int32_t m_lRendered = 0;
    int32_t m_lCursor = 0;
    int32_t m_lStart = 0;  // the element the rendering starts from
    int32_t m_lMode = 1;
    int32_t m_lOffsetLocals = 0;  // offset locals named so far
};
