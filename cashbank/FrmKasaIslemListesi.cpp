/*
 * Fills a one-column list with operation names and writes the picked one into a combo of the
 * screen that strKaynakForm names. StrDisSorgu holds the statement behind the list: loading runs
 * it, a search replaces it and fills the list again, and unloading clears it. The keyboard has two
 * states, told apart by whether TxtArama is visible: with the box hidden a letter opens it and
 * Enter picks, with the box shown Enter searches.
 */
#include "cashbank/FrmKasaIslemListesi.h"

#include "cashbank/frmGelirGiderKaydi.h"
#include "cashbank/frmKasaIslemleri.h"
#include "platform/data/DataCombo.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAllNames = QStringLiteral("Select Islem from tblKasaIslem group by Islem");

} // namespace

FrmKasaIslemListesi::FrmKasaIslemListesi() : Screen(ScreenKind::TopLevel)
{
    Label31->hide();
    setWindowTitle(QStringLiteral("Kasa İşlemleri Listesi"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::MinimiseButton);
    View = ui::makeControl<QTreeWidget>(this, QStringLiteral("View"));
    View->setHeaderLabels({QStringLiteral("İşlem Türü")});
    View->setRootIsDecorated(false);
    ui::ColumnFit::attach(View);
    TxtArama = ui::makeControl<QLineEdit>(this, QStringLiteral("TxtArama"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setBold(true);
    TxtArama->setFont(f);
    TxtArama->setStyleSheet(QStringLiteral("color: #800000"));
    TxtArama->hide();
    auto layout = new QVBoxLayout(this);
    layout->addWidget(View, 1);
    layout->addWidget(TxtArama);
    resize(Twips(4200), Twips(5130));
    connect(View, &QTreeWidget::itemDoubleClicked, this, [this] { Pick(); });
}

void FrmKasaIslemListesi::Form_Load()
{
    CenterForm(this, 9);
    ListeyiDoldur();
}

void FrmKasaIslemListesi::Form_Unload()
{
    // Without this a search would outlive the window: the same object loaded again would show only
    // the names found last.
    StrDisSorgu.clear();
}

// A statement that cannot be read leaves the list empty; a name that cannot be read is left out.
void FrmKasaIslemListesi::ListeyiDoldur()
{
    if (StrDisSorgu.isEmpty())
        StrDisSorgu = kAllNames;
    View->clear();
    dao::Query q = dbAktifFirma.query(StrDisSorgu);
    while (q.isValid() && q.next()) {
        const QString name = q.value(QStringLiteral("Islem")).asString();
        if (!name.isEmpty())
            View->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
    }
    // A current row lets Enter pick at once; Pick does nothing without one.
    if (View->topLevelItemCount() > 0)
        View->setCurrentItem(View->topLevelItem(0));
}

void FrmKasaIslemListesi::Pick()
{
    QTreeWidgetItem* item = View->currentItem();
    if (!item || item->text(0).isEmpty())
        return;
    const QString name = item->text(0);
    // For any other value of strKaynakForm no field is written, yet the window still closes.
    if (strKaynakForm == QLatin1String("frmKasaIslemleri")) {
        frmKasaIslemleri* ledger = Screens::get<frmKasaIslemleri>();
        ledger->dbcListe[1]->setEditText(name);
    } else if (strKaynakForm == QLatin1String("frmGelirGiderKaydi")) {
        Screens::get<frmGelirGiderKaydi>()->dbcListe[0]->setEditText(name);
    }
    showMinimized();
    Unload();
}

void FrmKasaIslemListesi::StartSearch(const QString& letter)
{
    TxtArama->show();
    // The extra 390 twips make room for the box; RunSearch sets the height back to 5130.
    resize(width(), Twips(5520));
    TxtArama->setText(letter);
    TxtArama->setCursorPosition(letter.size());
    TxtArama->setFocus();
}

// The names that begin with the searched text; the text enters the statement only quoted.
void FrmKasaIslemListesi::RunSearch()
{
    const QString text = TxtArama->text();
    TxtArama->hide();
    resize(width(), Twips(5130));
    // Enter on an empty box just closes it; the list and its statement stay as they were.
    if (text.isEmpty())
        return;
    // The % is added after likeEscape so that it stays a wildcard: K gives like 'K%'. SQL sees a
    // single backslash in the escape clause; it is doubled only for C++.
    StrDisSorgu = QStringLiteral("Select distinct Islem from tblKasaIslem where Islem like %1 escape '\\'")
                      .arg(dao::quote(dao::likeEscape(text) + '%'));
    ListeyiDoldur();
    View->setFocus();
}

void FrmKasaIslemListesi::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (TxtArama->isVisible()) { // searching
        if (KeyCode == KeyEnter) {
            RunSearch();
            KeyCode = 0;
        }
        return; // Esc in the search box does nothing
    }
    switch (KeyCode) {
    case KeyEnter:
        Pick();
        KeyCode = 0;
        break;
    case KeyEscape:
        showMinimized();
        Unload();
        break;
    default:
        // Shift may be held, but Ctrl or Alt keeps the letter from opening the search.
        if (KeyCode >= 'A' && KeyCode <= 'Z' && !(Shift & (CtrlMask | AltMask))) {
            StartSearch(QString(QChar(KeyCode)));
            KeyCode = 0;
        }
        break;
    }
}
