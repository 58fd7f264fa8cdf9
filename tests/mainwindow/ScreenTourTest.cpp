// Every item of the menu opened, with a small company's data, in a 1280 x 1024 and a 1024 x 768
// main window, while a maximised card is open: no grid cuts a header or a value that must not be
// cut or shows fewer rows than its layout could give it, no box shows the end of its value, no
// control is squeezed below its least size, no toolbar button hides in an overflow
// menu, and the window buttons are those the screen is given. A picture of each screen goes into
// the build folder.

#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/TourData.h"

#include "platform/ui/ColumnFit.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/WindowButtons.h"
#include "shell/mdlMenu.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "stockreports/frmAktifMaddeListesi.h"
#include "stockreports/frmBakanlikformu.h"
#include "platform/printer/CharPrinter.h"
#include "platform/ui/KeyCodes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace mainwindow_test;
using namespace testing_ui;

namespace {

// Items that start another program, change the company or ask for a file first.
const QStringList kNotOpened{"mnuHesapMakinesi", "mnuNotDefteri", "mnuYaziciAyarlari", "mnuYardim",
                             "mnuVeriTabaniniYedektenGeriYukle", "mnuAktifFirmaDegistir"};

// The title-bar buttons the screens' descriptions give them; every other screen has both.
const QHash<QString, int> kButtons{
    {"frmSirketim", ui::CloseOnly},          {"frmChangePass", ui::CloseOnly},
    {"frmHakkinda", ui::CloseOnly},          {"frmBackUpDatabase", ui::CloseOnly},
    {"frmWarnings", ui::CloseOnly},          {"frmCariHareketRaporu", ui::CloseOnly},
    {"frmOdemeTahsilatKayit", ui::CloseOnly}, {"frmEvrakAmortisman", ui::CloseOnly},
    {"frmGelirGiderKaydi", ui::CloseOnly},   {"frmGunlukKasaRaporu", ui::CloseOnly},
    {"frmBankaYeniHareket", ui::CloseOnly},  {"frmAktarim", ui::CloseOnly},
    {"frmStokRaporu", ui::CloseOnly},        {"frmStokMaliyetKarRaporu", ui::CloseOnly},
    {"frmFirmaAktarim", ui::CloseOnly},      {"frmDepoTransfer", ui::CloseOnly},
    {"FrmSayac", ui::MinimiseButton},        {"frmCariYenidenFiyatlandir", ui::MinimiseButton},
    {"frmFaturaAyar", ui::MinimiseButton},   {"frmMiadiGecenlerRapori", ui::MinimiseButton},
    {"frmAramaEkrani", ui::MinimiseButton},  {"frmDepoTanitimi", ui::MaximiseButton},
};

// A part of another control: a cell editor, a combo's or a date box's own line box.
bool partOfAControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

bool isControl(const QWidget* w)
{
    if (auto label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() && !label->wordWrap();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

QString nameOf(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + ' ' + w->objectName();
}

// Grids, line boxes and combos: what LayoutFindings lists.
void checkLayout(QWidget* window, QStringList& faults)
{
    for (const ui::LayoutFinding& f : ui::LayoutFindings(window))
        faults << f.control + ": " + f.what;
}

// Lists: a name the dealer picks by, of an account or an item, shows whole in the rows on show.
const QStringList kNameCaptions{"ADI", "HESAP ADI", "CARİ HESAP ADI", "CARİ HES. ADI", "İLAÇ ADI"};

void checkNames(QWidget* window, QStringList& faults)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QHeaderView* header = ui::ColumnFit::header(view);
        if (!view->isVisibleTo(window) || !header || header->isHidden() || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        const int first = std::max(0, view->indexAt(QPoint(1, 1)).row());
        int last = view->indexAt(QPoint(1, view->viewport()->height() - 2)).row();
        if (last < 0)
            last = model->rowCount(view->rootIndex()) - 1;
        for (int c = 0; c < header->count(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString().simplified();
            if (header->isSectionHidden(c) || !kNameCaptions.contains(title))
                continue;
            for (int r = first; r <= last; ++r) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const QString value = index.data().toString();
                if (ui::ColumnFit::isCut(view, value, header->sectionSize(c)) && !ui::ColumnFit::isShownWhole(view, index))
                    faults << QString("%1: name \"%2\" of column \"%3\" is cut").arg(view->objectName(), value, title);
            }
        }
    }
}

// Controls: none smaller than its least size; none outside the window.
void checkControls(QWidget* window, QStringList& faults)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !isControl(w) || partOfAControl(w, window))
            continue;
        if (w->objectName() == "qt_toolbar_ext_button")
            continue;
        const QSize least = w->minimumSizeHint();
        if (least.isValid() && (w->width() < least.width() || w->height() < least.height()))
            faults << QString("%1 \"%2\" is %3 x %4, needs %5 x %6")
                          .arg(nameOf(w), w->property("text").toString())
                          .arg(w->width()).arg(w->height()).arg(least.width()).arg(least.height());
        // Inside the window, and for a child of the main window inside the space the main window gives.
        auto sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QWidget* space = sub ? sub->mdiArea()->viewport() : window;
        const QRect placed(w->mapTo(space, QPoint(0, 0)), w->size());
        if (!space->rect().contains(placed))
            faults << QString("%1 \"%2\" lies out of sight").arg(nameOf(w), w->property("text").toString());
    }
}

