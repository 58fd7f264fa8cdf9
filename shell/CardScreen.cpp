/*
 * Keeps the rows of one table in a grid and turns keys and clicks into new statements for it. The
 * lock state, the filter conditions and the sort field are shared: a handler changes one of them
 * and calls RefreshList, which builds the SQL, and OpenList opens it read-only or updatable. A
 * move to another row comes back through Reposition, which writes the counter and lets the card
 * show the row. Saving goes through the record source, while deleting and setting a default go
 * through the stored query Genel and need the list read again afterwards.
 */
#include "shell/CardScreen.h"

#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/CardRecords.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kLockMessage = QStringLiteral("Bu işlemi yapabilmeniz için önce kayıt kilidini açmanız gerekmektedir.");

bool IsTextType(dao::FieldType type)
{
    return type == dao::FieldType::Text || type == dao::FieldType::Memo;
}

} // namespace

CardScreen::CardScreen(const QString& title, const QString& gridName, const QString& sourceName, Table table)
    : Screen(ScreenKind::MdiChild), m_table(std::move(table))
{
    Label31->setText(title);
    setWindowTitle(title);
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    m_list = new data::RecordSource(this);
    m_list->setObjectName(sourceName);
    ui::makeControls(optLocking, this, QStringLiteral("optLocking"));
    optLocking[0]->setText(QStringLiteral("Kayıtları &Kilitle"));
    optLocking[1]->setText(QStringLiteral("Kayıt &Değişikliklerine izin Ver"));
    // Matches m_unlocked, which starts false. The handlers hang on clicked, which setChecked does
    // not emit, so building the screen opens no list.
    optLocking[0]->setChecked(true);
    pcbLocking = ui::makeControl<QLabel>(this, QStringLiteral("pcbLocking"));
    m_grid = ui::makeControl<data::DataGrid>(this, gridName);
    m_grid->setSource(m_list);
    m_grid->setColumns(m_table.columns);

    connect(m_list, &data::RecordSource::Reposition, this, &CardScreen::Reposition);
    connect(m_grid, &data::DataGrid::HeadClick, this, &CardScreen::HeadClick);
    for (int i = 0; i < 2; ++i)
        connect(optLocking[i], &QRadioButton::clicked, this, [this, i] { optLocking_Click(i); });

    // Fires once, 100 ms after Form_Load starts it: shows the first row and puts the database's
    // captions over the column titles. A field with an empty caption keeps the title its card
    // gave.
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("tmrFormInitalize"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(100);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        Reposition();
        for (int i = 0; i < m_table.columns.size(); ++i) {
            const QString caption = dbAktifFirma.fieldCaption(m_table.name, m_table.columns[i].field);
            if (!caption.isEmpty())
                m_grid->gridModel()->setHeader(i, caption);
        }
        ui::NormalPointer();
    });
}

void CardScreen::LayOut(QWidget* fields, const QString& listCaption)
{
    // Addresses and notes take two lines; the list below takes the height that is left.
    for (QPlainTextEdit* box : fields->findChildren<QPlainTextEdit*>()) {
        // Frame and document margin count twice, for top and bottom. With a line spacing of 16, a
        // frame of 1 and a margin of 4 the box gets 2 * 16 + 10 + 2 = 44 pixels.
        const int margins = 2 * (box->frameWidth() + int(box->document()->documentMargin()));
        box->setFixedHeight(2 * box->fontMetrics().lineSpacing() + margins + 2);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Maximum stops the fields from growing past their size hint, so spare height goes to the
    // list, the item added with a stretch of 1.
    fields->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20); // 300 twips
    auto locks = new QHBoxLayout;
    locks->addStretch(1);
    locks->addWidget(optLocking[0]);
    locks->addWidget(optLocking[1]);
    locks->addWidget(pcbLocking);
    locks->addSpacing(20);
    auto list = new QGroupBox(listCaption, this);
    auto listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addLayout(locks);
    layout->addWidget(fields);
    layout->addWidget(list, 1);
}

void CardScreen::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // The first read has no filter and no sort yet, so the rows come in key order.
    RefreshList();
    ShowLockPicture();
    // Only a main window that exists: asking for one here would make a hidden one.
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    m_startTimer->start();
}

void CardScreen::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void CardScreen::Form_Unload()
{
    PrepareMainToolbar();
}

void CardScreen::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Yeni Kayit", "separator", "Sil", "separator", "Kaydet",
                                 "separator", "Suz", "separator", "Rapor", "separator", "Tum Kayitlar",
                                 "separator", "Detay", "separator", "Kapat"};
}

void CardScreen::ShowError(const QString& description)
{
    failure::show(description);
}

bool CardScreen::Adding() const
{
    return m_list->editMode() == data::RecordSource::EditAdd;
}

bool CardScreen::Empty() const
{
    return m_list->recordCount() == 0;
}

qint64 CardScreen::CurrentKey() const
{
    return m_list->value(m_table.key).asLong();
}

