#pragma once

#include <QDialog>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Txslcf;
}

// The mileage bands of the signed-in supplier "行驶里程设定", on the data module's CDS_xslc,
// which the analysis window opens first: 编号 and 行驶里程 edited in the grid, 保存 sends the
// changes, 增加, 编辑 and 删除 change the rows, 关闭 leaves unsaved changes in the dataset.
// A change the server refused stays for a corrected or repeated 保存 until the window closes.
class Txslcf : public QDialog
{
    Q_OBJECT

public:
    explicit Txslcf(Tdm &dm, QWidget *parent = nullptr);
    ~Txslcf() override;

    DataGrid *grid() const;

public slots:
    void BitBtn1Click(); // 保存
    void BitBtn2Click(); // 增加
    void BitBtn3Click(); // 编辑
    void BitBtn4Click(); // 删除

protected:
    void done(int result) override;

private:
    bool save();

    std::unique_ptr<Ui::Txslcf> m_ui;
    Tdm &m_dm;
};
