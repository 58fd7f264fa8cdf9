#include "payments/frmOdemeTahsilatBelgeKayit.h"

#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "shell/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

frmOdemeTahsilatBelgeKayit::frmOdemeTahsilatBelgeKayit()
{
    setObjectName(QStringLiteral("frmOdemeTahsilatBelgeKayit"));
}

dao::Currency frmOdemeTahsilatBelgeKayit::ProposalAmount() const
{
    const frmOdemeTahsilatKayit* payment = Screens::find<frmOdemeTahsilatKayit>();
    return payment ? dao::parseAmount(payment->txtFields[1]->text()).value_or(dao::Currency()) : dao::Currency();
}

// The stored document: a cheque or bond from the pending variables the payment screen loaded, a
// card from its voucher.
void frmOdemeTahsilatBelgeKayit::LoadStored()
{
    if (!blnEditMode)
        return;
    frmOdemeTahsilatKayit* payment = Screens::find<frmOdemeTahsilatKayit>();
    if (!payment || !payment->StoredPayment())
        return;
    const KayitliOdeme& stored = *payment->StoredPayment();
    if (!Kart()) {
        // Only a stored cheque or bond has document details to show.
        if (stored.Tipi != HareketCek && stored.Tipi != HareketSenet)
            return;
        txtBelgeNo->setText(payment->txtFields[3]->text());
        if (dtmBelgeVade.isValid())
            mskText[0]->setText(dao::formatDate(dtmBelgeVade));
        // The stored bank, or none: a stored document without a bank does not take the default.
        const failure::Result<QString> read = BankaAdiByID(dbAktifFirma, intBankalarID, stored.BankaHesabi);
        if (!read.ok())
            ShowError(read.error());
        const QString& bank = read.value();
        if (bank.isEmpty())
            dbcBanka->setCurrentIndex(-1);
        else
            SelectName(dbcBanka, bank);
        m_storedBank = dbcBanka->currentText();
        m_storedBankaHesabi = stored.BankaHesabi;
        // A stored status outside the three offered stays as it is unless the user picks another.
        if (!strBelgeDurumu.isEmpty())
            SelectName(cmbDurum, strBelgeDurumu);
        txtBelgeNot->setPlainText(payment->txtNot->toPlainText());
        return;
    }
    const std::optional<PosFisi>& fis = stored.Pos;
    if (!fis)
        return;
    txtKartNo->setText(fis->KartNo);
    mskText[1]->setText(dao::formatDate(fis->HesapTarihi));
    for (std::size_t i = 0; i < posBanks.size(); ++i) {
        if (posBanks[i].BankaID == fis->BankaID) {
            const QSignalBlocker block(dbcPosBanka);
            dbcPosBanka->setCurrentIndex(int(i));
        }
    }
    txtKesinti->setText(dao::formatAmount(fis->Kesinti, strTutarFormat));
    txtKartNot->setPlainText(fis->Aciklama);
    chkTaksit->setChecked(fis->TaksitAdedi > 1);
    txtTaksit->setText(QString::number(fis->TaksitAdedi));
}

bool frmOdemeTahsilatBelgeKayit::HareketKaydet()
{
    frmOdemeTahsilatKayit* payment = Screens::find<frmOdemeTahsilatKayit>();
    if (!payment)
        return false;
    if (Kart()) {
        const std::optional<PosFisi> fis = ReadPosFisi();
        if (!fis)
            return false;
        payment->txtNot->setPlainText(fis->Aciklama);
        payment->txtFields[3]->setText(fis->KartNo);
        dtmBelgeVade = fis->HesapTarihi;
        intTaksitSayisi = qint16(fis->TaksitAdedi);
        payment->BekleyenFis = *fis;
        // The amount as a plain number, without grouping.
        const dao::Currency amount = dao::parseAmount(payment->txtFields[1]->text()).value_or(dao::Currency());
        payment->txtFields[1]->setText(dao::plainNumber(amount.toDouble()));
    } else {
        const QDate vade = ReadVade();
        if (!vade.isValid())
            return false;
        // A given document names one of the dealer's accounts, a received one or an endorsed copy a
        // name of the bank list.
        const bool bankaHesabi = BankaHesabi(payment->optCikis[1]->isChecked(), txtBelgeNot->toPlainText());
        if (!m_storedBank || *m_storedBank != dbcBanka->currentText() || m_storedBankaHesabi != bankaHesabi) {
            const failure::Result<qint32> banka = BankaIDByName(dbAktifFirma, dbcBanka->currentText(), bankaHesabi);
            if (!banka.ok()) {
                ShowError(banka.error());
                return false;
            }
            intBankalarID = qint16(banka.value());
        }
        payment->txtNot->setPlainText(txtBelgeNot->toPlainText());
        payment->txtFields[3]->setText(txtBelgeNo->text());
        dtmBelgeVade = vade;
        strBelgeDurumu = cmbDurum->currentText();
    }
    blnBelgeOnaylandi = true;
    return true;
}

void frmOdemeTahsilatBelgeKayit::Cancelled()
{
    blnBelgeOnaylandi = false;
}
