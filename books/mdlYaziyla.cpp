/*
 * Turns number texts into Turkish words or Roman numerals and converts letters by Turkish case
 * rules. A number text is checked and cut down to its sign and whole digits by wholePart, then
 * goes to turkishWords or romanNumerals; the words pass through ConvertText, whose title casing
 * also tidies the blanks left by the word tables. FormatAmountText takes that path twice, for the
 * part before the comma and for two decimals after it. The functions share only constant tables,
 * so no call depends on an earlier one.
 */
#include "books/mdlYaziyla.h"

#include "platform/dao/Currency.h"

#include <array>
#include <optional>

namespace {

const std::array<const char*, 10> kUnits = {"", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"};
const std::array<const char*, 10> kTens = {"", " on", " yirmi", " otuz", " kırk", " elli", " altmış", " yetmiş",
                                           " seksen", " doksan"};
// The blanks decide which words join: tens bring one in front and units none, so 34 gives "
// otuzdört"; "bin " has none in front, so 2000 gives "ikibin", while 2000000 gives "iki milyon".
const std::array<const char*, 6> kGroups = {"", "bin ", " milyon ", " milyar ", " trilyon ", " katrilyon "};

QString word(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A parsed number: its sign and the digits of its whole part without leading zeros ("" for 0).
struct WholePart {
    bool negative = false;
    QString digits;
};

// nullopt for a text that holds no number.
std::optional<WholePart> wholePart(const QString& text)
{
    // The double only proves that the text is a number and gives its sign; the digits come from
    // the text, so a long amount keeps digits that a double would round away.
    const std::optional<double> value = dao::parseNumber(text);
    if (!value)
        return std::nullopt;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t = t.mid(1).trimmed();
    QString digits = t.left(t.indexOf(QLatin1Char(','))); // whole text when there is no comma
    digits.remove(QLatin1Char('.'));
    // "-1.234,56" has become "1234" by now; "007" loses its zeros here, and "0" ends as the empty
    // string that the callers test for.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return WholePart{*value < 0, digits};
}

// Builds the text from the right, three digits a turn, by prepending; within a group the scale
// word goes in first and the hundreds last. For 1234 the first turn gives "ikiyüz otuzdört", the
// second puts "bin " before it, and title casing makes "Bin İkiyüz Otuzdört".
QString turkishWords(const WholePart& number)
{
    if (number.digits.isEmpty())
        return ConvertText(QStringLiteral("sıfır"), 0);

    QString text;
    const QString& d = number.digits;
    const int groups = int((d.size() + 2) / 3);
    for (int g = 0; g < groups; ++g) {
        auto digitAt = [&](int fromRight) {
            // Past the leftmost digit the answer is 0, so a short top group needs no padding: in
            // 1234 the second group reads 1, 0, 0.
            const int i = int(d.size()) - 1 - (g * 3 + fromRight);
            return i >= 0 ? d[i].digitValue() : 0;
        };
        const int u = digitAt(0), t = digitAt(1), h = digitAt(2);
        // A group of three zeros gets no scale word: 1000005 must not name the thousands.
        if (h || t || u)
            text.prepend(word(g < int(kGroups.size()) ? kGroups[g] : ""));
        // One thousand is "bin", not "birbin"; 21000 keeps its unit and gives "yirmibirbin".
        if (!(g == 1 && h == 0 && t == 0 && u == 1))
            text.prepend(word(kUnits[u]));
        text.prepend(word(kTens[t]));
        if (h >= 1) {
            text.prepend(QStringLiteral("yüz"));
            if (h >= 2)
                text.prepend(word(kUnits[h]));
        }
    }
    if (number.negative)
        text.prepend(QStringLiteral("negatif "));
    return ConvertText(text, 0);
}

QString romanNumerals(const WholePart& number)
{
    // Four digits at most keep toInt from overflowing, and the limit below keeps the thousands
    // digit at 3 or less, so one[place + 1] and five[place] are never read beyond their letters.
    if (number.negative || number.digits.isEmpty() || number.digits.size() > 4)
        return {};
    const int value = number.digits.toInt();
    if (value >= 4000)
        return {};
    // One-letter and five-letter of each place, from the units up; thousands have no five-letter.
    static const char* const one = "IXCM";
    static const char* const five = "VLD";
    QString text;
    // 1994 gives M, then 9 as CM, 9 as XC and 4 as IV: MCMXCIV.
    for (int place = 3, divisor = 1000; place >= 0; --place, divisor /= 10) {
        const int digit = value / divisor % 10;
        const QChar o = QLatin1Char(one[place]);
        if (digit == 9) {
            text += o;
            text += QLatin1Char(one[place + 1]);
        } else if (digit == 4) {
            text += o;
            text += QLatin1Char(five[place]);
        } else {
            if (digit >= 5)
                text += QLatin1Char(five[place]);
            text += QString(digit % 5, o);
        }
    }
    return text;
}

QChar lowerChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'I')
        return QChar(u'ı');
    if (u == u'İ')
        return QChar(u'i');
    if (u >= u'A' && u <= u'Z')
        return QChar(char16_t(u + 32));
    switch (u) {
    case u'Ç': return QChar(u'ç');
    case u'Ğ': return QChar(u'ğ');
    case u'Ö': return QChar(u'ö');
    case u'Ş': return QChar(u'ş');
    case u'Ü': return QChar(u'ü');
    default: return c;
    }
}

QChar upperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'ı')
        return QChar(u'I');
    if (u == u'i')
        return QChar(u'İ');
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - 32));
    switch (u) {
    case u'ç': return QChar(u'Ç');
    case u'ğ': return QChar(u'Ğ');
    case u'ö': return QChar(u'Ö');
    case u'ş': return QChar(u'Ş');
    case u'ü': return QChar(u'Ü');
    default: return c;
    }
}

