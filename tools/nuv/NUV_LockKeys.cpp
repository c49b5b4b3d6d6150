// The lock keys' state (see NUV_LockKeys.h).
#include "tools/nuv/NUV_LockKeys.h"

#include <dlfcn.h>

#include <QGuiApplication>

namespace {

// The keyboard extension's indicators of the core keyboard; the standard
// keymaps give Caps Lock, Num Lock and Scroll Lock the indicators 0, 1 and 2.
unsigned FromX11() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return 0;
    using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
    static const GetIndicatorState get = [] {
        void* library = ::dlopen("libX11.so.6", RTLD_LAZY);
        return library ? reinterpret_cast<GetIndicatorState>(::dlsym(library, "XkbGetIndicatorState"))
                       : nullptr;
    }();
    constexpr unsigned int kCoreKeyboard = 0x0100;
    unsigned int state = 0;
    if (!get || get(x11->display(), kCoreKeyboard, &state) != 0) return 0;
    return state & (NUV_LOCK_CAPS | NUV_LOCK_NUM | NUV_LOCK_SCROLL);
#else
    return 0;
#endif
}

NUV_LockKeySource g_source = FromX11;

}  // namespace

void NUV_SetLockKeySource(NUV_LockKeySource source) { g_source = source ? source : FromX11; }

unsigned NUV_LockKeys() { return g_source(); }
