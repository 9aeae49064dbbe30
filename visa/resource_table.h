#pragma once
// The resources a resource manager knows: those declared in the resource file, in file
// order, then the USB-TMC instruments and the serial ports that exist.
#include "transport.h"

#include <QList>
#include <QStringList>

namespace visa {

struct Resource {
    QString name;          // as declared, or the canonical name of a serial port
    QString interfaceName; // of the name itself: "GPIB0" for an alias GPIB0::5::INSTR
    ViUInt16 interfaceType = 0;
    ViUInt16 board = 0;
    const TransportDriver* driver = nullptr;
    Address target; // what the name opens
};

class ResourceTable {
  public:
    // Reads the resource file (recording its problems) and adds the USB-TMC instruments and
    // ASRL1..ASRL16 whose device exists and that the file did not declare.
    static ResourceTable load();
    // Parses file text; problems name path and line. Serial ports are not added.
    static ResourceTable parse(const QByteArray& text, const QString& path);

    const QList<Resource>& resources() const { return resources_; }
    const QStringList& problems() const { return problems_; }
    const Resource* find(const QString& name) const;

  private:
    void addLine(const QString& line, const QString& where);

    QList<Resource> resources_;
    QStringList problems_;
};

// Resolves a name for viOpen: a known resource, or any name a transport driver takes.
// Returns VI_SUCCESS, VI_ERROR_RSRC_NFOUND (a well-formed name nobody serves) or
// VI_ERROR_INV_RSRC_NAME.
ViStatus resolveResource(const ResourceTable& table, const QString& name, Resource* out);

// Parses "<letters><board>::..." into the interface name ("GPIB0"); false when the name is
// not of that form.
bool parseInterface(const QString& name, QString* interfaceName, ViUInt16* type, ViUInt16* board);

} // namespace visa
