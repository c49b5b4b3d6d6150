#pragma once
// Roots of the small trees the model tests build by hand.
#include "projectmodel/Zam_CNode.h"
#include "projectmodel/Zam_IDocument.h"

namespace zam_test {

// A root that owns the nodes below it.
class TreeRoot : public Zam_CNode {
public:
    TreeRoot() : Zam_CNode(nullptr) {}
    ~TreeRoot() override {
        for (Zam_CNode* child : m_children) delete child;
    }
};

// A root that is also the document of its tree; every process may write.
class DocumentRoot : public TreeRoot, public Zam_IDocument {
public:
    Zam_IDocument* GetDocument() override { return this; }
    int IsProcessReadOnly(int) override { return 0; }
};

}  // namespace zam_test
