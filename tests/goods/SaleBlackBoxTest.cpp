// The real program on a virtual X display: a sale typed as a dealer types it (Ctrl+H, account code,
// Enter, barcode, Enter, quantity, F5 on the lines, F5 in the confirmation) ends up in the company
// file.

#include "platform/dao/Database.h"
#include "tests/support/BlackBoxDesktop.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const QString kCode = QStringLiteral("ACME");

// Xdotool keys to the window that has the focus.
void keys(const blackbox::Desktop& desktop, const QStringList& names)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"), QStringLiteral("80")};
    desktop.run(QStringLiteral("xdotool"), args + names);
}

void typeText(const blackbox::Desktop& desktop, const QString& text)
{
    desktop.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
}

bool waitForActive(const blackbox::Desktop& desktop, const QString& title, int ms)
{
    return QTest::qWaitFor([&] { return desktop.active().title.contains(title); }, ms);
}

TEST(SaleBlackBoxTest, ASaleTypedIntoTheProgramIsStored)
{
    blackbox::Desktop desktop;
    if (!desktop.startServer())
        GTEST_SKIP() << "no X server can be started here";
    ASSERT_TRUE(desktop.startWindowManager()) << "openbox and wmctrl come with scripts/install-deps.sh";
    QTemporaryDir root;
    blackbox::makeWorld(root.path(), kCode);
    const QString prog = root.filePath(QStringLiteral("prog"));
    const QString database = root.filePath(QStringLiteral("firmalar/")) + kCode + QStringLiteral(".mdb");
    {
        // An item with 10 of batch P1 bought, and a customer.
        dao::Database db = dao::Database::open(database);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblStok (StokID, Adi, Fiyat1, Kdv, KdvDahil, Silindi) "
                                              "VALUES ('8690001', 'ZEHİR', 200000, 18, 1, 0)")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblCari (CariID, Adi, FiyatGrubu, Silindi) VALUES ('C1', 'ALİ VELİ', '1', 0)")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) "
                                              "VALUES (1, 'TEDARİK', 1, 0, '2026-01-05')")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo) "
                                              "VALUES (1, '8690001', 10, 100000, 18, 1, 'P1')")));
    }

    auto fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    ASSERT_TRUE(fendra->waitForStarted());
    // Company selection and login by Enter, until the main window is the active one.
    QElapsedTimer clock;
    clock.start();
    bool loggedIn = false;
    while (clock.elapsed() < 90000 && fendra->state() == QProcess::Running) {
        const blackbox::Desktop::Window w = desktop.active();
        if (w.title.contains(QStringLiteral("Aktif Firma Seçimi")) || w.title.contains(QStringLiteral("Kullanıcı Adınızı"))) {
            loggedIn = loggedIn || w.title.contains(QStringLiteral("Kullanıcı Adınızı"));
            desktop.pressReturn();
            desktop.waitForChange(w, 3000);
        } else if (loggedIn && w.title.startsWith(QStringLiteral("Velmora"))) {
            break;
        } else {
            desktop.waitForChange(w, 1000);
        }
    }
    ASSERT_EQ(fendra->state(), QProcess::Running)
        << "exit code " << fendra->exitCode() << ": " << fendra->readAllStandardError().toStdString();
    // The main window stays the active one once the start-up windows are gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.active().title.startsWith(QStringLiteral("Velmora")); }, 30000))
        << desktop.active().title.toStdString();

    keys(desktop, {QStringLiteral("ctrl+h")});
    ASSERT_TRUE(waitForActive(desktop, QStringLiteral("CARİ HESAP HAREKETLERİ"), 20000)) << desktop.active().title.toStdString();
    typeText(desktop, QStringLiteral("C1"));
    keys(desktop, {QStringLiteral("Return")});
    typeText(desktop, QStringLiteral("8690001"));
    keys(desktop, {QStringLiteral("Return")});
    // Back to the line's quantity: 3.
    keys(desktop, {QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Right")});
    typeText(desktop, QStringLiteral("3"));
    keys(desktop, {QStringLiteral("Return"), QStringLiteral("F5")});
    ASSERT_TRUE(waitForActive(desktop, QStringLiteral("CARİ HAREKET ÜST BİLGİLERİ"), 20000)) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("F5")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.active().title.contains(QStringLiteral("ÜST BİLGİLERİ")); }, 20000));

    fendra->kill();
    ASSERT_TRUE(fendra->waitForFinished(20000));
    dao::Database db = dao::Database::open(database);
    ASSERT_TRUE(db.isOpen());
    dao::Query h = db.query(QStringLiteral("SELECT HareketID, CariID, Cikis FROM tblMalHareketUst WHERE HareketID = 2"));
    ASSERT_TRUE(h.next()) << "the sale was not stored";
    EXPECT_EQ(h.value(1).asString(), QStringLiteral("C1"));
    EXPECT_TRUE(h.value(2).asBool());
    dao::Query l = db.query(QStringLiteral("SELECT StokID, Adet, SarjNo FROM tblMalHareketAlt WHERE HareketID = 2"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).asString(), QStringLiteral("8690001"));
    EXPECT_DOUBLE_EQ(l.value(1).asDouble(), 3);
    EXPECT_EQ(l.value(2).asString(), QStringLiteral("P1"));
    EXPECT_FALSE(l.next());
}

} // namespace
