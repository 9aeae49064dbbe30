#pragma once
// The execution log's text box: a read-only QTextEdit that keeps its Text exactly as it was
// given (line ends CR LF, as the log is saved) and shows it line by line. Text is appended at
// the end; SelStart moves the caret, so that setting it to the text's length brings the end
// of the log into view.
#include <QString>
#include <QTextEdit>

class RichTextBox : public QTextEdit {
  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole text, exactly as set and appended.
    QString Text() const { return m_text; }
    void setText(const QString& text);
    // Appends at the end of the text (what setting SelText with the caret at the end does).
    void AppendText(const QString& text);
    int Len() const { return int(m_text.size()); }
    // Puts the caret at `position`: at Len() (or beyond) after the last character, so that
    // the end of the log is in view; below it, positions count the characters as shown (a
    // CR LF is one).
    void setSelStart(int position);

  private:
    // The text as shown: a CR LF, a CR or an LF each end a shown line.
    static QString shown(const QString& text);

    QString m_text;
    bool m_pendingCr = false; // the text ends in CR: an LF appended next completes that end
};
