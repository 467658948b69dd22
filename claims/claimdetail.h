#pragma once

class ClientDataSet;
class Tdm;

// Opens the detail of the current claim of the list (打开, or a double click on a row):
// nothing while the list is closed, "当前没有记录！" when it is empty; otherwise the claim's
// labour and material lines are loaded and the detail window Tspcxf, made through the
// window registry, is shown modally. With stateCaption the window learns the claim's state
// text. Without a registered detail window (a program that left the claim windows out),
// nothing opens.
void openClaimDetail(Tdm &dm, ClientDataSet &claims, bool stateCaption);

// Loads CDS_gs and CDS_cl for the current claim of the list. A refusal of the server is
// ignored (the detail shows what was loaded); a lost connection still reaches the caller.
void loadClaimLines(Tdm &dm, ClientDataSet &claims);
