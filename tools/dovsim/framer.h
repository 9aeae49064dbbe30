#pragma once
// Cuts the byte stream of one link into commands. A command ends at LF or CR (a CR LF pair is
// one terminator; empty lines are skipped). A definite-length block inside a command is read by
// its count, so its data may hold any byte; the command ends with the block's last byte, and a
// terminator after it is only an empty line.
#include <QByteArray>
#include <QList>

namespace dovsim {

struct Command {
    QByteArray text;  // without terminator; for a block command the text before the block
    QByteArray block; // the block's data bytes
    bool hasBlock = false;
    bool overflow = false; // the line grew beyond the limit and was dropped
};

class Framer {
  public:
    static constexpr int kMaxLine = 64 * 1024;

    // Takes the bytes of one read; returns the commands completed by them, in order.
    QList<Command> push(const QByteArray& bytes);
    void reset();
    bool inBlock() const { return m_state != State::Text; }

  private:
    enum class State { Text, BlockDigit, BlockCount, BlockData };
    void endLine(QList<Command>& out);
    void abandonBlockHeader(); // the "#..." was no block header: keep it as text

    State m_state = State::Text;
    QByteArray m_text;
    QByteArray m_header; // "#", the digit and the count digits read so far
    int m_digits = 0;
    qint64 m_need = 0;
    QByteArray m_block;
    bool m_overflow = false;
};

} // namespace dovsim
