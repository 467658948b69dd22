#include "supply/orderfinddialog.h"
#include "ui_orderfinddialog.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"
#include "supply/ordercodes.h"

Tddczf::Tddczf(ClientDataSet &orders, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Tddczf>())
    , m_orders(orders)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tddczf::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Tddczf::~Tddczf() = default;

void Tddczf::BitBtn1Click()
{
    ErrorRoute::guard([this] {
        if (m_orders.isActive()) {
            const QString filter = m_orders.filter();
            m_orders.setFiltered(false);
            m_orders.setFilter(orderFindFilter(filter, m_ui->Edit1->text()));
            m_orders.setFiltered(true);
        }
    });
    accept();
}
