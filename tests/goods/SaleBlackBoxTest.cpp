// The real program on a virtual X display: sales and purchases typed as a dealer types them (Ctrl+H,
// account code, Enter, barcode, Enter, quantity, F5 on the lines, F5 in the confirmation) end up in
// the company file.

#include "accounts/mdlCari.h"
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

// Starts the program in prog and logs in by Enter (company selection, then the password box), until
// the main window is the active one.
std::unique_ptr<QProcess> startAndLogIn(const blackbox::Desktop& desktop, const QString& prog)
{
    auto fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    EXPECT_TRUE(fendra->waitForStarted());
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
    EXPECT_EQ(fendra->state(), QProcess::Running)
        << "exit code " << fendra->exitCode() << ": " << fendra->readAllStandardError().toStdString();
    // The main window stays the active one once the start-up windows are gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.active().title.startsWith(QStringLiteral("Velmora")); }, 30000))
        << desktop.active().title.toStdString();
    return fendra;
}

// The staged program with one company made from the template, holding an item with 10 of batch P1
// bought from the supplier S1, on a desktop of its own.
class SaleBlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop.startServer())
            GTEST_SKIP() << "no X server can be started here";
        ASSERT_TRUE(desktop.startWindowManager()) << "openbox and wmctrl come with scripts/install-deps.sh";
        blackbox::makeWorld(root.path(), kCode);
        prog = root.filePath(QStringLiteral("prog"));
        database = root.filePath(QStringLiteral("firmalar/")) + kCode + QStringLiteral(".mdb");
        dao::Database db = dao::Database::open(database);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblStok (StokID, Adi, Fiyat1, Kdv, KdvDahil, Silindi) "
                                              "VALUES ('8690001', 'ZEHİR', 200000, 18, 1, 0)")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) "
                                              "VALUES (1, 'S1', 1, 0, '2026-01-05')")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo) "
                                              "VALUES (1, '8690001', 10, 100000, 18, 1, 'P1')")));
    }

    void addAccount(const QString& code, const QString& name, const QString& tipi)
    {
        dao::Database db = dao::Database::open(database);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblCari (CariID, Adi, Tipi, FiyatGrubu, Silindi) VALUES (?, ?, ?, '1', 0)"),
                               {code, name, tipi}))
            << db.lastError().toStdString();
    }

    blackbox::Desktop desktop;
    QTemporaryDir root;
    QString prog;
    QString database;
};

TEST_F(SaleBlackBoxTest, ASaleTypedIntoTheProgramIsStored)
{
    addAccount(QStringLiteral("C1"), QStringLiteral("ALİ VELİ"), QStringLiteral("MÜŞTERİ"));

    auto fendra = startAndLogIn(desktop, prog);
    ASSERT_EQ(fendra->state(), QProcess::Running);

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

// Types one goods document on a fresh entry screen: account, one line of the barcode, F5, F5; the
// screen is closed again afterwards.
void typeDocument(const blackbox::Desktop& desktop, const QString& account, const QString& barcode)
{
    keys(desktop, {QStringLiteral("ctrl+h")});
    ASSERT_TRUE(waitForActive(desktop, QStringLiteral("CARİ HESAP HAREKETLERİ"), 20000)) << desktop.active().title.toStdString();
    typeText(desktop, account);
    keys(desktop, {QStringLiteral("Return")});
    typeText(desktop, barcode);
    keys(desktop, {QStringLiteral("Return"), QStringLiteral("F5")});
    ASSERT_TRUE(waitForActive(desktop, QStringLiteral("CARİ HAREKET ÜST BİLGİLERİ"), 20000)) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("F5")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.active().title.contains(QStringLiteral("ÜST BİLGİLERİ")); }, 20000));
    ASSERT_TRUE(waitForActive(desktop, QStringLiteral("CARİ HESAP HAREKETLERİ"), 20000)) << desktop.active().title.toStdString();
    keys(desktop, {QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.active().title.contains(QStringLiteral("CARİ HESAP HAREKETLERİ")); }, 20000));
}

// A newcomer's company as the template makes it: a purchase from a supplier ("BAYİ") is stored as a
// purchase, a sale to a customer as a sale, both official; the first customer the newcomer adds buys
// on account.
TEST_F(SaleBlackBoxTest, PurchaseSaleAndTheFirstCustomerOnAccount)
{
    // The newcomer's first account takes the code the account card proposes.
    const QString first = [this] {
        dao::Database db = dao::Database::open(database);
        return ProposeCariID(db).value();
    }();
    ASSERT_EQ(first, QStringLiteral("2"));
    addAccount(first, QStringLiteral("İLK MÜŞTERİ"), QStringLiteral("MÜŞTERİ"));
    addAccount(QStringLiteral("S1"), QStringLiteral("TOPTANCI"), QStringLiteral("BAYİ"));
    addAccount(QStringLiteral("C1"), QStringLiteral("ALİ VELİ"), QStringLiteral("MÜŞTERİ"));

    auto fendra = startAndLogIn(desktop, prog);
    ASSERT_EQ(fendra->state(), QProcess::Running);
    ASSERT_NO_FATAL_FAILURE(typeDocument(desktop, QStringLiteral("S1"), QStringLiteral("8690001")));
    ASSERT_NO_FATAL_FAILURE(typeDocument(desktop, QStringLiteral("C1"), QStringLiteral("8690001")));
    ASSERT_NO_FATAL_FAILURE(typeDocument(desktop, first, QStringLiteral("8690001")));

    fendra->kill();
    ASSERT_TRUE(fendra->waitForFinished(20000));
    dao::Database db = dao::Database::open(database);
    ASSERT_TRUE(db.isOpen());
    dao::Query h = db.query(QStringLiteral("SELECT CariID, Cikis, Resmi, OdemeTipi, Pesinat FROM tblMalHareketUst "
                                           "WHERE HareketID > 1 ORDER BY HareketID"));
    struct Stored {
        QString account;
        bool sale;
    };
    for (const Stored& want : {Stored{QStringLiteral("S1"), false}, Stored{QStringLiteral("C1"), true}, Stored{first, true}}) {
        ASSERT_TRUE(h.next()) << want.account.toStdString() << ": not stored";
        EXPECT_EQ(h.value(0).asString(), want.account);
        EXPECT_EQ(h.value(1).asBool(), want.sale) << want.account.toStdString();
        EXPECT_TRUE(h.value(2).asBool()) << want.account.toStdString() << " is official";
        EXPECT_EQ(h.value(3).asString(), QStringLiteral("AÇIK HESAP")) << want.account.toStdString();
        EXPECT_TRUE(h.value(4).asCurrency().isZero()) << want.account.toStdString();
    }
    EXPECT_FALSE(h.next());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCariHareket")).asLong(), 0) << "nothing was paid in cash";
}

} // namespace
