#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class ClientDataSet;
class Tdm;

namespace Ui {
class Txxhfxf;
}

// The compose window, shown modally: mode "xj" writes a new message from the signed-in
// operator, with an attachment uploaded by FTP; mode "zf" forwards the current message of
// cds_ywxx. The recipients are cds_jsr, which the picker fills and which keeps its rows
// from one compose window to the next. 发送 calls the server's xxzdfs.
//
// A forward writes its note as the answer of the forwarded row only when that row is
// unanswered and addressed to the operator, and only once the message went out.
class Txxhfxf : public QDialog
{
    Q_OBJECT

public:
    explicit Txxhfxf(Tdm &dm, QWidget *parent = nullptr);
    ~Txxhfxf() override;

    QString mode = QStringLiteral("xj");
    // Run after a successful send: the message window's 检索 for a new message, closing
    // the read window for a forward.
    std::function<void()> afterNewMessage;
    std::function<void()> afterForward;

    // The FTP port of attachment uploads: 21 unless set (tests use their own server's).
    static quint16 attachmentFtpPort();
    static void setAttachmentFtpPort(quint16 port);

public slots:
    void FormShow();
    void NewClick(); // 新建
    void SendClick(); // 发送
    void ChooseFileClick(); // the file chooser
    void AddRecipientsClick(); // 添加接收人
    void ExitClick(); // 退出

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setEditable(bool editable, bool attachmentEditable);
    bool send();
    bool isForward() const { return mode == QLatin1String("zf"); }

    std::unique_ptr<Ui::Txxhfxf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_recipients;
    bool m_shown = false;
};
