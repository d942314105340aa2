#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

namespace mosswick::testing {

// What a screen reader sees of the programs on the desktop, through the
// accessibility bus (AT-SPI over D-Bus): the object that has the focus, and
// any object's name, description and states. It asks the bus, as a screen
// reader does, to turn accessibility on, and listens to the focus events
// that applications send.
class AtSpiReader final : public QObject {
    Q_OBJECT
public:
    AtSpiReader();

    // Connected to the bus and listening; otherwise why not.
    [[nodiscard]] bool ready() const { return error_.isEmpty(); }
    [[nodiscard]] QString error() const { return error_; }

    // An object of an application: its bus name and path.
    struct Object {
        QString service;
        QString path;
        [[nodiscard]] bool isNull() const { return path.isEmpty(); }
    };
    // The object that last said it got the focus; null before any did.
    [[nodiscard]] Object focused() const { return focused_; }
    [[nodiscard]] QString name(const Object &object) const;
    [[nodiscard]] QString description(const Object &object) const;
    // True when the object's states hold the AT-SPI state with this number
    // (SELECTED 23, FOCUSED 12, ...).
    [[nodiscard]] bool hasState(const Object &object, int state) const;

private slots:
    void stateChanged(const QDBusMessage &message);

private:
    QString property(const Object &object, const QString &name) const;

    QString error_; // before bus_, which its set-up fills in
    QDBusConnection bus_;
    Object focused_;
};

inline constexpr int AtSpiStateFocused = 12;
inline constexpr int AtSpiStateSelected = 23;

} // namespace mosswick::testing
