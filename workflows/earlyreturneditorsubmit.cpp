// The editor's fourth button: the submission with its automatic approval, and the
// confirmation of a shipped request.
#include "workflows/earlyreturneditor.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/services/logfiles.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/trim.h"
#include "workflows/datasetqueries.h"
#include "workflows/earlyreturnlistwindow.h"
#include "workflows/earlyreturnsubmission.h"

#include <QLineEdit>
#include <QToolButton>

using datamodule::sqlQuoted;
using workflowqueries::openQuery;
using workflowqueries::requestWhere;
using workflowqueries::trimmedField;

namespace {

const QString kWarning = QStringLiteral("警告");

// Thrown where a step of the approval failed after its message was shown.
struct StepFailed
{
};

} // namespace

void TForm_tqfj::submitClick()
{
    ErrorRoute::guard([this] {
        if (button(QStringLiteral("submit_btn"))->text() == QStringLiteral("确认"))
            confirm();
        else
            submit();
    });
}

void TForm_tqfj::submit()
{
    if (!Dialogs::askYesNo(QStringLiteral("警告信息"),
            QStringLiteral("确定提交该提前返件信息吗？             "), DialogIcon::Question,
            DialogButton::No))
        return;
    const QString station
        = text::Trim(static_cast<QLineEdit *>(control(QStringLiteral("fwzh")))->text());
    const QString number
        = text::Trim(static_cast<QLineEdit *>(control(QStringLiteral("sqdh")))->text());
    const QString where = requestWhere(station, number);
    ClientDataSet &command = *m_list.CDS_tmp;
    openQuery(command, QStringLiteral("select bjzzcdm from gzd") + where);
    if (command.isEmpty() || trimmedField(command, "bjzzcdm") != text("bjzzcdm"))
        return Dialogs::warning(
            kWarning, QStringLiteral("部件厂代码与关联的索赔单部件厂代码不一致！   "));

    QList<earlyreturn::RequestLine> lines;
    QStringList parts;
    const int flag = m_lines->fieldByName(QStringLiteral("tqfjbz"))->index();
    const int name = m_lines->fieldByName(QStringLiteral("clmc"))->index();
    const int part = m_lines->fieldByName(QStringLiteral("clh"))->index();
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        lines.append({ m_lines->textAt(row, flag), m_lines->textAt(row, name) });
        parts.append(text::Trim(m_lines->textAt(row, part)));
    }
    const earlyreturn::LinesCheck check = earlyreturn::checkRequestLines(lines, text("dflx"));
    using Outcome = earlyreturn::LinesCheck::Outcome;
    if (check.outcome == Outcome::NoneTicked || check.outcome == Outcome::AllMustBeTicked)
        return Dialogs::warning(kWarning, check.message);
    if (check.outcome == Outcome::AskAboutUnticked
        && !Dialogs::askYesNo(QStringLiteral("提示！"), check.message, DialogIcon::Question))
        return;
    for (const QString &clh : parts) {
        openQuery(command,
            QStringLiteral("select clh from gzdcl") + where
                + QStringLiteral(" and clh=%1").arg(sqlQuoted(clh)));
        if (command.isEmpty())
            return Dialogs::warning(
                kWarning, QStringLiteral("材料号与关联的索赔单材料号不一致！   "));
    }
    openQuery(command, QStringLiteral("select count(*) as n from gzdcl") + where);
    if (command.fieldByName(QStringLiteral("n"))->asInteger() != m_lines->recordCount())
        return Dialogs::warning(
            kWarning, QStringLiteral("材料数量与关联的索赔单材料数量不一致！   "));
    const std::pair<const char *, const char *> required[]
        = { { "yjdz", "邮寄地址不能为空！   " }, { "shdw", "收货单位不能为空！   " },
              { "yjfy", "邮寄费用不能为空！   " }, { "sjrmc", "收货人不能为空！   " },
              { "dflb", "调返类别不能为空！   " }, { "lxdh", "联系电话不能为空！   " } };
    for (const auto &[field, message] : required)
        if (text(field).isEmpty()) {
            Dialogs::warning(kWarning, QString::fromUtf8(message));
            control(QString::fromLatin1(field))->setFocus();
            return;
        }

    try {
        m_header->setReadOnly(false);
        setField("zt", QStringLiteral("1"));
        setField("sqrq", signInState().ServerDate.toString());
        m_header->post();
        if (m_header->applyUpdates(0) != 0) {
            // Refused: the request stays unsubmitted, as the server holds it.
            m_header->cancelUpdates();
            Dialogs::warning(kWarning, QStringLiteral("提交失败，请重试！   "));
            refreshDisplay();
            return;
        }
    } catch (const std::exception &) {
        m_header->cancelUpdates();
        WriteExeLog(QStringLiteral("提交提前返件时出错：")
            + ErrorRoute::messageOf(std::current_exception()));
        Dialogs::warning(kWarning, QStringLiteral("提交失败，请重试！   "));
        return;
    }
    Dialogs::information(QStringLiteral("提示"), QStringLiteral("提交成功！   "));
    autoApprove();
    refreshDisplay();
}

