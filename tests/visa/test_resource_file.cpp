// The resource file and the search: aliases, declared sockets, serial ports, order,
// interface names and the report of bad lines.
#include "visa_fixture.h"

#include "visa/resource_table.h"
#include "visa/visa_conf.h"

#include <gtest/gtest.h>

using namespace visatest;

namespace {

// Keeps the table's own order, so comparing the list also checks the order of declaration.
QStringList names(const visa::ResourceTable& table) {
    QStringList out;
    for (const visa::Resource& r : table.resources())
        out << r.name;
    return out;
}

TEST(ResourceFile, BadLinesAreReportedByFileAndLineAndTheOthersStillCount) {
    const QByteArray text = "# the bench\n"
                            "\n"
                            "GPIB0::5::INSTR TCPIP0::127.0.0.1::5025::SOCKET\n"
                            "GPIB0::6::INSTR TCPIP0::127.0.0.1::5025::SOCKET extra\n"
                            "DOV0::1::INSTR ASRL3::INSTR   # the load on COM3\n"
                            "GPIB0::7::INSTR GPIB0::8::INSTR\n"
                            "ASRL4::INSTR TCPIP0::127.0.0.1::5025::SOCKET\n"
                            "not-a-name TCPIP0::127.0.0.1::5025::SOCKET\n"
                            "   tcpip::10.0.0.2::5025::socket\n"
                            "gpib0::5::instr ASRL1::INSTR\n"
                            "TCPIP0::10.0.0.3::99999::SOCKET\n";
    const visa::ResourceTable table = visa::ResourceTable::parse(text, "/etc/visa.conf");

    EXPECT_EQ(names(table),
              QStringList({"GPIB0::5::INSTR", "DOV0::1::INSTR", "TCPIP0::10.0.0.2::5025::SOCKET"}));
    const QStringList problems = table.problems();
    ASSERT_EQ(problems.size(), 6) << problems.join('\n').toStdString();
    // Problems come in file order, each prefixed with the path passed to parse, then ":line:".
    const char* where[] = {":4:", ":6:", ":7:", ":8:", ":10:", ":11:"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(problems[i].startsWith(QString("/etc/visa.conf") + where[i]))
            << problems[i].toStdString();
        EXPECT_TRUE(problems[i].endsWith("line ignored")) << problems[i].toStdString();
    }
    EXPECT_TRUE(problems[4].contains("declared twice"));

    // The lookup ignores case. The alias keeps its own interface name, while its target is held
    // separately: a canonical socket name here, and serial port number 3 for the ASRL3 target of
    // DOV0.
    const visa::Resource* gpib = table.find("gpib0::5::instr");
    ASSERT_NE(gpib, nullptr);
    EXPECT_EQ(gpib->interfaceName, "GPIB0");
    EXPECT_EQ(gpib->target.canonical, "TCPIP0::127.0.0.1::5025::SOCKET");
    EXPECT_EQ(table.find("DOV0::1::INSTR")->interfaceName, "DOV0");
    EXPECT_EQ(table.find("DOV0::1::INSTR")->target.serialPort, 3);
}

TEST(ResourceFile, ReadingItReportsProblemsAndAMissingFileDeclaresNothing) {
    Rm none;
    // With no resource file written yet, opening a manager leaves the problem report empty.
    EXPECT_TRUE(visa::resourceFileProblems().isEmpty());

    writeResourceFile({"GPIB0::5::INSTR TCPIP0::127.0.0.1::5025::SOCKET", "GPIB0::5::INSTR"});
    Rm rm;
    const QStringList problems = visa::resourceFileProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(visa::resourceFilePath() + ":2: "));
}

