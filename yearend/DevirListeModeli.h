#pragma once

#include "platform/data/RecordSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <functional>

// One of the year-end screen's lists: the rows of its work table read on demand, in list order
// (Sira), with the marks and amounts the user changed kept beside them and written into the table.
class DevirListeModeli : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Sutun {
        QString baslik;
        Qt::Alignment hiza;
        bool serbestMetin = false; // a name: gives way when the grid is narrow
    };
    // The text a cell shows, from the row's fields.
    using Hucre = std::function<QString(const data::RecordSource& rows, int row, int column)>;

    DevirListeModeli(QString tablo, QList<Sutun> sutunlar, Hucre hucre, QObject* parent = nullptr);

    // Reads the work table afresh (after it was filled); the changes made before are dropped.
    bool ac(const dao::Database& db);
    // Shows no rows, before the work table is filled again.
    void kapat();
    const data::RecordSource& satirlar() const { return m_rows; }
    QString lastError() const { return m_rows.lastError(); }

    // The text of a cell changed by the user; the table takes its value through column's field.
    void setMetin(int row, int column, const QString& text);
    // Every cell of these columns shows again (a figure it depends on changed).
    void yenile(int firstColumn, int lastColumn);
    // The work table's field behind an editable column, and how a typed text is stored in it.
    void setAlan(int column, const QString& field, std::function<QVariant(const QString&)> stored);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 8) | quint32(column); }
    QString m_tablo;
    QList<Sutun> m_sutunlar;
    Hucre m_hucre;
    data::RecordSource m_rows;
    dao::Database m_db;
    QHash<quint64, QString> m_metinler; // texts the user changed, by row and column
    struct Alan {
        QString field;
        std::function<QVariant(const QString&)> stored;
    };
    QHash<int, Alan> m_alanlar;
};
