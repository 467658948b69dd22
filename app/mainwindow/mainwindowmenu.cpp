#include "app/mainwindow/mainwindowmenu.h"

#include "core/shell/shellstate.h"

#include <array>

namespace {

using A = CommandAction;

constexpr const char *kSystem = "系统管理";
constexpr const char *kOrders = "订单管理";
constexpr const char *kMakerOrders = "制造公司订单";

const std::array<MenuCommand, 32> kCommands { {
    { kSystem, nullptr, "单位信息", 1, A::ModalWindow, "Tbjcxxf", nullptr, nullptr, false },
    { kSystem, nullptr, "操作员", 0, A::FlagWindow, "Tsysmanagef", &OperatorsOpen, nullptr, false },
    { kSystem, nullptr, "材料查询", 1, A::NamedWindow, "Tclcxf", nullptr, "clcxf", false },
    { kSystem, nullptr, "采购员查询", 13, A::NamedWindow, "Tclcgcxf", nullptr, "clcgcxf", false },
    { kSystem, nullptr, "采购员维护", 15, A::NamedWindow, "Tcgywhf", nullptr, "cgywhf", false },
    { kSystem, nullptr, nullptr, 0, A::Separator, nullptr, nullptr, nullptr, false },
    { kSystem, nullptr, "版本升级", 0, A::Upgrade, nullptr, nullptr, nullptr, false },
    { kSystem, nullptr, "系统说明", 0, A::NewWindow, "Tabout", nullptr, nullptr, false },
    { kSystem, nullptr, "背景设置", 0, A::NewWindow, "Tbjtpf", nullptr, nullptr, false },
    { kSystem, nullptr, "默认背景", 0, A::Nothing, nullptr, nullptr, nullptr, false },
    { kSystem, nullptr, nullptr, 0, A::Separator, nullptr, nullptr, nullptr, false },
    { kSystem, nullptr, "系统退出", 0, A::Exit, nullptr, nullptr, nullptr, false },
    { kOrders, nullptr, "售后订单", 2, A::FlagWindow, "Tordermanaf", &OrderListOpen, nullptr,
        false },
    { kOrders, kMakerOrders, "订单处理", 2, A::NewWindow, "Tzbddf", nullptr, nullptr, false },
    { kOrders, kMakerOrders, "采购计划", 2, A::NewWindow, "Tdhjhf", nullptr, nullptr, false },
    { kOrders, nullptr, "往来帐查询", 14, A::NamedWindow, "Twlzcxf", nullptr, "wlzcxf", false },
    { nullptr, nullptr, "索赔查询", 4, A::FlagWindow, "Tcountqurryf", &ClaimQueryOpen, nullptr,
        false },
    { nullptr, nullptr, "索赔结算", 3, A::FlagWindow, "Tbalqueryf", &SettlementQueryOpen, nullptr,
        false },
    { nullptr, nullptr, "索赔分析", 5, A::FlagWindow, "Tcountanalyzef", &ClaimAnalysisOpen, nullptr,
        false },
    { nullptr, nullptr, "索赔申请", 12, A::FlagWindow, "Tzlxxf_0", &ClaimAppListOpen, nullptr,
        false },
    { nullptr, nullptr, "市场质量", 10, A::FlagWindow, "Tpzbgf_0", &QualityReportListOpen, nullptr,
        false },
    { nullptr, nullptr, "技术援助", 11, A::NewWindow, "Tform_jsyzgl", nullptr, nullptr, false },
    { nullptr, nullptr, "维修案例", 7, A::NamedWindow, "TForm_gzal", nullptr, "form_gzal", false },
    { nullptr, nullptr, "索赔申诉", 13, A::NamedWindow, "Tbjcspssf", nullptr, "bjcspssf", true },
    { nullptr, nullptr, "标签打印", 2, A::NewWindow, "Tbqdyf", nullptr, nullptr, false },
    { nullptr, nullptr, "通知公告", 6, A::FlagWindow, "Tinformf", &NoticeListOpen, nullptr, false },
    { nullptr, nullptr, "在线消息", 0, A::FlagWindow, "Tmessagef", &MessageBoxOpen, nullptr,
        false },
    { nullptr, nullptr, "包装信息", 0, A::NamedWindow, "Tbzxxptf", nullptr, "bzxxptf", false },
    { nullptr, nullptr, "提前返件", 16, A::NamedWindow, "TForm_tqfjgl", nullptr, "Form_tqfjgl",
        false },
    { nullptr, nullptr, "分责工单", 17, A::NamedWindow, "TForm_fzgdgl", nullptr, "Form_fzgdgl",
        false },
    { nullptr, nullptr, "索赔调整", 0, A::NamedWindow, "Tfytz_ptc_f", nullptr, "fytz_ptc_f",
        false },
    { nullptr, nullptr, "特殊市场调拨", 0, A::NamedWindow, "Ttsscxqdbgl_f", nullptr, "tsscxqdbgl_f",
        true },
} };

} // namespace

std::span<const MenuCommand> menuCommands()
{
    return kCommands;
}

const MenuCommand *findMenuCommand(const QString &caption)
{
    for (const MenuCommand &command : kCommands)
        if (command.caption && caption == QString::fromUtf8(command.caption))
            return &command;
    return nullptr;
}
