#pragma once
// The windows the editor installs for its libraries are those of the frame
// layer, which every editor program shares.
#include "controls/Bosk/BoskPrompts.h"

using Vek_CMessageSink = Bosk_CMessageSink;
using Vek_CPasswordDialog = Bosk_CPasswordDialog;
using Vek_CPasswordPrompt = Bosk_CPasswordPrompt;
using Vek_COpenPOUPrompt = Bosk_COpenPOUPrompt;
using Vek_CProgramPrompts = Bosk_CProgramPrompts;
