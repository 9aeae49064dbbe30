#pragma once
// Fixture of the settings panel's tests against the simulated load: a VISA connection with a
// short command period, and a channel list set by the test, so that choosing an entry is a
// channel change whatever the connection's own set-up chose.
#include "ctrl_fixture.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QThread>

#include <string>
#include <vector>

namespace ctrltest {

// Commands as standard strings, which a failing comparison prints readably.
inline std::vector<std::string> cmds(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

class PanelFixture : public CtrlFixture {
  protected:
    // Connects over VISA and puts the given entries into the channel list, none chosen.
    void connectWithChannels(const QStringList& entries = {"CH1-7363", "CH2-7363", "CH3-7341",
                                                           "CH4-7341"}) {
        ASSERT_TRUE(connectVisa());
        setChannels(entries);
        clearReceived();
        clearBoxes();
    }

    void setChannels(const QStringList& entries) {
        QSignalBlocker quiet(ui().cmbChannel);
        ui().cmbChannel->clear();
        ui().cmbChannel->addItems(entries);
        ui().cmbChannel->setCurrentIndex(-1);
    }

    // Chooses channel entry `index` as the operator does (a change runs its handler); the
    // entry is first unchosen without running anything, so that every call is a change.
    void chooseChannel(int index) {
        {
            QSignalBlocker quiet(ui().cmbChannel);
            ui().cmbChannel->setCurrentIndex(-1);
        }
        ui().cmbChannel->setCurrentIndex(index);
    }

    // The commands received, once there are at least n: a setting has no reply, so the load
    // may still be reading the last one when the control goes on (bounded wait).
    // With a filter, only the commands that contain it count and are returned.
    QStringList receivedAtLeast(qsizetype n, const QString& filter = QString()) {
        const QDeadlineTimer deadline(10000);
        QStringList got = received().filter(filter);
        while (got.size() < n && !deadline.hasExpired()) {
            QThread::msleep(5);
            got = received().filter(filter);
        }
        return got;
    }

    // A setting of the simulated load, stored as given (also a value that the load itself
    // would never store); channel 0 is the current channel.
    void loadSets(const QString& header, const QString& value, int channel = 0) {
        sim().withSimulator([&](dovsim::Simulator& s) { s.setValue(header, value, channel); });
    }
    QString loadValue(const QString& header, int channel = 0) {
        QString v;
        sim().withSimulator([&](dovsim::Simulator& s) { v = s.value(header, channel); });
        return v;
    }

    // The commands received from `from` (included) up to the first `to` after it (excluded);
    // all of the rest when `to` does not follow.
    static QStringList between(const QStringList& all, const QString& from, const QString& to) {
        const qsizetype start = all.indexOf(from);
        if (start < 0) return {};
        qsizetype end = all.indexOf(to, start + 1);
        if (end < 0) end = all.size();
        return all.mid(start, end - start);
    }
};

} // namespace ctrltest
