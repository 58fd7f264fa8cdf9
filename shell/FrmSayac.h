#pragma once

#include "platform/ui/Screen.h"

class QPushButton;

// Usage counter: the company's stored usage figures and two running times.
class FrmSayac : public Screen {
    Q_OBJECT

public:
    FrmSayac();

    void Form_KeyDown(int& KeyCode, int Shift) override;

    // "hh:mm" of a running time in milliseconds; past 24 hours the hours go on counting.
    static QString FormatRunningTime(qint64 milliseconds);
    // Time of day now minus the login's start time, as a time of day "hh:mm:ss" (wrapping past midnight).
    static QString SinceLogin(const QTime& now, const QString& baslama);

    QLabel* lblIlk;
    QLabel* lblSon;
    QLabel* lblSayac;
    QLabel* lblSistem;
    QLabel* lblTALNIX;
    QPushButton* cmdKapat;

protected:
    void Form_Load() override;

private:
    void cmdKapat_Click();
};
