#pragma once
// Hux_CDocument: the document of the I/O wiring window. It holds no data of
// its own (the device model lives in the child frame): it names the
// resource shown and routes the workbench's save and close questions to
// the frame.
#include <string>

#include "projectmodel/Zam_CBaseDocument.h"

class Hux_CMdiChildWnd;

class Hux_CDocument : public Zam_CBaseDocument {
public:
    Hux_CDocument() = default;
    ~Hux_CDocument() override = default;

    // The wiring is kept in the project database, never in a document file.
    void Serialize() {}
    // 0 when the window must stay open: the workbench asks closing
    // documents (`saveRequested`) and the person cancelled the question.
    int SaveModified(bool saveRequested);
    // The frame's save; 0 without a frame.
    virtual int SaveDocument();

    void SetFrame(Hux_CMdiChildWnd* frame) { m_pFrame = frame; }
    Hux_CMdiChildWnd* GetFrame() const { return m_pFrame; }

    std::string ResourceName;

private:
    Hux_CMdiChildWnd* m_pFrame = nullptr;
};