// Toolbars: every button on show, none in the overflow menu.
void checkToolbars(QWidget* window, QStringList& faults)
{
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            QWidget* button = bar->widgetForAction(a);
            if (!button || !button->isVisibleTo(window))
                faults << QString("toolbar button \"%1\" is in the overflow menu").arg(a->text());
        }
    }
}

// Title-bar buttons, on the window that carries the screen.
void checkWindowButtons(QWidget* screen, QStringList& faults)
{
    const QString cls = QString::fromLatin1(screen->metaObject()->className());
    auto sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    const Qt::WindowFlags flags = sub ? sub->windowFlags() : screen->windowFlags();
    const int expected = kButtons.value(cls, ui::MinimiseButton | ui::MaximiseButton);
    const bool customised = flags & Qt::CustomizeWindowHint;
    const bool minimise = !customised || (flags & Qt::WindowMinimizeButtonHint);
    const bool maximise = !customised || (flags & Qt::WindowMaximizeButtonHint);
    if (minimise != bool(expected & ui::MinimiseButton))
        faults << QString("minimise button %1").arg(minimise ? "shown" : "missing");
    if (maximise != bool(expected & ui::MaximiseButton))
        faults << QString("maximise button %1").arg(maximise ? "shown" : "missing");
    if (sub && !(expected & ui::MaximiseButton) && sub->isMaximized())
        faults << "maximised although it has no maximise button";
    // A screen that opens maximised is: in the main window, its sub-window fills the area; on its own,
    // a fixed border holds no size.
    if (screen->windowState() & Qt::WindowMaximized) {
        if (sub && (expected & ui::MaximiseButton) && !sub->isMaximized())
            faults << "opens maximised but its sub-window is not";
        if (!sub && screen->minimumSize() == screen->maximumSize())
            faults << "opens maximised but is held at its size";
    }
}

// A screen is settled when the one-shot timers of its loading have run.
void settle(QWidget* window)
{
    testing_ui::runEventLoopOnce();
    (void)QTest::qWaitFor([&] {
        for (QTimer* t : window->findChildren<QTimer*>())
            if (t->isActive() && t->isSingleShot())
                return false;
        return true;
    }, 3000);
    testing_ui::runEventLoopOnce();
}

