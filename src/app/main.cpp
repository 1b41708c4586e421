/*
 * Builds the Qt application object and returns runApplication's result as exit code.
 */
#include "app/Startup.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    return ovantu::runApplication(app);
}
