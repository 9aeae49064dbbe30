// DOVControl: the main window FormDOV is the program's start object. Creating it creates the
// control; its load opens the database and shows the Control page. When either fails, the
// message has been shown and the program ends without a window.
#include <QApplication>

#include "mainwindow/formdov.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DOVControl"));

    std::unique_ptr<FormDOV> window = FormDOV::Start();
    if (!window) return 1;
    window->show();
    return app.exec();
}
