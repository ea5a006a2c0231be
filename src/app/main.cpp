#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/DefaultServices.h"
#include "platform/QtJapanese.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> exitCode = CommandLine::handle(argc, argv)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    DefaultServices services;
    App app(services.services());
    app.start();
    return QApplication::exec();
}
