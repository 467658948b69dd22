#include "platform/remote/objectbroker.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ObjectBroker, HandsOutOnlyServersNotMarkedFailed)
{
    ObjectBroker broker;
    broker.addServer(QStringLiteral("10.0.0.1"));
    broker.addServer(QStringLiteral("10.0.0.2"), 3000);
    broker.addServer(QStringLiteral("10.0.0.3"));
    QVector<int> offered; // how many candidates each draw had
    broker.setChooser([&](int count) {
        offered.append(count);
        return count - 1;
    });

    EXPECT_EQ(broker.nextServer(), 2);
    broker.markFailed(2);
    EXPECT_EQ(broker.nextServer(), 1);
    EXPECT_EQ(broker.servers()[1].port, 3000);
    broker.markFailed(1);
    EXPECT_EQ(broker.nextServer(), 0);
    broker.markFailed(0);
    EXPECT_EQ(broker.nextServer(), std::nullopt);
    EXPECT_EQ(offered, (QVector<int> { 3, 2, 1 }));

    broker.clear();
    broker.addServer(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(broker.nextServer(), 0); // a refilled list starts with no marks
}

TEST(ObjectBroker, DefaultChoiceSpreadsOverTheList)
{
    ObjectBroker broker;
    for (int i = 0; i < 4; ++i)
        broker.addServer(QStringLiteral("10.0.0.%1").arg(i));
    QSet<int> chosen;
    for (int draw = 0; draw < 200 && chosen.size() < 4; ++draw)
        chosen.insert(*broker.nextServer());
    EXPECT_EQ(chosen.size(), 4);
}
