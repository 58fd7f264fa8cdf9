#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The program-wide notice that an account's movements changed. A screen that stores, corrects or
// deletes movements raises it; every open screen that shows an account's balance listens and shows
// the account's figures anew. An empty code stands for any account (a list that changed rows whose
// accounts it does not hold).
class CariBildirimi : public QObject {
    Q_OBJECT

public:
    static CariBildirimi& instance();

    // Raises the notice once for each different code given.
    static void HareketlerDegisti(const QStringList& CariIDs);

    // Runs onChange whenever a notice concerns the account that shown() returns ("" when the
    // screen shows none); the listening ends with receiver.
    static void Dinle(QObject* receiver, std::function<QString()> shown, std::function<void()> onChange);

signals:
    void Degisti(const QString& CariID);
};
