/*
 * Builds the table of resources a resource manager serves and resolves the names given to viOpen.
 * load() chooses the file path and hands the text to parse(), which passes each line to addLine().
 * addLine() matches the target with findDriver() and an optional alias with parseInterface().
 * load() then adds the USB-TMC instruments and the existing serial ports that the table does not
 * already name. The problems found are kept on the table and copied into a file-wide list, so
 * resourceFileProblems() returns those of the latest load().
 */
#include "resource_table.h"

#include "platform/folders.h"
#include "visa_conf.h"

#include <QFile>
#include <QRegularExpression>

namespace visa {

namespace {

// load() adds only the serial ports from ASRL1 up to this number.
constexpr int kSearchedSerialPorts = 16;

// Replaced by each load(); parse() alone leaves it as it was.
QStringList g_lastProblems;

// Takes the upper-cased prefix from parseInterface(). A prefix not in the list gives 0, which
// addLine() replaces with the target's own type.
ViUInt16 interfaceTypeOf(const QString& prefix) {
    static const struct {
        const char* prefix;
        ViUInt16 type;
    } known[] = {
        {"GPIB", VI_INTF_GPIB},   {"VXI", 2}, {"GPIB-VXI", 3}, {"ASRL", VI_INTF_ASRL}, {"PXI", 5},
        {"TCPIP", VI_INTF_TCPIP}, {"USB", 7}};
    for (const auto& k : known) {
        if (prefix == QLatin1String(k.prefix)) return k.type;
    }
    return 0;
}

// Names the resource by its canonical address, so a resource without an alias reports the target's
// own interface, type and board.
Resource direct(const Address& address, const TransportDriver* driver) {
    Resource r;
    r.name = address.canonical;
    r.interfaceName = address.interfaceName;
    r.interfaceType = address.interfaceType;
    r.board = address.board;
    r.driver = driver;
    r.target = address;
    return r;
}

} // namespace

// A non-empty KX_VISA_CONF replaces the default visa.conf in the configuration folder.
QString resourceFilePath() {
    const QString explicitPath = QString::fromLocal8Bit(qgetenv("KX_VISA_CONF"));
    return explicitPath.isEmpty() ? kx::configFolder() + "/visa.conf" : explicitPath;
}

QStringList resourceFileProblems() {
    return g_lastProblems;
}

bool parseInterface(const QString& name, QString* interfaceName, ViUInt16* type, ViUInt16* board) {
    // Letters, up to four board digits, then at least one "::" field, either bracketed or free of
    // ':', spaces and brackets. For "gpib0::5::INSTR" this gives prefix "GPIB", board 0 and
    // "GPIB0". With no digits the board is 0, so "GPIB::5" also gives "GPIB0".
    static const QRegularExpression re(R"(^([A-Za-z]+)(\d{0,4})(::(\[[^\]\s]+\]|[^:\s\[\]]+))+$)");
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    const QString prefix = m.captured(1).toUpper();
    *board = static_cast<ViUInt16>(m.captured(2).toUInt());
    *interfaceName = prefix + QString::number(*board);
    *type = interfaceTypeOf(prefix);
    return true;
}

// Case-insensitive, first match in table order.
const Resource* ResourceTable::find(const QString& name) const {
    for (const Resource& r : resources_) {
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) return &r;
    }
    return nullptr;
}

