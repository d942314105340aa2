#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

namespace pimsel {

// A still picture of the whole desktop through the desktop's Screenshot
// portal (org.freedesktop.portal.Screenshot, asked not to show a dialogue),
// on the session bus. The picture covers the outputs' layout, in logical
// coordinates times the portal's own scale (the largest output scale on
// wlroots), so pixels per logical unit = picture width / layout width.
class ScreenshotPortal final : public QObject {
    Q_OBJECT
public:
    explicit ScreenshotPortal(QObject *parent = nullptr);

    // Asks for a picture; taken() follows once, with the picture or with a
    // null picture and the reason. A call while one is under way does nothing.
    void take();
    [[nodiscard]] bool isTaking() const { return taking_; }

    // How long the portal may take to answer.
    static constexpr int AnswerLimitMs = 15000;

signals:
    void taken(const QImage &picture, const QString &error);

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    void finish(const QImage &picture, const QString &error);
    void stopListening();

    bool taking_ = false;
    QString requestPath_;
    QTimer limit_;
};

} // namespace pimsel
