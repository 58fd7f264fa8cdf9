#pragma once

#include "platform/ui/Screen.h"

#include "platform/errors/Result.h"

#include <QDate>
#include <QList>
#include <QTemporaryDir>
#include <array>
#include <memory>

struct DevirIstegi;
struct DevirSonucu;
class QCheckBox;
class QFrame;
class QProgressBar;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class DevirListeModeli;
class QTimer;
enum class DevirAdimi;
struct DevirIstegi;

// The year-end transfer: the options of what is carried over, the account and stock lists to
// choose from, and the run that makes the new year's company database.
class frmFirmaAktarim : public Screen {
    Q_OBJECT

public:
    frmFirmaAktarim();

    // Options, by index as the transfer reads them.
    enum Secenek {
        IlacBilgileri = 0, CariHesapBilgileri = 1, BankaHesaplari = 2, DepoBilgileri = 3, Kasa = 4,
        IlaclariTemizle = 5, IlacMiktarlari = 6, CariBakiyeleri = 7, CarileriTemizle = 8, BankaBakiyeleri = 9,
        BankalariTemizle = 10, KasayiTemizle = 11, DepolariTemizle = 12, KasaMiktarlari = 13, SatisFaturasi = 14,
        VadeFarklari = 15
    };

    QGroupBox* fraChecks = nullptr;
    std::array<QRadioButton*, 2> optOptions{}; // (0) year-end carry-over, (1) own choice
    std::array<QCheckBox*, 16> chkChecks{};
    std::array<QLabel*, 5> lblStatus{};        // step markers: stock, cash, warehouse, bank, accounts
    QTabBar* tsTabs = nullptr;
    QFrame* fraCari = nullptr;
    QFrame* fraIlac = nullptr;
    QTableView* msCariGrid = nullptr;
    QLabel* lblCariTarihi = nullptr; // the day whose end the account list's balances and interest are taken at
    QTableView* msIlacGrid = nullptr;
    std::array<QPushButton*, 2> cmdCommand{};  // (0) transfer, (1) close
    QFrame* pbWait = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* lblSonuc = nullptr; // a run given up at the last question says so here
    QProgressBar* prgAktarim = nullptr; // how far a run is, under the wait label; Esc stops the run
    QTimer* tmrWait = nullptr;

    // Esc stopped a list's fill; the transfer refused until the lists are filled again.
    static const QString kDolumDurduMesaji;
    static const QString kListelerEksikMesaji;

    void CariGridTasarla();
    // Fill the lists on a work; Esc stops the fill (see ListeDoldur).
    void CariListesiDoldur();
    void IlacGridTasarla();
    void IlacListesiDoldur();
    // Flips the mark of a data row (0-based).
    void SatirIsaretle(int row, QTableView* grid);
    // The run with the chosen file.
    void AktarimYap(const QString& chosen);

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyPress(int& KeyAscii) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A list's fill, by the index of its main option; sweep: asked for by the options' sweep.
    void ListeDoldur(int Index, bool sweep);
    bool DolumHazirla(int Index);
    void ListeYazilamadi(const QString& detail);
    void SiradakiDolum();
    // son: the last list of its fill.
    void DolumBitti(int Index, bool sweep, const failure::Result<bool>& r, bool son = true);
    void BosListe(int Index);
    void DolumDurduMesaji();
    void optOptions_Click(int Index);
    void chkChecks_Click(int Index);
    void cmdCommand_Click(int Index);
    void tsTabs_Click();
    void tmrWait_Timer();
    void Wait(bool on);
    void Aktarildi(const DevirIstegi& istek, const DevirSonucu& r);
    void CariBakiyeleriniGoster();
    void LeaveCell(int row, int column);
    // Shows the step's marker; false when it showed so already.
    bool Marker(DevirAdimi adim, bool bitti);
    bool KalanHareketlerSoruldu(const DevirIstegi& istek);

    // A fill that Esc stopped: the lists left unfilled (by the index of their main option) until
    // they are filled again, while the options' sweep goes on without filling any other.
    bool m_eksik[2] = {false, false};
    bool m_sweeping = false;
    // The fills waiting for the one that runs, in turn: the list, and whether the sweep asked for it.
    QList<std::pair<int, bool>> m_dolumlar;
    bool m_dolduruluyor = false;
    bool m_aktariliyor = false; // a run reads the lists: their marks and amounts stay as they are
    // The lists' scratch files, by the index of their main option, in a folder of the screen's own
    // beside the company (the login removes one that a killed program left).
    std::unique_ptr<QTemporaryDir> m_listeKlasoru;
    bool m_listeHatasiSoylendi = false; // the fills asked for together told a scratch file not written
    QString m_dosyalar[2];
    int m_dolumNo = 0;
    DevirListeModeli* m_cari = nullptr; // the lists, read on demand from their work tables
    DevirListeModeli* m_ilac = nullptr;
    QDate m_devirGunu; // the day of the transfer: the lists and the carry-over hold what came before it
};
