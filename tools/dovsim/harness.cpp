#include "tools/dovsim/harness.h"

#include "tools/dovsim/station.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>

namespace dovsim {

Harness::Harness(const Options& options) : m_thread(std::make_unique<QThread>()) {
    m_thread->setObjectName("dovsim");
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    run([this, options] { m_station = new Station(options); });
}

Harness::~Harness() {
    run([this] {
        delete m_station;
        m_station = nullptr;
    });
    m_thread->quit();
    m_thread->wait();
    delete m_context; // its thread has ended: safe to delete from here
}

void Harness::run(const std::function<void()>& f) const {
    if (QThread::currentThread() == m_thread.get())
        f();
    else
        QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
}

quint16 Harness::startTcp(quint16 port) {
    quint16 result = 0;
    run([&] {
        result = m_station->startTcp(port);
        if (!result) qWarning().noquote() << "dovsim:" << m_station->errorString();
    });
    return result;
}

QString Harness::startPty() {
    QString result;
    run([&] {
        result = m_station->startPty();
        if (result.isEmpty()) qWarning().noquote() << "dovsim:" << m_station->errorString();
    });
    return result;
}

quint16 Harness::startVxi11(quint16 portmapPort) {
    quint16 result = 0;
    run([&] {
        result = m_station->startVxi11(portmapPort);
        if (!result) qWarning().noquote() << "dovsim:" << m_station->errorString();
    });
    return result;
}

QStringList Harness::commands() const {
    QStringList result;
    run([&] { result = m_station->simulator().commands(); });
    return result;
}

void Harness::clearCommands() {
    run([&] { m_station->simulator().clearCommands(); });
}

void Harness::setFaults(const Faults& faults) {
    run([&] { m_station->simulator().setFaults(faults); });
}

void Harness::withSimulator(const std::function<void(Simulator&)>& f) {
    run([&] { f(m_station->simulator()); });
}

} // namespace dovsim
