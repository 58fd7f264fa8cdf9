/*
 * Checks the export of official documents to a tab-separated text file in the Windows-1254 code
 * page, kept in the folder Ilce Tarim under the program folder. Helpers store accounts, cards and
 * documents, run() calls WriteAktarimDosyasi with a fixed today, and content() and decode() read
 * the file back as bytes and as text. Besides the records themselves, the tests cover what becomes
 * of an earlier file when nothing is found or a run fails, the access rights of folder and file,
 * and links standing in their place.
 */
#include "stockreports/mdlAktarim.h"

#include "platform/dao/StatementWatch.h"

#include "books/mdlYaziyla.h"
#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <sys/stat.h>

namespace {

using goods_test::addAccount;
using goods_test::addCard;
using goods_test::addDocument;

const QDate kToday(2026, 6, 15);

// The cast to quint8 matters where char is signed, as "Ş" (0xDE) would otherwise arrive as a
// negative number.
QString decode(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes)
        out += Cp1254ToChar(quint8(c));
    return out;
}

class AktarimTest : public testing_engine::CompanyDatabaseTest {
protected:
    QString folder() const { return dir.filePath("program"); }
    QString file() const { return folder() + "/Ilce Tarim/Aktarim Dosyasi.txt"; }

    // An official document with its crop and invoice number.
    int official(const QString& cari, bool cikis, std::initializer_list<goods_test::Line> lines, const QString& tarih,
                 const QVariant& faturaNo = {}, const QVariant& urun = {})
    {
        // A document is written only with Resmi set, which addDocument leaves unset. The defaults
        // store NULL, and the file tells that from an empty text: a NULL invoice number becomes 0,
        // an empty one stays empty.
        const int id = addDocument(db, cari, cikis, lines, tarih);
        exec("UPDATE tblMalHareketUst SET Resmi = 1, FaturaNo = ?, Urun = ? WHERE HareketID = ?", {faturaNo, urun, id});
        return id;
    }

    AktarimResult run(const QDate& ilk = {2026, 3, 1}, const QDate& son = {2026, 3, 31})
    {
        // Makes only the program folder. The subfolder is left to the export, so that a test can
        // see whether it was made.
        QDir().mkpath(folder());
        return WriteAktarimDosyasi(db, folder(), ilk, son, kToday);
    }

