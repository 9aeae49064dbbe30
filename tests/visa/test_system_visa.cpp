// The system's VISA library: a stand-in library (built only for the tests) over the simulated
// load serves the resources it lists; our transports serve the rest and take over alone when
// the library cannot be used.
#include "visa_fixture.h"

#include "tools/dovsim/harness.h"
#include "visa/system_visa.h"
#include "visa/visacom.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace visatest;

namespace {

// Filled by collectWarnings while it is the installed handler. SetUp empties it so each test sees
// only its own warnings, and the unusable-library test empties it again for each case.
QStringList g_warnings;

// Keeps only QtWarningMsg texts and does not pass anything on to the previous handler, so while it
// is installed, debug, info and critical messages are dropped and warnings are not printed.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}

class SystemVisa : public ::testing::Test {
  protected:
    // Each test gets its own simulated load on a fresh TCP port, and an ASSERT on port 0 stops the
    // test before any resource name is built from it. The previous handler is saved so that
    // TearDown can put it back.
    void SetUp() override {
        port = sim.startTcp();
        ASSERT_NE(port, 0);
        hideComPorts();
        g_warnings.clear();
        previous = qInstallMessageHandler(collectWarnings);
    }
    // Clearing the variable and reloading here means the next test starts with no library chosen
    // by KX_VISA_LIBRARY, whatever this test loaded.
    void TearDown() override {
        qInstallMessageHandler(previous);
        qunsetenv("KX_VISA_LIBRARY");
        visa::reloadSystemVisa();
    }

    // The variable is set before the reload so that the reload works from the chosen path.
    void useLibrary(const char* path) {
        qputenv("KX_VISA_LIBRARY", path);
        visa::reloadSystemVisa();
    }

    QString socket() const { return QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port); }

    // Returns an empty list when viFindRsrc fails. Otherwise it takes the first name from
    // viFindRsrc and each further name from viFindNext until that stops returning VI_SUCCESS. The
    // count from viFindRsrc is not used.
    QStringList search(const char* expr) {
        Rm rm;
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[VI_FIND_BUFLEN] = {};
        QStringList names;
        if (viFindRsrc(rm.vi, expr, &list, &count, name) < VI_SUCCESS) return names;
        names << QString::fromLatin1(name);
        while (viFindNext(list, name) == VI_SUCCESS)
            names << QString::fromLatin1(name);
        return names;
    }

    QString identify(const QString& resource) {
        visacom::ResourceManager rm;
        visacom::FormattedIO488 io;
        io.SetIO(rm.Open(resource));
        io.WriteString("*IDN?\n");
        return io.ReadString();
    }

    dovsim::Harness sim;
    quint16 port = 0;
    QtMessageHandler previous = nullptr;
};

TEST_F(SystemVisa, LibraryServesItsResourcesBesideOurs) {
    // The stand-in's own state, reached through the same loaded copy.
    void* standin = dlopen(STANDIN_VISA, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(standin, nullptr) << dlerror();
    auto setUp = reinterpret_cast<void (*)(const char*)>(dlsym(standin, "standinSetUp"));
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(standin, "standinCalls"));
    setUp(QString("GPIB0::9::INSTR=%1\n%2=%1\n").arg(port).arg(socket()).toLatin1().constData());
    useLibrary(STANDIN_VISA);
    writeResourceFile({socket(), "DOV0::1::INSTR GPIB0::9::INSTR"});

    ASSERT_NE(visa::systemVisa(), nullptr);
    EXPECT_EQ(visa::systemVisaPath(), STANDIN_VISA);
    // The two lists merged, each name once: the socket is the file's and the library's.
    EXPECT_EQ(search("?*"), QStringList({socket(), "DOV0::1::INSTR", "GPIB0::9::INSTR"}));

    // The library's resource, directly and through an alias, with our formatted I/O on top.
    EXPECT_EQ(identify("GPIB0::9::INSTR"), "KX,DOV7315,SN000001,1.02.5\n");
    // The alias leads to the library's GPIB0::9 resource, which is why the log below counts two
    // opens of that name.
    EXPECT_EQ(identify("DOV0::1::INSTR"), "KX,DOV7315,SN000001,1.02.5\n");
    // Sockets stay with our transport.
    EXPECT_EQ(identify(socket()), "KX,DOV7315,SN000001,1.02.5\n");

    // The library's default manager must be opened once for all three sessions, and no TCPIP name
    // may reach the library.
    const QString log = QString::fromLatin1(calls());
    EXPECT_TRUE(log.startsWith("viOpenDefaultRM\n")) << qPrintable(log);
    EXPECT_EQ(log.count("viOpenDefaultRM"), 1);
    EXPECT_EQ(log.count("viOpen GPIB0::9::INSTR 0\n"), 2);
    EXPECT_EQ(log.count("viWrite *IDN?\n"), 2);
    EXPECT_EQ(log.count("viClose session"), 2);
    EXPECT_FALSE(log.contains("viOpen TCPIP0")) << qPrintable(log);
    EXPECT_TRUE(visa::systemVisaProblem().isEmpty());
    EXPECT_TRUE(g_warnings.isEmpty()) << qPrintable(g_warnings.join('\n'));
    dlclose(standin);
}

TEST_F(SystemVisa, UnusableLibraryGivesOneMessageAndOurTransportsServe) {
    const struct {
        const char* path;
        const char* problem;
    } cases[] = {
        {"/nonexistent/libvisa.so", "/nonexistent/libvisa.so (KX_VISA_LIBRARY) cannot be loaded"},
        {STANDIN_VISA_PARTIAL, "lacks the function viFindNext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        g_warnings.clear();
        useLibrary(c.path);
        writeResourceFile({"DOV0::1::INSTR " + socket(), "GPIB0::9::INSTR " + socket()});
        EXPECT_EQ(search("?*INSTR"), QStringList({"DOV0::1::INSTR", "GPIB0::9::INSTR"}));
        EXPECT_EQ(identify("DOV0::1::INSTR"), "KX,DOV7315,SN000001,1.02.5\n");
        // The second search brings no new warning: the check below wants exactly one warning
        // although the resources were used three times.
        EXPECT_EQ(search("?*INSTR").size(), 2);
        EXPECT_EQ(visa::systemVisa(), nullptr);
        ASSERT_EQ(g_warnings.size(), 1) << qPrintable(g_warnings.join('\n'));
        EXPECT_TRUE(g_warnings[0].contains(c.problem)) << qPrintable(g_warnings[0]);
        EXPECT_TRUE(g_warnings[0].contains("our own transports")) << qPrintable(g_warnings[0]);
    }
}

} // namespace