// One field is a resource name, and two fields are an alias followed by its target. where is
// "path:line" and prefixes every problem reported.
void ResourceTable::addLine(const QString& line, const QString& where) {
    QStringList fields = line.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
    // A field that starts with '#' starts a comment.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // '#' counts only at the start of a whitespace-separated field; "a#b" stays one field.
        if (fields[i].startsWith('#')) {
            fields = fields.mid(0, i);
            break;
        }
    }
    if (fields.isEmpty()) return;
    const auto report = [&](const QString& what) {
        problems_ << QString("%1: %2; line ignored").arg(where, what);
        qWarning("VISA resource file %s", qUtf8Printable(problems_.last()));
    };
    if (fields.size() > 2) {
        report(QString("expected a resource name or an alias and a resource name, found %1 "
                       "fields")
                   .arg(fields.size()));
        return;
    }
    Address target;
    const TransportDriver* driver = findDriver(fields.last(), &target);
    if (!driver) {
        report(QString("\"%1\" is not a socket (TCPIP<board>::<host>::<port>::SOCKET), a LAN "
                       "instrument (TCPIP<board>::<host>[::<device>]::INSTR), a USB instrument "
                       "(USB<board>::<vendor>::<product>::<serial>[::<interface>]::INSTR), a "
                       "serial port (ASRL<n>::INSTR) or a resource of the system's VISA library")
                   .arg(fields.last()));
        return;
    }
    Resource r = direct(target, driver);
    if (fields.size() == 2) {
        Address ignored;
        // An alias that a driver would itself accept as a name is refused, so an alias never hides
        // a resource that is served under that name.
        if (findDriver(fields.first(), &ignored, false)) {
            report(QString("the alias \"%1\" is itself the name of a resource that we serve")
                       .arg(fields.first()));
            return;
        }
        if (!parseInterface(fields.first(), &r.interfaceName, &r.interfaceType, &r.board)) {
            report(QString("the alias \"%1\" is not a resource name such as GPIB0::5::INSTR")
                       .arg(fields.first()));
            return;
        }
        // The alias still gives the interface name and the board; only an unknown alias prefix
        // takes the target's type.
        if (r.interfaceType == 0) r.interfaceType = target.interfaceType;
        r.name = fields.first();
    }
    // The check is case-insensitive and applies to the alias or the canonical name, so the first
    // declaration is kept.
    if (find(r.name)) {
        report(QString("\"%1\" is declared twice").arg(r.name));
        return;
    }
    resources_ << r;
}

ResourceTable ResourceTable::parse(const QByteArray& text, const QString& path) {
    ResourceTable table;
    // Lines are split only at '\n'; trimmed() removes a trailing '\r'. Skipped lines still count,
    // so line numbers match the file, starting at 1.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        table.addLine(line, QString("%1:%2").arg(path).arg(i + 1));
    }
    return table;
}

ResourceTable ResourceTable::load() {
    const QString path = resourceFilePath();
    ResourceTable table;
    QFile file(path);
    // A missing file is not a problem and yields an empty table. A file that cannot be read
    // records one problem.
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            table = parse(file.readAll(), path);
        } else {
            table.problems_ << QString("%1: cannot be read (%2)").arg(path, file.errorString());
            qWarning("VISA resource file %s", qUtf8Printable(table.problems_.last()));
        }
    }
    // find() compares names, so an instrument that the file declares only under an alias is still
    // added under its canonical name.
    for (const QString& name : usbtmcResources()) {
        Address address;
        const TransportDriver* driver = findDriver(name, &address, false);
        if (driver && !table.find(address.canonical)) table.resources_ << direct(address, driver);
    }
    for (int n = 1; n <= kSearchedSerialPorts; ++n) {
        Address address;
        const TransportDriver* driver = findDriver(QString("ASRL%1::INSTR").arg(n), &address);
        if (driver && serialDeviceExists(n) && !table.find(address.canonical))
            table.resources_ << direct(address, driver);
    }
    // Set after the automatic additions, which report nothing, so these are the file's problems
    // only.
    g_lastProblems = table.problems_;
    return table;
}

// The trimmed name is looked up in the table first, so aliases and declared names come before
// drivers. When nothing serves the name, a well-formed one such as "GPIB0::5::INSTR" gives
// VI_ERROR_RSRC_NFOUND, and "foo" gives VI_ERROR_INV_RSRC_NAME.
ViStatus resolveResource(const ResourceTable& table, const QString& name, Resource* out) {
    if (const Resource* known = table.find(name.trimmed())) {
        *out = *known;
        return VI_SUCCESS;
    }
    Address address;
    if (const TransportDriver* driver = findDriver(name.trimmed(), &address)) {
        *out = direct(address, driver);
        return VI_SUCCESS;
    }
    QString interfaceName;
    ViUInt16 type = 0, board = 0;
    return parseInterface(name.trimmed(), &interfaceName, &type, &board) ? VI_ERROR_RSRC_NFOUND
                                                                         : VI_ERROR_INV_RSRC_NAME;
}

} // namespace visa
