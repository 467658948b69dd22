#pragma once

#include <QString>

class ClientDataSet;
class RemoteConnection;

// What the sign-in and the password routines take of the data module: its connection (for
// the routines' own DSP_tmp datasets and the server methods), CDS_tmp and CDS_czgl, and the
// address of the connected server. The start sequence fills it from the data module.
struct SignInServer
{
    RemoteConnection *connection = nullptr;
    ClientDataSet *tmp = nullptr; // CDS_tmp
    ClientDataSet *operators = nullptr; // CDS_czgl
    QString serverAddress;
    QString httpPort;
};
