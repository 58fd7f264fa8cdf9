/*
 * Turns a sheet's millimetres into whole character rows and columns, and reads, checks and stores
 * the invoice layout record. The table kPositions drives both directions: the SELECT and the
 * UPDATE are built from it, and its member pointers put each value read into its field. Saving
 * checks every position before it touches the database and returns at the first one refused, so a
 * layout is stored whole or not at all.
 */
#include "printing/InvoiceLayout.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr double MmPerInch = 25.4;

using F = FaturaAyar;
// A new position needs a member in FaturaAyar and a line here; reading, checking and storing
// follow from it. The first text goes into the SQL as it stands, so it must be the column's name.
const FaturaAyarPosition kPositions[] = {
    {"TarihSat", &F::TarihSat, "FATURA TARİHİ", true},
    {"TarihSut", &F::TarihSut, "FATURA TARİHİ", false},
    {"firmasat", &F::firmasat, "FİRMA ADI", true},
    {"firmasut", &F::firmasut, "FİRMA ADI", false},
    {"adressat", &F::adressat, "ADRESİ", true},
    {"adressut", &F::adressut, "ADRESİ", false},
    {"vdairesat", &F::vdairesat, "VERGİ DAİRESİ", true},
    {"vdairesut", &F::vdairesut, "VERGİ DAİRESİ", false},
    {"vnosat", &F::vnosat, "VER. HESAP NO", true},
    {"vnosut", &F::vnosut, "VER. HESAP NO", false},
    {"IrsaliyeTarihiSat", &F::IrsaliyeTarihiSat, "İRSALİYE TARİHİ", true},
    {"IrsaliyeTarihiSut", &F::IrsaliyeTarihiSut, "İRSALİYE TARİHİ", false},
    {"IrsaliyeSaatSat", &F::IrsaliyeSaatSat, "İRSALİYE SAATİ", true},
    {"IrsaliyeSaatSut", &F::IrsaliyeSaatSut, "İRSALİYE SAATİ", false},
    {"CinsiSat", &F::CinsiSat, "İLAÇ", true},
    {"CinsiSut", &F::CinsiSut, "İLAÇ", false},
    {"MiktarSut", &F::MiktarSut, "MİKTAR", false},
    {"fiyatsut", &F::fiyatsut, "FİYAT", false},
    {"tutarsut", &F::tutarsut, "TUTAR", false},
    {"BrutSat", &F::BrutSat, "BRÜT TUTAR", true},
    {"BrutSut", &F::BrutSut, "BRÜT TUTAR", false},
    {"iskontoSat", &F::iskontoSat, "YAPILN İSKONTO", true},
    {"iskontoSut", &F::iskontoSut, "YAPILN İSKONTO", false},
    {"KdvSat", &F::KdvSat, "KDV TUTARI", true},
    {"KdvSut", &F::KdvSut, "KDV TUTARI", false},
    {"ToplamSat", &F::ToplamSat, "GENEL TOPLAM", true},
    {"ToplamSut", &F::ToplamSut, "GENEL TOPLAM", false},
    {"YaziSat", &F::YaziSat, "YAZI İLE", true},
    {"YaziSut", &F::YaziSut, "YAZI İLE", false},
    {"AciklamaSat", &F::AciklamaSat, "AÇIKLAMA", true},
    {"AciklamaSut", &F::AciklamaSut, "AÇIKLAMA", false},
};

// The order is fixed: ReadFaturaAyar takes the values in this order by hand, and SaveFaturaAyar
// pairs them by index.
const char* const kSwitches[] = {"IrsaliyeTarihiV", "IrsaliyeSaatV", "AciklamaV"};

int gridCount(double mm, double perInch)
{
    // The margin comes off both sides. FullSheet gives (210 - 12.7) / 25.4 * 12 = 93.2, so 93
    // columns, and 67 rows; HalfSheet gives 95 and 30. The 1e-9 keeps a whole result that rounding
    // left just below its number from losing one.
    return int(std::floor((mm - 2 * SheetMarginMm) / MmPerInch * perInch + 1e-9));
}

QString placeName(const FaturaAyarPosition& p)
{
    return QString::fromUtf8(p.caption) + (p.row ? QStringLiteral(" satır yeri") : QStringLiteral(" sütun yeri"));
}

FaturaAyarSaveResult refused(const FaturaAyarPosition& p, const QString& message)
{
    return {FaturaAyarSaveResult::Refused, message, QString::fromLatin1(p.field)};
}

} // namespace

