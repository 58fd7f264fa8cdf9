/*
 * Passes a change of account movements on to the open screens: HareketlerDegisti emits the signal
 * of the one shared object, and a connection made by Dinle compares the code with its own screen's
 * before it runs the callback.
 */
#include "accounts/CariBildirimi.h"

#include "platform/dao/Turkish.h"

CariBildirimi& CariBildirimi::instance()
{
    static CariBildirimi notice;
    return notice;
}

void CariBildirimi::HareketlerDegisti(const QStringList& CariIDs)
{
    QStringList done;
    for (const QString& id : CariIDs) {
        // The key serves comparison only; "ab1 " and "AB1" raise one notice, with the code as
        // first given.
        const QString key = dao::trUpper(id.trimmed());
        if (done.contains(key))
            continue;
        done << key;
        emit instance().Degisti(id);
    }
}

void CariBildirimi::Dinle(QObject* receiver, std::function<QString()> shown, std::function<void()> onChange)
{
    connect(&instance(), &CariBildirimi::Degisti, receiver,
            [shown = std::move(shown), onChange = std::move(onChange)](const QString& CariID) {
                const QString current = shown();
                // A screen that shows no account is passed over, even by the empty code that
                // stands for any account.
                if (current.trimmed().isEmpty())
                    return;
                if (CariID.trimmed().isEmpty() || dao::trUpper(CariID.trimmed()) == dao::trUpper(current.trimmed()))
                    onChange();
            });
}
