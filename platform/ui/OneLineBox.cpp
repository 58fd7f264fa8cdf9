/*
 * Filters control characters out of Qt text boxes as they change: a pure function works out the
 * allowed text, and a handler on the box's signal writes it back only when it differs. The cursor
 * is carried over by cleaning the text left of it and taking that length.
 */
#include "platform/ui/OneLineBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace ui {

namespace {

const char* const kKeptOneLine = "keptOneLine";

} // namespace

QString oneLineText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // CR LF is one line break: its LF gives the blank
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            out += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

void keepOneLine(QLineEdit* box)
{
    // A second connection would clean each edit twice, so the box itself remembers that it has
    // one.
    if (box->property(kKeptOneLine).toBool())
        return;
    box->setProperty(kKeptOneLine, true);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        if (!box->inputMask().isEmpty())
            return;
        const QString clean = oneLineText(text);
        if (clean == text)
            return;
        // With "a", CR and LF before the cursor, position 3 becomes 2.
        const int cursor = int(oneLineText(text.left(box->cursorPosition())).size());
        box->setText(clean);
        // setText clears the modified flag; it does not emit textEdited, so this handler is not
        // re-entered.
        box->setModified(true);
        box->setCursorPosition(cursor);
    });
}

QString multiLineText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.category() != QChar::Other_Control)
            out += c;
    return out;
}

void keepMultiLine(QPlainTextEdit* box)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString text = box->toPlainText();
        const QString clean = multiLineText(text);
        if (clean == text)
            return;
        const int cursor = int(multiLineText(text.left(box->textCursor().position())).size());
        // This emits textChanged again; the nested call finds the text already clean and returns.
        box->setPlainText(clean);
        QTextCursor at = box->textCursor();
        at.setPosition(std::min(cursor, int(clean.size())));
        box->setTextCursor(at);
    });
}

} // namespace ui
