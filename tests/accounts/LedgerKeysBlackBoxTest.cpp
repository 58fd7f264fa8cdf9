// The real program on a virtual desktop, worked by keys alone: the account ledger opens with
// Ctrl+F, Enter loads the typed account code, Tab walks the criteria into the lines, the arrows
// move between them, and Enter on a line opens its document.

#include "tests/support/BlackBoxDesktop.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using blackbox::Desktop;

namespace {

const QString kCode = QStringLiteral("ACME");

bool waitForWindow(const Desktop& desktop, const QString& title)
{
    return QTest::qWaitFor([&] { return desktop.active().title == title; }, 20000);
}

void keys(const Desktop& desktop, const QStringList& names)
{
    for (const QString& name : names)
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name});
}

class LedgerKeysBlackBoxTest : public blackbox::DesktopTest {};

TEST_F(LedgerKeysBlackBoxTest, KeysAloneReachALineAndEnterOpensItsDocument)
{
    QTemporaryDir root;
    blackbox::makeWorld(root.path(), kCode);
    {
        dao::Database company = dao::Database::open(root.filePath(QStringLiteral("firmalar/ACME.mdb")));
        ASSERT_TRUE(company.execute(QStringLiteral("INSERT INTO tblCari (CariID, Adi, Yetkili) VALUES ('C1', 'ALİ VELİ', 'ALİ')")));
        // Two payments, then a stockless sale not due yet: the third line opens another screen than
        // the first.
        for (const char* day : {"2026-12-01", "2026-12-02"})
            ASSERT_TRUE(company.execute(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Tipi, Cikis, TahsilatTarihi, KasaID) "
                                                       "VALUES (?, 'C1', 5000000, 0, 0, ?, 1)"),
                                        {QString::fromLatin1(day), QString::fromLatin1(day)}));
        ASSERT_TRUE(company.execute(QStringLiteral("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, Tarih, Vade, Cikis, OdemeTipi) "
                                                   "VALUES (1, 'C1', '2026-12-03', '2099-12-31', 1, 'AÇIK HESAP')")));
        ASSERT_TRUE(company.execute(QStringLiteral("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (1, 'HİZMET', 1, 1000000)")));
    }
    const QString prog = root.filePath(QStringLiteral("prog"));
    auto fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    ASSERT_TRUE(fendra->waitForStarted()) << fendra->errorString().toStdString();
    ASSERT_TRUE(blackbox::logIn(desktop, *fendra)) << "last window: " << desktop.active().title.toStdString();

    keys(desktop, {QStringLiteral("ctrl+f")});
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [CARİ HESAP DEFTERİ]"))) << desktop.active().title.toStdString();
    // The code, Enter to load it; then the name list, the two dates, the interest switch, the
    // filter and the tabs lie between the code box and the lines.
    keys(desktop, {QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("Return")});
    keys(desktop, QStringList(6, QStringLiteral("Tab")));
    keys(desktop, {QStringLiteral("Return")});
    EXPECT_TRUE(waitForWindow(desktop, QStringLiteral("ÖDEME / TAHSİLAT KAYDI"))) << desktop.active().title.toStdString();

    // The arrows move at once in the lines: Down twice, Enter opens the third line's document.
    keys(desktop, {QStringLiteral("Escape")});
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [CARİ HESAP DEFTERİ]"))) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [STOKSUZ CARİ HAREKET]"))) << desktop.active().title.toStdString();

    // The same after coming back from a document, whichever line the ledger comes back on.
    keys(desktop, {QStringLiteral("Escape")});
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [CARİ HESAP DEFTERİ]"))) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    EXPECT_TRUE(waitForWindow(desktop, QStringLiteral("ÖDEME / TAHSİLAT KAYDI"))) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("Escape")});
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [CARİ HESAP DEFTERİ]"))) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitForWindow(desktop, QStringLiteral("Velmora - [STOKSUZ CARİ HAREKET]"))) << desktop.active().title.toStdString();

    fendra->kill();
    fendra->waitForFinished(10000);
}

} // namespace
