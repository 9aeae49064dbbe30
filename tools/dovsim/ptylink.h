#pragma once
// The load on a serial line, played by a pseudo-terminal. A client opens the slave path (e.g.
// /dev/pts/7) like a serial port. The load answers only while the line's baud rate (read from
// the master side, which shares the termios of the pair) equals the configured one; what
// arrives at another rate is discarded, as a real UART would garble it.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace dovsim {

class Simulator;
class Framer;

class PtyLink : public QObject {
    Q_OBJECT
  public:
    PtyLink(Simulator& sim, qint32 baud, QObject* parent = nullptr);
    ~PtyLink() override;

    // Creates the pseudo-terminal; returns the slave path, empty on failure (errorString()).
    QString open();
    void close();
    QString slavePath() const { return m_path; }
    QString errorString() const { return m_error; }
    qint32 baud() const { return m_baud; }
    // The line's current rate as the client set it (0 when unknown).
    qint32 lineBaud() const;

  private:
    void readMaster();
    void writeMaster();
    void send(const QByteArray& bytes);

    Simulator& m_sim;
    qint32 m_baud;
    int m_master = -1;
    int m_slave = -1; // held open so the master never sees a hang-up between clients
    QString m_path;
    QString m_error;
    QByteArray m_pending;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    Framer* m_framer = nullptr;
};

} // namespace dovsim
