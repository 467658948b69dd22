#include "core/shell/mainwindowinterface.h"

namespace {
MainWindowInterface *g_mainWindow = nullptr;
}

MainWindowInterface *mainWindow()
{
    return g_mainWindow;
}

void setMainWindow(MainWindowInterface *window)
{
    g_mainWindow = window;
}
