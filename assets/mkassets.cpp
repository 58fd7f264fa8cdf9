#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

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

} // namespace

// Generates the program folder's pictures: mkassets <program folder>.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 1;
    QDir program(QString::fromLocal8Bit(argv[1]));
    program.mkpath(QStringLiteral("Graphics"));
    const QDir graphics(program.filePath(QStringLiteral("Graphics")));
    drawSplash(graphics);
    drawFolder(graphics);
    drawKey(graphics);
    drawLock(program, false, QStringLiteral("Locked.ico"));
    drawLock(program, true, QStringLiteral("UnLocked.ico"));
    return 0;
}
