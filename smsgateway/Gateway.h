#pragma once

#include "platform/errors/Result.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>

#if defined(PAVLORA_LIBRARY)
#define PAVLORA_EXPORT Q_DECL_EXPORT
#else
#define PAVLORA_EXPORT Q_DECL_IMPORT
#endif

// Settings of the library, shared by every Gateway object and read at each request.
struct GatewaySettings {
    // Scheme, host and port of the gateway service; requests go to its path "/com.tellovo".
    // An https:// address has its certificate verified.
    QString address;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds totalTimeout{60000};
};

// Client of the SMS gateway service. Each object owns an in-memory SMS basket; every request
// method makes one synchronous POST and returns the service's answer unchanged, or "-1" when
// the exchange failed (no answer, or an HTTP status other than 200).
//
// The methods are virtual so that a program that loads the library at run time (createGateway)
// calls them through the object without linking to the library.
class PAVLORA_EXPORT Gateway {
public:
    static constexpr qsizetype MsgLimit = 160;
    static constexpr qsizetype GsmLimit = 20;

    Gateway();
    virtual ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    virtual QString getinfo(const QString& UserName, const QString& Password) const;
    virtual void clearsmsbasket();
    // Fails when MsgBody has more than 160 or GSMNo more than 20 characters; the row is then not added.
    virtual failure::Result<> addtosmsbasket(const QString& MsgBody, const QString& GSMNo);
    // "-2" without any request when the basket is empty; the basket is emptied once an answer
    // has arrived and keeps its rows after "-1".
    virtual QString sendsms(const QString& UserName, const QString& Password, const QString& Originator,
                            const QString& SDate);
    virtual QString getmsgstatus(const QString& UserName, const QString& Password, const QString& MSGID) const;
    virtual QString getmsgstatusundelivered(const QString& UserName, const QString& Password,
                                            const QString& MSGID) const;
    virtual QString getmsgstatustodate(const QString& UserName, const QString& Password, const QString& FDate,
                                       const QString& LDate) const;
    virtual QString about() const;

    // The address starts as the operator's service; a program that loads the library at run time
    // changes it through setGatewayAddress.
    static GatewaySettings settings();
    static void setSettings(const GatewaySettings& settings);

private:
    struct BasketRow {
        QString MSG;
        QString GSM;
    };

    QList<BasketRow> rsBasket;
};

// Gateway answers of more than three characters carry data (credit and originator, a queue
// number); shorter ones are result codes: "-1" and "-2" from the library, the rest from the service.
inline bool answerCarriesData(const QString& answer)
{
    return answer.size() > 3;
}

// The one entry point for programs that load the library at run time. The caller owns the
// object and deletes it.
extern "C" PAVLORA_EXPORT Gateway* createGateway();
extern "C" PAVLORA_EXPORT void setGatewayAddress(const char* address);
using SetGatewayAddressFunction = void (*)(const char*);
inline constexpr char SetGatewayAddressSymbol[] = "setGatewayAddress";
// The requests made afterwards on the calling thread ask stopped(context) a few tens of
// milliseconds apart and end as failed exchanges ("-1") once it gives non-zero; a null stopped
// takes the stop away again.
using GatewayStopFunction = int (*)(void* context);
extern "C" PAVLORA_EXPORT void setGatewayStop(GatewayStopFunction stopped, void* context);
using SetGatewayStopFunction = void (*)(GatewayStopFunction, void*);
inline constexpr char SetGatewayStopSymbol[] = "setGatewayStop";
using CreateGatewayFunction = Gateway* (*)();
inline constexpr char CreateGatewaySymbol[] = "createGateway";