void TForm_tqfj::autoApprove()
{
    const SignInState &state = signInState();
    const QString station = text("fwzh");
    const QString number = text("sqdh");
    const QString plant = text("fc");
    const QString returnClass = text("dflb");
    const QString where = requestWhere(station, number);
    ClientDataSet &command = *m_list.CDS_tmp;
    try {
        m_header->setReadOnly(false);
        m_header->edit();
        openQuery(*m_lines, QStringLiteral("select * from tqfjcl") + where);
        setField("zt", QStringLiteral("2"));
        setField("spbz", QStringLiteral("1"));
        setField("sprmc", state.OperatorName);
        setField("sprq", state.ServerDate.toString());
        setField("spsm", earlyreturn::approvalNote());
        earlyreturn::CalcShipment(*m_header, *m_lines, QStringLiteral("tqfjbz"), command);
        m_header->post();
        if (applyUpdates({ m_header, m_lines }, 0) != 0) {
            revertPending();
            Dialogs::warning(kWarning, QStringLiteral("自动审批提前返件失败，请重试！   "));
            return;
        }
        earlyreturn::AddStationReminder(station,
            QStringLiteral("贵站有一张单据保修件需提前调返，请24小时内发运！"), state.SupplierName,
            state.OperatorName, state.ServerDate.toString(), command);
        try {
            openQuery(command,
                QStringLiteral("exec pro_UpTqfjbz %1, %2, '1'")
                    .arg(sqlQuoted(station), sqlQuoted(number)));
            if (command.isEmpty() || trimmedField(command, "zt") == QLatin1String("0"))
                throw StepFailed();
        } catch (...) {
            Dialogs::warning(kWarning, QStringLiteral("更新索赔单不返件标志失败，请重试！   "));
            return;
        }
        if (returnClass != QStringLiteral("紧急调返"))
            return;
        try {
            command.close();
            command.setCommandText(QStringLiteral("exec proc_yfsc_tqfj %1, %2, %3, %4")
                                       .arg(sqlQuoted(station), sqlQuoted(plant), sqlQuoted(number),
                                           sqlQuoted(state.OperatorName)));
            command.execute();
            openQuery(command, QStringLiteral("select wlfssm from tqfj") + where);
            const QString refusal = command.isEmpty() ? QString() : trimmedField(command, "wlfssm");
            if (!refusal.isEmpty()) {
                Dialogs::warning(kWarning, earlyreturn::logisticsFailureText(refusal));
                return;
            }
            Dialogs::information(QStringLiteral("提示"), QStringLiteral("发送到物流系统成功！"));
            const QString last = m_header->commandText();
            openQuery(*m_header, last);
            if (!m_header->locate(QStringLiteral("fwzh;sqdh"), { station, number }))
                openQuery(*m_header, QStringLiteral("select * from tqfj") + where);
        } catch (const std::exception &) {
            Dialogs::warning(kWarning, QStringLiteral("发送到物流系统失败，请重试！   "));
        }
    } catch (const std::exception &) {
        revertPending();
        Dialogs::warning(kWarning, QStringLiteral("自动审批提前返件失败，请重试！！   "));
    }
}

void TForm_tqfj::confirm()
{
    if (text("cylx").isEmpty() && text("yfdrrq").isEmpty())
        return Dialogs::warning(kWarning, QStringLiteral("澄岭售后导入运费后，才允许确认!"));
    if (!Dialogs::askYesNo(QStringLiteral("警告信息"),
            QStringLiteral("确认该提前返件信息吗？             "), DialogIcon::Question,
            DialogButton::No))
        return;
    const SignInState &state = signInState();
    m_confirmPending = true;
    m_header->setReadOnly(false);
    setField("qrrmc", state.OperatorName);
    setField("qrrq", state.ServerDate.toString());
    setField("yf2", m_header->fieldByName(QStringLiteral("yf"))->value());
    setField("shrmc", state.OperatorName);
    setField("shrq", state.ServerDate.toString());
    m_header->post();
    protectControl(control(QStringLiteral("qrmemo")), false);
    protectControl(control(QStringLiteral("yf2")), false);
    button(QStringLiteral("submit_btn"))->setEnabled(false);
    button(QStringLiteral("save_btn"))->setEnabled(true);
}
