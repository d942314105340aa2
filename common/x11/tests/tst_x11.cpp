// The xcb helpers against the real X server of the display tests.
#include "XcbAtom.h"

#include <QTest>

class TestX11 : public QObject {
    Q_OBJECT
private slots:
    void internAtom_data();
    void internAtom();
    void internAtomsKeepOrder_data();
    void internAtomsKeepOrder();
};

void TestX11::internAtom_data()
{
    QTest::addColumn<QByteArray>("display"); // empty: the test's own
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint64>("expected"); // -1: any atom but none
    QTest::newRow("predefined atom")
        << QByteArray() << QByteArray("PRIMARY") << qint64(XCB_ATOM_PRIMARY);
    QTest::newRow("atom the server makes")
        << QByteArray() << QByteArray("KIT_TEST_ATOM") << qint64(-1);
    QTest::newRow("no server: none")
        << QByteArray(":9876") << QByteArray("CLIPBOARD") << qint64(XCB_ATOM_NONE);
}

void TestX11::internAtom()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, name);
    QFETCH(qint64, expected);
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const xcb_atom_t atom = kit::internAtom(c, name.constData());
    if (display.isEmpty()) {
        QVERIFY(!xcb_connection_has_error(c));
        // Asked again, the server gives the same atom.
        QCOMPARE(kit::internAtom(c, name.constData()), atom);
    }
    if (expected >= 0)
        QCOMPARE(qint64(atom), expected);
    else
        QVERIFY(atom != XCB_ATOM_NONE);
    xcb_disconnect(c);
}

void TestX11::internAtomsKeepOrder_data()
{
    QTest::addColumn<QByteArray>("display"); // empty: the test's own
    QTest::newRow("the test's server") << QByteArray();
    QTest::newRow("no server: none for each") << QByteArray(":9876");
}

void TestX11::internAtomsKeepOrder()
{
    QFETCH(QByteArray, display);
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // Asked together, each name has the atom it has when asked alone, in
    // the order of the names, a predefined one and new ones mixed.
    const std::vector<xcb_atom_t> atoms
        = kit::internAtoms(c, { "KIT_TEST_FIRST", "PRIMARY", "KIT_TEST_SECOND" });
    QCOMPARE(atoms.size(), std::size_t(3));
    if (display.isEmpty()) {
        QCOMPARE(atoms[1], xcb_atom_t(XCB_ATOM_PRIMARY));
        QVERIFY(atoms[0] != XCB_ATOM_NONE && atoms[2] != XCB_ATOM_NONE && atoms[0] != atoms[2]);
        QCOMPARE(kit::internAtom(c, "KIT_TEST_FIRST"), atoms[0]);
        QCOMPARE(kit::internAtom(c, "KIT_TEST_SECOND"), atoms[2]);
    } else {
        for (const xcb_atom_t atom : atoms)
            QCOMPARE(atom, xcb_atom_t(XCB_ATOM_NONE));
    }
    xcb_disconnect(c);
}

QTEST_GUILESS_MAIN(TestX11)
#include "tst_x11.moc"
