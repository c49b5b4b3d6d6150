#pragma once
// The part of the project document the model consults. The workbench's
// project document derives from Zam_CBaseDocument (which gives the answers of
// a document that shows nothing); the root of the tree hands it out through
// Zam_CNode::GetDocument.
#include <string>

class Zam_IDocument {
public:
    virtual ~Zam_IDocument() = default;
    // Non-zero when the given process may only read the project.
    virtual int IsProcessReadOnly(int process) = 0;
    virtual int IsReadOnly() { return 1; }
    virtual int IsModified() { return 0; }
    virtual void SetModifiedFlag(int modified) { (void)modified; }
    // The user name shown in the status bar; the resources are locked to it.
    virtual std::string GetUsername() { return std::string(); }
    virtual int IsSingleResourceMode() { return 0; }
    virtual void LockUsedResources() {}
    virtual void UnlockUsedResources() {}
};