    QByteArray content() const
    {
        // The marker text keeps a missing file apart from an empty one.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    // The dealer, two accounts, two cards and the documents of March with one outside each side.
    void fixture()
    {
        // The name is one character over the width of 80 and the address holds a line break. NULL
        // columns bring out the placeholder texts, while the empty VergiNo has to stay an empty
        // field.
        exec("UPDATE tblSirketim SET SirketAdi = ?, Adres = ?, Ilce = NULL, Il = 'MERSİN', BelgeNo = '12345', IzinTarihi = NULL, "
             "VergiDairesi = NULL, VergiNo = '', Telefon1 = '0324 123 45 67'",
             {QString(81, QChar(u'Ş')), QStringLiteral("Çarşı\r\nMah.")});
        addAccount(db, "1", "ALİ VELİ");
        addAccount(db, "B1", "BAYİ ALTIN");
        // The tab in the phone number would split the field if it were written as it is; the file
        // has a blank there.
        exec("UPDATE tblCari SET Tipi = 'BAYİ', UrunAdi = 'PAMUK', TarlaMiktari = '25', Telefon = ? WHERE CariID = 'B1'",
             {QStringLiteral("0555\t123")});
        // The arrow has no place in the code page, so it becomes "?" and brings the first warning.
        addCard(db, {"869001", "ZİRVE 250 EC→"});
        exec("UPDATE tblStok SET Birimi = 'LİTRE', AktifMadde = 'GLİFOSAT', IlacGrubu = 'HERBİSİT', Ambalaji = '1 LT', "
             "Formulasyonu = 'EC', Firma = 'AGRO', RuhsatTarihi = '01.01.2020' WHERE StokID = '869001'");
        addCard(db, {"869002", "AKAR"});
        // Three lines, two records: YOK has no stock card and does not appear in the file. 2.5 is
        // written as "2,5", and 123456 is cut to the five characters "12345" with a warning. The
        // invoice number is cut to eight, "A1234567".
        official("1", true, {{"869001", 2.5, "S1", "SÜNE"}, {"YOK", 1}, {"869001", 123456}}, "2026-03-05", "A123456789",
                 QStringLiteral("BUĞDAY"));
        // Dated before the first document but entered after it; the file keeps the order of entry,
        // 05.03 ahead of 01.03.
        official("B1", false, {{"869002", 10, nullptr, nullptr, "01.02.2026"}}, "2026-03-01");
        addDocument(db, "1", true, {{"869001", 1}}, "2026-03-03"); // not official
        official("1", true, {{"869001", 1}}, "2026-04-01");         // after the range
        official("1", true, {{"869001", 1}}, "2026-02-28");         // before it
        // A document without lines still gets its own record, and the last day of the range
        // counts.
        official("1", true, {}, "2026-03-31", QString(""));
    }
};

// The bar first moves at the first document: the lines are read in the documents' order, not
// all of them read and sorted before the first is written.
TEST_F(AktarimTest, TheFirstDocumentIsToldBeforeTheLinesAreAllRead)
{
    fixture();
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih, Resmi) "
         "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) SELECT i, '1', 1, 1, '2026-03-10', 1 FROM n");
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) "
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "SELECT 100 + i % 2001, '869001', 1, 0 FROM n");
    QDir().mkpath(folder());
    dao::StatementWatch watch(db, [] { return true; });
    qint64 atFirst = -1;
    // Only the first call of the progress function is kept: the steps done by then must be under a
    // tenth of the whole run's.
    const AktarimResult r = WriteAktarimDosyasi(db, folder(), {2026, 3, 1}, {2026, 3, 31}, kToday, [&](int, int) {
        if (atFirst < 0)
            atFirst = watch.steps();
    });
    ASSERT_EQ(r.kind, AktarimResult::Written) << r.message.toStdString();
    ASSERT_GT(watch.steps(), 0);
    EXPECT_LT(atFirst, watch.steps() / 10) << atFirst << " of " << watch.steps();
}

