#pragma once
// The part of the project document the tree nodes consult. The document
// class of the workbench implements it; the root of the tree hands it out
// through Zam_CNode::GetDocument.
class Zam_IDocument {
public:
    virtual ~Zam_IDocument() = default;
    // Non-zero when the given process may only read the project.
    virtual int IsProcessReadOnly(int process) = 0;
};
