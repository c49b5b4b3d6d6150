/*
 * Forwards the save and the question before closing to the frame; without a frame, closing goes
 * ahead.
 */
#include "iowiring/Hux_CDocument.h"

#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/usermsg/UserMessages.h"

int Hux_CDocument::SaveModified(bool saveRequested) {
    if (!m_pFrame || !saveRequested) return 1;
    return m_pFrame->AskForSave() == plat::usermsg::IDCANCEL ? 0 : 1;
}

int Hux_CDocument::SaveDocument() { return m_pFrame ? m_pFrame->Save() : 0; }
