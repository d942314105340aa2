/*
 * Plays the part of a screen reader on D-Bus. The constructor does the whole set-up in order: it
 * gets the accessibility bus's address from the session bus, connects there, registers for state
 * changes and subscribes to their signal. The first step that fails leaves its reason in error_
 * and ends the set-up. Afterwards stateChanged records the object that last reported the focus,
 * while the queries ask a given object through blocking calls on the same connection.
 */
#include "AtSpiReader.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace mosswick::testing {

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString registryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// The address of the accessibility bus, after telling the session that a
// screen reader runs (which makes toolkits turn their accessibility on).
QString accessibilityBusAddress(QString &error)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        error = QStringLiteral("no D-Bus session bus");
        return {};
    }
    QDBusMessage enable = QDBusMessage::createMethodCall(busService, busPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set takes its value as a D-Bus variant. QDBusVariant gives it that type; a bare
    // bool would go out as a plain boolean and not match the signature.
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
           << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage enabled = session.call(enable);
    if (enabled.type() == QDBusMessage::ErrorMessage) {
        error = QStringLiteral("cannot turn the screen reader flag on: ") + enabled.errorMessage();
        return {};
    }
    const QDBusReply<QString> address = session.call(QDBusMessage::createMethodCall(
        busService, busPath, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (!address.isValid()) {
        error = QStringLiteral("no accessibility bus: ") + address.error().message();
        return {};
    }
    return address.value();
}

} // namespace

AtSpiReader::AtSpiReader()
    : bus_(QDBusConnection::connectToBus(accessibilityBusAddress(error_), QStringLiteral("a11y")))
{
    // A failed lookup returned an empty address. Its reason is kept here instead of being replaced
    // by the vaguer connection error below.
    if (!error_.isEmpty())
        return;
    if (!bus_.isConnected()) {
        error_ = QStringLiteral("cannot connect to the accessibility bus: ")
            + bus_.lastError().message();
        return;
    }
    // Applications send only the events some listener has asked for.
    QDBusMessage listen = QDBusMessage::createMethodCall(registryService, registryPath,
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    listen << QStringLiteral("object:state-changed:") << QStringList() << QString();
    const QDBusMessage listening = bus_.call(listen);
    if (listening.type() == QDBusMessage::ErrorMessage) {
        error_ = QStringLiteral("the registry refuses the listener: ") + listening.errorMessage();
        return;
    }
    // The empty service and path match any sender and object, because the signals come from the
    // applications and not from the registry.
    if (!bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
            QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage))))
        error_ = QStringLiteral("cannot listen to state changes: ") + bus_.lastError().message();
}

void AtSpiReader::stateChanged(const QDBusMessage &message)
{
    // The name of the state comes first, its new value second. A loss of focus carries 0 and is
    // skipped, so focused_ keeps the last object that gained it.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments[0].toString() != QLatin1String("focused")
        || arguments[1].toInt() != 1)
        return;
    focused_ = { message.service(), message.path() };
}

QString AtSpiReader::property(const Object &object, const QString &name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(object.service, object.path,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << accessibleInterface << name;
    // A failed call gives an empty string, which callers cannot tell from an empty property.
    const QDBusReply<QDBusVariant> reply = bus_.call(get);
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

QString AtSpiReader::name(const Object &object) const
{
    return object.isNull() ? QString() : property(object, QStringLiteral("Name"));
}

QString AtSpiReader::description(const Object &object) const
{
    return object.isNull() ? QString() : property(object, QStringLiteral("Description"));
}

bool AtSpiReader::hasState(const Object &object, int state) const
{
    if (object.isNull())
        return false;
    const QDBusMessage reply = bus_.call(QDBusMessage::createMethodCall(
        object.service, object.path, accessibleInterface, QStringLiteral("GetState")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Two 32-bit words of state bits.
    QList<uint> words;
    // State 23 is bit 23 of word 0; state 40 would be bit 8 of word 1. A state beyond the words
    // received counts as not set.
    reply.arguments().constFirst().value<QDBusArgument>() >> words;
    const int word = state / 32;
    return word < words.size() && (words[word] >> (state % 32)) & 1u;
}

} // namespace mosswick::testing
