#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "tests/dao/DaoFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class BoundBoxesTest : public DaoFixture {};

// Whatever is pasted, a box bound to a text column keeps no more than the column holds; a box
// limited further by its screen keeps its own limit; a memo column takes all of it.
TEST_F(BoundBoxesTest, ABoxTakesNoMoreThanItsColumnHolds)
{
    ASSERT_TRUE(db.execute("CREATE TABLE tblKutu (ID INTEGER PRIMARY KEY, Kisa TEXT(5), Uzun TEXT (200), Notlar LONGTEXT)"));
    ASSERT_TRUE(db.execute("INSERT INTO tblKutu (ID) VALUES (1)"));
    QWidget screen;
    auto* line = new QLineEdit(&screen);
    auto* own = new QLineEdit(&screen);
    own->setMaxLength(3);
    auto* plain = new QPlainTextEdit(&screen);
    auto* combo = new QComboBox(&screen);
    combo->setEditable(true);
    auto* wide = new QLineEdit(&screen);
    auto* memo = new QLineEdit(&screen);
    data::RecordSource source;
    source.bind(line, "Kisa");
    ASSERT_TRUE(source.open(db, "SELECT * FROM tblKutu"));
    // Bound before or after the opening.
    source.bind(own, "Kisa");
    source.bind(plain, "Kisa");
    source.bind(combo, "Kisa");
    source.bind(wide, "Uzun");
    source.bind(memo, "Notlar");

    const QString pasted(10000, QChar(u'Ş'));
    QApplication::clipboard()->setText(pasted);
    const struct {
        QWidget* box;
        int kept;
    } cases[] = {{line, 5}, {own, 3}, {plain, 5}, {combo->lineEdit(), 5}, {wide, 200}, {memo, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->metaObject()->className());
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        const QString text = c.box == plain ? plain->toPlainText() : static_cast<QLineEdit*>(c.box)->text();
        EXPECT_EQ(text, pasted.left(c.kept));
    }
    ASSERT_TRUE(source.update()) << source.lastError().toStdString();
    EXPECT_EQ(db.scalar("SELECT length(Kisa) || '/' || length(Uzun) FROM tblKutu").asString(), "5/200");
}

} // namespace
