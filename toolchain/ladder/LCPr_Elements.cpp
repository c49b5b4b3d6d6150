// The element list, the branch and the rung: the rules that hold the
// elements of a rung.
#include "toolchain/ladder/LCPr_Block.h"
#include "toolchain/ladder/LCPr_Contacts.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Rules.h"

using namespace lcpr_msg;

// ---------------------------------------------------------------- element list and branch

LCPr0Elt_CElt::LCPr0Elt_CElt(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0Elt_CElt"); }
LCPr0Elt_CElt::~LCPr0Elt_CElt() = default;

// An element list contains a branch and a branch contains element lists, so the grammar is
// recursive. It stays finite because the constructors create no parts: each level is built when
// its own Begin runs. Moving this work into the constructors would recurse without end.
void LCPr0Elt_CElt::Begin() {
    if (m_pDefinition) return;
    m_pIo = std::make_unique<LCPr0EIO_CLDEltIO>(Ctx());
    m_pBlock = std::make_unique<LCPr0EFB_CLDEltFB>(Ctx());
    m_pJump = std::make_unique<LCPr0EJP_CLDEltJmp>(Ctx());
    m_pReturn = std::make_unique<LCPr0ERT_CLDEltRT>(Ctx());
    m_pBranch = std::make_unique<LCPr0Bra_CBranch>(Ctx());
    m_pAlternative = std::make_unique<QzPa0Uni_CUnion>(
        m_pIo->Join(*m_pBlock).Join(*m_pJump).Join(*m_pReturn).Join(*m_pBranch));
    // One element, then any number of elements.
    m_pMore = std::make_unique<QzPa0Cls_CClosure>(*m_pAlternative);
    // The same alternative serves as the first element and as the repeated one, so an empty list
    // does not match.
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pAlternative->Join(*m_pMore));
    WriteParam(m_pDefinition.get());
}

LCPr0Bra_CBranch::LCPr0Bra_CBranch(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0Bra_CBranch"); }
LCPr0Bra_CBranch::~LCPr0Bra_CBranch() = default;

// A branch has at least two legs. In BST a NXB b NXB c BND, a is read by m_pFirst, b by m_pSecond
// and c by the repeated sequence, which may also match no further leg.
void LCPr0Bra_CBranch::Begin() {
    if (m_pDefinition) return;
    m_pBst = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "BST");
    m_pFirst = std::make_unique<LCPr0Elt_CElt>(Ctx());
    m_pFirst->SetErrorInfo(LCPR_INTERNAL_ERROR, BRANCH_ELEMENTS);
    m_pNxb = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "NXB", NXB);
    m_pSecond = std::make_unique<LCPr0Elt_CElt>(Ctx());
    m_pSecond->SetErrorInfo(LCPR_INTERNAL_ERROR, NEXT_BRANCH_ELEMENTS);
    // Created without a message, unlike m_pNxb: a missing NXB here just ends the repetition, while
    // the one after the first leg is required.
    m_pNxbMore = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "NXB");
    m_pMoreElements = std::make_unique<LCPr0Elt_CElt>(Ctx());
    m_pMoreElements->SetErrorInfo(LCPR_INTERNAL_ERROR, NEXT_BRANCH_ELEMENTS);
    // One element list reads every leg from the third on, so it cannot keep data about a single
    // leg.
    m_pMoreSequence = std::make_unique<QzPa0Cnc_CConcat>(m_pNxbMore->Join(*m_pMoreElements));
    m_pMore = std::make_unique<QzPa0Cls_CClosure>(*m_pMoreSequence);
    m_pBnd = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "BND", BND);
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(
        m_pBst->Join(*m_pFirst).Join(*m_pNxb).Join(*m_pSecond).Join(*m_pMore).Join(*m_pBnd));
    WriteParam(m_pDefinition.get());
}

// ---------------------------------------------------------------- rung

LCPr0Req_CRungEQ::LCPr0Req_CRungEQ(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) { PutName("LCPr0Req_CRungEQ"); }
LCPr0Req_CRungEQ::~LCPr0Req_CRungEQ() = default;

// Lays out the rung in source order: the comment stands ahead of SOR, the label and alias come
// before the elements, and a second pair of coordinates follows EOR.
void LCPr0Req_CRungEQ::Begin() {
    if (m_pDefinition) return;
    Ctx().rungStack.Reset();
    m_pComment = std::make_unique<LCPr0CMT_CRungComment>(Ctx());
    m_pSor = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "SOR", SOR);
    m_pRungCoordinates = std::make_unique<LCPr0RXY_CRungCoordXY>(Ctx());
    m_pLabel = std::make_unique<LCPr0LNa_CLabelName>(Ctx());
    m_pLabel->SetErrorInfo(LCPR_INTERNAL_ERROR, LABEL);
    m_pAlias = std::make_unique<LCPr0ANa_CAliasName>(Ctx());
    m_pAlias->SetErrorInfo(LCPR_INTERNAL_ERROR, RUNG_ALIAS);
    m_pElements = std::make_unique<LCPr0Elt_CElt>(Ctx());
    m_pEor = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), "EOR", EOR);
    m_pCoordinates = std::make_unique<LCPr0CXY_CCoordXY>(Ctx());
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pComment->Join(*m_pSor)
                                                           .Join(*m_pRungCoordinates)
                                                           .Join(*m_pLabel)
                                                           .Join(*m_pAlias)
                                                           .Join(*m_pElements)
                                                           .Join(*m_pEor)
                                                           .Join(*m_pCoordinates));
    WriteParam(m_pDefinition.get());
}

// Adds a message only when the comment's own value is 0; a failure further along the rung is left
// to the messages of the other parts. The null test covers a call before Begin has created the
// comment rule.
void LCPr0Req_CRungEQ::Reject() {
    if (m_pComment && m_pComment->m_lValue == 0) ReportErrorText("Internal error: invalid format of comment");
}
