#pragma once
// SFC element records and code blocks: a step, a transition or a plain
// element (the body of a POU without SFC), the CI code of each, and the size
// and offset of that code in the object file.
//
// Takes: the elements the POU compiler makes (DCP_NewSfcElement), their
// names, code lists and link names. Leaves: the code block list the
// generators walk (DCP_BuildCodeBlocks), the sizes and offsets the size pass
// stores, and the description entries of the code part.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0cin;
class dri_Crwof;

using GCOB_CiList = std::list<std::unique_ptr<cls_gclb0cin>>;

class DCP_CSfcObject {
public:
    DCP_CSfcObject() = default;
    virtual ~DCP_CSfcObject();
    DCP_CSfcObject(const DCP_CSfcObject&) = delete;
    DCP_CSfcObject& operator=(const DCP_CSfcObject&) = delete;

    // Padding of n up to a multiple of align (0 for an align below 1).
    static int32_t GetPadding(int32_t n, int32_t align);

    void SetName(const std::string& name);
    // The body (plain element), the condition (transition) or the P1 action.
    void SetCode(std::unique_ptr<GCOB_CiList> list, const std::string& name, const std::string& text);
    // Name lists keep the non-empty names, upper case; no list without one.
    void SetSuccessors(const std::vector<std::string>& names);
    void SetPredecessors(const std::vector<std::string>& names);

    virtual int32_t SetOffset(int32_t offset, const std::string& qualifier);
    virtual int32_t GetDescSize(int32_t align, int32_t offsetSize) const;
    virtual int32_t ComputeSize(int32_t a, int32_t b, int32_t c, const std::string& qualifier, int32_t align);
    // Writes the description entry; returns its padding to align.
    virtual int32_t WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize);

    std::unique_ptr<GCOB_CiList> m_pCodeP1, m_pCodeN, m_pCodeP0;
    uint8_t m_ucPad = 0;
    bool m_bWritten = false;
    std::string m_strName;
    std::string m_strText;
    int32_t m_lCodeOffset = 0;
    int32_t m_lCodeSize = 0;
    bool m_bIsTransition = false;
    bool m_bIsStep = false;
    std::unique_ptr<std::vector<std::string>> m_pSuccessors, m_pPredecessors;

protected:
    // Stores the offset of a code of `size` bytes (0 when it has none) and
    // returns the offset after it.
    static int32_t PlaceCode(int32_t offset, int32_t size, int32_t& stored);
    // Six or two tag-53 values, then the padding of their size.
    int32_t WriteValues(dri_Crwof& writer, const std::vector<int32_t>& values, int32_t align, int32_t offsetSize);
};

class DCP_CStep : public DCP_CSfcObject {
public:
    DCP_CStep() { m_bIsStep = true; }
    int32_t SetOffset(int32_t offset, const std::string& qualifier) override;
    int32_t ComputeSize(int32_t a, int32_t b, int32_t c, const std::string& qualifier, int32_t align) override;
    int32_t WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize) override;

    int32_t m_lOffsetP1 = 0, m_lSizeP1 = 0, m_lOffsetN = 0, m_lSizeN = 0, m_lOffsetP0 = 0, m_lSizeP0 = 0;

private:
    // The offset and size of the action a qualifier names, nullptr for another.
    int32_t* OffsetOf(const std::string& qualifier);
    int32_t* SizeOf(const std::string& qualifier);
};

class DCP_CTransition : public DCP_CSfcObject {
public:
    DCP_CTransition() { m_bIsTransition = true; }
    int32_t SetOffset(int32_t offset, const std::string& qualifier) override;
    int32_t GetDescSize(int32_t align, int32_t offsetSize) const override;
    int32_t ComputeSize(int32_t a, int32_t b, int32_t c, const std::string& qualifier, int32_t align) override;
    int32_t WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize) override;

    int32_t m_lOffset = 0;
    int32_t m_lSize = 0;
};

// Element kinds of the factory.
enum : int { DCP_KIND_STEP = 1, DCP_KIND_TRANSITION = 2, DCP_KIND_PLAIN = 3 };
// A new element of a kind, nullptr for another kind.
std::unique_ptr<DCP_CSfcObject> DCP_NewSfcElement(int kind);

class DCP_CCodeBlock {
public:
    DCP_CCodeBlock(DCP_CSfcObject* element, GCOB_CiList* code, std::string qualifier)
        : m_pElement(element), m_pCode(code), m_strQualifier(std::move(qualifier)) {}

    const std::string& GetName() const { return m_pElement->m_strName; }
    bool IsSfc() const { return m_pElement->m_bIsStep || m_pElement->m_bIsTransition; }
    bool IsStep() const { return m_pElement->m_bIsStep; }
    int32_t SetOffset(int32_t offset) { return m_pElement->SetOffset(offset, m_strQualifier); }
    int32_t ComputeSize(int32_t a, int32_t b, int32_t c, int32_t align);

    DCP_CSfcObject* m_pElement;  // not owned
    GCOB_CiList* m_pCode;        // not owned; null for an element without code
    std::string m_strQualifier;
    uint8_t m_ucPad = 0;
    uint16_t m_wPrologue = 0;
    uint16_t m_wEpilogue = 0;
};

using GCOB_BlockList = std::vector<DCP_CCodeBlock>;

// The code blocks of elements in their order: P1, P0, N for each code list
// that exists; one block without code for an element that has none.
GCOB_BlockList DCP_BuildCodeBlocks(const std::vector<DCP_CSfcObject*>& elements);