TEST_F(AktarimTest, WritesTheRecordsByteForByte)
{
    fixture();
    const AktarimResult r = run();
    ASSERT_EQ(r.kind, AktarimResult::Written) << r.message.toStdString();
    EXPECT_EQ(r.documents, 3);
    const QString dealer = QString(80, QChar(u'Ş'));
    // 01 is the dealer, 02 a document and 03 a line of the document above it. Empty columns of a
    // card show a placeholder such as "Aktif Madde", as the line of 869002 does.
    const QString expected =
        "01\t" + dealer + "\tÇarşı  Mah.  MERSİN\t12345\tİzin Tarih\tVergi Dairesi\t\t0324 123 45 67\r\n"
        "02\t1\t1\tALİ VELİ\tÇARŞI MAH.  NO 5\t0\t0\t2\tÜrünler\t2\t0\t05.03.2026\tA1234567\r\n"
        "03\t869001\tZİRVE 250 EC?\tLİTRE\t2,5\tBUĞDAY\tSÜNE\tGLİFOSAT\tHERBİSİT\t1 LT\tEC\tAGRO\t01.01.2020\tS1\t15.06.2026\r\n"
        "03\t869001\tZİRVE 250 EC?\tLİTRE\t12345\tBUĞDAY\tHastalık - Zararlı\tGLİFOSAT\tHERBİSİT\t1 LT\tEC\tAGRO\t01.01.2020\t0\t"
        "15.06.2026\r\n"
        "02\t0\tB1\tBAYİ ALTIN\tÇARŞI MAH.  NO 5\t0555 123\t0\t1\tPAMUK\t2\t25\t01.03.2026\t0\r\n"
        "03\t869002\tAKAR\tAdet\t10\tUygulanacak Ürün\tHastalık - Zararlı\tAktif Madde\tGrubu\tAmbalaji\tFormulasyonu\tFirma\t"
        "Ruhsat Tarihi\t0\t01.02.2026\r\n"
        "02\t1\t1\tALİ VELİ\tÇARŞI MAH.  NO 5\t0\t0\t2\tÜrünler\t2\t0\t31.03.2026\t\r\n";
    const QByteArray bytes = content();
    // decode relies on the program's own table, so the byte checks below are needed to catch a
    // mistake made alike in both directions.
    EXPECT_EQ(decode(bytes), expected);
    // Single bytes of the Turkish code page: "Ş" is 0xDE, "İ" 0xDD, "ı" 0xFD.
    EXPECT_EQ(bytes.left(4), QByteArray("01\t\xDE", 4));
    EXPECT_TRUE(bytes.contains(QByteArray("\xDDzin Tarih\t")));
    EXPECT_EQ(r.warnings.size(), 2);
    EXPECT_EQ(r.warnings.value(0), "Windows-1254 kod sayfasında bulunmayan karakterler dosyaya \"?\" olarak yazıldı.");
    EXPECT_EQ(r.warnings.value(1), "Şu satırların miktarı 5 karaktere sığmadığı için kesilerek yazıldı: Belge 1, 869001 : 123456");

    // Read back: every record whole on its line, with the number of fields of its type.
    const QStringList lines = decode(bytes).split("\r\n");
    // Seven records, each closed by a line break, split into eight parts of which the last is
    // empty.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.last(), "");
    // The counts include the record type in front.
    const QHash<QString, int> fieldCount{{"01", 8}, {"02", 13}, {"03", 15}};
    for (int i = 0; i < 7; ++i) {
        const QStringList fields = lines[i].split('\t');
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_EQ(fields.size(), fieldCount.value(fields[0]));
        EXPECT_FALSE(lines[i].contains('\r') || lines[i].contains('\n'));
    }
    const QStringList dealerFields = lines[0].split('\t');
    EXPECT_EQ(dealerFields[1].size(), 80);
    EXPECT_EQ(dealerFields[4], "İzin Tarih");
    EXPECT_EQ(lines[1].split('\t')[12], "A1234567");
}

TEST_F(AktarimTest, PlaceholdersOfAnEmptyDealerAndDatesOfTheDealer)
{
    // The address field joins address, district and province with blanks, so with the last two
    // empty the placeholder keeps two blanks behind it.
    exec("UPDATE tblSirketim SET SirketAdi = 'ABC', IzinTarihi = '2024-02-29'");
    addAccount(db, "1", "ALİ");
    official("1", true, {}, "2026-03-10");
    ASSERT_EQ(run().kind, AktarimResult::Written);
    EXPECT_TRUE(decode(content()).startsWith("01\tABC\tAdres  \tBelge No\t29.02.2024\tVergi Dairesi\tVergi No\tTelefon\r\n"))
        << decode(content()).toStdString();
}

TEST_F(AktarimTest, NoDocumentMakesNoFolderAndLeavesAnOldFile)
{
    addAccount(db, "1", "ALİ");
    official("1", true, {}, "2026-05-01");
    const AktarimResult none = run();
    EXPECT_EQ(none.kind, AktarimResult::NoDocuments);
    EXPECT_FALSE(QDir(folder() + "/Ilce Tarim").exists());

    // A range of one day finds the document of that day, as both ends count.
    ASSERT_EQ(run({2026, 5, 1}, {2026, 5, 1}).kind, AktarimResult::Written);
    const QByteArray before = content();
    EXPECT_EQ(run({2026, 5, 2}, {2026, 5, 1}).kind, AktarimResult::NoDocuments); // first date after the last
    EXPECT_EQ(content(), before);
}

