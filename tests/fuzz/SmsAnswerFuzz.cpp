// An answer of the SMS gateway, read as the bulk SMS screen reads it.
#include "Scratch.h"
#include "communication/mdlTopluSMS.h"
#include "smsgateway/Gateway.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString answer = QString::fromUtf8(fuzz::bytes(data, size));
    if (answerCarriesData(answer)) {
        const sms::HesapBilgisi info = sms::HesapBilgisiOku(answer);
        if (info.kredi.size() + info.baslik.size() > answer.size())
            qFatal("the account's texts are longer than the answer");
    } else {
        (void)sms::SonucMesaji(answer, sms::Istek::Giris);
        (void)sms::SonucMesaji(answer, sms::Istek::Gonderim);
    }
    return 0;
}
