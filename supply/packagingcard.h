#pragma once

#include <QDialog>

class ClientDataSet;

// The packaging card "包装信息": the current row of the packaging list in read-only boxes.
// The boxes 生产物料号 and 气泡袋 show nothing. 退出 cancels any change of the list's row
// and closes the card.
class Tbzxxptxjf : public QDialog
{
    Q_OBJECT

public:
    Tbzxxptxjf(ClientDataSet *packaging, QWidget *parent = nullptr);

public slots:
    void BitBtn1Click(); // 退出

private:
    ClientDataSet *m_packaging;
};
