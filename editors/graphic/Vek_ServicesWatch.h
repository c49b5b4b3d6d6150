#pragma once
// An editor's link to the notifications of the services module.
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Qesh/Qesh.h"

// Hands each notification that arrives to `handler` (on the thread of
// `context`) and, when its sender waits, answers it with the handler's
// result. Null when the services module gives no notification channel.
std::unique_ptr<QSocketNotifier> Vek_WatchServices(QObject* context,
                                                   std::function<int32_t(const QeshNotification&)> handler);
