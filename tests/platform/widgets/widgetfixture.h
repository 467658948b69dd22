#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

#include <initializer_list>

namespace widgettest {

// A row of the stock dataset below.
struct StockRow
{
    const char *zt;
    const char *clh;
    const char *clmc;
    int kcl;
    const char *cgy;
    const char *rq;
};

// A small in-memory stock list as the list windows hold one: a blanked state code, a part
// number of 10 bytes, a Chinese name, an integer quantity, a purchaser and a masked date.
inline void makeStock(ClientDataSet &ds, std::initializer_list<StockRow> rows)
{
    ds.addField(QStringLiteral("zt"), FieldType::String, 1)
        ->setTextHandler([](const Field &, bool) { return QString(); });
    ds.addField(QStringLiteral("clh"), FieldType::String, 10)
        ->setDisplayLabel(QStringLiteral("配件编号"));
    ds.addField(QStringLiteral("clmc"), FieldType::String, 6)
        ->setDisplayLabel(QStringLiteral("配件名称"));
    ds.addField(QStringLiteral("kcl"), FieldType::Integer)
        ->setDisplayLabel(QStringLiteral("库存量"));
    ds.addField(QStringLiteral("cgy"), FieldType::String, 10)
        ->setDisplayLabel(QStringLiteral("采购员"));
    ds.addField(QStringLiteral("rq"), FieldType::String, 8)
        ->setEditMask(QStringLiteral("!9999/99/99;0;_"));
    ds.createDataSet();
    for (const StockRow &row : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("zt"))->setAsString(QString::fromUtf8(row.zt));
        ds.fieldByName(QStringLiteral("clh"))->setAsString(QString::fromUtf8(row.clh));
        ds.fieldByName(QStringLiteral("clmc"))->setAsString(QString::fromUtf8(row.clmc));
        ds.fieldByName(QStringLiteral("kcl"))->setValue(row.kcl);
        ds.fieldByName(QStringLiteral("cgy"))->setAsString(QString::fromUtf8(row.cgy));
        ds.fieldByName(QStringLiteral("rq"))->setAsString(QString::fromUtf8(row.rq));
        ds.post();
    }
    ds.first();
}

inline void makeStock(ClientDataSet &ds)
{
    makeStock(ds,
        {
            { "1", "A100", "刹车片", 5, "王", "20240131" },
            { "0", "B200", "滤清器", 7, "李", "20240229" },
            { "1", "C300", "雨刮", 0, "王", "" },
            { "", "D400", "灯泡", 2, "李", "20231201" },
        });
}

// Types the text key by key as a keyboard or an input method would deliver it; QTest's
// own key clicks know ASCII only.
inline void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// Collects what reaches the application's error route while it lives.
class ErrorSpy
{
public:
    ErrorSpy()
        : m_previous(ErrorRoute::setHook(
            [this](std::exception_ptr error) { messages.append(ErrorRoute::messageOf(error)); }))
    { }
    ~ErrorSpy() { ErrorRoute::setHook(m_previous); }
    ErrorSpy(const ErrorSpy &) = delete;
    ErrorSpy &operator=(const ErrorSpy &) = delete;

    QStringList messages;

private:
    ErrorRoute::Hook m_previous;
};

} // namespace widgettest