// True means the caller must stop, the user having been told already. Callers test this first, so
// a locked list gives the message even when it is empty.
bool CardScreen::RefuseWhileLocked()
{
    if (m_unlocked)
        return false;
    ui::MsgBox(kLockMessage, ui::Buttons::OK, ui::Icon::Exclamation);
    return true;
}

QString CardScreen::filter() const
{
    QStringList texts;
    for (const Condition& c : m_filter)
        texts << c.text;
    return texts.join(QStringLiteral(" and "));
}

bool CardScreen::OpenList(const QString& sql, const dao::Params& params)
{
    if (Adding())
        m_list->cancelUpdate(); // a re-read drops a new row that was not stored
    // The lock state counts only at the moment of opening: a change of m_unlocked reaches the list
    // through a reopen.
    const bool ok = m_list->open(dbAktifFirma, sql, m_unlocked ? dao::Database::Dynaset : dao::Database::Snapshot, params);
    if (!ok)
        ShowError(m_list->lastError());
    // Runs after a failed open too, so the fields follow the lock state either way.
    SetEditable(m_unlocked);
    return ok;
}

// The grid's statement binds the filter's values; the report's statement writes them out.
bool CardScreen::RefreshList()
{
    // With table tblDepo, key DepoID, the open list sorted by the text field Adi and a filter
    // DepoID=5, the grid opens "Select * from tblDepo where DepoID=? order by Adi collate TURKISH,
    // DepoID" with 5 bound; m_listSql has "DepoID=5" in the same place.
    const QString base = QStringLiteral("Select * from ") + m_table.name;
    QString where;
    QStringList bound;
    dao::Params params;
    for (const Condition& c : m_filter) {
        // In SQL "=?" matches no row when null is bound, so an empty cell gets its own test and
        // adds no parameter.
        if (c.value.isNull()) {
            bound << c.field + QStringLiteral(" is null");
        } else {
            bound << c.field + QStringLiteral("=?");
            params.add(c.value);
        }
    }
    // The key orders the rows the sort leaves equal, and all of them when nothing is sorted.
    QString order = QStringLiteral(" order by ");
    if (!m_sort.isEmpty()) {
        // The field's type comes from the list still open from the last read. Without an open
        // list, or for a field it does not have, the sort goes without the Turkish collation.
        const int f = m_list->isOpen() ? m_list->fieldIndex(m_sort) : -1;
        order += m_sort + (f >= 0 && IsTextType(m_list->fieldType(f)) ? QStringLiteral(" collate TURKISH") : QString())
            + QStringLiteral(", ");
    }
    order += m_table.key;
    m_listSql = base + (m_filter.empty() ? QString() : QStringLiteral(" where ") + filter()) + order;
    return OpenList(base + (bound.isEmpty() ? QString() : QStringLiteral(" where ") + bound.join(QStringLiteral(" and "))) + order,
                    params);
}

void CardScreen::Reposition()
{
    // Positions count from 0 and the label from 1: position 2 of 12 rows reads "KAYIT : 3 / 12".
    // ShowCurrent below runs even without a row, so a card's version must cope with an empty list.
    if (!Empty() && m_list->hasCurrent())
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(m_list->absolutePosition() + 1).arg(m_list->recordCount()));
    ShowCurrent();
}

void CardScreen::ShowLockPicture()
{
    const QString file = AppPath() + (m_unlocked ? QStringLiteral("/UnLocked.ico") : QStringLiteral("/Locked.ico"));
    pcbLocking->setPixmap(QPixmap(file));
}

void CardScreen::optLocking_Click(int Index)
{
    ui::Hourglass();
    // Must be set before the list is opened, because OpenList reads it to choose the mode and to
    // switch the fields.
    m_unlocked = Index == 1;
    // A card's own statement opens directly, with no bound values; an empty one means the filtered
    // and sorted list is read again in the new mode.
    const QString sql = LockSwitchSql();
    if (sql.isEmpty())
        RefreshList();
    else
        OpenList(sql, {});
    ShowLockPicture();
    ui::NormalPointer();
}

void CardScreen::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        // Enter acts as Tab and is the only key whose code is cleared here; the others go back to
        // the caller unchanged.
        KeyCode = 0;
        break;
    case KeyF3:
        NewRecord();
        break;
    case KeyF4:
        if (!(Shift & ShiftMask))
            Delete();
        break;
    case KeyF5:
        Save();
        break;
    case KeyF7:
        // The filter takes the grid's current column, so F7 does nothing while the focus is in one
        // of the fields.
        if (m_grid->hasFocus() && !Empty())
            FilterByCell();
        break;
    case KeyF9:
        Report();
        break;
    case KeyF10:
        m_filter.clear();
        m_sort = QStringLiteral("adi");
        RefreshList();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void CardScreen::NewRecord()
{
    if (RefuseWhileLocked())
        return;
    // A second F3 while a new row is pending adds no other row; it only brings the focus back to
    // the name.
    if (!Adding() && !m_list->addNew()) {
        ShowError(m_list->lastError());
        return;
    }
    NameField()->setFocus();
}

