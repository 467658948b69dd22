#pragma once

#include <QDialog>

class ClientDataSet;

// The purchaser card "采购员维护": the current row of the purchaser list, one read-only box
// for each list column under the column's title, and 退出. It opens with the focus on its
// panel.
class Tcgywhxbf : public QDialog
{
    Q_OBJECT

public:
    Tcgywhxbf(ClientDataSet *rows, QWidget *parent = nullptr);
};