class ScreenTourTest : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(tour::fillCompany(db()));
        QDir().mkpath(pictures());
    }

    static QString pictures() { return QStringLiteral(VELMORA_BUILD_DIR "/tour"); }

    // Checks a screen and keeps its picture; the faults are prefixed with the item's name.
    void inspect(QWidget* screen, const QString& item, const QString& size)
    {
        settle(screen);
        QStringList found;
        checkLayout(screen, found);
        checkNames(screen, found);
        checkControls(screen, found);
        checkToolbars(screen, found);
        checkWindowButtons(screen, found);
        for (const QString& f : found)
            faults << size + ' ' + item + ' ' + screen->metaObject()->className() + ": " + f;
        QWidget* shown = qobject_cast<QMdiSubWindow*>(screen->parentWidget()) ? main : screen;
        shown->grab().save(QDir(pictures()).filePath(QString("offscreen-%1-%2.png").arg(size, item)));
    }

    void tourAt(const QSize& size)
    {
        const QString label = QString("%1x%2").arg(size.width()).arg(size.height());
        main->setGeometry(QRect(QPoint(0, 0), size));
        testing_ui::runEventLoopOnce();
        // A maximised card stays open under every other screen.
        main->menuItem("mnuStokTanitimi")->trigger();
        settle(main);
        QMdiSubWindow* card = main->mdiArea()->activeSubWindow();
        ASSERT_NE(card, nullptr);
        card->showMaximized();
        testing_ui::runEventLoopOnce();

        for (const MenuEntry& e : MainMenuTable()) {
            if ((e.kind != MenuKind::Item && e.kind != MenuKind::SubItem) || !e.command || kNotOpened.contains(e.name))
                continue;
            const QString item = QString::fromLatin1(e.name);
            SCOPED_TRACE(item.toStdString());
            const QList<Screen*> before = Screens::all();
            ui::script::reset();
            bool modal = false;
            queueModal([&](QWidget* w) {
                modal = true;
                inspect(w, item, label);
            });
            QAction* action = main->menuItem(item);
            ASSERT_NE(action, nullptr);
            action->trigger();
            settle(main);
            QList<Screen*> shown;
            for (Screen* s : Screens::all())
                if (!before.contains(s) && s->isVisible())
                    shown << s;
            // An item of a screen open already brings it to the front.
            if (shown.isEmpty() && !modal && main->mdiArea()->activeSubWindow())
                if (auto s = qobject_cast<Screen*>(main->mdiArea()->activeSubWindow()->widget()))
                    shown << s;
            for (Screen* s : shown) {
                inspect(s, item, label);
                opened << s->metaObject()->className();
            }
            if (modal)
                opened << item;
            // Closed without questions, the card under them excepted.
            for (Screen* s : Screens::all()) {
                if (before.contains(s))
                    continue;
                if (auto sub = qobject_cast<QMdiSubWindow*>(s->parentWidget()))
                    delete sub;
                else
                    delete s;
            }
            testing_ui::runEventLoopOnce();
        }
        ui::script::reset();
        Screens::destroyAll();
    }

    // The active substance list from the menu in a main window of that size, maximised in it.
    frmAktifMaddeListesi* openSubstanceList(const QSize& size)
    {
        main->setGeometry(QRect(QPoint(0, 0), size));
        testing_ui::runEventLoopOnce();
        main->menuItem("mnuMalAktifMaddeListesi")->trigger();
        auto list = Screens::find<frmAktifMaddeListesi>();
        if (!list)
            return nullptr;
        settle(list);
        auto sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        EXPECT_TRUE(sub && sub->width() == main->mdiArea()->viewport()->width()) << "not maximised";
        return list;
    }

    QStringList faults;
    QSet<QString> opened;
};

// The cell's text as the grid lays it out, broken at blanks, within the cell.
bool shownWhole(const QAbstractItemView* grid, const QModelIndex& index)
{
    const QRect cell = grid->visualRect(index);
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QRect used = grid->fontMetrics().boundingRect(QRect(0, 0, cell.width() - margins, 10000), Qt::TextWordWrap,
                                                        index.data().toString());
    return used.width() <= cell.width() - margins && used.height() <= cell.height();
}

// The active substance list's name and substance columns.
constexpr int kNameColumn = 2;
constexpr int kSubstanceColumn = 16;

// The column whole in the view as it is scrolled now.
bool inViewNow(const QAbstractItemView* grid, int column)
{
    const QHeaderView* header = ui::ColumnFit::header(grid);
    return header->sectionViewportPosition(column) >= 0
        && header->sectionViewportPosition(column) + header->sectionSize(column) <= grid->viewport()->width();
}

// The active substance list of many columns, in a 1024 x 768 main window: maximised, with its
// subject, AKTİF MADDE, whole in view without scrolling.
TEST_F(ScreenTourTest, ActiveSubstanceListShowsItsSubjectOnASmallScreen)
{
    frmAktifMaddeListesi* list = openSubstanceList(QSize(1024, 768));
    ASSERT_NE(list, nullptr);
    const int subject = 16;
    ASSERT_EQ(list->grStok->columnHeader(subject), "AKTİF MADDE VE MİKTRI");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(list->grStok, subject); }, 3000))
        << list->grStok->horizontalHeader()->sectionPosition(subject) << " + " << list->grStok->columnWidth(subject) << " in "
        << list->grStok->viewport()->width();
    EXPECT_EQ(list->grStok->horizontalScrollBar()->value(), 0);
    for (const ui::LayoutFinding& f : ui::LayoutFindings(list))
        ADD_FAILURE() << f.control.toStdString() << ": " << f.what.toStdString();
}

