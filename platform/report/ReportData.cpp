#include "platform/report/ReportData.h"

#include "platform/dao/Database.h"
#include "platform/dao/Turkish.h"

#include <algorithm>

namespace report {

namespace {

// The statement behind a source, or "" with error set.
QString sourceStatement(dao::Database& db, const ReportSource& source, QString* error)
{
    switch (source.kind) {
    case ReportSource::Sql:
        return source.text;
    case ReportSource::Table:
        for (const QString& table : db.tableNames())
            if (table.compare(source.text, Qt::CaseInsensitive) == 0)
                return QStringLiteral("SELECT * FROM [%1]").arg(table);
        *error = QStringLiteral("Rapor verisi okunamadı: veri dosyasında \"%1\" tablosu yok.").arg(source.text);
        return {};
    case ReportSource::Query: {
        dao::QueryDef q = db.queryDef(source.text);
        const QString sql = q.exists() ? q.sql().trimmed() : QString();
        if (sql.isEmpty())
            *error = QStringLiteral("Rapor verisi okunamadı: veri dosyasında \"%1\" sorgusu yok ya da boş.").arg(source.text);
        return sql;
    }
    }
    return {};
}

// The result column of a field. SQLite names a duplicate column of a nested join "Adi:1"; such a
// name stands for the field when no column carries it exactly.
int findColumn(const dao::Query& q, const QString& field)
{
    int suffixed = -1;
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString name = q.columnName(i);
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
        const int colon = int(name.lastIndexOf(QLatin1Char(':')));
        bool number = false;
        if (suffixed < 0 && colon > 0 && name.left(colon).compare(field, Qt::CaseInsensitive) == 0) {
            name.mid(colon + 1).toInt(&number);
            if (number)
                suffixed = i;
        }
    }
    return suffixed;
}

bool isNumeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return dao::trCompare(a.toString(), b.toString());
}

} // namespace

int ReportData::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReportData::holdsCurrency(int field, CellFormat format) const
{
    const dao::FieldType type = field >= 0 && field < int(types.size()) ? types[field] : dao::FieldType::Unknown;
    if (type == dao::FieldType::Unknown)
        return format == CellFormat::Money;
    return type == dao::FieldType::Currency;
}

bool fetchReportData(dao::Database& db, const ReportDefinition& def, ReportData& out, QString* error, bool* missingField)
{
    QString local;
    QString& err = error ? *error : local;
    if (missingField)
        *missingField = false;
    const QString sql = sourceStatement(db, def.source, &err);
    if (sql.isEmpty())
        return false;
    dao::Query q = db.readOnlyQuery(sql, def.name);
    if (!q.isValid()) {
        err = QStringLiteral("Rapor verisi okunamadı: %1").arg(q.lastError());
        return false;
    }
    const QStringList wanted = def.fields();
    std::vector<int> columns;
    for (const QString& field : wanted) {
        const int found = findColumn(q, field);
        if (found < 0) {
            err = QStringLiteral("Rapor verisinde \"%1\" alanı yok (%2).").arg(field, def.name);
            if (missingField)
                *missingField = true;
            return false;
        }
        columns.push_back(found);
    }
    ReportData data;
    data.fields = wanted;
    for (int c : columns)
        data.types.push_back(q.fieldType(c));
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(columns.size());
        for (int c : columns)
            row.push_back(q.value(c).variant());
        data.rows.push_back(std::move(row));
    }
    if (!q.lastError().isEmpty()) {
        err = QStringLiteral("Rapor verisi okunamadı: %1").arg(q.lastError());
        return false;
    }
    sortReportData(def, data);
    out = std::move(data);
    return true;
}

void sortReportData(const ReportDefinition& def, ReportData& data)
{
    std::vector<int> keys;
    for (const ReportGroup& g : def.groups)
        keys.push_back(data.fieldIndex(g.field));
    for (const QString& s : def.sortFields)
        keys.push_back(data.fieldIndex(s));
    keys.erase(std::remove(keys.begin(), keys.end(), -1), keys.end());
    if (keys.empty())
        return;
    std::stable_sort(data.rows.begin(), data.rows.end(), [&keys](const auto& a, const auto& b) {
        for (int k : keys)
            if (const int c = compareValues(a[k], b[k]))
                return c < 0;
        return false;
    });
}

} // namespace report