void CardScreen::Save()
{
    if (RefuseWhileLocked())
        return;
    // An empty list is fine while a new row is pending. Without one there is nothing to store, so
    // the user is pointed to F3 and the screen closes.
    if (Empty() && !Adding()) {
        ui::MsgBox(QStringLiteral("Yeni bir kayıt yapmak için öncek 'YENİ KAYIT (F3)' tuşuna tıklamalısınız veya da klavyeden F3 "
                                  "tuşuna basmalısınız. Aksi taktirde kayıt yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        Unload();
        return;
    }
    if (!ValidateRecord())
        return;
    if (!m_list->edit() || !m_list->update()) {
        ShowError(m_list->lastError());
        return;
    }
    AfterSave();
}

void CardScreen::Delete()
{
    if (RefuseWhileLocked() || Empty() || Adding())
        return;
    // Taken before the question and the cancelled edit, so the row deleted is the one the user was
    // asked about.
    const qint64 id = CurrentKey();
    if (!MayDelete(id))
        return;
    if (ui::MsgBox(DeleteQuestion(), ui::Buttons::YesNo, ui::Icon::Critical, {}, ui::DefaultNo) != ui::Answer::Yes)
        return;
    m_list->cancelUpdate();
    dao::QueryDef genel = dbAktifFirma.queryDef(QStringLiteral("Genel"));
    if (!genel.setSql(QStringLiteral("Delete from %1 where %2=%3").arg(m_table.name, m_table.key).arg(id)) || !genel.execute()) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    // The row was deleted through Genel and not through the record source, so the list must be
    // opened again to lose it.
    RefreshList();
}

void CardScreen::MakeDefault(const QString& flagField)
{
    if (RefuseWhileLocked() || Empty() || Adding())
        return;
    if (!m_list->update()) { // a pending change of the current row first
        ShowError(m_list->lastError());
        return;
    }
    if (const failure::Result<> set = SetOnlyDefault(dbAktifFirma, m_table.name, m_table.key, flagField, CurrentKey());
        !set.ok()) {
        ShowError(set.error());
        return;
    }
    // The filter stays as it is. The list has to be read again because the update also cleared the
    // flag on rows other than the current one.
    m_sort = QStringLiteral("Adi");
    RefreshList();
}

// Narrows the list to the rows whose field of the grid's current column holds the current cell's
// value; the value is bound as stored, so numbers match exactly.
void CardScreen::FilterByCell()
{
    const QString field = m_grid->columnField(m_grid->Col());
    const int f = m_list->fieldIndex(field);
    if (f < 0)
        return;
    const dao::Value v = m_list->value(field);
    Condition c{m_list->fieldName(f), v.variant(), {}};
    // The null kept in c.value makes RefreshList write "is null" for the grid too; c.text serves
    // the report.
    if (v.isNull()) {
        c.text = c.field + QStringLiteral(" is null");
    } else {
        switch (m_list->fieldType(f)) {
        case dao::FieldType::Text:
        case dao::FieldType::Memo:
        case dao::FieldType::Date:
            c.text = c.field + '=' + dao::quote(v.asString());
            break;
        case dao::FieldType::YesNo:
            // The grid's statement gets 1 or 0 bound, while the report's text says True or False.
            c.value = v.asBool() ? 1 : 0;
            c.text = c.field + (v.asBool() ? QStringLiteral("=True") : QStringLiteral("=False"));
            break;
        default:
            // Shortest digits that read back as the same number, with a point whatever the locale:
            // 12.5 stays "12.5".
            c.text = c.field + '=' + QString::number(v.asDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        }
    }
    // Conditions add up: F7 on a second cell narrows the list already filtered, since they are
    // joined by "and".
    m_filter.push_back(c);
    RefreshList();
}

void CardScreen::HeadClick(int ColIndex)
{
    const QString field = m_grid->columnField(ColIndex);
    if (field.isEmpty())
        return;
    // One sort field at a time, ascending: a click on another header replaces the last one.
    m_sort = field;
    RefreshList();
}

void CardScreen::PrintList(const QString& reportFile)
{
    QString criteria;
    // A filter DepoID=5 sorted by Adi prints as "SÜZME : DepoID=5 SIRALAMA : Adi"; with neither,
    // the criteria are empty.
    if (!m_filter.empty())
        criteria = QStringLiteral("SÜZME : ") + filter() + ' ';
    if (!m_sort.isEmpty())
        criteria += QStringLiteral("SIRALAMA : ") + m_sort;
    // The report is handed a statement without parameters, which is why m_listSql carries the
    // filter's values written out.
    const failure::Result<bool> run = RunReport(reportFile, {{QStringLiteral("Criteria"), criteria}}, m_listSql);
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