QString mapChars(QString text, QChar (*map)(QChar))
{
    for (QChar& c : text)
        c = map(c);
    return text;
}

// Removes blanks (not other white space) at both ends.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString titleCase(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The blank put in front makes the first word start after a blank like the others, so one rule
    // capitalises them all; mid(1) takes it off again. "bin  yirmi" with two blanks comes out as
    // "Bin Yirmi".
    const QString lower = QLatin1Char(' ') + mapChars(trimBlanks(text), lowerChar);
    QString out;
    out.reserve(lower.size());
    for (QChar c : lower) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out += out.endsWith(QLatin1Char(' ')) ? upperChar(c) : c;
    }
    return out.mid(1);
}

} // namespace

failure::Result<QString> FormatAmountText(const QString& amount)
{
    const QString text = amount.trimmed();
    const failure::Result<QString> lira = NumberToText(text, 1);
    if (!lira.ok())
        return lira;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return lira.value() + QStringLiteral(" YTL ");
    QString kurus = text.mid(comma + 1, 2);
    // "12,5" means 50 kuruş, so the 5 becomes "50"; "12,05" gives "05" and reads as Beş.
    if (kurus.size() == 1)
        kurus += QLatin1Char('0');
    const failure::Result<QString> words = NumberToText(kurus, 1);
    if (!words.ok())
        return words;
    return lira.value() + QStringLiteral(" YTL ") + words.value() + QStringLiteral(" Ykr");
}

failure::Result<QString> NumberToText(const QString& number, qint32 mode)
{
    // Tested before the text is parsed, so an unknown mode gives "" even for a text that is no
    // number.
    if (mode != 0 && mode != 1)
        return QString();
    const std::optional<WholePart> whole = wholePart(number);
    if (!whole)
        return failure::Failed{QStringLiteral("Geçersiz sayı: \"%1\"").arg(number)};
    return mode == 0 ? romanNumerals(*whole) : turkishWords(*whole);
}

QString NumberToText(qint64 number, qint32 mode)
{
    return NumberToText(QString::number(number), mode).value(); // the digits of a number are always one
}

QString ConvertText(const QString& text, qint32 mode)
{
    switch (mode) {
    case 0:
        return titleCase(text);
    case 1: {
        const QString trimmed = trimBlanks(text);
        return trimmed.left(trimmed.indexOf(QChar(0))); // whole text when there is no NUL
    }
    case 2:
        return mapChars(text, lowerChar);
    case 3:
        return mapChars(text, upperChar);
    case 4: {
        QString reversed;
        reversed.reserve(text.size());
        for (auto it = text.crbegin(); it != text.crend(); ++it)
            reversed += *it;
        return reversed;
    }
    default:
        return {};
    }
}

QString RemoveLineBreaks(const QString& text)
{
    if (trimBlanks(text).isEmpty())
        return {};
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

QChar Cp1254ToChar(quint8 code)
{
    // 0x80 to 0x9F; 0 marks a code the page leaves undefined (kept as the same code point).
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0, 0x0178};
    if (code >= 0x80 && code <= 0x9F && high[code - 0x80])
        return QChar(high[code - 0x80]);
    // Outside the table the page differs from Latin-1 at just these six codes; the rest, such as
    // 0xC7 for Ç, already equal their Unicode code point.
    switch (code) {
    case 0xD0: return QChar(u'Ğ');
    case 0xDD: return QChar(u'İ');
    case 0xDE: return QChar(u'Ş');
    case 0xF0: return QChar(u'ğ');
    case 0xFD: return QChar(u'ı');
    case 0xFE: return QChar(u'ş');
    default: return QChar(char16_t(code));
    }
}

QString KeyCodeToChar(qint16 keyCode)
{
    if (keyCode == 32 || (keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
        return QString(QChar(keyCode));
    // 97 to 105 are also the character codes of a to i, so callers must pass key codes, not
    // characters: 97 gives "1".
    if (keyCode >= 96 && keyCode <= 105) // the keypad's digits
        return QString(QChar('0' + (keyCode - 96)));
    switch (keyCode) {
    case 106: return QStringLiteral("*");
    case 107: return QStringLiteral("+");
    case 108: return QStringLiteral(",");
    case 109: return QStringLiteral("-");
    case 110: return QStringLiteral(","); // the keypad's decimal key types the Turkish separator
    case 111: return QStringLiteral("/");
    case 186: return QStringLiteral("Ş");
    case 187: return QStringLiteral("+");
    case 188: return QStringLiteral(",");
    case 189: return QStringLiteral("-");
    case 190: return QStringLiteral(".");
    case 191: return QStringLiteral("Ö");
    case 192: return QStringLiteral("\"");
    case 219: return QStringLiteral("Ğ");
    case 220: return QStringLiteral("Ç");
    case 221: return QStringLiteral("Ü");
    case 222: return QStringLiteral("İ");
    case 223: return QStringLiteral("*");
    case 226: return QStringLiteral("<");
    default: return {};
    }
}