// The same with a long name, a long substance and a large price, at both sizes: its subject, the
// name and the substance, whole in view (the list scrolled sideways to them where they cannot be
// from its left edge) and whole in each row, on two lines where they must; columns empty in every
// row no wider than their caption; no price cut.
TEST_F(ScreenTourTest, ActiveSubstanceListKeepsNameAndSubstanceWhole)
{
    ASSERT_TRUE(db().execute(
        "INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Fiyat2, IlacGrubu, AktifMadde, "
        "Formulasyonu, Ambalaji, Silindi) VALUES ('8690001000031', 'ANADOLU TARIM İLAÇLARI SANAYİ', "
        "'GÜÇLÜKORUMA 250 EW FUNGİSİT 1 LT ŞİŞE', '', 'ŞİŞE', 18, 1, 9876543, 1234567800, 1198000000, 'FUNGİSİT', "
        "'TEBUKONAZOL 250 G/L + TRİFLOKSİSTROBİN 125 G/L', 'EW (YAĞ/SU EMÜLSİYONU)', '1 LT', 0)"));
    ASSERT_TRUE(db().execute("UPDATE tblStok SET Grup = NULL, Reyon = NULL, Minimum = NULL, Standart = NULL"));
    const QStringList prices{"ALIŞ FİYATI", "SATIŞ FİYATI 1", "SATIŞ FİYATI 2", "SATIŞ FİYATI 3", "SATIŞ FİYATI 4"};
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(size.width());
        frmAktifMaddeListesi* list = openSubstanceList(size);
        ASSERT_NE(list, nullptr);
        data::DataGrid* grid = list->grStok;
        const QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel* model = grid->model();
        ASSERT_EQ(grid->columnHeader(kSubstanceColumn), "AKTİF MADDE VE MİKTRI");
        for (const int c : {kNameColumn, kSubstanceColumn}) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return inViewNow(grid, c); }, 3000))
                << grid->columnHeader(c).toStdString() << ": " << header->sectionViewportPosition(c) << " + "
                << grid->columnWidth(c) << " in " << grid->viewport()->width();
            for (int r = 0; r < model->rowCount(); ++r)
                EXPECT_TRUE(shownWhole(grid, model->index(r, c))) << model->index(r, c).data().toString().toStdString();
        }
        for (int c = 0; c < model->columnCount(); ++c) {
            bool empty = true;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString value = model->index(r, c).data().toString();
                empty = empty && value.isEmpty();
                if (prices.contains(grid->columnHeader(c))) {
                    EXPECT_FALSE(ui::ColumnFit::isCut(grid, value, grid->columnWidth(c))) << value.toStdString();
                }
            }
            if (empty) {
                EXPECT_LE(grid->columnWidth(c), ui::ColumnFit::headerTextWidth(header, c))
                    << "empty " << grid->columnHeader(c).toStdString();
            }
        }
        for (const ui::LayoutFinding& f : ui::LayoutFindings(list))
            ADD_FAILURE() << f.control.toStdString() << ": " << f.what.toStdString();
        main->grab().save(QDir(pictures()).filePath(QString("substance-%1x%2.png").arg(size.width()).arg(size.height())));
        list->Unload();
        testing_ui::runEventLoopOnce();
    }
}

