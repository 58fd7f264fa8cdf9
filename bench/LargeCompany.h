#pragma once

#include "platform/errors/Result.h"

#include <QString>
#include <QTemporaryDir>

namespace bench {

struct CompanySize {
    int stockCards = 20000;
    int accounts = 5000;
    int goodsDocuments = 50000;
    int linesPerDocument = 10;
    int moneyMovements = 200000;
    int stocklessDocuments = 20000;
    int cashRows = 20000;
    int bankRows = 10000;
    // One busy customer, BigAccount, with at least this many movements of every kind together.
    int bigAccountMovements = 1200;
    // The movements' dates: this many years, ending where the large company's end.
    int years = 2;

    // A decade of a big dealer: the same cards and accounts, ten times the movements of every kind.
    static CompanySize tenTimesTheLines();
};

// Which generated company a benchmark takes.
enum class Scale { Large, TenTimesTheLines };

// The code of the busy customer.
inline constexpr const char* BigAccount = "C00000";

// Builds a company database from the template SQL and fills it in one transaction.
// Fails with the message when anything fails.
failure::Result<> generateLargeCompany(const QString& templateSql, const QString& target, const CompanySize& size);

// The shared large company of the benchmarks, generated once into the build folder; the one of ten
// times its lines beside it (VELMORA_BENCH_SCALE=10 makes every benchmark take that one).
QString largeCompanyPath();
QString largeCompanyPath(Scale scale);

// A copy of the large company in a company folder of its own, made once and opened on demand as
// the active company (program folder: the staged one).
class CompanyCopy {
public:
    explicit CompanyCopy(QString code, Scale scale = Scale::Large) : m_code(std::move(code)), m_scale(scale) {}
    bool open();

private:
    QString m_code;
    Scale m_scale;
    QTemporaryDir m_dir;
    bool m_made = false;
};

// The process's peak resident memory so far, in MB.
double peakRssMb();

// Closes every screen and the main window that some screens create on the way, so that the next
// benchmark's screens open as windows of their own, shown and active, and not in a hidden main window.
void closeScreens();

// Whether this process is the one-session run of BM_SessionPeakRss, and that run: prints the
// process's peak resident memory in MB last; 0 when it completed.
bool sessionRequested();
int runSession();

// Whether this process is one report preview run of BM_ReportPreview, and that run: prints its
// figures on one line; 0 when it completed.
bool previewRequested();
int runPreview();

} // namespace bench
