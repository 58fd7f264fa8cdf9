/*
 * Drives the goods entry screen as a dealer at the keyboard would, on a company given cards,
 * accounts and batches before each test. Opening the screen stores its pointer, and the other
 * helpers work through that pointer, so it has to be set before they are called. Typed keys are
 * handled one by one before the call returns, while scanned keys are only queued and need the
 * event loop to run. The confirmation hook and the grouping flag outlive a test, so they are reset
 * at its end.
 */
#include "tests/goods/MalHareketFixture.h"

#include "goods/LineGrid.h"
#include "platform/ui/PanelBar.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace goods_test {

namespace {

std::pair<int, QString> keyOf(QChar c)
{
    if (c == u'\r')
        return {Qt::Key_Return, QStringLiteral("\r")};
    // QChar::toUpper knows no Turkish and would turn i into I, so the dotted pair is mapped by
    // hand. The text sent along keeps the typed case.
    const QChar upper = c == u'i' ? QChar(u'İ') : c == u'ı' ? QChar(u'I') : c.toUpper();
    return {upper.unicode(), QString(c)};
}

} // namespace

void MalHareketTest::SetUp()
{
    CompanyTest::SetUp();
    blnAyniUrunleriGrupla = false;
    strKaynakForm.clear();
    addCard(db(), {"8690001", "ZEHİR", 8, 10, 20, 30, 40, 18, true});
    addCard(db(), {"8690002", "ZEHİR FORTE", 4, 5, 6, 7, 8, 8, false});
    addCard(db(), {"8690003", "ZEHİR EXTRA", 100, 118, 120, 130, 140, 18, true});
    addCard(db(), {"8690004", "GÜBRE", 1, 12.5, 13, 14, 15, 0, true});
    addAccount(db(), "C1", "ALİ VELİ", "2");
    addAccount(db(), "C2", "AYŞE YILMAZ");
    addDocument(db(), "TEDARİK", false,
                {{"8690001", 10, "A", "YAPRAK BİTİ", "01.02.2026", "01.02.2028"}, {"8690001", 5, "B", "YAPRAK BİTİ", "01.03.2026", "01.03.2028"}},
                "2026-01-05");
    // Uses up all 10 of batch A, which leaves the 5 of B as the only stock of ZEHİR.
    addDocument(db(), "C2", true, {{"8690001", 10, "A"}}, "2026-01-06");
}

void MalHareketTest::TearDown()
{
    frmMalHareket::ShowConfirmation = {};
    blnAyniUrunleriGrupla = false;
    CompanyTest::TearDown();
}

frmMalHareket* MalHareketTest::open(const QString& account)
{
    f = Screens::get<frmMalHareket>();
    f->Show();
    QApplication::setActiveWindow(f->window());
    if (!account.isEmpty()) {
        f->txtFields_0->setFocus();
        type(account + QStringLiteral("\r"));
    }
    return f;
}

void MalHareketTest::type(const QString& keys)
{
    for (QChar c : keys) {
        // Looked up anew for each key, since the key before may have moved the focus.
        QWidget* target = f->focusWidget() ? f->focusWidget() : f;
        const auto [key, text] = keyOf(c);
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::NoModifier);
    }
}

void MalHareketTest::scan(const QString& keys)
{
    QWindow* window = f->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (QChar c : keys) {
        const auto [key, text] = keyOf(c);
        // The event queue takes ownership of posted events and deletes them.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
}

void MalHareketTest::go(int row, int col)
{
    f->Grid->setFocus();
    f->Grid->setCell(row, col);
}

QString MalHareketTest::cell(int row, int col) const
{
    return f->Grid->TextMatrix(row, col);
}

GridTexts MalHareketTest::line(int row) const
{
    GridTexts l;
    for (int c = 1; c <= kGoodsColumns; ++c)
        l[std::size_t(c)] = cell(row, c);
    return l;
}

void MalHareketTest::setBatch(int row, const QString& batch)
{
    GoodsLine line = f->ReadLine(row);
    line.SarjNo = batch;
    f->WriteLine(row, line);
}

QString MalHareketTest::panel(int i) const
{
    return f->Bar->panelText(i);
}

QStringList MalHareketTest::lines() const
{
    QStringList out;
    for (int r = 1; r <= kGoodsRows; ++r)
        if (!cell(r, colKod).isEmpty())
            out << cell(r, colKod) + QStringLiteral(" x ") + cell(r, colAdet);
    return out;
}

} // namespace goods_test
