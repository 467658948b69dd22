#include "core/shell/rights.h"

#include "core/services/messageboxes.h"
#include "core/shell/signinstate.h"

#include <array>

namespace {

constexpr std::array<RightTest, kRightPositionCount> kRightTests {
    RightTest::RefusedByZero, // 1 单位信息, 材料查询, operator changes
    RightTest::NeedsOne, // 2 orders, label printing
    RightTest::NeedsOne, // 3 settlements and the settlement reminder
    RightTest::NeedsOne, // 4 claim query
    RightTest::NeedsOne, // 5 claim analysis
    RightTest::NeedsOne, // 6 notices
    RightTest::NeedsOne, // 7 repair cases, the message window from the prompt
    RightTest::NeedsOne, // 8 export buttons
    RightTest::NeedsOne, // 9 print buttons
    RightTest::RefusedByZero, // 10 market quality
    RightTest::NeedsOne, // 11 technical assistance, new message
    RightTest::RefusedByZero, // 12 claim applications
    RightTest::RefusedByZero, // 13 purchaser stock query, claim appeals
    RightTest::RefusedByZero, // 14 account statement
    RightTest::RefusedByZero, // 15 purchaser maintenance
    RightTest::NeedsOne, // 16 early returns
    RightTest::NeedsOne, // 17 work orders
};

} // namespace

RightTest rightTestOf(int position)
{
    if (position < 1 || position > kRightPositionCount)
        return RightTest::NeedsOne;
    return kRightTests[static_cast<std::size_t>(position - 1)];
}

bool rightAllows(const QString &rights, int position)
{
    const QChar character
        = position >= 1 && position <= rights.size() ? rights.at(position - 1) : QChar();
    if (rightTestOf(position) == RightTest::NeedsOne)
        return character == QLatin1Char('1');
    return character != QLatin1Char('0');
}

QString noRightMessage()
{
    return QStringLiteral("你无权执行该操作，请与管理员联系！");
}

bool checkOperatorRight(int position)
{
    if (rightAllows(signInState().OperatorRights, position))
        return true;
    ShowWarning(noRightMessage());
    return false;
}
