/*
 * Keeps the text exactly as given in m_text, while the QTextEdit shows a copy in which each CR LF,
 * lone CR or LF ends one line. m_pendingCr remembers a trailing CR, so an LF that starts the next
 * append is dropped from the shown piece and does not become a second break.
 */
#include "console/richtextbox.h"

#include <QTextCursor>

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    // Keyboard selection and copying stay possible in a read-only box.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString RichTextBox::shown(const QString& text) {
    QString out = text;
    // CR LF goes first: replacing lone CRs first would turn "a\r\nb" into "a\n\nb", an extra empty
    // shown line.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void RichTextBox::setText(const QString& text) {
    m_text = text;
    m_pendingCr = m_text.endsWith(QLatin1Char('\r'));
    setPlainText(shown(m_text));
}

void RichTextBox::AppendText(const QString& text) {
    if (text.isEmpty()) return;
    QString piece = text;
    // The CR that ended the text already made its line end.
    if (m_pendingCr && piece.startsWith(QLatin1Char('\n'))) piece.remove(0, 1);
    m_text += text;
    m_pendingCr = m_text.endsWith(QLatin1Char('\r'));
    if (piece.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown(piece));
}

void RichTextBox::setSelStart(int position) {
    QTextCursor cursor = textCursor();
    if (position >= Len())
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
    setTextCursor(cursor);
    ensureCursorVisible();
}
