#include "tests/mainwindow/MainWindowFixture.h"

#include "cashbank/frmGunlukKasaRaporu.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "shell/frmBackUpDatabase.h"
#include "shell/mdlGenel.h"
#include "stockreports/frmAktarim.h"
#include "tests/support/UiHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace mainwindow_test;
using namespace testing_ui;

namespace {

// A screen's work, and the user asking for it again while it runs.
struct Work {
    std::function<void()> start;
    std::function<void()> again;
    std::function<void()> after = [] {};
};

void clickOn(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// A second click or key while a screen's work runs starts nothing: the work holds the input off,
// whether or not the button is enabled meanwhile; after the work the screen has done it once. The
// screens' lists are read late, as on a large company: the first click starts the work all the same.
TEST_F(LoggedInTest, WorkIsNotStartedAgainFromWithinItself)
{
    const ReadMoment late(0);
    ASSERT_TRUE(dbAktifFirma.execute("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ VELİ')"));
    const QDir reports(programFolder() + "/Reports");
    ASSERT_TRUE(reports.mkpath("."));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/rptGunSonuRaporu.rpt"),
                            reports.filePath("rptGunSonuRaporu.rpt")));
    QTemporaryDir backups;
    const std::pair<const char*, std::function<Work()>> cases[] = {
        {"daily cash report",
         [] {
             auto* s = Screens::get<frmGunlukKasaRaporu>();
             s->Show();
             return Work{[s] { s->cmdRapor->click(); }, [s] { clickOn(s->cmdRapor); }, [] {
                            ASSERT_NE(RptGenel().lastPreview(), nullptr);
                            RptGenel().lastPreview()->close();
                        }};
         }},
        {"backup",
         [&] {
             auto* s = Screens::get<frmBackUpDatabase>();
             s->Show();
             s->txtPath->setText(backups.path());
             return Work{[s] { s->lvbButtons[0]->click(); }, [s] { clickOn(s->lvbButtons[0]); }, [&backups] {
                            EXPECT_TRUE(dbAktifFirma.isOpen());
                            EXPECT_TRUE(QFileInfo::exists(frmBackUpDatabase::BackupArchivePath(backups.path())));
                        }};
         }},
        {"transfer file",
         [] {
             auto* s = Screens::get<frmAktarim>();
             s->Show();
             queueAnswer(Answer::Yes);
             queueAnswer(Answer::OK); // nothing to send
             return Work{[s] { s->cmdOlustur->click(); }, [s] { clickOn(s->cmdOlustur); },
                        [] { EXPECT_EQ(lastShownText(), "Gönderilecek kayıt bulunamadı"); }};
         }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        const Work work = open();
        AgainDuringLongWork again(work.again);
        work.start();
        again.askNow();
        ASSERT_TRUE(waitForWorkEnd());
        EXPECT_TRUE(again.asked());
        EXPECT_FALSE(again.started());
        work.after();
    }
}
