#pragma once
// Roots of the small trees that the element tests build by hand.
#include "projectmodel/Zam_CNode.h"
#include "projectmodel/Zam_IDocument.h"

namespace zam_test {

// A parentless node that owns (and deletes) the elements added under it.
class OwningRoot : public Zam_CNode {
public:
    OwningRoot() : Zam_CNode(nullptr) {}
    ~OwningRoot() override {
        for (Zam_CNode* child : m_children) delete child;
    }
};

// A root that hands itself out as the project document; by default every
// process may write.
class DocumentRoot : public OwningRoot, public Zam_IDocument {
public:
    Zam_IDocument* GetDocument() override { return this; }
    int IsProcessReadOnly(int) override { return 0; }
};

}  // namespace zam_test
