#pragma once
// The resource file: further resources for the search, one a line.
//
//   # comment
//   TCPIP0::192.168.0.20::5025::SOCKET          a socket resource the search should list
//   GPIB0::5::INSTR TCPIP0::192.168.0.20::1234::SOCKET   an alias and the resource it stands for
//   DOV0::1::INSTR ASRL3::INSTR
//
// A resource named alone must be one that a transport serves: a socket, a LAN or USB-TMC
// instrument, a serial port, or a resource of the system's VISA library; an alias is any other
// VISA-style name (letters, an optional board number, then "::" fields) and stands for one
// such resource. An alias keeps its own interface
// name (VI_ATTR_INTF_INST_NAME "GPIB0", "DOV0"). A line that cannot be used is reported and
// skipped; the other lines still count.
#include <QString>
#include <QStringList>

namespace visa {

// $KX_VISA_CONF, else <configuration folder>/visa.conf. A missing file declares nothing.
QString resourceFilePath();

// The problems found the last time the resource file was read (by viOpenDefaultRM or a
// visacom::ResourceManager), each as "<file>:<line>: <what is wrong>". Each problem is
// also given to qWarning when it is found.
QStringList resourceFileProblems();

} // namespace visa
