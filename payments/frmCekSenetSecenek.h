#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}

// Changes the status of one cheque or bond of the register, or endorses a received one to another
// account. The register hands it the document when it opens it; the save works on that document.
class frmCekSenetSecenek : public Screen {
    Q_OBJECT

public:
    frmCekSenetSecenek();

    // The document to change, as the register's current row showed it when the dialog was opened;
    // a given document (verilen) cannot be endorsed.
    void SetDocument(qint32 HareketID, const QString& BelgeNo, bool verilen);
    qint32 HareketID() const { return m_hareketID; }

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // (0) collected, (1) due, (2) at the bank, (3) endorsed, (4) bounced
    std::array<QRadioButton*, 5> optEvrak{};
    data::DataCombo* dbcListe = nullptr; // dbcListe(0): the account endorsed to
    QToolBar* Toolbar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Kaydet();
    void ShowChoice();

    qint32 m_hareketID = 0;
    QString m_belgeNo;
};