TEST_F(AktarimTest, AFailureLeavesTheOldFileWholeAndSaysItIsTheOldOne)
{
    addAccount(db, "1", "ALİ");
    // No account has this number, and that stops the whole run; a missing stock card, as for X
    // below, does not.
    official("NOBODY", true, {}, "2026-03-11");
    // Without an earlier file the message says only that none was written.
    AktarimResult r = run();
    ASSERT_EQ(r.kind, AktarimResult::Failed);
    EXPECT_FALSE(r.earlier.isValid());
    EXPECT_EQ(AktarimHataMetni(r), "1 numaralı belgenin cari hesap kartı bulunamadı.\n\nYeni aktarım dosyası yazılmadı.");

    addAccount(db, "NOBODY", "SONRADAN");
    official("1", true, {{"X", 1}}, "2026-03-10");
    ASSERT_EQ(run().kind, AktarimResult::Written);
    const QByteArray before = content();
    const QDateTime written = QFileInfo(folder() + "/Ilce Tarim/Aktarim Dosyasi.txt").lastModified();
    // The third document fails after two good ones, so this run has records to write before it
    // meets the fault. The earlier file must still keep its bytes and its time, with no second
    // file beside it.
    official("NOBODY2", true, {}, "2026-03-11");
    r = run();
    EXPECT_EQ(r.kind, AktarimResult::Failed);
    EXPECT_EQ(r.message, "3 numaralı belgenin cari hesap kartı bulunamadı.");
    EXPECT_EQ(content(), before);
    EXPECT_EQ(QDir(folder() + "/Ilce Tarim").entryList(QDir::Files), QStringList{"Aktarim Dosyasi.txt"});
    EXPECT_EQ(r.earlier, written);
    EXPECT_EQ(AktarimHataMetni(r), "3 numaralı belgenin cari hesap kartı bulunamadı.\n\nYeni aktarım dosyası yazılmadı. "
                                   "\"Ilce Tarim\" klasöründeki \"Aktarim Dosyasi.txt\" dosyası daha önceki bir çalıştırmada ("
                                       + written.toString("dd.MM.yyyy hh:mm")
                                       + ") yazılmış eski dosyadır; bu çalıştırmanın kayıtlarını içermez.");
}

// Whatever the mask, the folder is the dealer's alone and so is the file; a link put in the file's
// place is replaced, and the file it pointed to keeps its content.
TEST_F(AktarimTest, TheFileIsTheDealersAloneAndNeverWrittenThroughALink)
{
    addAccount(db, "1", "ALİ");
    official("1", true, {{"X", 1}}, "2026-03-10");
    // With no mask in force, default modes would leave the folder and the file open to others, so
    // the modes checked below must come from the export itself.
    const mode_t previous = ::umask(0);
    const auto modeOf = [](const QString& p) {
        struct stat st;
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    ASSERT_EQ(run().kind, AktarimResult::Written);
    EXPECT_EQ(modeOf(folder() + "/Ilce Tarim"), 0700);
    EXPECT_EQ(modeOf(file()), 0600);

    const QString secret = dir.filePath("gizli.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIZLI");
    }
    ASSERT_TRUE(QFile::remove(file()));
    // Writing into the file in place would go through this link and change gizli.txt; the new file
    // has to take the link's place instead.
    ASSERT_TRUE(QFile::link(secret, file()));
    const AktarimResult r = run();
    ::umask(previous);
    ASSERT_EQ(r.kind, AktarimResult::Written);
    EXPECT_FALSE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(modeOf(file()), 0600);
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "GIZLI");
    EXPECT_TRUE(content().startsWith("01"));
}