// Thirty cards with every column filled, all four prices among them: at both sizes the name and the
// whole substance of every row, those past the first screen too, are in view together; the money
// columns may lie beyond them.
TEST_F(ScreenTourTest, ActiveSubstanceListShowsNameAndSubstanceTogetherWithEveryColumnFilled)
{
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(db().execute(
            "INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4, Reyon, "
            "Minimum, Standart, IlacGrubu, AktifMadde, RuhsatTarihi, RuhsatNo, Formulasyonu, Ambalaji, Aciklama, Silindi) VALUES "
            "(?, 'ANADOLU TARIM İLAÇLARI SANAYİ VE TİCARET', ?, 'FUNGİSİTLER', 'ŞİŞE', 18, 1, 9876543, 1234567800, 1198000000, "
            "1176000000, 1154000000, 'A-12 RAF 3', 25, 100, 'FUNGİSİT', ?, '12.03.2019', 'R-2019/0456', "
            "'EW (YAĞ/SU EMÜLSİYONU)', '1 LT PET ŞİŞE', 'SERADA VE TARLADA KULLANILIR', 0)",
            {QString("86999%1").arg(i, 8, 10, QChar(u'0')), QString("GÜÇLÜKORUMA %1 EW FUNGİSİT 1 LT ŞİŞE").arg(100 + i),
             QString("TEBUKONAZOL %1 G/L + TRİFLOKSİSTROBİN 125 G/L").arg(200 + i)}))
            << db().lastError().toStdString();
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(size.width());
        frmAktifMaddeListesi* list = openSubstanceList(size);
        ASSERT_NE(list, nullptr);
        data::DataGrid* grid = list->grStok;
        const auto together = [&] { return inViewNow(grid, kNameColumn) && inViewNow(grid, kSubstanceColumn); };
        EXPECT_TRUE(QTest::qWaitFor(together, 3000))
            << grid->horizontalHeader()->sectionViewportPosition(kNameColumn) << " + " << grid->columnWidth(kNameColumn) << ", "
            << grid->horizontalHeader()->sectionViewportPosition(kSubstanceColumn) << " + "
            << grid->columnWidth(kSubstanceColumn) << " in " << grid->viewport()->width();
        // Down to the last row, a screen at a time: the rows on show.
        QScrollBar* bar = grid->verticalScrollBar();
        for (int at = 0;; at = std::min(bar->maximum(), at + bar->pageStep())) {
            bar->setValue(at);
            settle(list);
            const int first = grid->indexAt(QPoint(1, 1)).row();
            int last = grid->indexAt(QPoint(1, grid->viewport()->height() - 2)).row();
            if (last < 0)
                last = grid->model()->rowCount() - 1;
            for (int r = std::max(0, first); r <= last; ++r)
                for (const int c : {kNameColumn, kSubstanceColumn})
                    EXPECT_TRUE(shownWhole(grid, grid->model()->index(r, c)))
                        << r << ": " << grid->model()->index(r, c).data().toString().toStdString();
            EXPECT_TRUE(together()) << "at " << at;
            if (at == bar->maximum())
                break;
        }
        for (const ui::LayoutFinding& f : ui::LayoutFindings(list))
            ADD_FAILURE() << f.control.toStdString() << ": " << f.what.toStdString();
        main->grab().save(QDir(pictures()).filePath(QString("substance-filled-%1x%2.png").arg(size.width()).arg(size.height())));
        list->Unload();
        testing_ui::runEventLoopOnce();
    }
}

// The ministry control form of the tour's data printed from the menu, with a long note on the
// supplier: read back from the PDF file, no word under 6.5 points, the note from its first word.
TEST_F(ScreenTourTest, ControlFormPrintoutIsReadable)
{
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Aciklama = 'ÖDEMELER AY SONUNDA HAVALE İLE YAPILIR; İADE EDİLEN İLAÇLAR "
                             "İÇİN FATURA KESİLMEZ' WHERE CariID = 'T0001'"));
    main->setGeometry(QRect(0, 0, 1024, 768));
    testing_ui::runEventLoopOnce();
    main->menuItem("frmBakanlikKontrolFormu")->trigger();
    auto form = Screens::find<frmBakanlikformu>();
    ASSERT_NE(form, nullptr);
    settle(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() > 0; }, 5000));
    const QString pdf = QDir(programFolder()).filePath("form.pdf");
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::DefaultPrinter);
    const QList<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    QStringList texts;
    for (const PdfWord& w : words) {
        texts << w.text;
        EXPECT_GE(w.height, 6.5) << w.text.toStdString();
    }
    EXPECT_TRUE(texts.contains("ÖDEMELER")) << texts.join(' ').toStdString();
}

TEST_F(ScreenTourTest, EveryScreenOfTheMenuIsReadableAtBothSizes)
{
    tourAt(QSize(1280, 1024));
    tourAt(QSize(1024, 768));
    EXPECT_GE(opened.size(), 40) << "the tour opened too few screens";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

} // namespace
