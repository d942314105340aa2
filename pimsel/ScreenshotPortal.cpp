#include "ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QUrl>

namespace pimsel {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

ScreenshotPortal::ScreenshotPortal(QObject *parent)
    : QObject(parent)
{
    limit_.setSingleShot(true);
    limit_.setInterval(AnswerLimitMs);
    connect(&limit_, &QTimer::timeout, this,
        [this] { finish({}, QStringLiteral("the Screenshot portal does not answer")); });
}

void ScreenshotPortal::take()
{
    if (taking_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        taking_ = true;
        finish({}, QStringLiteral("there is no session bus"));
        return;
    }
    taking_ = true;
    // The portal answers on a request object whose path it makes from the
    // caller's bus name and the token; listening starts before asking, so
    // that no quick answer is missed.
    // A token the portal has seen before from this caller names a request
    // that may still exist: each one of the process is new.
    static quint64 requests = 0;
    const QString token = QStringLiteral("pimsel%1").arg(++requests);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath_
        = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(PortalService, requestPath_, RequestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, ScreenshotInterface, QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << QString() << options;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError() && taking_)
            finish(
                {}, QStringLiteral("no Screenshot portal answers (%1)").arg(reply.error().name()));
    });
    limit_.start();
}

void ScreenshotPortal::onResponse(uint response, const QVariantMap &results)
{
    if (!taking_)
        return;
    if (response != 0) {
        finish({},
            response == 1 ? QStringLiteral("the screenshot was cancelled")
                          : QStringLiteral("the Screenshot portal refused"));
        return;
    }
    const QString file = QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // Some portals write every picture to the same file: it is read at once.
    QImage picture(file);

    if (picture.isNull()) {
        finish({}, QStringLiteral("the screenshot could not be read"));
        return;
    }
    finish(picture.convertToFormat(QImage::Format_RGB32), {});
}

void ScreenshotPortal::finish(const QImage &picture, const QString &error)
{
    limit_.stop();
    stopListening();
    taking_ = false;
    emit taken(picture, error);
}

void ScreenshotPortal::stopListening()
{
    if (requestPath_.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(PortalService, requestPath_, RequestInterface,
        QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

} // namespace pimsel
