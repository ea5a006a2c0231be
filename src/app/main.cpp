#include "app/App.h"
#include "platform/DefaultServices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    DefaultServices services;
    App app(services.services());
    app.start();
    return QApplication::exec();
}
