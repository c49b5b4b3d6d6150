/*
 * Turns readiness of the notification descriptor into handler calls from Qt's event loop, for as
 * long as the caller keeps the returned notifier and `context` lives.
 */
#include "editors/graphic/Vek_ServicesWatch.h"

std::unique_ptr<QSocketNotifier> Vek_WatchServices(QObject* context,
                                                   std::function<int32_t(const QeshNotification&)> handler) {
    const int fd = QeshGetNotifyFd();
    if (fd < 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        QeshNotification n{};
        // One activation can stand for several notifications, so this polls until none is left.
        while (QeshPollNotification(&n)) {
            const int32_t answer = handler(n);
            if (n.needsAnswer) QeshAnswerNotification(n.id, answer);
        }
    });
    return notifier;
}
