// Writes the program folder's pictures and sounds: mkassets <program folder>.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// Background of the main window: a soft green field with a few leaves.
bool writeBackground(const QString& path)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(232, 244, 236));
    sky.setColorAt(1, QColor(178, 214, 186));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        p.save();
        p.translate(760 + 40 * std::cos(i), 520 + 30 * i - 90);
        p.rotate(-35 + 12 * i);
        p.setBrush(QColor(70 + 10 * i, 140 + 6 * i, 80, 170));
        p.drawEllipse(QRectF(-80, -22, 160, 44));
        p.restore();
    }
    p.end();
    return image.save(path, "JPG", 90);
}

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A 16-bit mono PCM wave file of the samples.
bool writeWave(const QString& path, const QByteArray& samples, int rate)
{
    QByteArray wav("RIFF");
    put32(wav, 36 + quint32(samples.size()));
    wav.append("WAVEfmt ");
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, quint32(rate));
    put32(wav, quint32(rate * 2));
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data");
    put32(wav, quint32(samples.size()));
    wav.append(samples);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// Beeps of one tone (or two tones mixed), each followed by a pause.
QByteArray beeps(int rate, int count, double toneA, double toneB, int beepDiv, int pauseDiv)
{
    QByteArray samples;
    for (int beep = 0; beep < count; ++beep) {
        for (int n = 0; n < rate / beepDiv; ++n) {
            const double fade = std::min(1.0, std::min(n, rate / beepDiv - n) / 200.0);
            double wave = std::sin(2 * M_PI * toneA * n / rate);
            if (toneB > 0)
                wave = (wave + std::sin(2 * M_PI * toneB * n / rate)) / 2;
            put16(samples, quint16(qint16(9000 * fade * wave)));
        }
        for (int n = 0; n < rate / pauseDiv; ++n)
            put16(samples, 0);
    }
    return samples;
}

// The warning sound: two short 880 Hz beeps.
bool writeWarningTone(const QString& path)
{
    constexpr int Rate = 22050;
    return writeWave(path, beeps(Rate, 2, 880, 0, 6, 12), Rate);
}

// The caller-ID screen's ring: two short double-tone rings.
bool writeRingTone(const QString& path)
{
    constexpr int Rate = 22050;
    return writeWave(path, beeps(Rate, 2, 440, 480, 3, 5), Rate);
}

// The caller-ID screen's modem state: a modem box with a grey lamp (not ready) or a green one.
void drawModem(const QString& path, bool ready, const char* format)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(ready ? Qt::transparent : Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);
    p.setBrush(ready ? QColor(40, 200, 60) : QColor(200, 40, 40));
    p.drawEllipse(QRectF(7, 16, 5, 5));
    p.end();
    img.save(path, format);
}

// The splash picture: a green field under a sky with the program's name.
void drawSplash(const QDir& graphics)
{
    QImage img(454, 106, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 106);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(150, 200, 235));
    p.fillRect(img.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 140, 60));
    p.drawEllipse(QRectF(-80, 70, 420, 90));
    p.setBrush(QColor(90, 170, 70));
    p.drawEllipse(QRectF(200, 80, 360, 80));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 26, QFont::Bold));
    p.drawText(QRect(150, 10, 290, 50), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Velmora"));
    p.end();
    img.save(graphics.filePath(QStringLiteral("Splash.jpg")), "JPG", 90);
}

// Small decorations of the company selection and the login: a folder and a key.
void drawFolder(const QDir& graphics)
{
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 20), 2));
    p.setBrush(QColor(240, 200, 80));
    p.drawRoundedRect(QRectF(6, 14, 24, 12), 3, 3);
    p.drawRoundedRect(QRectF(6, 20, 52, 34), 4, 4);
    p.end();
    img.save(graphics.filePath(QStringLiteral("Firma.png")));
}

void drawKey(const QDir& graphics)
{
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 10), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 8, 22, 22));
    p.drawLine(QPointF(27, 27), QPointF(54, 54));
    p.drawLine(QPointF(46, 46), QPointF(52, 40));
    p.drawLine(QPointF(40, 40), QPointF(45, 35));
    p.end();
    img.save(graphics.filePath(QStringLiteral("Login.png")));
}

// The lock state of the warehouse card, closed or open, in the program folder.
void drawLock(const QDir& program, bool open, const QString& name)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.setBrush(Qt::NoBrush);
    const qreal left = open ? 13 : 8; // an open shackle stands beside its right leg
    p.drawArc(QRectF(left, 3, 16, 18), 0, 180 * 16);
    p.drawLine(QPointF(left, 12), QPointF(left, 16));
    if (!open)
        p.drawLine(QPointF(left + 16, 12), QPointF(left + 16, 16));
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(4, 15, 24, 15), 2, 2);
    p.end();
    img.save(program.filePath(name), "ICO");
}

// Background of the overdue-items list: a pale field with the program's name, light enough to read over.
bool writeListBackground(const QString& path)
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(250, 252, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(226, 236, 228));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Velmora"));
    p.end();
    return image.save(path, "JPG", 90);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkassets <program folder>\n");
        return 2;
    }
    const QDir program(QString::fromLocal8Bit(argv[1]));
    program.mkpath(QStringLiteral("Graphics"));
    const QDir graphics(program.filePath(QStringLiteral("Graphics")));
    drawSplash(graphics);
    drawFolder(graphics);
    drawKey(graphics);
    drawLock(program, false, QStringLiteral("Locked.ico"));
    drawLock(program, true, QStringLiteral("UnLocked.ico"));
    bool ok = writeBackground(program.filePath("1.jpg"));
    ok = writeWarningTone(program.filePath("uyari.wav")) && ok;
    ok = writeListBackground(program.filePath("TALNIXOP.jpg")) && ok;
    ok = writeRingTone(program.filePath("PhoneRing.wav")) && ok;
    drawModem(program.filePath("ModemNotReady.jpg"), false, "JPG");
    drawModem(program.filePath("ModemOK.ico"), true, "ICO");
    return ok ? 0 : 1;
}
