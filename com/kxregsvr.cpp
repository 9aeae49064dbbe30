// kxregsvr: registers or unregisters a component file.
//
//   kxregsvr [/s] <file>        register (DllRegisterServer)
//   kxregsvr /u [/s] <file>     unregister (DllUnregisterServer); "-u" and "-s" work too
//
// Exit codes: 0 done, 1 bad arguments, 3 the file cannot be loaded, 4 an entry point is
// missing, 5 the entry point failed.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "component_library.h"

namespace {

enum Exit { Done = 0, BadArgs = 1, LoadFailed = 3, NoEntry = 4, CallFailed = 5 };

void say(bool silent, FILE* to, const QString& text) {
    if (!silent) std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    bool badSwitch = false;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        const QString flag = a.toLower();
        if (flag == u"/u" || flag == u"-u")
            unregister = true;
        else if (flag == u"/s" || flag == u"-s")
            silent = true;
        else if (a.startsWith(u'-') || (a.size() == 2 && a.startsWith(u'/')))
            badSwitch = true;
        else
            files << a;
    }
    if (badSwitch || files.size() != 1) {
        std::fprintf(stderr, "Usage: kxregsvr [/u] [/s] <component file>\n");
        return BadArgs;
    }

    const QString file = files.front();
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    try {
        const com::ComponentLibrary& lib = com::ComponentLibrary::load(file);
        const com::HRESULT hr = unregister ? lib.unregisterServer() : lib.registerServer();
        if (com::failed(hr)) {
            say(false, stderr,
                QStringLiteral("%1 in %2 failed: %3 (%4)")
                    .arg(QLatin1String(entry), file, com::errorText(hr), com::hexCode(hr)));
            return CallFailed;
        }
        say(silent, stdout, QStringLiteral("%1 in %2 succeeded.").arg(QLatin1String(entry), file));
        return Done;
    } catch (const com::Error& e) {
        say(false, stderr, e.description());
        return e.code() == com::E_PROCNOTFOUND ? NoEntry : LoadFailed;
    }
}
