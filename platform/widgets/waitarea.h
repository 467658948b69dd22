#pragma once

#include <QPointer>
#include <QWidget>

// The wait notices of the list windows, word for word (each with one trailing blank).
namespace waittext {
inline const QString searching = QStringLiteral("正在检索数据，请稍候…… ");
inline const QString exporting = QStringLiteral("正在导出数据，请稍候…… ");
inline const QString opening = QStringLiteral("正在打开数据，请稍候…… ");
} // namespace waittext

// The paint box at the right of a filter panel where a window tells the operator that a
// blocking call runs. The call blocks the event loop, so the notice is painted at once
// (repaint, not update) before it starts and wiped the same way after it ends.
class WaitArea : public QWidget
{
    Q_OBJECT

public:
    explicit WaitArea(QWidget *parent = nullptr);

    // Paints the text at 20, 5 now.
    void showText(const QString &text);
    // Paints the empty area now.
    void clear() { showText(QString()); }
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// Shows a wait notice and the wait cursor for as long as it lives, so an exception out of
// the blocking call still clears both. The area may be null (the cursor alone).
class WaitNotice
{
public:
    WaitNotice(WaitArea *area, const QString &text);
    ~WaitNotice();
    WaitNotice(const WaitNotice &) = delete;
    WaitNotice &operator=(const WaitNotice &) = delete;

private:
    QPointer<WaitArea> m_area;
};
