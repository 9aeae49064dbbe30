#pragma once
// Fixture of the control's tests: a DOVCtrl made in-process, the simulated load on a thread of
// its own, reached as a VISA resource over TCP or as a serial port over a pseudo-terminal, and
// a recorder for the control's message boxes (answered OK).
#include "device/control/dovctrl.h"
#include "platform/msgbox.h"
#include "tools/dovsim/harness.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace ctrltest {

// Lists as standard strings, which a failing comparison prints readably.
using Strings = std::vector<std::string>;

inline Strings strs(const QStringList& list) {
    Strings out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

inline Strings itemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return strs(items);
}

inline Strings itemsOf(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return strs(items);
}

class CtrlFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The control, created on first use.
    kxdevice::DOVCtrl& ctrl();
    // The live-object count of the control's library (made with the control).
    com::ModuleCounter& counter() { return *counter_; }
    DOVCtrlForm& ui() { return ctrl().form(); }

    // The simulated load, created on first use with `options` (set them before).
    dovsim::Harness& sim();
    dovsim::Options options;

    // Declares the simulated load in the resource file as "GPIB0::5::INSTR" (an alias of its
    // TCP socket) and returns that name. Every COM port is hidden from the search.
    QString declareVisaLoad();
    // Makes the simulated load's pseudo-terminal serial port n (COMn); the other ports are
    // hidden. Returns n.
    int declareSerialLoad(int n = 3);

    // Connects through the automatic VISA search (the command period set short first).
    // Returns the connected state.
    bool connectVisa(int periodMs = 20);
    // Connects through the serial search with the load on COM3 at its rate. The search's
    // probe waits are shortened through the sleep hook (a hook set before is removed).
    bool connectSerial(int periodMs = 20);

    // "Cmd Period(ms):" (the wait after each command) in ms.
    void setPeriod(int ms);

    // Commands the load received since the last clear.
    QStringList received() const;
    void clearReceived();

    // Message boxes shown since the last clear.
    QList<kx::MsgBoxRecord> boxes() const;
    QStringList boxTexts() const;
    void clearBoxes();

  private:
    std::unique_ptr<com::ModuleCounter> counter_;
    kxdevice::DOVCtrl* ctrl_ = nullptr;
    std::unique_ptr<dovsim::Harness> sim_;
};

} // namespace ctrltest