// What an older build or another user left in the folder's place: the run writes into a folder of
// the dealer's alone, its file too, and what a link pointed to stays as it was.
TEST_F(AktarimTest, AFolderLeftOpenOrALinkInItsPlaceBecomesTheDealersAlone)
{
    addAccount(db, "1", "ALİ");
    official("1", true, {{"X", 1}}, "2026-03-10");
    const auto modeOf = [](const QString& p) {
        struct stat st;
        // lstat looks at the entry itself, so a link left in place would not pass with the mode of
        // its target.
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const QString outside = dir.filePath("baska");
    // Has the name of the export file, so that a run which followed the folder link would
    // overwrite exactly this one.
    const QString kept = outside + "/Aktarim Dosyasi.txt";
    const QString transfer = folder() + "/Ilce Tarim";
    struct Case {
        const char* left;
        bool link;
        int folderMode, fileMode;
    };
    for (const Case& c : {Case{"a link to another folder", true, 0755, 0644}, Case{"a folder open to all", false, 0777, 0666},
                          Case{"a folder readable by all", false, 0755, 0644}}) {
        SCOPED_TRACE(c.left);
        // Each case starts with neither the folder nor the outside one, so nothing of the case
        // before counts.
        QDir(transfer).removeRecursively();
        QFile::remove(transfer);
        QDir(outside).removeRecursively();
        QDir().mkpath(folder());
        QDir().mkpath(outside);
        const QString planted = c.link ? kept : file();
        if (c.link) {
            ASSERT_TRUE(QFile::link(outside, transfer));
        }
        else
            ASSERT_TRUE(QDir().mkpath(transfer));
        {
            // The block closes the file, so its text is on disk before the modes are set and the
            // run begins.
            QFile f(planted);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("SAHTE");
        }
        ::chmod(QFile::encodeName(c.link ? outside : transfer).constData(), mode_t(c.folderMode));
        ::chmod(QFile::encodeName(planted).constData(), mode_t(c.fileMode));

        ASSERT_EQ(run().kind, AktarimResult::Written);
        EXPECT_FALSE(QFileInfo(transfer).isSymLink());
        EXPECT_EQ(modeOf(transfer), 0700);
        EXPECT_EQ(modeOf(file()), 0600);
        EXPECT_TRUE(content().startsWith("01"));
        if (c.link) {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "SAHTE");
            // The mode set above is still there, so the rights were not changed through the link
            // either.
            EXPECT_EQ(modeOf(outside), 0755);
        }
    }
}

TEST_F(AktarimTest, AFolderThatCannotBeMadeIsToldWithTheSystemsReason)
{
    addAccount(db, "1", "ALİ");
    // The document is needed: with none in the range the run would end as NoDocuments before it
    // makes a folder.
    official("1", true, {}, "2026-03-11");
    // Nobody may make a folder in /sys, root included.
    const AktarimResult r = WriteAktarimDosyasi(db, "/sys", {2026, 3, 1}, {2026, 3, 31}, kToday);
    ASSERT_EQ(r.kind, AktarimResult::Failed);
    const QString sentence = "Klasöre ya da dosyaya yazma izni yok. Klasörün izinlerini denetleyiniz ya da yazılabilir bir "
                             "klasör kullanınız. (/sys/Ilce Tarim: ";
    // The system's own wording stands between the path and the bracket and may differ, so only the
    // two ends are compared.
    EXPECT_TRUE(r.message.startsWith(sentence) && r.message.endsWith(")")) << r.message.toStdString();
}

TEST_F(AktarimTest, FieldsStayOnTheirLineAndWithinTheirWidth)
{
    // A width of 0 means no limit. Tab, carriage return and line feed each become one blank, hence
    // two between b and c, and a shorter text is not padded.
    EXPECT_EQ(AktarimAlani("a\tb\r\nc", 0), "a b  c");
    EXPECT_EQ(AktarimAlani("abcdef", 5), "abcde");
    EXPECT_EQ(AktarimAlani("abc", 5), "abc");
    bool replaced = false;
    EXPECT_EQ(ToCp1254("ĞÜŞİÖÇğüşıöç€", &replaced), QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7\xF0\xFC\xFE\xFD\xF6\xE7\x80"));
    EXPECT_FALSE(replaced);
    // The three have no byte in Windows-1254: 0x81 is unassigned there, and the place Ð has in
    // Windows-1252 belongs to Ğ. Each costs one "?", so the length stays the same.
    EXPECT_EQ(ToCp1254("Ω\u0081Ð", &replaced), QByteArray("???"));
    EXPECT_TRUE(replaced);
}

} // namespace