TEST(ResourceSearch, ListsDeclaredResourcesInFileOrderThenSerialPorts) {
    Pty com2, com7;
    ASSERT_TRUE(com2.ok() && com7.ok());
    hideComPorts();
    // COM7 is linked before COM2, and COM9 points to a path that does not exist.
    linkComPort(7, com7.slavePath());
    linkComPort(2, com2.slavePath());
    linkComPort(9, "/nonexistent/tty"); // a port that is not there is not listed
    writeResourceFile({"TCPIP0::10.1.2.3::5025::SOCKET",
                       "GPIB0::5::INSTR TCPIP::10.1.2.4::5025::SOCKET",
                       "DOV0::1::INSTR ASRL7::INSTR", "ASRL7::INSTR"});
    Rm rm;

    // Collects the first description, then calls viFindNext until it fails. It checks that the
    // number found equals the count given, and that an exhausted list keeps answering RSRC_NFOUND.
    // A failed search returns one "status N" entry, so the mismatch shows the code.
    const auto search = [&](const char* expr) {
        QStringList found;
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar desc[VI_FIND_BUFLEN];
        const ViStatus st = viFindRsrc(rm.vi, expr, &list, &count, desc);
        if (st < VI_SUCCESS) return QStringList({QString("status %1").arg(st)});
        found << desc;
        while (viFindNext(list, desc) == VI_SUCCESS)
            found << desc;
        EXPECT_EQ(found.size(), qsizetype(count));
        EXPECT_EQ(viFindNext(list, desc), VI_ERROR_RSRC_NFOUND);
        viClose(list);
        return found;
    };
    // Worked order: the socket on the first line fails "?*INSTR"; GPIB0 and DOV0 follow in file
    // order; ASRL7 sits at its place in the file and appears once, although it is also a present
    // port; ASRL2 exists only as a port and comes after the declared resources; ASRL9 is absent.
    EXPECT_EQ(search("?*INSTR"),
              QStringList({"GPIB0::5::INSTR", "DOV0::1::INSTR", "ASRL7::INSTR", "ASRL2::INSTR"}));
    EXPECT_EQ(search("?*"), QStringList({"TCPIP0::10.1.2.3::5025::SOCKET", "GPIB0::5::INSTR",
                                         "DOV0::1::INSTR", "ASRL7::INSTR", "ASRL2::INSTR"}));
    EXPECT_EQ(search("ASRL?*"), QStringList({"ASRL7::INSTR", "ASRL2::INSTR"}));
    EXPECT_EQ(search("gpib0::5::instr"), QStringList({"GPIB0::5::INSTR"}));

    // The outputs are preset to other values, so the checks below prove that a search finding
    // nothing resets them: list to VI_NULL, count to 0, description to empty.
    ViFindList list = 123;
    ViUInt32 count = 99;
    ViChar desc[VI_FIND_BUFLEN] = "x";
    EXPECT_EQ(viFindRsrc(rm.vi, "USB?*", &list, &count, desc), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(list, VI_NULL);
    EXPECT_EQ(count, 0u);
    EXPECT_STREQ(desc, "");
    // A malformed expression gives INV_EXPR rather than "nothing found"; "*INSTR" opens with a
    // quantifier. An unknown manager handle gives INV_OBJECT.
    EXPECT_EQ(viFindRsrc(rm.vi, "*INSTR", &list, &count, desc), VI_ERROR_INV_EXPR);
    EXPECT_EQ(viFindRsrc(rm.vi, "", &list, &count, desc), VI_ERROR_INV_EXPR);
    EXPECT_EQ(viFindRsrc(0xDEAD, "?*", &list, &count, desc), VI_ERROR_INV_OBJECT);
}

TEST(ResourceSearch, OpeningReportsUnknownAndMalformedNames) {
    writeResourceFile({"GPIB0::5::INSTR TCPIP0::127.0.0.1::1::SOCKET"});
    hideComPorts();
    Rm rm;
    // Preset so the next check shows that a failed open writes VI_NULL.
    ViSession vi = 77;
    EXPECT_EQ(viOpen(rm.vi, "GPIB0::9::INSTR", VI_NO_LOCK, 1, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(vi, VI_NULL);
    // A string that does not parse as a resource name gives INV_RSRC_NAME. Well-formed names that
    // are not declared, or whose serial port is absent after hideComPorts, give RSRC_NFOUND.
    EXPECT_EQ(viOpen(rm.vi, "no resource", VI_NO_LOCK, 1, &vi), VI_ERROR_INV_RSRC_NAME);
    EXPECT_EQ(viOpen(rm.vi, "ASRL15::INSTR", VI_NO_LOCK, 1, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm.vi, "ASRL0::INSTR", VI_NO_LOCK, 1, &vi), VI_ERROR_RSRC_NFOUND);
    // 0x40 is used with a declared name, so only the access mode can cause the failure.
    EXPECT_EQ(viOpen(rm.vi, "GPIB0::5::INSTR", 0x40, 1, &vi), VI_ERROR_INV_ACC_MODE);
    EXPECT_EQ(viOpen(0xDEAD, "GPIB0::5::INSTR", VI_NO_LOCK, 1, &vi), VI_ERROR_INV_OBJECT);
}

} // namespace
