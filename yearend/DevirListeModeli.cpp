/*
 * Shows one database table as a list that loads its rows on demand and lets typed text replace
 * what a cell shows. Rows come from m_rows, whose signals drive the view updates; cell text comes
 * from m_metinler if something was typed there, and otherwise from the m_hucre callback. The table
 * must be opened with ac before cells can be changed, and columns registered with setAlan also
 * write their text back to the table.
 */
#include "yearend/DevirListeModeli.h"

#include "platform/ui/ColumnFit.h"

#include <QApplication>
#include <QPalette>

DevirListeModeli::DevirListeModeli(QString tablo, QList<Sutun> sutunlar, Hucre hucre, QObject* parent)
    : QAbstractTableModel(parent), m_tablo(std::move(tablo)), m_sutunlar(std::move(sutunlar)), m_hucre(std::move(hucre))
{
    connect(&m_rows, &data::RecordSource::RowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_rows, &data::RecordSource::RowsShown, this, [this](int first, int last) {
        // The empty row shown before the first fill stands for the first row.
        if (first == 0) {
            // If rows 0 to 49 arrive, row 0 is only repainted and rows 1 to 49 are inserted,
            // because rowCount had already reported one row. If row 0 arrives alone, nothing is
            // inserted.
            emit dataChanged(index(0, 0), index(0, columnCount() - 1));
            first = 1;
        }
        if (first <= last) {
            beginInsertRows({}, first, last);
            endInsertRows();
        }
    });
}

bool DevirListeModeli::ac(const dao::Database& db)
{
    // Kept for the updates in setMetin. Typed texts are dropped because they are keyed by row
    // number and would otherwise cover cells of the newly read rows.
    m_db = db;
    m_metinler.clear();
    return m_rows.open(db, QStringLiteral("SELECT * FROM %1 ORDER BY Sira").arg(m_tablo), dao::Database::Snapshot, {},
                       dao::Database::OnDemandOrdered);
}

void DevirListeModeli::kapat()
{
    m_metinler.clear();
    m_rows.setRecordset(dao::Recordset());
}

// The stored callback turns the typed text into the value for the field and must be set, as
// setMetin calls it unchecked. Text in a column not registered here lives only in memory, until
// the next ac or kapat.
void DevirListeModeli::setAlan(int column, const QString& field, std::function<QVariant(const QString&)> stored)
{
    m_alanlar.insert(column, {field, std::move(stored)});
}

void DevirListeModeli::setMetin(int row, int column, const QString& text)
{
    // Also turns away the empty placeholder row, which has no record behind it.
    if (!m_rows.recordset().isOpen() || row < 0 || row >= m_rows.shownCount())
        return;
    m_metinler.insert(key(row, column), text);
    if (const auto alan = m_alanlar.constFind(column); alan != m_alanlar.constEnd()) {
        // The record is found by its Sira value, not by its row number, which is only a position
        // in the list.
        const dao::Value sira = m_rows.valueAt(row, m_rows.fieldIndex(QStringLiteral("Sira")));
        m_db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Sira = ?").arg(m_tablo, alan->field),
                     {alan->stored(text), sira.variant()});
    }
    emit dataChanged(index(row, column), index(row, column));
}

void DevirListeModeli::yenile(int firstColumn, int lastColumn)
{
    if (rowCount() > 0)
        emit dataChanged(index(0, firstColumn), index(rowCount() - 1, lastColumn));
}

int DevirListeModeli::rowCount(const QModelIndex& parent) const
{
    // A list without rows shows one empty row under its headers.
    return parent.isValid() ? 0 : std::max(1, m_rows.recordset().isOpen() ? m_rows.shownCount() : 0);
}

int DevirListeModeli::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sutunlar.size());
}

QVariant DevirListeModeli::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // Column 0 is a blank margin in the button colour. The placeholder row must stop here too,
        // since m_hucre would be asked about a record that does not exist.
        if (column == 0 || !m_rows.recordset().isOpen() || row >= m_rows.shownCount())
            return QString();
        const auto typed = m_metinler.constFind(key(row, column));
        return typed != m_metinler.constEnd() ? *typed : m_hucre(m_rows, row, column);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_sutunlar[column].hiza | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

QVariant DevirListeModeli::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_sutunlar.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_sutunlar[section].baslik;
    if (role == ui::TextColumnRole)
        return m_sutunlar[section].serbestMetin;
    return {};
}

bool DevirListeModeli::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rows.recordset().isOpen() && m_rows.canReadMore();
}

void DevirListeModeli::fetchMore(const QModelIndex& parent)
{
    // The new rows are announced by the RowsShown handler set up in the constructor, so no insert
    // calls belong here.
    if (!parent.isValid())
        m_rows.readMore();
}
