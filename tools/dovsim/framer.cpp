/*
 * Cuts bytes into commands one byte at a time. In Text it collects a line until LF or CR. A '#'
 * after some text starts a block header: its length digit and count are read in BlockDigit and
 * BlockCount, then BlockData copies the announced number of bytes in bulk. All state lives in the
 * members between calls, so a line or block split across reads is finished by a later push; reset
 * drops any partial one.
 */
#include "tools/dovsim/framer.h"

namespace dovsim {

namespace {
bool isTerminator(char c) {
    return c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

void Framer::reset() {
    m_state = State::Text;
    m_text.clear();
    m_header.clear();
    m_block.clear();
    m_digits = 0;
    m_need = 0;
    m_overflow = false;
}

void Framer::endLine(QList<Command>& out) {
    // An overflowed line yields exactly one overflow command. Lines that are blank after trimming
    // yield nothing, which is how the second half of a CR LF pair disappears.
    if (m_overflow) {
        Command c;
        c.overflow = true;
        out.append(c);
    } else if (!m_text.trimmed().isEmpty()) {
        Command c;
        c.text = m_text;
        out.append(c);
    }
    m_text.clear();
    m_overflow = false;
}

void Framer::abandonBlockHeader() {
    // The header bytes join the text, and the caller does not advance past the current byte, so
    // that byte is looked at again as text. ":A #x" gives the text ":A #x".
    m_text += m_header;
    m_header.clear();
    m_state = State::Text;
}

QList<Command> Framer::push(const QByteArray& bytes) {
    QList<Command> out;
    int i = 0;
    const int n = bytes.size();
    while (i < n) {
        if (m_state == State::BlockData) {
            // m_need is a qint64, so a count of up to nine digits fits; each pass copies as much
            // of the block as this read holds.
            const int take = int(qMin<qint64>(m_need, n - i));
            m_block.append(bytes.constData() + i, take);
            i += take;
            m_need -= take;
            if (m_need == 0) {
                Command c;
                c.text = m_text;
                c.block = m_block;
                c.hasBlock = true;
                out.append(c);
                m_text.clear();
                m_block.clear();
                m_header.clear();
                m_state = State::Text;
            }
            continue;
        }
        const char c = bytes[i];
        if (m_state == State::BlockDigit) {
            if (c >= '1' && c <= '9') {
                m_header += c;
                m_digits = c - '0';
                m_need = 0;
                m_state = State::BlockCount;
                ++i;
            } else {
                abandonBlockHeader(); // looked at again as text
            }
            continue;
        }
        if (m_state == State::BlockCount) {
            if (!isDigit(c)) {
                abandonBlockHeader();
                continue;
            }
            m_header += c;
            m_need = m_need * 10 + (c - '0');
            ++i;
            if (--m_digits == 0) {
                m_block.clear();
                m_state = State::BlockData;
                // A zero count, as in "#10", completes the command at once with empty block data.
                if (m_need == 0) {
                    Command cmd;
                    cmd.text = m_text;
                    cmd.hasBlock = true;
                    out.append(cmd);
                    m_text.clear();
                    m_header.clear();
                    m_state = State::Text;
                }
            }
            continue;
        }
        // Text
        ++i;
        if (isTerminator(c)) {
            endLine(out);
        } else if (c == '#' && !m_overflow && !m_text.trimmed().isEmpty()) {
            m_header = "#";
            m_state = State::BlockDigit;
        } else if (m_text.size() >= kMaxLine) {
            m_overflow = true;
            m_text.clear();
        } else if (!m_overflow) {
            m_text += c;
        }
    }
    return out;
}

} // namespace dovsim
