/*
 * Runs the two binding dialogs for callers that hold no object of their own. Each start puts its
 * dialog in a static slot, initialises it, runs it modally and empties the slot; the stop and
 * debug calls arrive while exec is still running and reach the dialog through that slot. An empty
 * slot therefore means that nothing runs, and those calls then do nothing.
 */
#include "bindings/Zor/Zor_Entry.h"

#include <QWidget>
#include <memory>

#include "bindings/Zor/Zor_CBindingList.h"
#include "bindings/Zor/Zor_CExtBindingList.h"
#include "bindings/Zor/Zor_Strings.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/usermsg/UserMessages.h"

namespace {

// The dialog that runs, held while its start runs; one left at unload goes
// with the library.
std::unique_ptr<Zor_CBindingList>& BindingListSlot() {
    static std::unique_ptr<Zor_CBindingList> slot;
    return slot;
}

std::unique_ptr<Zor_CExtBindingList>& ExternalSlot() {
    static std::unique_ptr<Zor_CExtBindingList> slot;
    return slot;
}

// A std::string must not be built from a null pointer, so a null argument becomes an empty text.
const char* Text(const char* text) { return text ? text : ""; }

}  // namespace

int Zor_Start(void* parent, const char* database, const char* firstFolder, const char* secondFolder,
              void* dataServer, int readOnly) {
    auto& slot = BindingListSlot();
    // Emptied first so that an old dialog is destroyed before the new one is constructed;
    // assignment alone would do it the other way round.
    slot.reset();
    slot = std::make_unique<Zor_CBindingList>(static_cast<QWidget*>(parent));
    int result = 0;
    // When Init fails, exec is skipped and the result stays 0.
    if (slot->Init(Text(database), Text(firstFolder), Text(secondFolder),
                   static_cast<Ruk_CDataServer*>(dataServer), readOnly)) {
        slot->setWindowModality(Qt::ApplicationModal);
        result = slot->exec() == QDialog::Accepted ? plat::usermsg::IDOK : plat::usermsg::IDCANCEL;
    }
    slot.reset();
    return result;
}

int Zor_StartExternal(void* parent, const char* database, int32_t resource, const char* folder,
                      void* dataServer, int readOnly) {
    auto& slot = ExternalSlot();
    slot.reset();
    slot = std::make_unique<Zor_CExtBindingList>(static_cast<QWidget*>(parent));
    int result = 0;
    if (slot->Init(Text(database), resource, Text(folder), static_cast<Ruk_CDataServer*>(dataServer),
                   readOnly)) {
        slot->setWindowModality(Qt::ApplicationModal);
        result = slot->exec() == QDialog::Accepted ? plat::usermsg::IDOK : plat::usermsg::IDCANCEL;
    }
    slot.reset();
    return result;
}

void Zor_Stop() {
    if (auto& slot = BindingListSlot()) slot->Stop();
}

void Zor_External_Stop() {
    if (auto& slot = ExternalSlot()) slot->Stop();
}

int Zor_DebugChange(int debug) {
    // Only the binding list is told; the external list has no part in this.
    auto& slot = BindingListSlot();
    if (!slot) return 0;
    slot->SetDebug(debug);
    return 1;
}
