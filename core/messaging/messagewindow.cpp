#include "core/messaging/messagewindow.h"

#include "ui_messagewindow.h"

#include "core/connection/datamodule.h"
#include "core/messaging/messagecolumns.h"
#include "core/messaging/messagecompose.h"
#include "core/messaging/messagereply.h"
#include "core/messaging/messagesql.h"
#include "core/shell/rights.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/dateparse.h"
#include "platform/widgets/backgroundopen.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

QString operatorCode()
{
    return signInState().OperatorCode;
}

} // namespace

Tmessagef::Tmessagef(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tmessagef>())
    , m_dm(dm)
    , m_messages(dm.cds_ywxx)
{
    m_ui->setupUi(this);
    setUpGrids();
    connect(m_ui->search_btn, &QToolButton::clicked, this, &Tmessagef::SearchClick);
    connect(m_ui->new_btn, &QToolButton::clicked, this, &Tmessagef::NewClick);
    connect(m_ui->reply_btn, &QToolButton::clicked, this, &Tmessagef::ReplyClick);
    connect(m_ui->delete_btn, &QToolButton::clicked, this, &Tmessagef::DeleteClick);
    connect(m_ui->exit_btn, &QToolButton::clicked, this, &Tmessagef::ExitClick);
    // Only the operator's choices filter: the window's own selections leave the list alone.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tmessagef::TabChange);
    connect(m_ui->direction_cbx, &QComboBox::activated, this, &Tmessagef::FilterChange);
}

Tmessagef::~Tmessagef() = default;

void Tmessagef::setUpGrids()
{
    for (int tab = 0; tab < 3; ++tab) {
        DataGrid *list = grid(tab);
        list->setColumns(messageListColumns());
        list->setCellHook(messageListCellHook);
        list->setReadOnly(true);
        list->setDataSet(m_messages);
        connect(list, &DataGrid::cellDoubleClicked, this, &Tmessagef::ReplyClick);
    }
}

DataGrid *Tmessagef::grid(int tab) const
{
    switch (tab) {
    case 1:
        return m_ui->unanswered_grid;
    case 2:
        return m_ui->answered_grid;
    default:
        return m_ui->all_grid;
    }
}

void Tmessagef::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->showMaximized();
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
                ActivationChange(now.testFlag(Qt::WindowActive));
            });
    }
    ErrorRoute::guard([&] { FormShow(); });
}

void Tmessagef::closeEvent(QCloseEvent *event)
{
    MessageBoxOpen = QStringLiteral("0");
    MessagePollReady = true;
    QWidget::closeEvent(event);
}

void Tmessagef::ActivationChange(bool active)
{
    if (isOpen(MessageBoxOpen))
        MessagePollReady = !active;
}

void Tmessagef::FormShow()
{
    const QDate today = serverDay();
    m_ui->rq_dtp->setDate(QDate(today.year(), today.month(), 1));
    m_ui->rq_dtp2->setDate(today);
    MessageBoxOpen = QStringLiteral("1");
    m_messages->setFiltered(false);
    m_messages->setFilter(QString());
    if (OpenNewMessagesOnly) {
        load(messages::unreadMessagesSql(operatorCode()));
        return;
    }
    load(messages::newestMessagesSql(operatorCode()));
    if (m_messages->isEmpty())
        m_ui->result_lbl->clear();
    else
        m_ui->result_lbl->setText(messages::resultText(m_messages->recordCount()));
    selectAllTab();
    MessagePollReady = false;
}

void Tmessagef::SearchClick()
{
    try {
        m_ui->direction_cbx->setCurrentIndex(0);
        m_messages->setFiltered(false);
        m_messages->setFilter(QString());
        {
            WaitNotice wait(m_ui->wait_pbx, waittext::searching);
            if (!reopenInBackground(*m_messages,
                    messages::messagesBetweenSql(operatorCode(),
                        m_ui->rq_dtp->date().toString(QStringLiteral("yyyyMMdd")),
                        m_ui->rq_dtp2->date().toString(QStringLiteral("yyyyMMdd"))),
                    this))
                return;
        }
        m_ui->result_lbl->setText(messages::resultText(m_messages->recordCount()));
        selectAllTab();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tmessagef::load(const QString &sql)
{
    m_messages->reopen(sql);
}

void Tmessagef::selectAllTab()
{
    const QSignalBlocker quiet(m_ui->PageControl1);
    m_ui->PageControl1->setCurrentIndex(0);
}

void Tmessagef::applyFilter(const QString &filter)
{
    m_messages->setFiltered(false);
    m_messages->setFilter(filter);
    m_messages->setFiltered(!filter.isEmpty());
    m_ui->result_lbl->setText(messages::resultText(m_messages->recordCount()));
}

void Tmessagef::TabChange(int tab)
{
    if (!m_messages->isActive())
        return;
    static const messages::MessageTab tabs[] = { messages::MessageTab::All,
        messages::MessageTab::Unanswered, messages::MessageTab::Answered };
    ErrorRoute::guard([&] { applyFilter(messages::tabFilter(tabs[qBound(0, tab, 2)])); });
}

void Tmessagef::FilterChange(int index)
{
    if (!m_messages->isActive())
        return;
    static const messages::MessageDirection directions[] = { messages::MessageDirection::All,
        messages::MessageDirection::Received, messages::MessageDirection::Sent };
    ErrorRoute::guard([&] {
        applyFilter(messages::directionFilter(directions[qBound(0, index, 2)], operatorCode()));
    });
}

bool Tmessagef::hasMessages() const
{
    return m_messages->isActive() && !m_messages->isEmpty();
}

void Tmessagef::ReplyClick()
{
    if (!hasMessages())
        return;
    // A message that cannot open ends without a message box: the list stays usable.
    try {
        Tzxhff reader(m_dm, this);
        Dialogs::execModal(&reader);
    } catch (...) { }
}

void Tmessagef::NewClick()
{
    try {
        if (!checkOperatorRight(11))
            return;
        Txxhfxf compose(m_dm, this);
        compose.mode = QStringLiteral("xj");
        compose.afterNewMessage = [this] { SearchClick(); };
        Dialogs::execModal(&compose);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tmessagef::DeleteClick()
{
    if (!hasMessages())
        return;
    try {
        const QString recipient = m_messages->fieldByName(QStringLiteral("jsrdm"))->trimmedText();
        const QString sender = m_messages->fieldByName(QStringLiteral("fsrdm"))->trimmedText();
        if (!recipient.isEmpty() && sender != operatorCode())
            return;
        if (!Dialogs::askYesNo(QStringLiteral("警告"), QStringLiteral("你确定要删除选中的记录吗？"),
                DialogIcon::Warning))
            return;
        m_messages->deleteRecord();
        m_messages->applyUpdates(0);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tmessagef::ExitClick()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}
