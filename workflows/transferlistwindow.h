#pragma once

#include "core/shell/windowregistry.h"

#include <QWidget>

#include <memory>

class ClientDataSet;
class DataGrid;
class Tdm;

namespace Ui {
class Ttsscxqdbgl_f;
}

// The special-market transfer list "特殊市场需求调拨": the transfers whose cost the signed-in
// supplier bears, searched at once on showing (this month's creation dates) and on 检索, on
// five state tabs, exported to an Excel workbook, and opened one at a time in the read-only
// viewer "Ttsscxqdb_f". Its connection, the providers of its three datasets and a query
// prefix come from the creation call (WindowArguments: texts 0 to 2 the providers, 3 the
// role, 4 to 8 five texts of which the last is the prefix). It frees itself when closed.
class Ttsscxqdbgl_f : public QWidget
{
    Q_OBJECT

public:
    Ttsscxqdbgl_f(Tdm &dm, const WindowArguments &arguments, QWidget *parent = nullptr);
    ~Ttsscxqdbgl_f() override;

    ClientDataSet *tsscxqdb_cds = nullptr; // also the data source tsscxqdb_ds
    ClientDataSet *tsscxqdb_cl_cds = nullptr; // also the data source tsscxqdb_cl_ds
    ClientDataSet *CDS_tmp = nullptr;

    // The grid of tab n, 1 (" 所有") to 5 (已结算).
    DataGrid *grid(int tab) const;
    // Put in front of every query that reads transfers or their lines.
    const QString &queryPrefix() const { return m_prefix; }
    // What the creation call passed that this window only keeps.
    const QString &role() const { return m_role; }
    const QStringList &texts() const { return m_texts; }
    int number() const { return m_number; }

public slots:
    void FormShow();
    void search_btnClick();
    void open_btnClick();
    void dc_btnClick();
    void PageControl1Change();
    void stationDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();

    std::unique_ptr<Ui::Ttsscxqdbgl_f> m_ui;
    Tdm &m_dm;
    RemoteConnection *m_connection;
    QStringList m_providers;
    QString m_role;
    QStringList m_texts;
    int m_number;
    QString m_prefix;
};