int SheetColumns(const Sheet& sheet)
{
    return gridCount(sheet.widthMm, 12);
}

int SheetRows(const Sheet& sheet)
{
    return gridCount(sheet.heightMm, 6);
}

std::span<const FaturaAyarPosition> FaturaAyarPositions()
{
    return kPositions;
}

failure::Result<std::optional<FaturaAyar>> ReadFaturaAyar(dao::Database& db)
{
    QStringList fields{QStringLiteral("Kagit")};
    for (const FaturaAyarPosition& p : kPositions)
        fields << QString::fromLatin1(p.field);
    for (const char* s : kSwitches)
        fields << QString::fromLatin1(s);
    dao::Query q = db.query(QStringLiteral("SELECT %1 FROM tblFaturaAyar LIMIT 1").arg(fields.join(QStringLiteral(", "))));
    if (!q.next()) {
        // Without a row there is no error; a failed statement or step leaves one.
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
        return std::optional<FaturaAyar>();
    }
    FaturaAyar ayar;
    // Counts through the columns in the order fields was filled: Kagit, the positions, the
    // switches. Both orders must change together.
    int column = 0;
    ayar.Kagit = q.value(column++).asString();
    for (const FaturaAyarPosition& p : kPositions) {
        const dao::Value v = q.value(column++);
        // NULL leaves the member at nullopt, which is different from position 0.
        if (!v.isNull())
            ayar.*p.member = v.asInt();
    }
    // A switch without a value counts as no.
    ayar.IrsaliyeTarihiV = q.value(column++).asBool();
    ayar.IrsaliyeSaatV = q.value(column++).asBool();
    ayar.AciklamaV = q.value(column++).asBool();
    return std::optional(ayar);
}

FaturaAyarSaveResult SaveFaturaAyar(dao::Database& db, const FaturaAyarInput& input)
{
    FaturaAyar ayar;
    ayar.Kagit = input.Kagit;
    // sheet() looks at Kagit alone, so the still empty positions do not matter here.
    const Sheet& sheet = ayar.sheet();
    const int rows = SheetRows(sheet);
    const int columns = SheetColumns(sheet);
    // Names the paper actually checked against: an unknown text is measured as the half sheet,
    // though Kagit is stored as given.
    const QString paper = ayar.Kagit == KagitTam ? KagitTam : KagitYarim;

    dao::Params params;
    QStringList assignments{QStringLiteral("Kagit = ?")};
    params.add(input.Kagit);
    for (const FaturaAyarPosition& p : kPositions) {
        const QString text = input.positions.value(QString::fromLatin1(p.field)).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        // An empty or absent box fails the conversion too, so a saved layout has a value in every
        // position.
        if (!ok)
            return refused(p, QStringLiteral("%1 bir tam sayı olmalıdır.").arg(placeName(p)));
        const int count = p.row ? rows : columns;
        // Places count from 0: on the full sheet row 66 is the last allowed and 67 is refused.
        if (value < 0 || value >= count)
            return refused(p, QStringLiteral("%1 kağıdın dışında kalıyor. %2 için %3 0 ile %4 arasında olmalıdır.")
                                  .arg(placeName(p), paper, p.row ? QStringLiteral("satır") : QStringLiteral("sütun"))
                                  .arg(count - 1));
        assignments << QStringLiteral("%1 = ?").arg(QString::fromLatin1(p.field));
        params.add(value);
    }
    for (const auto& [field, on] : {std::pair{kSwitches[0], input.IrsaliyeTarihiV},
                                    std::pair{kSwitches[1], input.IrsaliyeSaatV},
                                    std::pair{kSwitches[2], input.AciklamaV}}) {
        // Each assignment and its parameter are added together, since the question marks are
        // filled by order.
        assignments << QStringLiteral("%1 = ?").arg(QString::fromLatin1(field));
        params.add(on);
    }

    // The table holds exactly one row; no part of the program adds one.
    if (!db.execute(QStringLiteral("UPDATE tblFaturaAyar SET %1").arg(assignments.join(QStringLiteral(", "))), params))
        return {FaturaAyarSaveResult::Failed, db.lastError(), {}};
    // An UPDATE that finds no row is no SQL error; only the count shows it.
    if (db.rowsAffected() == 0)
        return {FaturaAyarSaveResult::Failed,
                QStringLiteral("Fatura ayarları kaydı bulunamadı; ayarlar kaydedilemedi."), {}};
    return {};
}
