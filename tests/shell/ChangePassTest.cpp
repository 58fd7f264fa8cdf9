/*
 * Drives the password form through its text fields and its OK handler, then checks the message
 * shown, whether the form is still open and what the registry holds. Each test first sets up
 * tblFirma through registry(), and queues its answers to the message boxes before the click that
 * raises them. Refused entries must leave the stored password alone; an accepted change closes the
 * form.
 */
#include "tests/shell/ShellFixture.h"

#include "platform/secrets/PasswordHash.h"
#include "shell/frmChangePass.h"

#include <QLineEdit>

using namespace testing_ui;

namespace {

class ChangePassTest : public ShellTest {
protected:
    frmChangePass* open()
    {
        frmChangePass* f = Screens::get<frmChangePass>();
        f->Show();
        return f;
    }
    void type(frmChangePass* f, const QString& old, const QString& fresh, const QString& again)
    {
        f->txtFields[0]->setText(old);
        f->txtFields[1]->setText(fresh);
        f->txtFields[2]->setText(again);
    }
};

TEST_F(ChangePassTest, RefusalsLeaveTheRegistryAlone)
{
    registry("UPDATE tblFirma SET Sifre = 'Eski' WHERE FirmaID = 'TEST'");
    frmChangePass* f = open();
    const struct {
        QString old, fresh, again, message;
    } cases[] = {
        {"Eski", "Yeni", "YENİ", "Girdiğiniz yeni şifre ve şifre tekrarı birbiri ile uyuşmuyor. Lütfen yeniden deneyiniz."},
        {"eski", "Yeni", "Yeni", "Yanlış şifre girdiniz. Lütfen yeniden deneyiniz.."},
        {"", "Yeni", "Yeni", "Yanlış şifre girdiniz. Lütfen yeniden deneyiniz.."},
    };
    // One form serves all the cases: a refusal keeps the old password but empties both new
    // entries, so type() fills every field again. "Yeni" against "YENİ" and "eski" against "Eski"
    // show that letter case counts.
    for (const auto& c : cases) {
        type(f, c.old, c.fresh, c.again);
        queueAnswer(Answer::OK);
        f->cmbOK_Click();
        EXPECT_EQ(lastShownText(), c.message);
        EXPECT_EQ(f->txtFields[0]->text(), c.old);
        EXPECT_TRUE(f->txtFields[1]->text().isEmpty());
        EXPECT_TRUE(f->txtFields[2]->text().isEmpty());
    }
    // No to the question keeps everything as typed.
    type(f, "Eski", "Yeni", "Yeni");
    queueAnswer(Answer::No);
    f->cmbOK_Click();
    EXPECT_EQ(f->txtFields[1]->text(), "Yeni");
    EXPECT_EQ(Screens::find<frmChangePass>(), f);
    EXPECT_EQ(storedPassword(), "Eski");
}

TEST_F(ChangePassTest, NewPasswordIsStoredAsHashAndNeededAtTheNextLogin)
{
    // The row starts with a plain-text password, which the form still has to accept as the old
    // one.
    registry("UPDATE tblFirma SET Sifre = 'Eski' WHERE FirmaID = 'TEST'");
    frmChangePass* f = open();
    type(f, "Eski", "Yeni1", "Yeni1");
    // Answers are used in order: Yes to the question, then OK to the success message.
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmbOK_Click();
    EXPECT_EQ(lastShownText(), "Şifreniz başarıyla değiştirildi.");
    EXPECT_EQ(Screens::find<frmChangePass>(), nullptr);
    const QString stored = storedPassword();
    EXPECT_TRUE(secrets::verifyPassword("Yeni1", stored));
    EXPECT_FALSE(secrets::verifyPassword("Eski", stored));

    // From a hash back to no password: the next login takes an empty entry.
    f = open();
    // The old entry is now checked against the hash stored by the first change.
    type(f, "Yeni1", "", "");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmbOK_Click();
    EXPECT_EQ(storedPassword(), "");
    EXPECT_TRUE(secrets::verifyPassword("", storedPassword()));
}

TEST_F(ChangePassTest, MissingRegistryRowIsReported)
{
    registry("DELETE FROM tblFirma");
    frmChangePass* f = open();
    type(f, "", "a", "a");
    queueAnswer(Answer::OK);
    f->cmbOK_Click();
    EXPECT_EQ(lastShownText(), "Firma kaydı bulunamadı.");
    EXPECT_EQ(Screens::find<frmChangePass>(), f);
}

} // namespace
